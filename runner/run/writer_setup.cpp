/*
 * Pairs a console output, opened for a listing, a run or a file, with the writer class of the
 * requested format. Each factory moves the output into the writer and hands the writer to the
 * caller. Console factories fall back to the pretty writer, while the file factory falls back to
 * JUnit and returns an error instead of a writer when its output cannot be opened.
 */
#include "runner/run/writer_setup.h"

#include "report/format/console_output.h"
#include "report/format/json.h"
#include "report/format/junit.h"
#include "report/format/pretty.h"
#include "report/format/terse.h"

namespace runner::run {

namespace format = report::format;

bool decide_use_color(settings::ColorChoice choice, bool capture_enabled, bool stdout_is_terminal) {
  switch (choice) {
    case settings::ColorChoice::Always:
      return true;
    case settings::ColorChoice::Never:
      return false;
    case settings::ColorChoice::Auto:
      break;
  }
  // Both must hold, so with capture off Auto gives no colour even on a terminal.
  return capture_enabled && stdout_is_terminal;
}

std::unique_ptr<format::ReportWriter> make_listing_writer(settings::ReportFormat format) {
  auto out = format::ConsoleOutput::for_listing();
  switch (format) {
    case settings::ReportFormat::Terse:
      return std::make_unique<format::TerseWriter>(std::move(out), format::WriterSettings{});
    case settings::ReportFormat::Json:
      return std::make_unique<format::JsonWriter>(std::move(out), format::WriterSettings{});
    case settings::ReportFormat::Pretty:
    case settings::ReportFormat::Junit:
      break;
  }
  // Standing after the switch, this covers the formats that break out of it, so no path leaves
  // without a writer.
  return std::make_unique<format::PrettyWriter>(std::move(out), format::WriterSettings{});
}

std::unique_ptr<format::ReportWriter> make_run_writer(settings::ReportFormat format,
                                                      format::WriterSettings settings, int fd) {
  // Reads use_color before settings is moved into a writer below; the two steps cannot change
  // places.
  auto out = format::ConsoleOutput::for_run(settings.use_color, fd);
  switch (format) {
    case settings::ReportFormat::Pretty:
      break;
    case settings::ReportFormat::Terse:
      return std::make_unique<format::TerseWriter>(std::move(out), std::move(settings));
    case settings::ReportFormat::Json:
      return std::make_unique<format::JsonWriter>(std::move(out), std::move(settings));
    case settings::ReportFormat::Junit:
      return std::make_unique<format::JunitWriter>(std::move(out), std::move(settings));
  }
  return std::make_unique<format::PrettyWriter>(std::move(out), std::move(settings));
}

data::IoResult<std::unique_ptr<format::ReportWriter>> make_report_file_writer(
    const std::string& path, const format::WriterSettings& settings,
    settings::ReportFormat format) {
  auto output = format::ConsoleOutput::for_file(path);
  // The value is taken only past this check, so a failed open never reaches a writer.
  if (!output.ok())
    return output.error();
  std::unique_ptr<format::ReportWriter> writer;
  // Every format but Json ends in the JUnit writer, so Pretty or Terse passed here also produces
  // JUnit.
  if (format == settings::ReportFormat::Json)
    writer = std::make_unique<format::JsonWriter>(std::move(output.value()), settings);
  else
    writer = std::make_unique<format::JunitWriter>(std::move(output.value()), settings);
  return writer;
}

}  // namespace runner::run
