// Tests that register themselves: the constant records the registration macros of
// runner/testing.h leave in the program, and their conversion into the records of a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "runner/data/record.h"
#include "runner/test_options.h"

namespace runner::run {

// Every registration of the program, in no particular order.
std::span<const ::runner::detail::RegisteredTest* const> registrations();

// The records of the registered tests and of the table together, in ascending byte order of the
// names. A table holds tests and benchmarks whose functions are fixed or owned (made at run
// time). A table out of order, two tests of one name, a record without a function or with an
// empty name, and a benchmark already turned into a test are refused with a failure that names
// the tests and their places.
std::vector<data::TestRecord> collect_records(data::TestTable table);

// Refuses two records of one name, in any order, with a failure that names their places.
void refuse_duplicate_names(const std::vector<data::TestRecord>& records);

}  // namespace runner::run
