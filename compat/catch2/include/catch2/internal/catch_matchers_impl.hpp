// Matchers for CHECK_THAT and REQUIRE_THROWS_MATCHES: the typed base of Catch2 v2 and v3, the
// generic base of v3, the &&, || and ! combinations, and the string, vector, floating point,
// predicate and exception matchers.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "catch2/internal/catch_approx_impl.hpp"
#include "catch2/internal/catch_stringify.hpp"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wconversion"

namespace Catch {

// An unscoped enum inside a struct, so the values are written CaseSensitive::Yes and the type
// CaseSensitive::Choice.
struct CaseSensitive {
  enum Choice { Yes, No };
};

namespace Matchers {

class MatcherUntypedBase {
 public:
  MatcherUntypedBase() = default;
  MatcherUntypedBase(const MatcherUntypedBase&) = default;
  // Matchers can be copied, as the factories return them by value, but not assigned; several
  // derived ones hold references that could not be rebound.
  MatcherUntypedBase& operator=(const MatcherUntypedBase&) = delete;
  virtual ~MatcherUntypedBase() = default;
  std::string toString() const {
    // The description is built on first use and then kept, hence the mutable member in a const
    // method. An empty cache means "not built yet". Settings that affect describe() must be final
    // before the first call, as the text is not rebuilt.
    if (cached_.empty())
      cached_ = describe();
    return cached_;
  }
  virtual std::string describe() const = 0;

 private:
  mutable std::string cached_;
};

// Base for matchers of one fixed argument type. The virtual match() lets MatchAllOf and MatchAnyOf
// hold different matchers of the same T behind base pointers.
template <class T>
class MatcherBase : public MatcherUntypedBase {
 public:
  virtual bool match(const T& arg) const = 0;
};

// A v3 matcher whose match() is a template, for any argument it accepts.
class MatcherGenericBase : public MatcherUntypedBase {};

namespace Impl {

// A second path to the same template, re-exported into Catch near the end of the header.
template <class T>
using MatcherBase = Matchers::MatcherBase<T>;

// Holds pointers to its operands, not copies. Temporaries in a && b live until the end of the full
// expression, which covers use inside an assertion; a combination kept in a variable needs named
// operands that outlive it.
template <class T>
class MatchAllOf : public MatcherBase<T> {
 public:
  MatchAllOf(const MatcherBase<T>& a, const MatcherBase<T>& b) : matchers_{&a, &b} {}
  // Extends a chain by copying the pointers of `all`, so a && b && c becomes one flat list of
  // three and `all` itself may go away.
  MatchAllOf(const MatchAllOf& all, const MatcherBase<T>& b) : matchers_(all.matchers_) {
    matchers_.push_back(&b);
  }
  bool match(const T& arg) const override {
    // Stops at the first matcher that fails. The list holds at least two entries, so the true that
    // all_of gives for an empty range does not arise.
    return std::all_of(matchers_.begin(), matchers_.end(),
                       [&](const MatcherBase<T>* m) { return m->match(arg); });
  }
  std::string describe() const override { return joined(" and "); }

 private:
  // Produces "( a and b and c )"; the word goes before every entry but the first.
  std::string joined(const char* word) const {
    std::string text = "( ";
    for (std::size_t i = 0; i < matchers_.size(); ++i)
      text += (i == 0 ? "" : word) + matchers_[i]->toString();
    return text + " )";
  }
  std::vector<const MatcherBase<T>*> matchers_;
};

// The || counterpart, with the same pointer lifetimes and flattening. As && binds tighter, a || b
// && c holds a and a nested MatchAllOf, described as "( a or ( b and c ) )".
template <class T>
class MatchAnyOf : public MatcherBase<T> {
 public:
  MatchAnyOf(const MatcherBase<T>& a, const MatcherBase<T>& b) : matchers_{&a, &b} {}
  MatchAnyOf(const MatchAnyOf& any, const MatcherBase<T>& b) : matchers_(any.matchers_) {
    matchers_.push_back(&b);
  }
  bool match(const T& arg) const override {
    // Stops at the first matcher that accepts, so later ones may not run.
    return std::any_of(matchers_.begin(), matchers_.end(),
                       [&](const MatcherBase<T>* m) { return m->match(arg); });
  }
  std::string describe() const override {
    std::string text = "( ";
    for (std::size_t i = 0; i < matchers_.size(); ++i)
      text += (i == 0 ? "" : " or ") + matchers_[i]->toString();
    return text + " )";
  }

 private:
  std::vector<const MatcherBase<T>*> matchers_;
};

template <class T>
class MatchNotOf : public MatcherBase<T> {
 public:
  explicit MatchNotOf(const MatcherBase<T>& inner) : inner_(inner) {}
  bool match(const T& arg) const override { return !inner_.match(arg); }
  std::string describe() const override { return "not " + inner_.toString(); }

 private:
  // A reference, so the negated matcher must outlive this object, as with the operands of the
  // other combinations.
  const MatcherBase<T>& inner_;
};

template <class T>
MatchAllOf<T> operator&&(const MatcherBase<T>& a, const MatcherBase<T>& b) {
  return MatchAllOf<T>(a, b);
}
// Preferred over the overload above when the left side is already a MatchAllOf, which keeps chains
// flat. In a && (b && c) the left side is a single matcher, so the right group stays nested.
template <class T>
MatchAllOf<T> operator&&(const MatchAllOf<T>& a, const MatcherBase<T>& b) {
  return MatchAllOf<T>(a, b);
}
template <class T>
MatchAnyOf<T> operator||(const MatcherBase<T>& a, const MatcherBase<T>& b) {
  return MatchAnyOf<T>(a, b);
}
template <class T>
MatchAnyOf<T> operator||(const MatchAnyOf<T>& a, const MatcherBase<T>& b) {
  return MatchAnyOf<T>(a, b);
}
template <class T>
MatchNotOf<T> operator!(const MatcherBase<T>& inner) {
  return MatchNotOf<T>(inner);
}

// Combinations with a generic matcher on either side: both kept by reference for the assertion.
template <class A, class B>
class GenericAllOf : public MatcherGenericBase {
 public:
  GenericAllOf(const A& a, const B& b) : a_(a), b_(b) {}
  // Arg is known just at the call, so both operands must accept it for the combination to compile.
  // The right one is not run if the left one fails.
  template <class Arg>
  bool match(const Arg& arg) const {
    return a_.match(arg) && b_.match(arg);
  }
  // Generic chains nest instead of flattening: a && b && c reads "( ( a and b ) and c )".
  std::string describe() const override {
    return "( " + a_.toString() + " and " + b_.toString() + " )";
  }

 private:
  const A& a_;
  const B& b_;
};
// Keeps the operand types as template parameters, because a template match() cannot be virtual and
// so cannot be reached through a base pointer.
template <class A, class B>
class GenericAnyOf : public MatcherGenericBase {
 public:
  GenericAnyOf(const A& a, const B& b) : a_(a), b_(b) {}
  template <class Arg>
  bool match(const Arg& arg) const {
    return a_.match(arg) || b_.match(arg);
  }
  std::string describe() const override {
    return "( " + a_.toString() + " or " + b_.toString() + " )";
  }

 private:
  const A& a_;
  const B& b_;
};
template <class A>
class GenericNotOf : public MatcherGenericBase {
 public:
  explicit GenericNotOf(const A& a) : a_(a) {}
  template <class Arg>
  bool match(const Arg& arg) const {
    return !a_.match(arg);
  }
  std::string describe() const override { return "not " + a_.toString(); }

 private:
  const A& a_;
};

// Decides between the two families of operators: typed matchers combine through pointers, and a
// pair with at least one generic matcher through the Generic classes.
template <class T>
inline constexpr bool is_generic = std::is_base_of_v<MatcherGenericBase, T>;

// Without the constraint this template would accept operands of any type, and would also beat the
// typed overload for concrete matchers, which need a conversion to MatcherBase<T>.
template <class A, class B>
requires(is_generic<A> || is_generic<B>) GenericAllOf<A, B>
operator&&(const A& a, const B& b) {
  return {a, b};
}
template <class A, class B>
requires(is_generic<A> || is_generic<B>) GenericAnyOf<A, B>
operator||(const A& a, const B& b) {
  return {a, b};
}
template <class A>
requires is_generic<A> GenericNotOf<A>
operator!(const A& a) {
  return GenericNotOf<A>(a);
}

}  // namespace Impl

using Impl::operator&&;
using Impl::operator||;
using Impl::operator!;

// ---- Strings ----

namespace StdString {

struct CasedString {
  CasedString(std::string text, CaseSensitive::Choice choice);
  std::string adjust(const std::string& text) const;
  std::string suffix() const;
  // Declared before text, so it is initialised first and the initialiser of text can depend on it.
  CaseSensitive::Choice choice;
  std::string text;
};

// Shared part of the four matchers below: each passes the word for its operation and implements
// just match(), while the description comes from here.
class StringMatcherBase : public MatcherBase<std::string> {
 public:
  StringMatcherBase(std::string operation, CasedString comparator)
      : operation_(std::move(operation)), comparator_(std::move(comparator)) {}
  std::string describe() const override;

 protected:
  std::string operation_;
  CasedString comparator_;
};

class EqualsMatcher : public StringMatcherBase {
 public:
  explicit EqualsMatcher(const CasedString& comparator) : StringMatcherBase("equals", comparator) {}
  bool match(const std::string& source) const override;
};
class ContainsMatcher : public StringMatcherBase {
 public:
  explicit ContainsMatcher(const CasedString& comparator)
      : StringMatcherBase("contains", comparator) {}
  bool match(const std::string& source) const override;
};
class StartsWithMatcher : public StringMatcherBase {
 public:
  explicit StartsWithMatcher(const CasedString& comparator)
      : StringMatcherBase("starts with", comparator) {}
  bool match(const std::string& source) const override;
};
class EndsWithMatcher : public StringMatcherBase {
 public:
  explicit EndsWithMatcher(const CasedString& comparator)
      : StringMatcherBase("ends with", comparator) {}
  bool match(const std::string& source) const override;
};
// Does not use StringMatcherBase: the pattern is stored exactly as given, next to the case choice,
// without passing through CasedString.
class RegexMatcher : public MatcherBase<std::string> {
 public:
  RegexMatcher(std::string regex, CaseSensitive::Choice choice)
      : regex_(std::move(regex)), choice_(choice) {}
  bool match(const std::string& source) const override;
  std::string describe() const override;

 private:
  std::string regex_;
  CaseSensitive::Choice choice_;
};

}  // namespace StdString

// Shares its name with the vector overload further down. A string literal picks this one, because
// no vector type can be deduced from it.
StdString::EqualsMatcher Equals(const std::string& text,
                                CaseSensitive::Choice choice = CaseSensitive::Yes);
StdString::ContainsMatcher Contains(const std::string& text,
                                    CaseSensitive::Choice choice = CaseSensitive::Yes);
// Returns the same matcher type as Contains for strings, under a name that does not overlap with
// the vector version.
StdString::ContainsMatcher ContainsSubstring(const std::string& text,
                                             CaseSensitive::Choice choice = CaseSensitive::Yes);
StdString::StartsWithMatcher StartsWith(const std::string& text,
                                        CaseSensitive::Choice choice = CaseSensitive::Yes);
StdString::EndsWithMatcher EndsWith(const std::string& text,
                                    CaseSensitive::Choice choice = CaseSensitive::Yes);
StdString::RegexMatcher Matches(const std::string& regex,
                                CaseSensitive::Choice choice = CaseSensitive::Yes);

// ---- Vectors ----

namespace Vector {

template <class T, class Alloc = std::allocator<T>>
class ContainsElementMatcher : public MatcherBase<std::vector<T, Alloc>> {
 public:
  // Keeps a reference to the element. The 3 in VectorContains(3) lives until the end of the full
  // expression, so the matcher has to be used there. The other vector matchers hold their expected
  // vector in the same way.
  explicit ContainsElementMatcher(const T& element) : element_(element) {}
  bool match(const std::vector<T, Alloc>& v) const override {
    return std::any_of(v.begin(), v.end(), [&](const T& e) { return e == element_; });
  }
  std::string describe() const override { return "Contains: " + Detail::stringify(element_); }

 private:
  const T& element_;
};

template <class T, class AllocComp = std::allocator<T>, class AllocMatch = AllocComp>
class ContainsMatcher : public MatcherBase<std::vector<T, AllocMatch>> {
 public:
  explicit ContainsMatcher(const std::vector<T, AllocComp>& comparator) : comparator_(comparator) {}
  bool match(const std::vector<T, AllocMatch>& v) const override {
    // Looks up each wanted element separately, so order and number do not count: {1, 1} is
    // contained in {1}, and an empty comparator matches any vector. The cost is the product of
    // both sizes.
    for (const auto& wanted : comparator_) {
      if (std::none_of(v.begin(), v.end(), [&](const T& e) { return e == wanted; }))
        return false;
    }
    return true;
  }
  std::string describe() const override { return "Contains: " + Detail::stringify(comparator_); }

 private:
  const std::vector<T, AllocComp>& comparator_;
};

template <class T, class AllocComp = std::allocator<T>, class AllocMatch = AllocComp>
class EqualsMatcher : public MatcherBase<std::vector<T, AllocMatch>> {
 public:
  explicit EqualsMatcher(const std::vector<T, AllocComp>& comparator) : comparator_(comparator) {}
  bool match(const std::vector<T, AllocMatch>& v) const override {
    // The form with both end iterators also compares the lengths and does not read past the
    // shorter vector. It works where the allocators differ, which operator== on vectors does not
    // allow.
    return std::equal(comparator_.begin(), comparator_.end(), v.begin(), v.end());
  }
  std::string describe() const override { return "Equals: " + Detail::stringify(comparator_); }

 private:
  const std::vector<T, AllocComp>& comparator_;
};

template <class T, class AllocComp = std::allocator<T>, class AllocMatch = AllocComp>
class UnorderedEqualsMatcher : public MatcherBase<std::vector<T, AllocMatch>> {
 public:
  explicit UnorderedEqualsMatcher(const std::vector<T, AllocComp>& target) : target_(target) {}
  bool match(const std::vector<T, AllocMatch>& v) const override {
    // Order is ignored but duplicates count: {1, 1, 2} does not match {1, 2, 2}. The size test
    // settles unequal lengths before the permutation check, which can take quadratic time.
    return v.size() == target_.size() &&
           std::is_permutation(target_.begin(), target_.end(), v.begin(), v.end());
  }
  std::string describe() const override { return "UnorderedEquals: " + Detail::stringify(target_); }

 private:
  const std::vector<T, AllocComp>& target_;
};

template <class T, class AllocComp = std::allocator<T>, class AllocMatch = AllocComp>
class ApproxMatcher : public MatcherBase<std::vector<T, AllocMatch>> {
 public:
  explicit ApproxMatcher(const std::vector<T, AllocComp>& comparator) : comparator_(comparator) {}
  bool match(const std::vector<T, AllocMatch>& v) const override {
    // Must come first, since the loop uses one index for both vectors.
    if (comparator_.size() != v.size())
      return false;
    for (std::size_t i = 0; i < v.size(); ++i) {
      // The tolerance object is applied to the actual element and the expected one is compared
      // with it; one pair outside the tolerance fails the whole match.
      if (comparator_[i] != approx_(v[i]))
        return false;
    }
    return true;
  }
  std::string describe() const override { return "is approx: " + Detail::stringify(comparator_); }
  // Changes this matcher in place and returns it, so settings can be chained as
  // Approx(v).epsilon(0.1).margin(0.01). The description lists the expected values without the
  // tolerances.
  template <class V>
  ApproxMatcher& epsilon(const V& value) {
    approx_.epsilon(value);
    return *this;
  }
  template <class V>
  ApproxMatcher& margin(const V& value) {
    approx_.margin(value);
    return *this;
  }
  template <class V>
  ApproxMatcher& scale(const V& value) {
    approx_.scale(value);
    return *this;
  }

 private:
  const std::vector<T, AllocComp>& comparator_;
  mutable Catch::Detail::Approx approx_ = Catch::Detail::Approx::custom();
};

}  // namespace Vector

// AllocMatch defaults to the allocator of the expected vector; name it explicitly when the tested
// vector uses another one.
template <class T, class AllocComp = std::allocator<T>, class AllocMatch = AllocComp>
Vector::ContainsMatcher<T, AllocComp, AllocMatch> Contains(
    const std::vector<T, AllocComp>& comparator) {
  return Vector::ContainsMatcher<T, AllocComp, AllocMatch>(comparator);
}
// The vector type follows from the element alone: VectorContains(1) makes a matcher for
// vector<int>, so a vector<long> needs 1L.
template <class T, class Alloc = std::allocator<T>>
Vector::ContainsElementMatcher<T, Alloc> VectorContains(const T& element) {
  return Vector::ContainsElementMatcher<T, Alloc>(element);
}
template <class T, class AllocComp = std::allocator<T>, class AllocMatch = AllocComp>
Vector::EqualsMatcher<T, AllocComp, AllocMatch> Equals(
    const std::vector<T, AllocComp>& comparator) {
  return Vector::EqualsMatcher<T, AllocComp, AllocMatch>(comparator);
}
template <class T, class AllocComp = std::allocator<T>, class AllocMatch = AllocComp>
Vector::ApproxMatcher<T, AllocComp, AllocMatch> Approx(
    const std::vector<T, AllocComp>& comparator) {
  return Vector::ApproxMatcher<T, AllocComp, AllocMatch>(comparator);
}
template <class T, class AllocComp = std::allocator<T>, class AllocMatch = AllocComp>
Vector::UnorderedEqualsMatcher<T, AllocComp, AllocMatch> UnorderedEquals(
    const std::vector<T, AllocComp>& target) {
  return Vector::UnorderedEqualsMatcher<T, AllocComp, AllocMatch>(target);
}

// ---- Floating point ----

namespace Floating {

// The floating point matchers work on double; a float argument is widened when it is passed to
// match().
class WithinAbsMatcher : public MatcherBase<double> {
 public:
  WithinAbsMatcher(double target, double margin);
  bool match(const double& matchee) const override;
  std::string describe() const override;

 private:
  double target_;
  double margin_;
};

class WithinRelMatcher : public MatcherBase<double> {
 public:
  WithinRelMatcher(double target, double epsilon);
  bool match(const double& matchee) const override;
  std::string describe() const override;

 private:
  double target_;
  double epsilon_;
};

// Target and tested value are both held as double, so the original width has to be recorded apart.
// The spacing of neighbouring values depends on it: just above 1.0 it is 2^-23 for float and 2^-52
// for double.
enum class FloatingPointKind : std::uint8_t { Float, Double };

class WithinUlpsMatcher : public MatcherBase<double> {
 public:
  WithinUlpsMatcher(double target, std::uint64_t ulps, FloatingPointKind kind);
  bool match(const double& matchee) const override;
  std::string describe() const override;

 private:
  double target_;
  std::uint64_t ulps_;
  FloatingPointKind kind_;
};

}  // namespace Floating

Floating::WithinAbsMatcher WithinAbs(double target, double margin);
Floating::WithinRelMatcher WithinRel(double target, double epsilon);
Floating::WithinRelMatcher WithinRel(double target);
// Both arguments must have the same type: WithinRel(1.0f, 0.1) is ambiguous, as each overload fits
// one argument better.
Floating::WithinRelMatcher WithinRel(float target, float epsilon);
Floating::WithinRelMatcher WithinRel(float target);
// An integer target converts equally well to double and float and is ambiguous; write 1.0 or 1.0f.
Floating::WithinUlpsMatcher WithinULP(double target, std::uint64_t max_ulp_diff);
Floating::WithinUlpsMatcher WithinULP(float target, std::uint64_t max_ulp_diff);

// ---- Predicates ----

namespace Generic {

template <class T>
class PredicateMatcher : public MatcherBase<T> {
 public:
  // Builds the full text once. "is odd" becomes matches predicate: "is odd", and an empty
  // description falls back to a fixed phrase. An empty std::function would throw
  // std::bad_function_call in match().
  PredicateMatcher(std::function<bool(const T&)> predicate, std::string description)
      : predicate_(std::move(predicate)),
        description_(description.empty() ? "matches undescribed predicate"
                                         : "matches predicate: \"" + description + "\"") {}
  bool match(const T& item) const override { return predicate_(item); }
  std::string describe() const override { return description_; }

 private:
  std::function<bool(const T&)> predicate_;
  std::string description_;
};

}  // namespace Generic

// T cannot be deduced from the predicate and must be named, as in Predicate<int>(f, "is odd").
template <class T, class Fn>
Generic::PredicateMatcher<T> Predicate(Fn&& predicate, std::string description = "") {
  return Generic::PredicateMatcher<T>(std::forward<Fn>(predicate), std::move(description));
}

// ---- Exceptions ----

namespace Exception {

class ExceptionMessageMatcher : public MatcherBase<std::exception> {
 public:
  explicit ExceptionMessageMatcher(std::string message) : message_(std::move(message)) {}
  // Compares contents, since one side is a std::string, and needs the whole message to be equal,
  // case included. The exception arrives by reference, so a derived type's what() is the one
  // called.
  bool match(const std::exception& ex) const override { return ex.what() == message_; }
  std::string describe() const override;

 private:
  std::string message_;
};

// v3: the message checked by a string matcher.
template <class StringMatcher>
class ExceptionMessageMatchesMatcher : public MatcherBase<std::exception> {
 public:
  // Stores its own copy of the string matcher. If that is a combination, the copy holds the same
  // pointers, so the combined parts must still outlive it.
  explicit ExceptionMessageMatchesMatcher(StringMatcher matcher) : matcher_(std::move(matcher)) {}
  bool match(const std::exception& ex) const override { return matcher_.match(ex.what()); }
  std::string describe() const override { return "matches " + matcher_.describe(); }

 private:
  StringMatcher matcher_;
};

}  // namespace Exception

Exception::ExceptionMessageMatcher Message(const std::string& message);
template <class StringMatcher>
Exception::ExceptionMessageMatchesMatcher<StringMatcher> MessageMatches(StringMatcher matcher) {
  return Exception::ExceptionMessageMatchesMatcher<StringMatcher>(std::move(matcher));
}

// ---- Generic properties of ranges (v3) ----

class IsEmptyMatcher : public MatcherGenericBase {
 public:
  // Accepts whatever std::empty accepts: containers with an empty() member, and built-in arrays,
  // which are never empty.
  template <class R>
  bool match(const R& range) const {
    return std::empty(range);
  }
  std::string describe() const override { return "is empty"; }
};

class HasSizeMatcher : public MatcherGenericBase {
 public:
  explicit HasSizeMatcher(std::size_t size) : size_(size) {}
  template <class R>
  bool match(const R& range) const {
    // For a built-in array this is the number of elements, so the literal "abc" has size 4 with
    // its terminator.
    return std::size(range) == size_;
  }
  std::string describe() const override { return "has size == " + Detail::stringify(size_); }

 private:
  std::size_t size_;
};

inline IsEmptyMatcher IsEmpty() {
  return {};
}
inline HasSizeMatcher SizeIs(std::size_t size) {
  return HasSizeMatcher(size);
}

}  // namespace Matchers

using namespace Matchers;
using Matchers::Impl::MatcherBase;

namespace Detail {

// Picks the call at compile time. Generic matchers take the argument as it is; a typed one does so
// if the argument converts implicitly. Otherwise it is converted to std::string explicitly, which
// is how a std::string_view reaches a string matcher.
template <class Arg, class Matcher>
AssertionOutcome match_outcome(const Arg& arg, const Matcher& matcher) {
  bool passed = false;
  if constexpr (std::is_base_of_v<Matchers::MatcherGenericBase, Matcher>) {
    passed = matcher.match(arg);
  } else if constexpr (requires { matcher.match(arg); }) {
    passed = matcher.match(arg);
  } else {
    // A matcher of strings given a C string, say.
    passed = matcher.match(std::string(arg));
  }
  // A pass returns before any text is built, so the argument is turned into a string just for
  // failures.
  if (passed)
    return {};
  return {false, stringify(arg) + " " + matcher.toString(), false};
}

// REQUIRE_THROWS_WITH takes a string matcher, or a plain string that the message must equal.
// Whether the message matches; `detail` shows both.
template <class M>
bool match_message(const M& matcher, const std::string& message, std::string& detail) {
  if constexpr (std::is_convertible_v<const M&, std::string>) {
    // A plain string is wrapped in Equals, so the message must match it exactly and with the same
    // case. The nested call gets a matcher that does not convert to a string and takes the other
    // branch, so this recurses once.
    return match_message(Matchers::Equals(std::string(matcher)), message, detail);
  } else {
    // Filled in before matching, so the caller has the text whether the message matches or not.
    detail = stringify(message) + " " + matcher.toString();
    return matcher.match(message);
  }
}

}  // namespace Detail

}  // namespace Catch

#pragma GCC diagnostic pop
