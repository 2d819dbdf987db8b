// The runner's entry: what a test program's main calls, with a table of its own or none.
#pragma once

#include "runner/test_record.h"

namespace runner {

// Reads the process arguments and environment, then prints the help, lists the tests or runs
// them: those of the table and those registered with the macros of runner/testing.h. Returns
// when the program should exit with status 0; ends the process with status 101 when a test
// failed or the command line was refused (through std::exit, so exit handlers and static
// destructors run, unless a test may still be running).
void run_test_table(TestTable table = {});

// The whole main of a test program: runs the table and gives the exit status, 0 or 101 (a failed
// test, a refused command line, or a failure raised on the main thread, whose report has been
// written already). While a test may still be running, it ends the process with 101 itself.
int test_main(TestTable table = {});

}  // namespace runner
