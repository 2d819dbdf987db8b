/*
 * Builds the writer for a listing, a run or a report file: each factory opens its output, then
 * moves it into the writer for the chosen format. The pretty writer is the fallback in both format
 * switches. The color decision stands apart: make_run_writer reads only settings.use_color and
 * does not call decide_use_color.
 */
#include "runner/writer_setup.h"

#include "report/format/console_output.h"
#include "report/format/json.h"
#include "report/format/junit.h"
#include "report/format/pretty.h"
#include "report/format/terse.h"

namespace runner {

namespace format = report::format;

bool decide_use_color(ColorChoice choice, bool capture_enabled, bool stdout_is_terminal) {
  switch (choice) {
    case ColorChoice::Always:
      return true;
    case ColorChoice::Never:
      return false;
    case ColorChoice::Auto:
      break;
  }
  // Auto needs both conditions, so even a terminal gets no color while capture is off.
  return capture_enabled && stdout_is_terminal;
}

std::unique_ptr<format::ReportWriter> make_listing_writer(ReportFormat format) {
  auto out = format::ConsoleOutput::for_listing();
  switch (format) {
    case ReportFormat::Terse:
      return std::make_unique<format::TerseWriter>(std::move(out), format::WriterSettings{});
    case ReportFormat::Json:
      return std::make_unique<format::JsonWriter>(std::move(out), format::WriterSettings{});
    case ReportFormat::Pretty:
    // A JUnit listing comes out in the pretty form.
    case ReportFormat::Junit:
      break;
  }
  return std::make_unique<format::PrettyWriter>(std::move(out), format::WriterSettings{});
}

std::unique_ptr<format::ReportWriter> make_run_writer(ReportFormat format,
                                                      format::WriterSettings settings) {
  auto out = format::ConsoleOutput::for_run(settings.use_color);
  switch (format) {
    case ReportFormat::Pretty:
      break;
    case ReportFormat::Terse:
      return std::make_unique<format::TerseWriter>(std::move(out), std::move(settings));
    case ReportFormat::Json:
      return std::make_unique<format::JsonWriter>(std::move(out), std::move(settings));
    case ReportFormat::Junit:
      return std::make_unique<format::JunitWriter>(std::move(out), std::move(settings));
  }
  return std::make_unique<format::PrettyWriter>(std::move(out), std::move(settings));
}

IoResult<std::unique_ptr<format::ReportWriter>> make_report_file_writer(
    const std::string& path, const format::WriterSettings& settings) {
  auto output = format::ConsoleOutput::for_file(path);
  // On failure the error goes back before a writer is made, so output.value() below is reached
  // only with an open output.
  if (!output.ok())
    return output.error();
  // Held as the base pointer, the type the result carries. The file is JUnit whatever format the
  // console shows.
  std::unique_ptr<format::ReportWriter> writer =
      std::make_unique<format::JunitWriter>(std::move(output.value()), settings);
  return writer;
}

}  // namespace runner
