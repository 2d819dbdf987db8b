// One test that writes PERF_CAPTURE_LINES (default 1,000,000) lines of 100 bytes through
// std::cout, 100 MB in all. With PERF_CAPTURE_FAIL set it fails after writing them, so that the
// run prints all of it in the failures section.
#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include "runner/testing.h"
#include "write_lines.h"

TR_TEST(capture, many_lines) {
  const char* lines = std::getenv("PERF_CAPTURE_LINES");
  perf::write_lines(std::cout, lines ? std::strtoul(lines, nullptr, 10) : 1'000'000);
  if (std::getenv("PERF_CAPTURE_FAIL"))
    throw std::runtime_error("failing after the output, as asked");
}

int main() {
  return runner::test_main();
}
