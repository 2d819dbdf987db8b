// The optional-value exercise: values that are either present, carrying a value, or absent.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/assert.h"
#include "runner/run_test_table.h"

namespace tests {

void simple_option() {
  const std::string target = "quillmoss";
  const std::optional<std::string> optional_target = target;

  if (optional_target) {
    const std::string& word = *optional_target;
    assert_equal(word, target);
  }
}

// Removing from the end of a list of optional values gives a two-level optional: absent when
// the list was empty, else the removed entry, which is itself absent or present.
std::optional<std::optional<std::int8_t>> pop_back(std::vector<std::optional<std::int8_t>>& list) {
  if (list.empty())
    return std::nullopt;
  std::optional<std::int8_t> last = list.back();
  list.pop_back();
  return last;
}

void layered_option() {
  std::vector<std::optional<std::int8_t>> list{std::nullopt};
  const std::int8_t bound = checked_add(std::int8_t{10}, std::int8_t{1});
  for (std::int8_t i = 1; i < bound; ++i)
    list.push_back(i);

  for (std::int8_t expected = 10; expected >= 1; --expected) {
    auto removed = pop_back(list);
    assert_true(removed && *removed, "a present value was expected");
    assert_equal(**removed, expected);
  }
  auto absent_entry = pop_back(list);
  assert_true(absent_entry && !*absent_entry, "the absent first entry was expected");
  assert_true(!pop_back(list), "the list should be empty");
}

}  // namespace tests

namespace {

constexpr const char* source = "exercises/options/maybes2.cpp";

const runner::TestRecord layered_option_record = runner::make_test(
    "tests::layered_option", source, 32, 6, runner::test_wrapper<tests::layered_option>);
const runner::TestRecord simple_option_record = runner::make_test(
    "tests::simple_option", source, 12, 6, runner::test_wrapper<tests::simple_option>);

const runner::TestRecord* const table[] = {&layered_option_record, &simple_option_record};

}  // namespace

int main() {
  return runner::test_main(table);
}
