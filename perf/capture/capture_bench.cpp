// Writes CAPTURE_BENCH_MB megabytes (default 100) of lines of about 100 bytes, either straight to
// standard output (`capture_bench raw cout|cout-unsynced|stdio`, no runner involved) or from
// inside a test whose output the runner captures (`capture_bench --exact cout::passes`, and so
// on). run.sh times both.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "runner/run_test_table.h"

namespace {

std::size_t total_bytes() {
  const char* text = std::getenv("CAPTURE_BENCH_MB");
  std::size_t mb = text != nullptr ? std::strtoul(text, nullptr, 10) : 100;
  return mb * 1000 * 1000;
}

// 86 bytes; with "line ", the number, ": " and the line feed a line is about 100 bytes.
constexpr const char* filler =
    "the quick brown fox jumps over the lazy dog while the runner captures every byte of it";

// Several pieces per line, as tests write them: text, a number, text and a character.
void write_cout(std::size_t bytes) {
  std::size_t written = 0;
  const std::size_t filler_size = std::strlen(filler);
  for (std::size_t i = 0; written < bytes; ++i) {
    std::cout << "line " << i << ": " << filler << '\n';
    written += 5 + std::to_string(i).size() + 2 + filler_size + 1;
  }
}

void write_stdio(std::size_t bytes) {
  std::size_t written = 0;
  for (std::size_t i = 0; written < bytes; ++i) {
    int n = std::printf("line %zu: %s\n", i, filler);
    written += static_cast<std::size_t>(n);
  }
}

runner::TestResult cout_passes() {
  write_cout(total_bytes());
  return runner::TestResult::success();
}

runner::TestResult cout_fails() {
  write_cout(total_bytes());
  return runner::TestResult::error("failing on purpose, so that the output is shown");
}

runner::TestResult stdio_passes() {
  write_stdio(total_bytes());
  return runner::TestResult::success();
}

runner::TestResult stdio_fails() {
  write_stdio(total_bytes());
  return runner::TestResult::error("failing on purpose, so that the output is shown");
}

runner::TestRecord test(const char* name, runner::FixedTestFn fn) {
  return runner::make_test(name, "perf/capture/capture_bench.cpp", 1, 1, fn);
}

const runner::TestRecord records[] = {
    test("cout::fails", &cout_fails),
    test("cout::passes", &cout_passes),
    test("stdio::fails", &stdio_fails),
    test("stdio::passes", &stdio_passes),
};

const runner::TestRecord* const table[] = {&records[0], &records[1], &records[2], &records[3]};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "raw") {
    const std::string_view how = argv[2];
    // Unsynchronised, std::cout has a buffer of its own instead of a call into C stdio per piece.
    if (how == "cout-unsynced")
      std::ios::sync_with_stdio(false);
    if (how == "stdio")
      write_stdio(total_bytes());
    else
      write_cout(total_bytes());
    std::cout.flush();
    std::fflush(stdout);
    return 0;
  }
  return runner::test_main(table);
}
