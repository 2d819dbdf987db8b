#include "runner/data/record.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <ostream>
#include <vector>

namespace runner::data {

namespace {

// Storage for what records keep at run time. Never destroyed: records live as long as the
// process, and threads may still read them while it ends.
struct KeptStorage {
  std::mutex mutex;
  std::vector<std::unique_ptr<char[]>> blocks;
  char* free = nullptr;
  std::size_t left = 0;
  std::deque<OwnedTestFn> tests;
  std::deque<OwnedBenchFn> benches;
};

KeptStorage& kept() {
  static KeptStorage* storage = new KeptStorage;
  return *storage;
}

constexpr std::size_t block_size = 64 * 1024;

}  // namespace

std::string_view keep_text(std::string_view text) {
  if (text.empty())
    return {};
  KeptStorage& storage = kept();
  std::lock_guard lock(storage.mutex);
  // Each copy ends in a NUL, so that the text can also be handed to C functions.
  const std::size_t size = text.size() + 1;
  if (size > storage.left) {
    const std::size_t bytes = std::max(block_size, size);
    storage.blocks.push_back(std::make_unique<char[]>(bytes));
    storage.free = storage.blocks.back().get();
    storage.left = bytes;
  }
  char* copy = storage.free;
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  storage.free += size;
  storage.left -= size;
  return {copy, text.size()};
}

OwnedTestFn* keep_callable(OwnedTestFn callable) {
  KeptStorage& storage = kept();
  std::lock_guard lock(storage.mutex);
  return &storage.tests.emplace_back(std::move(callable));
}

OwnedBenchFn* keep_callable(OwnedBenchFn callable) {
  KeptStorage& storage = kept();
  std::lock_guard lock(storage.mutex);
  return &storage.benches.emplace_back(std::move(callable));
}

std::ostream& operator<<(std::ostream& out, const Text& text) {
  return out << text.view();
}

TestResult check_termination(std::int32_t status) {
  if (status == 0)
    return TestResult::success();
  return TestResult::error("the test returned a termination value with a non-zero status code (" +
                           std::to_string(status) + ") which indicates a failure");
}

}  // namespace runner::data
