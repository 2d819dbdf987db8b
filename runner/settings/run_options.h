// The settings of one run, as the command line and the environment give them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runner/data/time_limit.h"

namespace runner::settings {

enum class ReportFormat { Pretty, Terse, Json, Junit };
enum class ColorChoice { Auto, Always, Never };
enum class IgnoredMode { Skip, Include, Only };

// One of several processes that split a run between them: this one runs the tests whose
// position in the selection, counted from 0, leaves `index` when divided by `total`.
struct Shard {
  std::uint64_t total = 1;
  std::uint64_t index = 0;
};

struct RunOptions {
  bool list = false;
  std::vector<std::string> filters;
  bool exact = false;
  bool force_run_in_process = false;
  bool exclude_should_panic = false;
  IgnoredMode ignored_mode = IgnoredMode::Skip;
  bool run_tests = true;
  bool run_benchmarks = false;
  std::optional<std::string> logfile;
  bool nocapture = false;
  ColorChoice color = ColorChoice::Auto;
  ReportFormat format = ReportFormat::Pretty;
  bool shuffle = false;
  std::optional<std::uint64_t> shuffle_seed;
  std::optional<std::uint64_t> test_threads;  // never 0
  std::vector<std::string> skip;
  std::optional<data::TimingOptions> timing;
  bool fail_fast = false;
  bool show_output = false;
  // TEST_EXCLUSIVE_DEFAULT: the exclusive group of every test that names none, so that a
  // program whose tests share files runs them one at a time.
  std::optional<std::string> exclusive_default;
  // From the environment of a sharded or remote test executor: the shard of this process, the
  // file to touch to say that sharding is understood, and a file for a JUnit report besides the
  // chosen format.
  std::optional<Shard> shard;
  std::optional<std::string> shard_status_file;
  std::optional<std::string> xml_output_file;
  // A file for the JSON event stream besides the chosen format (a front end's request); a run
  // writes at most one report file, the JUnit one when both are asked for.
  std::optional<std::string> json_output_file;
};

}  // namespace runner::settings
