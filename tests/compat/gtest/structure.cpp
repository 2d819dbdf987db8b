// Fixtures, suite-wide set-ups, environments, parameterised and typed tests, disabled and
// skipped tests, death tests: passing, and failing where the name ends in _fails.
#include <gtest/gtest.h>

#include <atomic>
#include <cassert>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace {

// Registers fixtures and tests that exercise GoogleTest's life cycle, from environment and suite
// set-up through each test's SetUp, body and TearDown. The counter here is raised by the
// environment and read by a test, while a static vector is shared by one suite. Parameterised and
// typed suites are defined first and multiplied by their instantiations. The last groups cover
// tests that don't run, end early or die in a child process.
std::atomic<int> environment_set_ups{0};

class CountingEnvironment : public testing::Environment {
 public:
  void SetUp() override { ++environment_set_ups; }
  void TearDown() override { std::printf("environment torn down\n"); }
};

// Registration happens during static initialisation, before the tests are run. GoogleTest takes
// ownership of the object, so nothing here deletes it; the variable exists only for its
// initialiser.
[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new CountingEnvironment);

}  // namespace

class Counter : public testing::Test {
 protected:
  // Runs once before the suite's first test, so the tests share one vector; each still gets its
  // own fixture object and its own value.
  static void SetUpTestSuite() { shared = new std::vector<int>{1, 2, 3}; }
  static void TearDownTestSuite() {
    delete shared;
    shared = nullptr;
  }
  void SetUp() override { value = 10; }
  // Runs after the body even when that failed, and a failure here counts against the test: with
  // value 11 the remainder is 1.
  void TearDown() override { EXPECT_EQ(value % 10, 0) << "TearDown checks"; }

  static std::vector<int>* shared;
  int value = 0;
};
std::vector<int>* Counter::shared = nullptr;

TEST_F(Counter, set_up_ran) {
  EXPECT_EQ(value, 10);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->size(), 3u);
  // Checked as a lower bound, since repeated runs can set the environment up again.
  EXPECT_GE(environment_set_ups.load(), 1);
}

TEST_F(Counter, tear_down_fails) {
  value = 11;
}

TEST_F(Counter, names_itself) {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  ASSERT_NE(info, nullptr);
  EXPECT_STREQ(info->name(), "names_itself");
  EXPECT_STREQ(info->test_suite_name(), "Counter");
}

class OldNames : public testing::Test {
 protected:
  // The older name for SetUpTestSuite, which GoogleTest still calls where its legacy interface is
  // compiled in.
  static void SetUpTestCase() { ready = true; }
  static bool ready;
};
bool OldNames::ready = false;

TEST_F(OldNames, set_up_test_case_ran) {
  EXPECT_TRUE(ready);
}

class FailingSetUp : public testing::Test {
 protected:
  // A fatal failure in SetUp makes GoogleTest pass over the body, so the test fails with this
  // message alone.
  void SetUp() override { ASSERT_TRUE(false) << "set-up refuses"; }
};

TEST_F(FailingSetUp, body_does_not_run_fails) {
  std::printf("body ran\n");
  ADD_FAILURE() << "the body ran";
}

class Squares : public testing::TestWithParam<int> {};

TEST_P(Squares, are_not_negative) {
  EXPECT_GE(GetParam() * GetParam(), 0);
}

// 3 gives 9 and passes; of the values instantiated below, 4, 5 and 7 give 16, 25 and 49 and fail.
TEST_P(Squares, below_ten_fails_past_three) {
  EXPECT_LT(GetParam() * GetParam(), 10);
}

INSTANTIATE_TEST_SUITE_P(Small, Squares, testing::Values(1, 2, 3, 4));
// The end is excluded, so the values are -2, -1, 0 and 1.
INSTANTIATE_TEST_SUITE_P(Ranged, Squares, testing::Range(-2, 2));
INSTANTIATE_TEST_SUITE_P(Listed, Squares, testing::ValuesIn(std::vector<int>{7}));

class Words : public testing::TestWithParam<std::string> {};

TEST_P(Words, are_short) {
  EXPECT_LE(GetParam().size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(Named, Words, testing::Values("cat", "horse"),
                         [](const testing::TestParamInfo<std::string>& word) {
                           // Yields cat_0 and horse_1. Names must be unique within the
                           // instantiation and hold only letters, digits and underscores.
                           return word.param + "_" + std::to_string(word.index);
                         });
// Names the test after its value, 5, rather than its index, 0.
INSTANTIATE_TEST_SUITE_P(Printed, Squares, testing::Values(5), testing::PrintToStringParamName());

class Flags : public testing::TestWithParam<std::tuple<bool, int>> {};

TEST_P(Flags, combine) {
  const auto [flag, n] = GetParam();
  EXPECT_TRUE(flag || n >= 0);
}

// Combine pairs each bool with each number, giving four tests. The prefix is left empty, so the
// suite's name stands without one.
INSTANTIATE_TEST_SUITE_P(, Flags, testing::Combine(testing::Bool(), testing::Values(1, 2)));

// For a fixture that already derives from Test, the interface adds only the parameter;
// TestWithParam is both together.
class WithInterface : public testing::Test, public testing::WithParamInterface<double> {};

TEST_P(WithInterface, halves) {
  EXPECT_DOUBLE_EQ(GetParam() / 2 * 2, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Doubles, WithInterface, testing::Values(0.5, 3.0));

template <class T>
class Sized : public testing::Test {
 protected:
  T zero{};
};

using SizedTypes = testing::Types<int, char, double>;
TYPED_TEST_SUITE(Sized, SizedTypes);

TYPED_TEST(Sized, zero_is_zero) {
  // The base class depends on the type parameter, so its member is found only through this->.
  EXPECT_EQ(this->zero, TypeParam{});
}

TYPED_TEST(Sized, smaller_than_four_bytes_fails_for_wide) {
  EXPECT_LT(sizeof(TypeParam), 4u);
}

template <class T>
class Pattern : public testing::Test {};

TYPED_TEST_SUITE_P(Pattern);

TYPED_TEST_P(Pattern, default_constructs) {
  TypeParam value{};
  (void)value;
  SUCCEED();
}

TYPED_TEST_P(Pattern, is_integral_fails_for_float) {
  EXPECT_TRUE(std::is_integral_v<TypeParam>);
}

// Every test of the pattern must be listed here before the suite can be instantiated.
REGISTER_TYPED_TEST_SUITE_P(Pattern, default_constructs, is_integral_fails_for_float);

using PatternTypes = testing::Types<long, float>;
INSTANTIATE_TYPED_TEST_SUITE_P(My, Pattern, PatternTypes);

struct TypeNames {
  template <class T>
  static std::string GetName(int index) {
    // The index is the type's place in the list, so float, the second, becomes "other1".
    return std::is_same_v<T, long> ? "long" : "other" + std::to_string(index);
  }
};
INSTANTIATE_TYPED_TEST_SUITE_P(Named, Pattern, PatternTypes, TypeNames);

// The prefix keeps a test, or a whole suite as below, from running unless disabled tests are asked
// for.
TEST(Disabled, DISABLED_never_runs) {
  FAIL() << "disabled";
}

TEST(DISABLED_WholeSuite, never_runs) {
  FAIL() << "disabled";
}

TEST(Skipping, skips_itself) {
  // Returns from the body at once, so the failure below is not recorded.
  GTEST_SKIP() << "not here";
  FAIL() << "not reached";
}

class SkippedSuite : public testing::Test {
 protected:
  void SetUp() override { GTEST_SKIP() << "whole fixture"; }
};

TEST_F(SkippedSuite, skipped_in_set_up) {
  FAIL() << "not reached";
}

// Skipping does not erase a failure already recorded, so the test counts as failed.
TEST(Skipping, failure_before_skip_fails) {
  ADD_FAILURE() << "counted";
  GTEST_SKIP();
}

// Each statement runs in a child process, so this one survives the abort, the exit and the signal.
// The pattern is searched for in what the child wrote to stderr.
TEST(Deaths, die_and_exit) {
  EXPECT_DEATH(
      {
        std::fprintf(stderr, "fatal: bad state\n");
        std::abort();
      },
      "bad state");
  EXPECT_EXIT(std::exit(3), testing::ExitedWithCode(3), "");
  ASSERT_EXIT(std::raise(SIGTERM), testing::KilledBySignal(SIGTERM), "");
  // Dies only where debug checks are on; otherwise the statement just runs.
  EXPECT_DEBUG_DEATH(assert(false && "debug only"), "");
}

// The child returns from printf alive, which is itself the failure, whatever the pattern.
TEST(Deaths, survives_fails) {
  EXPECT_DEATH(std::printf("alive\n"), "");
}

TEST(Deaths, wrong_status_fails) {
  EXPECT_EXIT(std::exit(1), testing::ExitedWithCode(2), "");
}

TEST(Output, shown_only_on_failure_fails) {
  std::printf("output of a failing test\n");
  FAIL();
}

TEST(Output, quiet_when_passing) {
  std::printf("output of a passing test\n");
}
