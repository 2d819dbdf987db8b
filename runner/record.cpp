/*
 * Builds the record of a plain test from its name and source position, and turns a body's numeric
 * status into a result.
 */
#include "runner/record.h"

namespace runner {

TestRecord make_test(std::string name, std::string source_file, std::uint64_t line,
                     std::uint64_t column, FixedTestFn function) {
  std::size_t separator = name.rfind("::");
  // For "a::bc" the last "::" is at 1, giving 5 - 1 - 2 = 2 bytes; it must be computed before the
  // name is moved away below.
  std::size_t bare_length =
      separator == std::string::npos ? name.size() : name.size() - separator - 2;
  TestRecord record;
  record.desc.name = std::move(name);
  record.desc.source_file = std::move(source_file);
  record.desc.start_line = line;
  record.desc.start_column = column;
  record.desc.end_line = line;
  record.desc.end_column = column + bare_length;
  record.function = TestFunction::test(function);
  return record;
}

TestResult check_termination(std::int32_t status) {
  if (status == 0)
    return TestResult::success();
  return TestResult::error("the test returned a termination value with a non-zero status code (" +
                           std::to_string(status) + ") which indicates a failure");
}

}  // namespace runner
