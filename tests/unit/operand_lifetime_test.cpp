// Operands that refer into temporaries of their own expression (an element of a returned
// vector, the value in a returned optional, an entry of a returned map): every temporary lives
// until the check and its message are done, so the check reads the values it was given. The
// temporaries hold their values on the heap, so that a read after their end is caught by
// AddressSanitizer and, without it, shows the allocator's bookkeeping instead of the value.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/assert.h"

namespace {

using report::failure::Failure;
using report::failure::RaisedFailure;

// Filled by the hook and emptied before each check; it is shared by the whole file, so checks must
// run one after another.
std::vector<std::string> reports;

// A payload without text is recorded as an empty string, so the report still counts and a check
// expected to pass would show up as failing.
void recording_hook(const RaisedFailure& failure) {
  reports.emplace_back(report::failure::payload_text(failure.payload).value_or(""));
}

// Installs the recording hook for the length of a test and puts the former one back afterwards, so
// that later tests in the same process report as before.
class OperandLifetime : public ::testing::Test {
 protected:
  void SetUp() override {
    reports.clear();
    previous_ = report::failure::set_failure_hook(&recording_hook);
    // Drops expectation failures left from earlier, so the test starts with none pending.
    report::failure::take_expectation_failures();
  }
  void TearDown() override { report::failure::set_failure_hook(previous_); }

 private:
  report::failure::FailureHook previous_ = nullptr;
};

// Returned by value, so each call makes a new vector and numbers()[0] refers into a temporary that
// ends with the full expression around it.
std::vector<int> numbers() {
  return {7, 8, 9};
}
std::vector<double> reals() {
  return {0.5, 1.5};
}
// A short string could be stored inside the object itself, where a read after its end might still
// find the old characters.
const std::string long_text = "a text long enough to be kept on the heap by std::string";
std::string text() {
  return long_text;
}
std::optional<std::string> maybe_text() {
  return long_text;
}
// The last entry holds the long text, which is what the cases that step back from end() reach.
std::map<int, std::string> names() {
  return {{1, "one"}, {2, long_text}};
}

// The message of every report the check made, raised or expected; none when it passed.
std::vector<std::string> reports_of(const std::function<void()>& check) {
  reports.clear();
  // A failed ASSERT form leaves the check by throwing, while an EXPECT form returns normally. The
  // hook has recorded the message in either case, so the exception itself can be dropped.
  try {
    check();
  } catch (const Failure&) {
  }
  // Takes away what the EXPECT forms left pending, so that a deliberate failure does not carry
  // over into the next case or the enclosing test.
  report::failure::take_expectation_failures();
  return reports;
}

struct Case {
  const char* name;
  std::function<void()> check;
  // Empty for a check that must pass; otherwise the exact messages in order.
  std::vector<std::string> reported;
};

TEST_F(OperandLifetime, ChecksReadOperandsThatReferIntoTemporaries) {
  // Failure messages show strings in double quotes, so the expected ones need them too.
  const std::string rendered = "\"" + long_text + "\"";
  // The first group passes and must report nothing; the second fails on purpose, because the
  // message is built after the comparison and reads the operands again. The near checks that pass
  // use a tolerance of zero, so only the exact value will do. In the failed one, 0.5 and 1.0
  // differ by 0.5, which is more than 0.25, and the message lists all four numbers.
  const Case cases[] = {
      {"element of a returned vector", [] { TR_ASSERT_EQ(numbers()[0], 7); }, {}},
      {"expected element", [] { TR_EXPECT_EQ(numbers()[2], 9); }, {}},
      {"ordered elements",
       [] {
         // Several checks share one lambda; the first ASSERT form to fail would end it, and its
         // message would be the one reported.
         TR_ASSERT_NE(numbers()[1], 7);
         TR_ASSERT_LT(numbers()[0], numbers()[1]);
         TR_ASSERT_LE(numbers()[2], 9);
         TR_ASSERT_GT(numbers()[2], numbers()[0]);
         TR_EXPECT_GE(numbers()[1], 8);
       },
       {}},
      {"value of a returned optional", [] { TR_ASSERT_EQ(*maybe_text(), long_text); }, {}},
      {"last entry of a returned map",
       [] { TR_ASSERT_EQ(std::prev(names().end())->second, long_text); },
       {}},
      {"decremented end of a returned map", [] { TR_ASSERT_EQ((--names().end())->first, 2); }, {}},
      {"value in a temporary std::any",
       [] { TR_ASSERT_EQ(std::any_cast<const std::string&>(std::any(text())), long_text); },
       {}},
      {"near", [] { TR_ASSERT_NEAR(reals()[1], 1.5, 0.0); }, {}},
      {"near in ulps", [] { TR_EXPECT_NEAR_ULPS(reals()[0], 0.5, 0); }, {}},
      {"view of a returned text", [] { TR_ASSERT_CONTAINS(std::string_view(text()), "heap"); }, {}},
      {"contained in an optional's value", [] { TR_EXPECT_CONTAINS(*maybe_text(), "heap"); }, {}},
      {"whole expressions",
       [] {
         // Here the macro gets one whole expression, with the comparison inside it, so the
         // temporaries are created within that expression instead of in separate arguments.
         TR_CHECK(numbers()[0] == 7);
         TR_REQUIRE(*maybe_text() == long_text);
         TR_CHECK(!std::prev(names().end())->second.empty());
       },
       {}},
      {"relative", [] { TR_ASSERT_NEAR_REL(reals()[1], 1.5, 0.0); }, {}},
      {"matched elements of a returned vector",
       [] { TR_ASSERT_THAT(numbers(), runner::matchers::elements_are(7, 8, 9)); },
       {}},
      {"lowercase forms",
       [] {
         // The lowercase names take the same kind of operands and have to keep them alive in the
         // same way.
         assert_equal(numbers()[0], 7);
         assert_not_equal(*maybe_text(), "other");
       },
       {}},
      // A failing check shows the values that it compared.
      {"failed element",
       [] { TR_ASSERT_EQ(numbers()[1], 7); },
       {"assertion `left == right` failed\n  left: 8\n right: 7"}},
      {"failed expectation with a message",
       [] { TR_EXPECT_NE(*maybe_text(), long_text, std::string_view(text()).substr(0, 6)); },
       {"assertion `left != right` failed: a text\n  left: " + rendered + "\n right: " + rendered}},
      {"failed near",
       [] { TR_ASSERT_NEAR(reals()[0], 1.0, 0.25); },
       {"assertion `|left - right| <= tolerance` failed\n"
        "       left: 0.5\n"
        "      right: 1.0\n"
        "  tolerance: 0.25\n"
        " difference: 0.5"}},
      {"failed contains",
       [] { TR_ASSERT_CONTAINS(std::string_view(text()), "stack"); },
       {"assertion `text contains part` failed\n text: " + rendered + "\n part: \"stack\""}},
      {"failed expression",
       [] { TR_CHECK(numbers()[1] == 7); },
       {"assertion `numbers()[1] == 7` failed\n  left: 8\n right: 7"}},
      {"failed match of a view of a returned text",
       [] { TR_EXPECT_THAT(std::string_view(text()), runner::matchers::starts_with("stack")); },
       {"assertion `value matches matcher` failed\n    value: " + rendered +
        "\n expected: starts with \"stack\""}},
      {"a streamed view of a returned text",
       [] { TR_ASSERT_EQ(numbers()[1], 7) << std::string_view(text()).substr(0, 6); },
       {"assertion `left == right` failed: a text\n  left: 8\n right: 7"}},
      {"failed lowercase form",
       [] { assert_equal(std::prev(names().end())->first, 1); },
       {"assertion `left == right` failed\n  left: 2\n right: 1"}},
  };
  // Comparing whole lists catches a missing report as well as a second one, and the case name
  // tells which entry went wrong.
  for (const Case& c : cases)
    EXPECT_EQ(reports_of(c.check), c.reported) << c.name;
}

}  // namespace
