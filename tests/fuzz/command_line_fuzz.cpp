// Fuzzes the command-line parser. The first byte chooses whether -Z is accepted; the rest is
// split into arguments at NUL bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "report/failure/failure.h"
#include "runner/command_line.h"

// The help text goes to standard output on every help request; at fuzzing speed that would be
// gigabytes of log.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::freopen("/dev/null", "w", stdout) == nullptr)
    std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  // Unstable options reach the parsing of the seed and the formats only with -Z accepted.
  if (data[0] & 1) {
    setenv("UNSTABLE_BOOTSTRAP", "", 1);
  } else {
    unsetenv("UNSTABLE_BOOTSTRAP");
  }
  std::vector<std::string> arguments{"fuzz"};
  std::string current;
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == 0) {
      arguments.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  arguments.push_back(current);
  try {
    runner::parse_command_line(arguments);
  } catch (report::failure::Failure&) {
    // Faulty environment values end the process through a raised failure; not a crash.
  }
  return 0;
}
