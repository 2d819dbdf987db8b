// EXPECT_THAT and ASSERT_THAT with GoogleMock's matchers, matching and not (names ending in
// _fails).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using testing::_;
using testing::AllOf;
using testing::AnyOf;
using testing::Contains;
using testing::ContainsRegex;
using testing::DoubleEq;
using testing::DoubleNear;
using testing::Each;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::EndsWith;
using testing::Eq;
using testing::Field;
using testing::FloatEq;
using testing::Ge;
using testing::Gt;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::IsNull;
using testing::Le;
using testing::Lt;
using testing::Matcher;
using testing::MatchesRegex;
using testing::NanSensitiveDoubleEq;
using testing::Ne;
using testing::Not;
using testing::NotNull;
using testing::Optional;
using testing::Pointee;
using testing::Property;
using testing::SizeIs;
using testing::StartsWith;
using testing::StrEq;
using testing::Truly;
using testing::UnorderedElementsAre;
using testing::UnorderedElementsAreArray;

namespace {

// Applies GoogleMock matchers through EXPECT_THAT and ASSERT_THAT to numbers, text, containers,
// pointers and a small struct. Matchers nest: a container, pointer or field matcher hands the
// inner value to another matcher, and a plain value stands for equality. The matchers defined here
// combine with the library's in the same way. Each failing test feeds a value that misses by one
// clear condition, so that the message describes both the expectation and the mismatch.
struct Account {
  std::string owner;
  int balance = 0;
  int Balance() const { return balance; }
};

// With an empty description GoogleMock builds one from the matcher's name, giving "is even".
MATCHER(IsEven, "") {
  return arg % 2 == 0;
}

// The parameter joins the generated description, as in "is divisible by 2". It is used as a
// divisor, so it must not be zero.
MATCHER_P(IsDivisibleBy, n, "") {
  return arg % n == 0;
}

// The description is an expression evaluated for both senses: negation is true when the matcher is
// wrapped in Not, which turns "is between 1 and 9" into "isn't between 1 and 9".
MATCHER_P2(IsBetween, low, high,
           std::string(negation ? "isn't" : "is") + " between " + testing::PrintToString(low) +
               " and " + testing::PrintToString(high)) {
  *result_listener << "which is " << (arg - low) << " above the low end";
  // Both ends are included. For 12 with 1 and 9 this is false, and the listener text above adds
  // "which is 11 above the low end" to the failure.
  return low <= arg && arg <= high;
}

}  // namespace

TEST(Matchers, own_matchers_hold) {
  EXPECT_THAT(4, IsEven());
  EXPECT_THAT(9, IsDivisibleBy(3));
  EXPECT_THAT(5, IsBetween(1, 9));
  EXPECT_THAT(5, Not(IsEven()));
}

TEST(Matchers, own_matcher_fails) {
  EXPECT_THAT(7, IsDivisibleBy(2));
}

TEST(Matchers, own_matcher_with_description_fails) {
  EXPECT_THAT(12, IsBetween(1, 9));
}

TEST(Matchers, comparisons_hold) {
  EXPECT_THAT(3, Eq(3));
  EXPECT_THAT(3, Ne(4));
  EXPECT_THAT(3, Lt(4));
  EXPECT_THAT(3, Le(3));
  EXPECT_THAT(3, Gt(2));
  EXPECT_THAT(3, Ge(3));
  // The wildcard accepts any value; on the next line a bare 3 is taken as Eq(3).
  EXPECT_THAT(3, _);
  EXPECT_THAT(3, 3);
  ASSERT_THAT(3, AllOf(Gt(1), Lt(5)));
  ASSERT_THAT(3, AnyOf(Eq(1), Eq(3)));
  EXPECT_THAT(3, Not(Eq(4)));
  EXPECT_THAT(4, Truly([](int n) { return n % 2 == 0; }));
}

TEST(Matchers, eq_fails) {
  EXPECT_THAT(3, Eq(4));
}

// 7 passes Gt(1) but not Lt(5), and AllOf needs both.
TEST(Matchers, all_of_fails) {
  EXPECT_THAT(7, AllOf(Gt(1), Lt(5)));
}

TEST(Matchers, not_fails) {
  ASSERT_THAT(4, Not(Eq(4)));
}

TEST(Matchers, text_holds) {
  const std::string name = "quill pen";
  EXPECT_THAT(name, HasSubstr("ll p"));
  EXPECT_THAT(name, StartsWith("quill"));
  EXPECT_THAT(name, EndsWith("pen"));
  // ContainsRegex is content with a match anywhere in the text, while MatchesRegex on the next
  // line must cover the whole of it.
  EXPECT_THAT(name, ContainsRegex("l+ p"));
  EXPECT_THAT(name, MatchesRegex("q[a-z]+ pen"));
  EXPECT_THAT(name, StrEq("quill pen"));
  EXPECT_THAT("c string", HasSubstr("str"));
}

TEST(Matchers, starts_with_fails) {
  EXPECT_THAT(std::string("pen"), StartsWith("quill"));
}

// The letters match but the final 1 is outside the class, so the whole text does not.
TEST(Matchers, matches_regex_fails) {
  EXPECT_THAT(std::string("abc1"), MatchesRegex("[a-z]+"));
}

TEST(Matchers, containers_hold) {
  const std::vector<int> values{1, 2, 3};
  EXPECT_THAT(values, ElementsAre(1, 2, 3));
  // Values, wildcards and matchers can be mixed, one for each position.
  EXPECT_THAT(values, ElementsAre(1, _, Gt(2)));
  EXPECT_THAT(values, UnorderedElementsAre(3, 1, 2));
  EXPECT_THAT(values, ElementsAreArray({1, 2, 3}));
  EXPECT_THAT(values, UnorderedElementsAreArray(std::vector<int>{2, 3, 1}));
  EXPECT_THAT(values, Contains(2));
  EXPECT_THAT(values, Each(Gt(0)));
  // SizeIs takes a number or, as on the next line, a matcher for the size.
  EXPECT_THAT(values, SizeIs(3));
  EXPECT_THAT(values, SizeIs(Lt(4)));
  EXPECT_THAT(std::vector<int>{}, IsEmpty());
  EXPECT_THAT(values, Not(IsEmpty()));
  const std::map<std::string, int> counts{{"a", 1}};
  // A map's elements are key and value pairs, so Pair checks both halves and Key only the first.
  EXPECT_THAT(counts, ElementsAre(testing::Pair("a", 1)));
  EXPECT_THAT(counts, Contains(testing::Key("a")));
}

TEST(Matchers, elements_are_fails) {
  EXPECT_THAT((std::vector<int>{1, 5, 3}), ElementsAre(1, 2, 3));
}

// The two elements present match, but the third expected one has no partner, so the sizes alone
// decide it.
TEST(Matchers, elements_are_size_fails) {
  EXPECT_THAT((std::vector<int>{1, 2}), ElementsAre(1, 2, 3));
}

// Each element must pair with its own matcher. Both sides have three, but the second 1 finds no
// free partner and one 2 is left over.
TEST(Matchers, unordered_fails) {
  EXPECT_THAT((std::vector<int>{1, 1, 2}), UnorderedElementsAre(1, 2, 2));
}

TEST(Matchers, each_fails) {
  EXPECT_THAT((std::vector<int>{1, -1}), Each(Gt(0)));
}

TEST(Matchers, contains_fails) {
  EXPECT_THAT((std::vector<int>{1, 2}), Contains(5));
}

TEST(Matchers, size_is_fails) {
  EXPECT_THAT((std::vector<int>{1, 2}), SizeIs(3));
}

// IsEmpty asks the value's own empty(), so it works on strings as well as containers.
TEST(Matchers, is_empty_fails) {
  EXPECT_THAT(std::string("x"), IsEmpty());
}

TEST(Matchers, floating_hold) {
  EXPECT_THAT(0.1 + 0.2, DoubleEq(0.3));
  EXPECT_THAT(0.1f + 0.2f, FloatEq(0.3f));
  EXPECT_THAT(1.04, DoubleNear(1.0, 0.05));
  // NaN equals nothing under DoubleEq, not even another NaN, as the next line checks; the
  // NaN-sensitive form treats two NaNs as equal.
  EXPECT_THAT(std::nan(""), NanSensitiveDoubleEq(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_THAT(std::nan(""), Not(DoubleEq(std::nan(""))));
}

TEST(Matchers, double_near_fails) {
  EXPECT_THAT(1.2, DoubleNear(1.0, 0.1));
}

TEST(Matchers, pointers_and_optionals_hold) {
  const int n = 5;
  const int* p = &n;
  const int* none = nullptr;
  auto owned = std::make_unique<int>(6);
  EXPECT_THAT(p, Pointee(5));
  // Pointee dereferences smart pointers as well as raw ones and does not match a null pointer.
  EXPECT_THAT(owned, Pointee(Gt(5)));
  EXPECT_THAT(none, IsNull());
  EXPECT_THAT(p, NotNull());
  EXPECT_THAT(std::optional<int>(4), Optional(4));
}

TEST(Matchers, pointee_fails) {
  const int n = 5;
  EXPECT_THAT(&n, Pointee(6));
}

// An empty optional has no value to hand to the inner matcher, so it does not match.
TEST(Matchers, optional_fails) {
  EXPECT_THAT(std::optional<int>(), Optional(4));
}

TEST(Matchers, fields_and_properties_hold) {
  const Account account{"ann", 20};
  EXPECT_THAT(account, Field(&Account::owner, "ann"));
  // Giving the field's name lets the failure message mention it, which a member pointer alone
  // can't.
  EXPECT_THAT(account, Field("balance", &Account::balance, Gt(10)));
  EXPECT_THAT(account, Property(&Account::Balance, 20));
  // Field also accepts a pointer to the object and looks through it.
  EXPECT_THAT(&account, Field(&Account::owner, StartsWith("a")));
}

TEST(Matchers, property_fails) {
  const Account account{"bob", 5};
  EXPECT_THAT(account, Property("Balance", &Account::Balance, Ge(10)));
}

// Matcher<T> fixes the type a matcher accepts, so it can be stored in a variable and reused. A
// plain value converts to an equality matcher, as 4 does for exactly. Matches and Value return a
// bool and record no failure.
TEST(Matchers, typed_matcher_holds) {
  const Matcher<int> small = Lt(10);
  const Matcher<const std::string&> named = HasSubstr("x");
  const Matcher<int> exactly = 4;
  EXPECT_THAT(3, small);
  EXPECT_THAT(std::string("xy"), named);
  EXPECT_THAT(4, exactly);
  EXPECT_TRUE(small.Matches(9));
  EXPECT_FALSE(testing::Value(11, small));
}

TEST(Matchers, typed_matcher_fails) {
  const Matcher<int> small = Lt(10);
  EXPECT_THAT(12, small) << "too big";
}
