// Writing steps shared by the pretty and terse formats.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/format/console_output.h"
#include "report/format/report_writer.h"
#include "runner/record.h"
#include "runner/run_state.h"

namespace report::format {

runner::IoStatus write_text(ConsoleOutput& out, std::string_view text);
runner::IoStatus write_colored(ConsoleOutput& out, bool use_color, std::string_view text,
                               Color color);
// "test NAME ... " or "test NAME - MODE ... ", the name filled to the width when aligned.
runner::IoStatus write_test_label(ConsoleOutput& out, const WriterSettings& settings,
                                  const runner::TestDescription& test);
// A titled section with the captured output of the tests that printed and their names.
runner::IoStatus write_section(ConsoleOutput& out, const std::vector<runner::TestWithOutput>& list,
                               std::string_view title);
// "test NAME has been running for over 60 seconds".
runner::IoStatus write_timeout(ConsoleOutput& out, const runner::TestDescription& test);
// "name: test" lines of a listing.
runner::IoStatus write_listed(ConsoleOutput& out, const runner::TestDescription& test,
                              std::string_view type_word);
// The announcement of a run: "running 2 tests" and the shuffle seed.
runner::IoStatus write_run_start(ConsoleOutput& out, std::uint64_t count,
                                 std::optional<std::uint64_t> seed);
// The summary line "test result: ok. 1 passed; ..." and the empty line after it.
runner::IoStatus write_summary(ConsoleOutput& out, bool use_color, const runner::RunState& state);

}  // namespace report::format
