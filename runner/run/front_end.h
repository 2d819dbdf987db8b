// A test program whose test files are written for another framework: its front end registers
// the tests with that framework's macros, reads that framework's command line, and hands the
// runner its tests in the order that framework runs them. The run itself is the runner's: its
// threads, capture, reports and exit status.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runner/data/record.h"
#include "runner/settings/run_options.h"

namespace runner::run {

struct FrontEndRun {
  // The tests in the framework's order, which the run keeps (a serial run runs them in it, a
  // parallel one starts them in it). Called once for each repetition, since a run takes the
  // callables of its records.
  std::function<std::vector<data::TestRecord>()> tests;
  // The runner's own options among the program's arguments, argument 0 first.
  std::vector<std::string> arguments;
  // The framework's options, laid over the runner's once those are read.
  std::function<void(settings::RunOptions&)> adjust;
  // Runs of the whole selection, one after the other; the program fails when any run failed.
  std::uint64_t repeat = 1;
  // Front-end programs are not built to the fixed surface of plain ones: -Z unstable-options
  // (the JSON and JUnit formats, --shuffle, --report-time) needs no UNSTABLE_BOOTSTRAP.
  bool unstable_features = true;
};

// Runs the front end's tests and gives the exit status: 0, or 101 when a test failed, the
// command line was refused or a report could not be written (the error said on standard
// error). Two tests of one name are refused with a failure that names them. While a test may
// still be running, ends the process with 101 itself.
int run_front_end(const FrontEndRun& run);

// Whether this process was started again by a death assertion, to run one test's statement: its
// command line is then the runner's own (an exact test name, one thread, no capture), which a
// front end passes on untranslated.
bool started_for_death_test();

// The runner's command line options that take a value ("test-threads", "logfile", "Z", ...),
// for a front end that tells its own options from the runner's.
bool runner_option_takes_value(std::string_view name);
// Whether the name, without its dashes, is one of the runner's options.
bool is_runner_option(std::string_view name);

}  // namespace runner::run
