// GoogleMock's matchers for EXPECT_THAT and ASSERT_THAT, with GoogleMock's descriptions in
// failure messages:
//
//   Value of: name
//   Expected: starts with "quill"
//     Actual: "pen"
//
// MATCHER, MATCHER_P and MATCHER_P2 define matchers of one's own. Mock objects (MOCK_METHOD,
// EXPECT_CALL, ON_CALL) are not part of this front end: using one fails to compile, saying so.
// See docs/porting.md.
#pragma once

#include <cmath>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "gtest/gtest.h"

namespace testing {

// Where a matcher writes why a value does not match (or does).
class MatchResultListener {
 public:
  explicit MatchResultListener(std::ostream* out) : out_(out) {}
  MatchResultListener(const MatchResultListener&) = delete;
  MatchResultListener& operator=(const MatchResultListener&) = delete;
  virtual ~MatchResultListener() = default;

  template <class T>
  MatchResultListener& operator<<(const T& value) {
    if (out_ != nullptr)
      *out_ << value;
    return *this;
  }
  std::ostream* stream() { return out_; }
  bool IsInterested() const { return out_ != nullptr; }

 private:
  std::ostream* out_;
};

class StringMatchResultListener : public MatchResultListener {
 public:
  StringMatchResultListener() : MatchResultListener(&text_) {}
  std::string str() const { return text_.str(); }

 private:
  std::ostringstream text_;
};

// A user's monomorphic matcher, as GoogleMock's MatcherInterface.
template <class T>
class MatcherInterface {
 public:
  virtual ~MatcherInterface() = default;
  virtual bool MatchAndExplain(T value, MatchResultListener* listener) const = 0;
  virtual void DescribeTo(std::ostream* out) const = 0;
  virtual void DescribeNegationTo(std::ostream* out) const {
    *out << "not (";
    DescribeTo(out);
    *out << ")";
  }
};

namespace internal {

template <class M>
concept gmock_matcher = requires(const M& m, std::ostream* out) {
  m.DescribeTo(out);
  m.DescribeNegationTo(out);
};

template <class M>
std::string description_of(const M& m) {
  std::ostringstream out;
  m.DescribeTo(&out);
  return out.str();
}

template <class M>
std::string negation_of(const M& m) {
  std::ostringstream out;
  m.DescribeNegationTo(&out);
  return out.str();
}

template <class M, class T>
bool match_and_explain(const M& m, const T& value, MatchResultListener* listener) {
  return m.MatchAndExplain(value, listener);
}

template <class M, class T>
bool matches_value(const M& m, const T& value) {
  MatchResultListener quiet(nullptr);
  return m.MatchAndExplain(value, &quiet);
}

template <class M, class T>
std::pair<bool, std::string> explained(const M& m, const T& value) {
  StringMatchResultListener listener;
  const bool matched = m.MatchAndExplain(value, &listener);
  return {matched, listener.str()};
}

template <class V>
class EqMatcher;

// A matcher as it is; any other value as Eq(value).
template <class X>
auto as_matcher(const X& x) {
  if constexpr (gmock_matcher<X>)
    return x;
  else if constexpr (std::is_array_v<X>)
    return EqMatcher<std::decay_t<const X&>>(x);
  else
    return EqMatcher<X>(x);
}

enum class Compare { Eq, Ne, Lt, Le, Gt, Ge };

// Integers of other signedness or width compare by value, as if converted to the matched type.
template <class T>
concept plain_integer =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
    !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> &&
    !std::is_same_v<T, char32_t>;

template <Compare C, class A, class B>
bool compare_values(const A& a, const B& b) {
  if constexpr (plain_integer<A> && plain_integer<B>) {
    if constexpr (C == Compare::Eq)
      return std::cmp_equal(a, b);
    else if constexpr (C == Compare::Ne)
      return std::cmp_not_equal(a, b);
    else if constexpr (C == Compare::Lt)
      return std::cmp_less(a, b);
    else if constexpr (C == Compare::Le)
      return std::cmp_less_equal(a, b);
    else if constexpr (C == Compare::Gt)
      return std::cmp_greater(a, b);
    else
      return std::cmp_greater_equal(a, b);
  } else if constexpr (C == Compare::Eq) {
    return a == b;
  } else if constexpr (C == Compare::Ne) {
    return a != b;
  } else if constexpr (C == Compare::Lt) {
    return a < b;
  } else if constexpr (C == Compare::Le) {
    return a <= b;
  } else if constexpr (C == Compare::Gt) {
    return a > b;
  } else {
    return a >= b;
  }
}

const char* compare_description(Compare c, bool negated);

template <Compare C, class V>
class ComparisonMatcher {
 public:
  explicit ComparisonMatcher(V expected) : expected_(std::move(expected)) {}
  template <class T>
  bool MatchAndExplain(const T& value, MatchResultListener*) const {
    return compare_values<C>(value, expected_);
  }
  void DescribeTo(std::ostream* out) const {
    *out << compare_description(C, false) << PrintToString(expected_);
  }
  void DescribeNegationTo(std::ostream* out) const {
    *out << compare_description(C, true) << PrintToString(expected_);
  }

 private:
  V expected_;
};

template <class V>
class EqMatcher : public ComparisonMatcher<Compare::Eq, V> {
 public:
  explicit EqMatcher(V expected) : ComparisonMatcher<Compare::Eq, V>(std::move(expected)) {}
};

class AnythingMatcher {
 public:
  template <class T>
  bool MatchAndExplain(const T&, MatchResultListener*) const {
    return true;
  }
  void DescribeTo(std::ostream* out) const { *out << "is anything"; }
  void DescribeNegationTo(std::ostream* out) const { *out << "never matches"; }
};

class NullMatcher {
 public:
  explicit NullMatcher(bool want_null) : want_null_(want_null) {}
  template <class T>
  bool MatchAndExplain(const T& value, MatchResultListener*) const {
    return (value == nullptr) == want_null_;
  }
  void DescribeTo(std::ostream* out) const { *out << (want_null_ ? "is NULL" : "isn't NULL"); }
  void DescribeNegationTo(std::ostream* out) const {
    *out << (want_null_ ? "isn't NULL" : "is NULL");
  }

 private:
  bool want_null_;
};

class TruthMatcher {
 public:
  explicit TruthMatcher(bool want) : want_(want) {}
  template <class T>
  bool MatchAndExplain(const T& value, MatchResultListener*) const {
    return static_cast<bool>(value) == want_;
  }
  void DescribeTo(std::ostream* out) const { *out << (want_ ? "is true" : "is false"); }
  void DescribeNegationTo(std::ostream* out) const { *out << (want_ ? "is false" : "is true"); }

 private:
  bool want_;
};

// The text of a string-like value; none for a null C string.
template <class T>
std::optional<std::string_view> text_of(const T& value) {
  if constexpr (std::is_convertible_v<const T&, const char*>) {
    const char* text = value;
    if (text == nullptr)
      return std::nullopt;
    return std::string_view(text);
  } else {
    return std::string_view(value);
  }
}

enum class TextTest {
  Equal,
  NotEqual,
  EqualIgnoringCase,
  NotEqualIgnoringCase,
  Substring,
  Prefix,
  Suffix,
  ContainsRegex,
  MatchesRegex
};

bool text_passes(TextTest test, std::string_view text, const std::string& expected);
void describe_text_test(TextTest test, const std::string& expected, bool negated,
                        std::ostream* out);

class TextMatcher {
 public:
  TextMatcher(TextTest test, std::string expected) : test_(test), expected_(std::move(expected)) {}
  template <class T>
  bool MatchAndExplain(const T& value, MatchResultListener*) const {
    const auto text = text_of(value);
    return text.has_value() && text_passes(test_, *text, expected_);
  }
  void DescribeTo(std::ostream* out) const { describe_text_test(test_, expected_, false, out); }
  void DescribeNegationTo(std::ostream* out) const {
    describe_text_test(test_, expected_, true, out);
  }

 private:
  TextTest test_;
  std::string expected_;
};

// FloatEq, DoubleEq, their NaN-sensitive forms and the ...Near ones.
class FloatingMatcher {
 public:
  FloatingMatcher(double expected, bool nan_equal, std::optional<double> max_error, bool is_float)
      : expected_(expected), nan_equal_(nan_equal), max_error_(max_error), is_float_(is_float) {}
  template <class T>
  bool MatchAndExplain(const T& value, MatchResultListener* listener) const {
    return matches(static_cast<double>(value), listener);
  }
  void DescribeTo(std::ostream* out) const;
  void DescribeNegationTo(std::ostream* out) const;

 private:
  bool matches(double value, MatchResultListener* listener) const;
  std::string shown(double value) const;
  double expected_;
  bool nan_equal_;
  std::optional<double> max_error_;
  bool is_float_;
};

template <class M>
class NotMatcher {
 public:
  explicit NotMatcher(M inner) : inner_(std::move(inner)) {}
  template <class T>
  bool MatchAndExplain(const T& value, MatchResultListener* listener) const {
    return !match_and_explain(inner_, value, listener);
  }
  void DescribeTo(std::ostream* out) const { inner_.DescribeNegationTo(out); }
  void DescribeNegationTo(std::ostream* out) const { inner_.DescribeTo(out); }

 private:
  M inner_;
};

template <bool All, class... Ms>
class JunctionMatcher {
 public:
  explicit JunctionMatcher(Ms... inner) : inner_(std::move(inner)...) {}
  template <class T>
  bool MatchAndExplain(const T& value, MatchResultListener* listener) const {
    bool result = All;
    std::string why;
    std::apply(
        [&](const auto&... m) {
          (
              [&] {
                if (result != All)
                  return;
                auto [matched, explanation] = explained(m, value);
                if (matched != All) {
                  result = !All;
                  why = explanation;
                }
              }(),
              ...);
        },
        inner_);
    if (!why.empty())
      *listener << why;
    return result;
  }
  void DescribeTo(std::ostream* out) const { describe(out, false); }
  void DescribeNegationTo(std::ostream* out) const { describe(out, true); }

 private:
  void describe(std::ostream* out, bool negated) const {
    const char* joint = (All != negated) ? " and " : " or ";
    bool first = true;
    std::apply(
        [&](const auto&... m) {
          ((*out << (first ? "" : joint) << "(" << (negated ? negation_of(m) : description_of(m))
                 << ")",
            first = false),
           ...);
        },
        inner_);
  }
  std::tuple<Ms...> inner_;
};

template <class Predicate>
class TrulyMatcher {
 public:
  explicit TrulyMatcher(Predicate predicate) : predicate_(std::move(predicate)) {}
  template <class T>
  bool MatchAndExplain(const T& value, MatchResultListener*) const {
    return static_cast<bool>(predicate_(value));
  }
  void DescribeTo(std::ostream* out) const { *out << "satisfies the given predicate"; }
  void DescribeNegationTo(std::ostream* out) const {
    *out << "doesn't satisfy the given predicate";
  }

 private:
  Predicate predicate_;
};

template <class M>
class PointeeMatcher {
 public:
  explicit PointeeMatcher(M inner) : inner_(std::move(inner)) {}
  template <class T>
  bool MatchAndExplain(const T& pointer, MatchResultListener* listener) const {
    if (pointer == nullptr)
      return false;
    return match_and_explain(inner_, *pointer, listener);
  }
  void DescribeTo(std::ostream* out) const {
    *out << "points to a value that " << description_of(inner_);
  }
  void DescribeNegationTo(std::ostream* out) const {
    *out << "does not point to a value that " << description_of(inner_);
  }

 private:
  M inner_;
};

template <class M>
class OptionalMatcher {
 public:
  explicit OptionalMatcher(M inner) : inner_(std::move(inner)) {}
  template <class T>
  bool MatchAndExplain(const T& optional, MatchResultListener* listener) const {
    if (!optional) {
      *listener << "which is not engaged";
      return false;
    }
    auto [matched, why] = explained(inner_, *optional);
    *listener << "whose value " << PrintToString(*optional)
              << (matched ? " matches" : " doesn't match");
    if (!why.empty())
      *listener << ", " << why;
    return matched;
  }
  void DescribeTo(std::ostream* out) const { *out << "value " << description_of(inner_); }
  void DescribeNegationTo(std::ostream* out) const { *out << "value " << negation_of(inner_); }

 private:
  M inner_;
};

template <class T>
const T& object_of(const T& value) {
  return value;
}
template <class T>
const T& object_of(const T* value) {
  return *value;
}

// Field and Property: a part of an object (or of the object a pointer points to).
template <class Get, class M>
class PartMatcher {
 public:
  PartMatcher(Get get, M inner, const char* kind, std::string name)
      : get_(std::move(get)), inner_(std::move(inner)), kind_(kind), name_(std::move(name)) {}
  template <class T>
  bool MatchAndExplain(const T& object, MatchResultListener* listener) const {
    if constexpr (std::is_pointer_v<T>) {
      if (object == nullptr) {
        *listener << "which points to NULL";
        return false;
      }
    }
    const auto& part = std::invoke(get_, object_of(object));
    auto [matched, why] = explained(inner_, part);
    *listener << "whose " << which() << " is " << PrintToString(part);
    if (!why.empty())
      *listener << ", " << why;
    return matched;
  }
  void DescribeTo(std::ostream* out) const {
    *out << "is an object whose " << which() << " " << description_of(inner_);
  }
  void DescribeNegationTo(std::ostream* out) const {
    *out << "is an object whose " << which() << " " << negation_of(inner_);
  }

 private:
  std::string which() const {
    return name_.empty() ? std::string("given ") + kind_ : std::string(kind_) + " `" + name_ + "`";
  }
  Get get_;
  M inner_;
  const char* kind_;
  std::string name_;
};

template <class R>
std::size_t size_of(const R& range) {
  if constexpr (requires { range.size(); })
    return static_cast<std::size_t>(range.size());
  else
    return static_cast<std::size_t>(std::distance(std::begin(range), std::end(range)));
}

template <class M>
class SizeIsMatcher {
 public:
  explicit SizeIsMatcher(M inner) : inner_(std::move(inner)) {}
  template <class T>
  bool MatchAndExplain(const T& range, MatchResultListener* listener) const {
    const std::size_t size = size_of(range);
    auto [matched, why] = explained(inner_, size);
    *listener << "whose size " << size << (matched ? " matches" : " doesn't match");
    if (!why.empty())
      *listener << ", " << why;
    return matched;
  }
  void DescribeTo(std::ostream* out) const { *out << "has a size that " << description_of(inner_); }
  void DescribeNegationTo(std::ostream* out) const {
    *out << "has a size that " << negation_of(inner_);
  }

 private:
  M inner_;
};

class IsEmptyMatcher {
 public:
  template <class T>
  bool MatchAndExplain(const T& range, MatchResultListener* listener) const {
    const std::size_t size = size_of(range);
    if (size != 0)
      *listener << "whose size is " << size;
    return size == 0;
  }
  void DescribeTo(std::ostream* out) const { *out << "is empty"; }
  void DescribeNegationTo(std::ostream* out) const { *out << "isn't empty"; }
};

template <class M>
class ContainsMatcher {
 public:
  explicit ContainsMatcher(M inner) : inner_(std::move(inner)) {}
  template <class T>
  bool MatchAndExplain(const T& range, MatchResultListener* listener) const {
    std::size_t index = 0;
    for (const auto& element : range) {
      if (matches_value(inner_, element)) {
        *listener << "whose element #" << index << " matches";
        return true;
      }
      ++index;
    }
    return false;
  }
  void DescribeTo(std::ostream* out) const {
    *out << "contains at least one element that " << description_of(inner_);
  }
  void DescribeNegationTo(std::ostream* out) const {
    *out << "doesn't contain any element that " << description_of(inner_);
  }

 private:
  M inner_;
};

template <class M>
class EachMatcher {
 public:
  explicit EachMatcher(M inner) : inner_(std::move(inner)) {}
  template <class T>
  bool MatchAndExplain(const T& range, MatchResultListener* listener) const {
    std::size_t index = 0;
    for (const auto& element : range) {
      auto [matched, why] = explained(inner_, element);
      if (!matched) {
        *listener << "whose element #" << index << " doesn't match";
        if (!why.empty())
          *listener << ", " << why;
        return false;
      }
      ++index;
    }
    return true;
  }
  void DescribeTo(std::ostream* out) const {
    *out << "only contains elements that " << description_of(inner_);
  }
  void DescribeNegationTo(std::ostream* out) const {
    *out << "contains some element that " << negation_of(inner_);
  }

 private:
  M inner_;
};

std::string elements_description(const std::vector<std::string>& descriptions, bool negated);
std::string unordered_description(const std::vector<std::string>& descriptions, bool negated);
// Whether every matcher can be given an element of its own that it matches (and each element one
// matcher), and why not when not: `can_match[element][matcher]`.
bool perfect_matching(const std::vector<std::vector<bool>>& can_match, std::size_t matchers,
                      std::string& why);

// ElementsAre, ElementsAreArray and the unordered forms over a list of matchers of one type.
template <class M>
class ListMatcher {
 public:
  ListMatcher(std::vector<M> inner, bool ordered) : inner_(std::move(inner)), ordered_(ordered) {}
  template <class T>
  bool MatchAndExplain(const T& range, MatchResultListener* listener) const {
    const std::size_t size = size_of(range);
    if (size != inner_.size()) {
      if (size == 0)
        *listener << "which is empty";
      else
        *listener << "which has " << size << (size == 1 ? " element" : " elements");
      return false;
    }
    if (ordered_) {
      std::size_t index = 0;
      for (const auto& element : range) {
        auto [matched, why] = explained(inner_[index], element);
        if (!matched) {
          *listener << "whose element #" << index << " doesn't match";
          if (!why.empty())
            *listener << ", " << why;
          return false;
        }
        ++index;
      }
      return true;
    }
    std::vector<std::vector<bool>> can_match;
    for (const auto& element : range) {
      std::vector<bool> row;
      for (const auto& m : inner_)
        row.push_back(matches_value(m, element));
      can_match.push_back(std::move(row));
    }
    std::string why;
    const bool matched = perfect_matching(can_match, inner_.size(), why);
    if (!matched)
      *listener << why;
    return matched;
  }
  void DescribeTo(std::ostream* out) const { *out << describe(false); }
  void DescribeNegationTo(std::ostream* out) const { *out << describe(true); }

 private:
  std::string describe(bool negated) const {
    std::vector<std::string> descriptions;
    for (const auto& m : inner_)
      descriptions.push_back(negated && ordered_ ? negation_of(m) : description_of(m));
    return ordered_ ? elements_description(descriptions, negated)
                    : unordered_description(descriptions, negated);
  }
  std::vector<M> inner_;
  bool ordered_;
};

// ElementsAre(m1, m2, ...) over matchers of different types, each called through a common
// form for the range's element type.
template <class... Ms>
class ElementsMatcher {
 public:
  ElementsMatcher(bool ordered, Ms... inner) : ordered_(ordered), inner_(std::move(inner)...) {}
  template <class T>
  bool MatchAndExplain(const T& range, MatchResultListener* listener) const {
    using Element = std::remove_cvref_t<decltype(*std::begin(range))>;
    std::vector<std::function<bool(const Element&, MatchResultListener*)>> calls;
    std::apply(
        [&](const auto&... m) {
          (calls.push_back([&m](const Element& e, MatchResultListener* l) {
            return match_and_explain(m, e, l);
          }),
           ...);
        },
        inner_);
    return ListMatcher<Call<Element>>(wrap<Element>(calls), ordered_)
        .MatchAndExplain(range, listener);
  }
  void DescribeTo(std::ostream* out) const { *out << describe(false); }
  void DescribeNegationTo(std::ostream* out) const { *out << describe(true); }

 private:
  template <class Element>
  struct Call {
    std::function<bool(const Element&, MatchResultListener*)> call;
    bool MatchAndExplain(const Element& e, MatchResultListener* l) const { return call(e, l); }
    void DescribeTo(std::ostream*) const {}
    void DescribeNegationTo(std::ostream*) const {}
  };
  template <class Element>
  static std::vector<Call<Element>> wrap(
      const std::vector<std::function<bool(const Element&, MatchResultListener*)>>& calls) {
    std::vector<Call<Element>> wrapped;
    for (const auto& call : calls)
      wrapped.push_back({call});
    return wrapped;
  }
  std::string describe(bool negated) const {
    std::vector<std::string> descriptions;
    std::apply(
        [&](const auto&... m) {
          (descriptions.push_back(negated && ordered_ ? negation_of(m) : description_of(m)), ...);
        },
        inner_);
    return ordered_ ? elements_description(descriptions, negated)
                    : unordered_description(descriptions, negated);
  }
  bool ordered_;
  std::tuple<Ms...> inner_;
};

template <class K, class V>
class PairMatcher {
 public:
  PairMatcher(K key, V value) : key_(std::move(key)), value_(std::move(value)) {}
  template <class T>
  bool MatchAndExplain(const T& pair, MatchResultListener* listener) const {
    auto [key_matched, key_why] = explained(key_, pair.first);
    if (!key_matched) {
      *listener << "whose first field does not match";
      if (!key_why.empty())
        *listener << ", " << key_why;
      return false;
    }
    auto [value_matched, value_why] = explained(value_, pair.second);
    if (!value_matched) {
      *listener << "whose second field does not match";
      if (!value_why.empty())
        *listener << ", " << value_why;
      return false;
    }
    return true;
  }
  void DescribeTo(std::ostream* out) const {
    *out << "has a first field that " << description_of(key_) << ", and has a second field that "
         << description_of(value_);
  }
  void DescribeNegationTo(std::ostream* out) const {
    *out << "has a first field that " << negation_of(key_) << ", or has a second field that "
         << negation_of(value_);
  }

 private:
  K key_;
  V value_;
};

template <class K>
class KeyMatcher {
 public:
  explicit KeyMatcher(K key) : key_(std::move(key)) {}
  template <class T>
  bool MatchAndExplain(const T& pair, MatchResultListener* listener) const {
    return match_and_explain(key_, pair.first, listener);
  }
  void DescribeTo(std::ostream* out) const { *out << "has a key that " << description_of(key_); }
  void DescribeNegationTo(std::ostream* out) const {
    *out << "doesn't have a key that " << description_of(key_);
  }

 private:
  K key_;
};

// The predicate-formatter EXPECT_THAT uses.
template <class M>
class MatcherFormatter {
 public:
  explicit MatcherFormatter(M m) : matcher_(std::move(m)) {}
  template <class T>
  AssertionResult operator()(const char* value_text, const T& value) const {
    auto [matched, why] = explained(matcher_, value);
    if (matched)
      return AssertionSuccess();
    AssertionResult failed = AssertionFailure();
    failed << "Value of: " << value_text << "\nExpected: " << description_of(matcher_)
           << "\n  Actual: " << PrintToString(value);
    if (!why.empty())
      failed << ", " << why;
    return failed;
  }

 private:
  M matcher_;
};

template <class M>
auto formatter_of(const M& m) {
  return MatcherFormatter<decltype(as_matcher(m))>(as_matcher(m));
}

}  // namespace internal

// A matcher of values of one type, made from any matcher or from a value (Eq).
template <class T>
class Matcher {
 public:
  Matcher() : Matcher(internal::AnythingMatcher()) {}
  explicit Matcher(const MatcherInterface<const T&>* implementation) {
    std::shared_ptr<const MatcherInterface<const T&>> held(implementation);
    match_ = [held](const T& value, MatchResultListener* listener) {
      return held->MatchAndExplain(value, listener);
    };
    describe_ = [held](std::ostream* out, bool negated) {
      if (negated)
        held->DescribeNegationTo(out);
      else
        held->DescribeTo(out);
    };
  }
  template <class M>
  requires(internal::gmock_matcher<M> && !std::is_same_v<M, Matcher>) Matcher(M m) {
    auto held = std::make_shared<M>(std::move(m));
    match_ = [held](const T& value, MatchResultListener* listener) {
      return held->MatchAndExplain(value, listener);
    };
    describe_ = [held](std::ostream* out, bool negated) {
      if (negated)
        held->DescribeNegationTo(out);
      else
        held->DescribeTo(out);
    };
  }
  template <class V>
  requires(!internal::gmock_matcher<V> && std::is_convertible_v<const V&, T>)
      Matcher(const V& value)
      : Matcher(internal::EqMatcher<T>(static_cast<T>(value))) {}

  bool MatchAndExplain(const T& value, MatchResultListener* listener) const {
    return match_(value, listener);
  }
  bool Matches(const T& value) const {
    MatchResultListener quiet(nullptr);
    return match_(value, &quiet);
  }
  void DescribeTo(std::ostream* out) const { describe_(out, false); }
  void DescribeNegationTo(std::ostream* out) const { describe_(out, true); }

 private:
  std::function<bool(const T&, MatchResultListener*)> match_;
  std::function<void(std::ostream*, bool)> describe_;
};

template <class T>
Matcher<T> MakeMatcher(const MatcherInterface<const T&>* implementation) {
  return Matcher<T>(implementation);
}

template <class T>
Matcher<T> MakeMatcher(const MatcherInterface<T>* implementation) {
  return Matcher<T>(implementation);
}

template <class M>
M MakePolymorphicMatcher(const M& m) {
  return m;
}

template <class T, class M>
Matcher<T> MatcherCast(const M& m) {
  return Matcher<T>(internal::as_matcher(m));
}
template <class T, class M>
Matcher<T> SafeMatcherCast(const M& m) {
  return MatcherCast<T>(m);
}

// ---- The matchers ----

inline const internal::AnythingMatcher _ = {};

template <class T>
internal::AnythingMatcher A() {
  return {};
}
template <class T>
internal::AnythingMatcher An() {
  return {};
}

template <class V>
auto Eq(V expected) {
  return internal::ComparisonMatcher<internal::Compare::Eq, V>(std::move(expected));
}
template <class V>
auto Ne(V expected) {
  return internal::ComparisonMatcher<internal::Compare::Ne, V>(std::move(expected));
}
template <class V>
auto Lt(V expected) {
  return internal::ComparisonMatcher<internal::Compare::Lt, V>(std::move(expected));
}
template <class V>
auto Le(V expected) {
  return internal::ComparisonMatcher<internal::Compare::Le, V>(std::move(expected));
}
template <class V>
auto Gt(V expected) {
  return internal::ComparisonMatcher<internal::Compare::Gt, V>(std::move(expected));
}
template <class V>
auto Ge(V expected) {
  return internal::ComparisonMatcher<internal::Compare::Ge, V>(std::move(expected));
}

inline internal::NullMatcher IsNull() {
  return internal::NullMatcher(true);
}
inline internal::NullMatcher NotNull() {
  return internal::NullMatcher(false);
}
inline internal::TruthMatcher IsTrue() {
  return internal::TruthMatcher(true);
}
inline internal::TruthMatcher IsFalse() {
  return internal::TruthMatcher(false);
}

inline internal::TextMatcher StrEq(std::string text) {
  return {internal::TextTest::Equal, std::move(text)};
}
inline internal::TextMatcher StrNe(std::string text) {
  return {internal::TextTest::NotEqual, std::move(text)};
}
inline internal::TextMatcher StrCaseEq(std::string text) {
  return {internal::TextTest::EqualIgnoringCase, std::move(text)};
}
inline internal::TextMatcher StrCaseNe(std::string text) {
  return {internal::TextTest::NotEqualIgnoringCase, std::move(text)};
}
inline internal::TextMatcher HasSubstr(std::string text) {
  return {internal::TextTest::Substring, std::move(text)};
}
inline internal::TextMatcher StartsWith(std::string text) {
  return {internal::TextTest::Prefix, std::move(text)};
}
inline internal::TextMatcher EndsWith(std::string text) {
  return {internal::TextTest::Suffix, std::move(text)};
}
// Regular expressions in POSIX extended syntax, as GoogleTest's on Linux.
inline internal::TextMatcher ContainsRegex(std::string pattern) {
  return {internal::TextTest::ContainsRegex, std::move(pattern)};
}
inline internal::TextMatcher MatchesRegex(std::string pattern) {
  return {internal::TextTest::MatchesRegex, std::move(pattern)};
}

inline internal::FloatingMatcher FloatEq(float expected) {
  return {expected, false, std::nullopt, true};
}
inline internal::FloatingMatcher DoubleEq(double expected) {
  return {expected, false, std::nullopt, false};
}
inline internal::FloatingMatcher NanSensitiveFloatEq(float expected) {
  return {expected, true, std::nullopt, true};
}
inline internal::FloatingMatcher NanSensitiveDoubleEq(double expected) {
  return {expected, true, std::nullopt, false};
}
inline internal::FloatingMatcher FloatNear(float expected, float max_error) {
  return {expected, false, max_error, true};
}
inline internal::FloatingMatcher DoubleNear(double expected, double max_error) {
  return {expected, false, max_error, false};
}
inline internal::FloatingMatcher NanSensitiveFloatNear(float expected, float max_error) {
  return {expected, true, max_error, true};
}
inline internal::FloatingMatcher NanSensitiveDoubleNear(double expected, double max_error) {
  return {expected, true, max_error, false};
}

template <class M>
auto Not(const M& m) {
  return internal::NotMatcher<decltype(internal::as_matcher(m))>(internal::as_matcher(m));
}

template <class... Ms>
auto AllOf(const Ms&... ms) {
  return internal::JunctionMatcher<true, decltype(internal::as_matcher(ms))...>(
      internal::as_matcher(ms)...);
}

template <class... Ms>
auto AnyOf(const Ms&... ms) {
  return internal::JunctionMatcher<false, decltype(internal::as_matcher(ms))...>(
      internal::as_matcher(ms)...);
}

template <class Predicate>
internal::TrulyMatcher<Predicate> Truly(Predicate predicate) {
  return internal::TrulyMatcher<Predicate>(std::move(predicate));
}

template <class M>
auto Pointee(const M& m) {
  return internal::PointeeMatcher<decltype(internal::as_matcher(m))>(internal::as_matcher(m));
}

template <class M>
auto Optional(const M& m) {
  return internal::OptionalMatcher<decltype(internal::as_matcher(m))>(internal::as_matcher(m));
}

template <class C, class F, class M>
auto Field(F C::*field, const M& m) {
  return internal::PartMatcher<F C::*, decltype(internal::as_matcher(m))>(
      field, internal::as_matcher(m), "field", "");
}
template <class C, class F, class M>
auto Field(const std::string& name, F C::*field, const M& m) {
  return internal::PartMatcher<F C::*, decltype(internal::as_matcher(m))>(
      field, internal::as_matcher(m), "field", name);
}

template <class Getter, class M>
requires std::is_member_function_pointer_v<Getter>
auto Property(Getter getter, const M& m) {
  return internal::PartMatcher<Getter, decltype(internal::as_matcher(m))>(
      getter, internal::as_matcher(m), "property", "");
}
template <class Getter, class M>
requires std::is_member_function_pointer_v<Getter>
auto Property(const std::string& name, Getter getter, const M& m) {
  return internal::PartMatcher<Getter, decltype(internal::as_matcher(m))>(
      getter, internal::as_matcher(m), "property", name);
}

template <class M>
auto SizeIs(const M& m) {
  return internal::SizeIsMatcher<decltype(internal::as_matcher(m))>(internal::as_matcher(m));
}

inline internal::IsEmptyMatcher IsEmpty() {
  return {};
}

template <class M>
auto Contains(const M& m) {
  return internal::ContainsMatcher<decltype(internal::as_matcher(m))>(internal::as_matcher(m));
}

template <class M>
auto Each(const M& m) {
  return internal::EachMatcher<decltype(internal::as_matcher(m))>(internal::as_matcher(m));
}

template <class... Ms>
auto ElementsAre(const Ms&... ms) {
  return internal::ElementsMatcher<decltype(internal::as_matcher(ms))...>(
      true, internal::as_matcher(ms)...);
}

template <class... Ms>
auto UnorderedElementsAre(const Ms&... ms) {
  return internal::ElementsMatcher<decltype(internal::as_matcher(ms))...>(
      false, internal::as_matcher(ms)...);
}

namespace internal {

template <class Iterator>
auto list_of(Iterator begin, Iterator end, bool ordered) {
  using X = typename std::iterator_traits<Iterator>::value_type;
  using M = decltype(as_matcher(std::declval<const X&>()));
  std::vector<M> matchers;
  for (; begin != end; ++begin)
    matchers.push_back(as_matcher(*begin));
  return ListMatcher<M>(std::move(matchers), ordered);
}

}  // namespace internal

template <class Iterator>
auto ElementsAreArray(Iterator begin, Iterator end) {
  return internal::list_of(begin, end, true);
}
template <class Container>
auto ElementsAreArray(const Container& values) {
  return internal::list_of(std::begin(values), std::end(values), true);
}
template <class T>
auto ElementsAreArray(std::initializer_list<T> values) {
  return internal::list_of(values.begin(), values.end(), true);
}
template <class T>
auto ElementsAreArray(const T* values, std::size_t count) {
  return internal::list_of(values, values + count, true);
}
template <class Iterator>
auto UnorderedElementsAreArray(Iterator begin, Iterator end) {
  return internal::list_of(begin, end, false);
}
template <class Container>
auto UnorderedElementsAreArray(const Container& values) {
  return internal::list_of(std::begin(values), std::end(values), false);
}
template <class T>
auto UnorderedElementsAreArray(std::initializer_list<T> values) {
  return internal::list_of(values.begin(), values.end(), false);
}

template <class K, class V>
auto Pair(const K& key, const V& value) {
  return internal::PairMatcher<decltype(internal::as_matcher(key)),
                               decltype(internal::as_matcher(value))>(internal::as_matcher(key),
                                                                      internal::as_matcher(value));
}

template <class K>
auto Key(const K& key) {
  return internal::KeyMatcher<decltype(internal::as_matcher(key))>(internal::as_matcher(key));
}

// Whether the value matches, outside an assertion.
template <class T, class M>
bool Value(const T& value, const M& m) {
  return internal::matches_value(internal::as_matcher(m), value);
}

template <class T, class M>
bool ExplainMatchResult(const M& m, const T& value, MatchResultListener* listener) {
  return internal::match_and_explain(internal::as_matcher(m), value, listener);
}

template <class M>
auto Matches(const M& m) {
  return [held = internal::as_matcher(m)](const auto& value) {
    return internal::matches_value(held, value);
  };
}

// GoogleMock's start reads the same flags as GoogleTest's.
inline void InitGoogleMock(int* argc, char** argv) {
  InitGoogleTest(argc, argv);
}
inline void InitGoogleMock() {
  InitGoogleTest();
}

namespace internal {

// A MATCHER's description: the one written, or its name in words ("IsEven" is "is even"),
// followed by its parameters.
std::string matcher_description(const char* name, const std::string& written, bool negation,
                                const std::vector<std::string>& parameters);

}  // namespace internal

}  // namespace testing

// MATCHER(name, description) { body using arg }, and the forms with one or two parameters.
#define MATCHER(name, description)                                                       \
  class name##Matcher {                                                                  \
   public:                                                                               \
    template <class arg_type>                                                            \
    bool MatchAndExplain(const arg_type& arg,                                            \
                         ::testing::MatchResultListener* result_listener) const;         \
    void DescribeTo(::std::ostream* out) const { *out << describe(false); }              \
    void DescribeNegationTo(::std::ostream* out) const { *out << describe(true); }       \
                                                                                         \
   private:                                                                              \
    ::std::string describe([[maybe_unused]] bool negation) const {                       \
      return ::testing::internal::matcher_description(#name, description, negation, {}); \
    }                                                                                    \
  };                                                                                     \
  [[maybe_unused]] inline name##Matcher name() {                                         \
    return {};                                                                           \
  }                                                                                      \
  template <class arg_type>                                                              \
  bool name##Matcher::MatchAndExplain(                                                   \
      [[maybe_unused]] const arg_type& arg,                                              \
      [[maybe_unused]] ::testing::MatchResultListener* result_listener) const

#define MATCHER_P(name, p0, description)                                               \
  template <class p0##_type>                                                           \
  class name##MatcherP {                                                               \
   public:                                                                             \
    explicit name##MatcherP(p0##_type gtest_p0) : p0(::std::move(gtest_p0)) {}         \
    template <class arg_type>                                                          \
    bool MatchAndExplain(const arg_type& arg,                                          \
                         ::testing::MatchResultListener* result_listener) const;       \
    void DescribeTo(::std::ostream* out) const { *out << describe(false); }            \
    void DescribeNegationTo(::std::ostream* out) const { *out << describe(true); }     \
    p0##_type p0;                                                                      \
                                                                                       \
   private:                                                                            \
    ::std::string describe([[maybe_unused]] bool negation) const {                     \
      return ::testing::internal::matcher_description(#name, description, negation,    \
                                                      {::testing::PrintToString(p0)}); \
    }                                                                                  \
  };                                                                                   \
  template <class p0##_type>                                                           \
  name##MatcherP<p0##_type> name(p0##_type p0) {                                       \
    return name##MatcherP<p0##_type>(::std::move(p0));                                 \
  }                                                                                    \
  template <class p0##_type>                                                           \
  template <class arg_type>                                                            \
  bool name##MatcherP<p0##_type>::MatchAndExplain(                                     \
      [[maybe_unused]] const arg_type& arg,                                            \
      [[maybe_unused]] ::testing::MatchResultListener* result_listener) const

#define MATCHER_P2(name, p0, p1, description)                                       \
  template <class p0##_type, class p1##_type>                                       \
  class name##MatcherP2 {                                                           \
   public:                                                                          \
    name##MatcherP2(p0##_type gtest_p0, p1##_type gtest_p1)                         \
        : p0(::std::move(gtest_p0)), p1(::std::move(gtest_p1)) {}                   \
    template <class arg_type>                                                       \
    bool MatchAndExplain(const arg_type& arg,                                       \
                         ::testing::MatchResultListener* result_listener) const;    \
    void DescribeTo(::std::ostream* out) const { *out << describe(false); }         \
    void DescribeNegationTo(::std::ostream* out) const { *out << describe(true); }  \
    p0##_type p0;                                                                   \
    p1##_type p1;                                                                   \
                                                                                    \
   private:                                                                         \
    ::std::string describe([[maybe_unused]] bool negation) const {                  \
      return ::testing::internal::matcher_description(                              \
          #name, description, negation,                                             \
          {::testing::PrintToString(p0), ::testing::PrintToString(p1)});            \
    }                                                                               \
  };                                                                                \
  template <class p0##_type, class p1##_type>                                       \
  name##MatcherP2<p0##_type, p1##_type> name(p0##_type p0, p1##_type p1) {          \
    return name##MatcherP2<p0##_type, p1##_type>(::std::move(p0), ::std::move(p1)); \
  }                                                                                 \
  template <class p0##_type, class p1##_type>                                       \
  template <class arg_type>                                                         \
  bool name##MatcherP2<p0##_type, p1##_type>::MatchAndExplain(                      \
      [[maybe_unused]] const arg_type& arg,                                         \
      [[maybe_unused]] ::testing::MatchResultListener* result_listener) const

#define EXPECT_THAT(value, matcher) \
  EXPECT_PRED_FORMAT1(::testing::internal::formatter_of(matcher), value)
#define ASSERT_THAT(value, matcher) \
  ASSERT_PRED_FORMAT1(::testing::internal::formatter_of(matcher), value)

// Mock objects are not part of this front end.
#define MOCK_METHOD(...) \
  static_assert(false, "MOCK_METHOD: mock objects are not supported by this GoogleTest front end")
#define EXPECT_CALL(...) \
  static_assert(false, "EXPECT_CALL: mock objects are not supported by this GoogleTest front end")
#define ON_CALL(...) \
  static_assert(false, "ON_CALL: mock objects are not supported by this GoogleTest front end")
