/*
 * Merges a hand-written test table with the registrations the linker gathered into one list of
 * test records, sorted by name and without duplicate names. The table is checked on its own first,
 * then its records are copied, each registration is expanded into the records it stands for, and
 * the whole is sorted before equal names are looked for. A broken rule ends the work with a raised
 * failure, so a caller gets either a complete list or none. Apart from that path, the code also
 * turns the count of failed expectations into a test result, which a running test's skip handling
 * uses.
 */
#include "runner/run/registry.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "report/failure/expectations.h"
#include "report/failure/failure.h"

// The linker gathers the registration macros' entries into one section and names its ends; a
// program without registered tests has no such section, and the weak ends are then null.
extern "C" {
// The section holds pointers, not the registrations themselves, so it can be walked as a plain
// array. Hidden visibility binds both names to the section of the same linked binary, not to that
// of another shared object.
extern const runner::detail::RegisteredTest* const __start_testrunner_registry[]
    __attribute__((weak, visibility("hidden")));
extern const runner::detail::RegisteredTest* const __stop_testrunner_registry[]
    __attribute__((weak, visibility("hidden")));
}

namespace runner::run {

using ::runner::detail::RegisteredTest;

namespace {

// The failure's location is this line, whatever the cause, so the message itself has to say which
// test is meant. Callers rely on it not returning.
[[noreturn]] void refuse(std::string message) {
  report::failure::raise_failure(std::move(message), {__FILE__, __LINE__, 1});
}

std::string place(const data::TestDescription& test) {
  return test.source_file + ":" + std::to_string(test.start_line) + ":" +
         std::to_string(test.start_column);
}

// The name comes separately because one registration can yield many records. They all share its
// source position, so only the name tells them apart. With column 6 and a bare name of 5
// characters, the end column is 11.
data::TestDescription description_of(const RegisteredTest& registered, std::string name) {
  data::TestDescription desc;
  desc.name = std::move(name);
  desc.source_file = registered.source_file;
  desc.start_line = registered.line;
  desc.start_column = registered.column;
  desc.end_line = registered.line;
  desc.end_column = registered.column + registered.bare_name_length;
  desc.kind = registered.options.kind;
  desc.ignore = registered.options.ignore;
  if (registered.options.ignore_message != nullptr)
    desc.ignore_message = registered.options.ignore_message;
  // The expected text is read for the substring kind only; with a kind other than these two, the
  // description keeps its default expectation.
  if (registered.options.expectation == data::PanicExpectation::Kind::WithSubstring) {
    desc.failure_expectation =
        data::PanicExpectation::with_substring(registered.options.expected_text);
  } else if (registered.options.expectation == data::PanicExpectation::Kind::Any) {
    desc.failure_expectation = data::PanicExpectation::any();
  }
  if (registered.options.exclusive_group != nullptr)
    desc.exclusive_group = registered.options.exclusive_group;
  desc.alone = registered.options.alone;
  return desc;
}

// The order of the tests decides: a generator wins over a case list, and a case list over a single
// function. A generator that returns nothing, or a case list with a count of zero, adds no record.
void add_registered(const RegisteredTest& registered, std::vector<data::TestRecord>& records) {
  if (registered.generate != nullptr) {
    for (auto& generated : registered.generate(registered)) {
      data::TestRecord record;
      record.desc =
          description_of(registered, std::string(registered.name) + "::" + generated.name);
      record.function = generated.function;
      records.push_back(std::move(record));
    }
    return;
  }
  if (registered.case_tests == nullptr) {
    data::TestRecord record;
    record.desc = description_of(registered, registered.name);
    // A benchmark function takes precedence; the test function is used only when there is none.
    record.function = registered.bench != nullptr ? data::TestFunction::bench(registered.bench)
                                                  : data::TestFunction::test(registered.test);
    records.push_back(std::move(record));
    return;
  }
  // Unnamed cases count from zero: "sum" with two cases gives "sum::case_0" and "sum::case_1". The
  // later sort compares text, so "case_10" comes before "case_2". A name array, when given, must
  // have an entry for every case.
  for (std::uint32_t i = 0; i < registered.case_count; ++i) {
    std::string name = std::string(registered.name) + "::";
    name += registered.case_names != nullptr ? std::string(registered.case_names[i])
                                             : "case_" + std::to_string(i);
    data::TestRecord record;
    record.desc = description_of(registered, std::move(name));
    record.function = data::TestFunction::test(registered.case_tests[i]);
    records.push_back(std::move(record));
  }
}

// An owned function needs both a pointer and a non-empty callable behind it, since the code that
// runs a test dereferences and calls without checking again.
bool has_function(const data::TestFunction& function) {
  switch (function.kind) {
    case data::TestFunctionKind::FixedTest:
      return function.fixed_test != nullptr;
    case data::TestFunctionKind::FixedBench:
      return function.fixed_bench != nullptr;
    case data::TestFunctionKind::OwnedTest:
      return function.owned_test != nullptr && static_cast<bool>(*function.owned_test);
    case data::TestFunctionKind::OwnedBench:
      return function.owned_bench != nullptr && static_cast<bool>(*function.owned_bench);
    case data::TestFunctionKind::FixedBenchAsTest:
    case data::TestFunctionKind::OwnedBenchAsTest:
      break;
  }
  return false;
}

// A table holds tests and benchmarks, with functions fixed in the program or made at run time
// (generated or parameterised tests). The as-test kinds are the runner's own: it turns a
// benchmark into one when it runs no benchmarks.
bool table_can_hold(data::TestFunctionKind kind) {
  return kind == data::TestFunctionKind::FixedTest || kind == data::TestFunctionKind::FixedBench ||
         kind == data::TestFunctionKind::OwnedTest || kind == data::TestFunctionKind::OwnedBench;
}

// A hand-written table is what the program states its order to be; holding it to that order
// catches the mistakes that would otherwise reorder or hide tests silently.
void check_table(data::TestTable table) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    const data::TestRecord& record = *table[i];
    // This comes first because the later messages identify the entry by its name; here only the
    // place can.
    if (record.desc.name.empty())
      refuse("the test table entry at " + place(record.desc) + " has an empty name");
    // Checked before the function, since has_function gives false for the as-test kinds and the
    // message would then blame a missing function.
    if (!table_can_hold(record.function.kind)) {
      refuse("the test table entry " + record.desc.name +
             " has a function kind that a table cannot hold (only tests and benchmarks)");
    }
    if (!has_function(record.function))
      refuse("the test table entry " + record.desc.name + " has no function to call");
    // Only a descending pair is refused here. Equal neighbours pass, so that
    // refuse_duplicate_names can report them with both places. For "a", "c", "b" the failure comes
    // at "b", naming "c" before it.
    if (i > 0 && !(table[i - 1]->desc.name < record.desc.name) &&
        table[i - 1]->desc.name != record.desc.name) {
      refuse("the test table is not in ascending order of names: " + table[i - 1]->desc.name +
             " stands before " + record.desc.name);
    }
  }
}

}  // namespace

}  // namespace runner::run

namespace runner {

TestResult detail::expectations_result() {
  const std::uint32_t failed = report::failure::take_expectation_failures();
  if (failed == 0)
    return data::TestResult::success();
  return data::TestResult::error(std::to_string(failed) +
                                 (failed == 1 ? " expectation failed" : " expectations failed"));
}

}  // namespace runner

namespace runner::run {

// The span views the program's own section and owns nothing.
std::span<const RegisteredTest* const> registrations() {
  if (__start_testrunner_registry == nullptr || __stop_testrunner_registry == nullptr)
    return {};
  return {__start_testrunner_registry, __stop_testrunner_registry};
}

std::vector<data::TestRecord> collect_records(data::TestTable table) {
  check_table(table);
  std::vector<data::TestRecord> records;
  const auto registered = registrations();
  // Only a first estimate: a registration with cases or a generator may add more records than one,
  // or none.
  records.reserve(table.size() + registered.size());
  for (const data::TestRecord* record : table)
    records.push_back(*record);
  // If no registration adds a record, the checked table is already in order and the sort is
  // skipped.
  const std::size_t from_table = records.size();
  for (const RegisteredTest* entry : registered)
    add_registered(*entry, records);
  if (records.size() != from_table) {
    // Stability keeps a table record ahead of a registered one of the same name, so a duplicate
    // report names the table's place first.
    std::stable_sort(records.begin(), records.end(),
                     [](const data::TestRecord& a, const data::TestRecord& b) {
                       return a.desc.name < b.desc.name;
                     });
  }
  refuse_duplicate_names(records);
  return records;
}

// Pointers are sorted instead of records, which leaves the caller's list untouched and copies no
// record.
void refuse_duplicate_names(const std::vector<data::TestRecord>& records) {
  std::vector<const data::TestRecord*> by_name;
  by_name.reserve(records.size());
  for (const auto& record : records)
    by_name.push_back(&record);
  // Stable, so that of two records of one name the earlier is named first; records collected
  // from a table and the registrations come sorted already.
  auto by_names = [](const data::TestRecord* a, const data::TestRecord* b) {
    return a->desc.name < b->desc.name;
  };
  if (!std::is_sorted(by_name.begin(), by_name.end(), by_names))
    std::stable_sort(by_name.begin(), by_name.end(), by_names);
  // Sorting has brought equal names together, so comparing neighbours finds every duplicate.
  // Starting at 1 lets lists of zero or one record pass. The first pair found ends the search.
  for (std::size_t i = 1; i < by_name.size(); ++i) {
    if (by_name[i - 1]->desc.name == by_name[i]->desc.name) {
      refuse("two tests are named " + by_name[i]->desc.name + ": at " +
             place(by_name[i - 1]->desc) + " and at " + place(by_name[i]->desc));
    }
  }
}

}  // namespace runner::run
