// The main of a test program that needs none of its own (CMake: testrunner::main): it runs the
// registered tests of every file linked into the program.
#include "runner/run_test_table.h"

int main() {
  return runner::test_main();
}
