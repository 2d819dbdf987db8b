// Running a built program as a user would: chosen arguments and environment, each standard
// descriptor a pipe, closed, or a given file, and the exact bytes it wrote.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// NonBlockingPipe: a pipe whose write end the child inherits in non-blocking mode.
enum class Descriptor { Pipe, Closed, DevFull, BrokenPipe, NonBlockingPipe };

struct SpawnOptions {
  std::vector<std::string> args;           // without argument 0
  std::map<std::string, std::string> env;  // the whole environment of the child
  Descriptor stdout_mode = Descriptor::Pipe;
  Descriptor stderr_mode = Descriptor::Pipe;
  std::optional<std::string> argv0;  // defaults to the program path
  int timeout_seconds = 120;
  int slow_reader_ms = 0;  // the parent starts reading the child's output this late
};

struct SpawnResult {
  std::string out;
  std::string err;
  int exit_code = -1;  // -1 when the child ended by a signal
  int signal = 0;
  long peak_rss_kib = 0;  // the child's peak resident memory
};

SpawnResult spawn(const std::string& program, const SpawnOptions& options);

// The program run with these arguments, its output piped, in the clean environment plus `extra`.
SpawnResult run(const std::string& program, std::vector<std::string> args,
                const std::map<std::string, std::string>& extra = {});

// The environment a test starts from: PATH and HOME only, so the user's settings never leak in.
std::map<std::string, std::string> clean_env();

// Replaces the run times, which differ from run to run, by fixed text.
std::string normalize_times(std::string text);

std::string read_file(const std::string& path);

}  // namespace testsupport
