// The record of one test and a program's table of them, for a program that hands the runner a
// table of its own:
//
//   constexpr runner::TestRecord add_test =
//       runner::make_test("tests::adds", "tests.cpp", 12, 6, &runner::test_wrapper<&adds>);
//   constexpr const runner::TestRecord* table[] = {&add_test};
//   int main() { return runner::test_main(table); }
//
// The types themselves are defined with the runner's data, in runner/data/record.h.
#pragma once

#include "runner/data/record.h"

namespace runner {

using data::FixedBenchFn;
using data::FixedTestFn;
using data::make_test;
using data::OwnedBenchFn;
using data::OwnedTestFn;
using data::PanicExpectation;
using data::test_wrapper;
using data::TestDescription;
using data::TestFunction;
using data::TestFunctionKind;
using data::TestKind;
using data::TestRecord;
using data::TestResult;
using data::TestTable;
using data::Text;

}  // namespace runner
