// Choosing and setting up the writer of a listing or a run from the run's options.
#pragma once

#include <memory>
#include <string>

#include "report/format/report_writer.h"
#include "runner/settings/run_options.h"

namespace runner::run {

// Whether a run's console output is coloured: always, never, or (auto) when output is captured
// and standard output is a terminal.
bool decide_use_color(settings::ColorChoice choice, bool capture_enabled, bool stdout_is_terminal);

// The writer that lists tests in the format: pretty and junit list alike, without colour.
std::unique_ptr<report::format::ReportWriter> make_listing_writer(settings::ReportFormat format);

// The writer of a run in the format, on standard output: descriptor `fd`, 1 or a copy of it.
std::unique_ptr<report::format::ReportWriter> make_run_writer(
    settings::ReportFormat format, report::format::WriterSettings settings, int fd = 1);

// The writer of a report file besides the chosen format, JUnit or JSON; the file is created or
// truncated.
runner::data::IoResult<std::unique_ptr<report::format::ReportWriter>> make_report_file_writer(
    const std::string& path, const report::format::WriterSettings& settings,
    settings::ReportFormat format = settings::ReportFormat::Junit);

}  // namespace runner::run
