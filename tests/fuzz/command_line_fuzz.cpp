// Fuzzes the command-line parser: the input is split into arguments at NUL bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "report/failure.h"
#include "runner/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments{"fuzz"};
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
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
  } catch (report::Failure&) {
    // Faulty environment values end the process through a raised failure; not a crash.
  }
  return 0;
}
