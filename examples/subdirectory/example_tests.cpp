// The tests of a project that uses the runner.
#include "report/assert.h"
#include "runner/run_test_table.h"

namespace tests {
void adds_up() {
  assert_equal(2 + 2, 4);
}
}  // namespace tests

namespace {
const runner::TestRecord adds_up = runner::make_test("tests::adds_up", "example_tests.cpp", 6, 6,
                                                     runner::test_wrapper<tests::adds_up>);
const runner::TestRecord* const table[] = {&adds_up};
}  // namespace

int main() {
  return runner::test_main(table);
}
