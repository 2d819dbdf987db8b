// The factorial exercise: one function and four tests that check it.
#include <cstdint>

#include "report/assert.h"
#include "runner/run_test_table.h"

// The product 1 × 2 × … × n; 1 for n = 0.
std::uint64_t factorial(std::uint64_t n) {
  // Starting at 1 and multiplying from 2 gives 1 for both 0 and 1 without a special case; n = 4
  // goes through 2, 6 and 24. The result fits up to n = 20, and from 21 on it wraps modulo 2^64.
  std::uint64_t product = 1;
  for (std::uint64_t i = 2; i <= n; ++i)
    product *= i;
  return product;
}

namespace tests {

void factorial_of_0() {
  assert_equal(std::uint64_t{1}, factorial(0));
}

void factorial_of_1() {
  assert_equal(std::uint64_t{1}, factorial(1));
}

// The smallest input for which the loop body runs.
void factorial_of_2() {
  assert_equal(std::uint64_t{2}, factorial(2));
}

void factorial_of_4() {
  assert_equal(std::uint64_t{24}, factorial(4));
}

}  // namespace tests

namespace {

constexpr const char* source = "exercises/iterators/tallies4.cpp";

// The test function is a template argument of the wrapper, so each test gets a wrapper function of
// its own.
const runner::TestRecord factorial_of_0_record = runner::make_test(
    "tests::factorial_of_0", source, 17, 6, runner::test_wrapper<tests::factorial_of_0>);
const runner::TestRecord factorial_of_1_record = runner::make_test(
    "tests::factorial_of_1", source, 21, 6, runner::test_wrapper<tests::factorial_of_1>);
const runner::TestRecord factorial_of_2_record = runner::make_test(
    "tests::factorial_of_2", source, 25, 6, runner::test_wrapper<tests::factorial_of_2>);
const runner::TestRecord factorial_of_4_record = runner::make_test(
    "tests::factorial_of_4", source, 29, 6, runner::test_wrapper<tests::factorial_of_4>);

// The table holds addresses of the records above, and test_main is given only this table, so a new
// test needs an entry here as well as a record.
const runner::TestRecord* const table[] = {&factorial_of_0_record, &factorial_of_1_record,
                                           &factorial_of_2_record, &factorial_of_4_record};

}  // namespace

int main() {
  return runner::test_main(table);
}
