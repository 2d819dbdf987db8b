// Writing steps shared by the pretty and terse formats.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/format/console_output.h"
#include "report/format/report_writer.h"
#include "runner/data/record.h"
#include "runner/data/run_state.h"

namespace report::format {

runner::data::IoStatus write_text(ConsoleOutput& out, std::string_view text);
runner::data::IoStatus write_colored(ConsoleOutput& out, bool use_color, std::string_view text,
                                     Color color);
// "test NAME ... " or "test NAME - MODE ... ", the name filled to the width when aligned.
runner::data::IoStatus write_test_label(ConsoleOutput& out, const WriterSettings& settings,
                                        const runner::data::TestDescription& test);
// A titled section with the captured output of the tests that printed and their names.
runner::data::IoStatus write_section(ConsoleOutput& out,
                                     const std::vector<runner::data::TestWithOutput>& list,
                                     std::string_view title);
// "test NAME has been running for over 60 seconds".
runner::data::IoStatus write_timeout(ConsoleOutput& out, const runner::data::TestDescription& test);
// "name: test" lines of a listing.
runner::data::IoStatus write_listed(ConsoleOutput& out, const runner::data::TestDescription& test,
                                    std::string_view type_word);
// The announcement of a run: "running 2 tests" and the shuffle seed.
runner::data::IoStatus write_run_start(ConsoleOutput& out, std::uint64_t count,
                                       std::optional<std::uint64_t> seed);
// The summary line "test result: ok. 1 passed; ..." and the empty line after it.
runner::data::IoStatus write_summary(ConsoleOutput& out, bool use_color,
                                     const runner::data::RunState& state);

}  // namespace report::format
