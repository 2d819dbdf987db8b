// Matchers: values that say whether another value is as expected, what they expect, and why a
// value is not. TR_ASSERT_THAT(value, matcher) and TR_EXPECT_THAT take one:
//
//   TR_ASSERT_THAT(name, runner::matchers::starts_with("quill"));
//   TR_EXPECT_THAT(sizes, runner::matchers::each(runner::matchers::near(1.0, 0.1)));
//
// A matcher is any type with
//
//   bool matches(const T& value) const;         whether the value matches
//   std::string describe() const;               what it expects: "starts with \"quill\""
//   std::string explain(const T& value) const;  optional: why the value does not match
//
// where matches and explain may be templates. Where a matcher takes matchers (elements_are,
// each, not_, ...), a plain value stands for equals(value). Descriptions are phrases that
// follow "it": "equals 3", "has size 2", "contains \"x\"".
#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "report/failure/check.h"
#include "report/failure/render_debug.h"

namespace report::failure::matchers {

template <class M>
concept matcher = requires(const M& m) {
  { m.describe() } -> std::convertible_to<std::string>;
};

template <class M, class T>
concept explains = requires(const M& m, const T& value) {
  { m.explain(value) } -> std::convertible_to<std::string>;
};

// Why the value does not match; empty when the matcher gives no reason.
template <class M, class T>
std::string explanation(const M& m, const T& value) {
  if constexpr (explains<M, T>)
    return std::string(m.explain(value));
  else
    return {};
}

template <class E>
struct Equals {
  E expected;
  template <class T>
  bool matches(const T& value) const {
    return compare<Comparison::Equal>(value, expected);
  }
  std::string describe() const { return "equals " + render_debug(expected); }
};

// A matcher as it is; any other value as equals(value).
template <class X>
auto as_matcher(X&& x) {
  if constexpr (matcher<std::remove_cvref_t<X>>)
    return std::remove_cvref_t<X>(std::forward<X>(x));
  else
    return Equals<std::decay_t<X>>{std::forward<X>(x)};
}
template <class X>
using matcher_of = decltype(as_matcher(std::declval<X>()));

template <class E>
Equals<std::decay_t<E>> equals(E&& expected) {
  return {std::forward<E>(expected)};
}

namespace detail {

enum class TextTest { Contains, StartsWith, EndsWith, MatchesRegex };

// Whether the text passes the test against the part; an invalid pattern matches nothing.
bool text_passes(TextTest test, std::string_view text, std::string_view part);
// Why the regular expression cannot be used, if it cannot.
std::string pattern_error(std::string_view pattern);
std::string describe_text_test(TextTest test, std::string_view part);

template <class T>
std::optional<std::string_view> char_text(const T& value) {
  static_assert(::report::failure::detail::text<T> &&
                    std::same_as<::report::failure::detail::text_unit_t<T>, char>,
                "text matchers take texts of char");
  return ::report::failure::detail::text_view(value);
}

template <class R>
std::size_t size_of(const R& range) {
  if constexpr (::report::failure::detail::text<R>) {
    const auto view = ::report::failure::detail::text_view(range);
    return view ? view->size() : 0;
  } else {
    std::size_t size = 0;
    for (auto it = std::ranges::begin(range); it != std::ranges::end(range); ++it)
      ++size;
    return size;
  }
}

std::string element_line(std::size_t index, const std::string& value, const std::string& why);
// The texts joined by the separator, each in parentheses if asked and there are several.
std::string join_descriptions(const std::vector<std::string>& descriptions,
                              std::string_view separator, bool parenthesised = false);

// Of elements × matchers, which match (row by row): the first reason why no pairing of each
// element with a matcher of its own exists, or nothing when one does.
std::optional<std::string> unpaired(const std::vector<bool>& matches, std::size_t count,
                                    const std::vector<std::string>& elements,
                                    const std::vector<std::string>& descriptions);

template <class Tuple, class F>
void for_each_in(const Tuple& tuple, F&& f) {
  std::apply([&f](const auto&... element) { (f(element), ...); }, tuple);
}

template <class... Ms>
std::vector<std::string> descriptions(const std::tuple<Ms...>& ms) {
  std::vector<std::string> texts;
  for_each_in(ms, [&texts](const auto& m) { texts.push_back(m.describe()); });
  return texts;
}

// Whether the element matches the index-th matcher of the tuple.
template <class... Ms, class T>
bool matches_at(const std::tuple<Ms...>& ms, std::size_t index, const T& element) {
  return [&]<std::size_t... Is>(std::index_sequence<Is...>) {
    bool result = false;
    static_cast<void>(
        ((index == Is ? (result = std::get<Is>(ms).matches(element), true) : false) || ...));
    return result;
  }
  (std::index_sequence_for<Ms...>{});
}

template <class... Ms, class T>
std::string explanation_at(const std::tuple<Ms...>& ms, std::size_t index, const T& element) {
  return [&]<std::size_t... Is>(std::index_sequence<Is...>) {
    std::string result;
    static_cast<void>(
        ((index == Is ? (result = explanation(std::get<Is>(ms), element), true) : false) || ...));
    return result;
  }
  (std::index_sequence_for<Ms...>{});
}

}  // namespace detail

// Texts (of char): contains the part, starts with it, ends with it, or matches the regular
// expression (ECMAScript) as a whole. A null C string matches none of them.
struct TextMatcher {
  detail::TextTest test;
  std::string part;
  template <class T>
  bool matches(const T& text) const {
    const auto view = detail::char_text(text);
    return view && detail::text_passes(test, *view, part);
  }
  std::string describe() const { return detail::describe_text_test(test, part); }
  template <class T>
  std::string explain(const T&) const {
    return test == detail::TextTest::MatchesRegex ? detail::pattern_error(part) : std::string();
  }
};

inline TextMatcher substring(std::string_view part) {
  return {detail::TextTest::Contains, std::string(part)};
}
inline TextMatcher starts_with(std::string_view prefix) {
  return {detail::TextTest::StartsWith, std::string(prefix)};
}
inline TextMatcher ends_with(std::string_view suffix) {
  return {detail::TextTest::EndsWith, std::string(suffix)};
}
inline TextMatcher matches_regex(std::string_view pattern) {
  return {detail::TextTest::MatchesRegex, std::string(pattern)};
}

// A text that contains the part (a text), or a range with an element that matches the part (a
// matcher) or equals it (any other value).
template <class X>
struct Contains {
  X part;
  template <class T>
  bool matches(const T& value) const {
    if constexpr (::report::failure::detail::text<T> && ::report::failure::detail::text<X>) {
      const auto view = detail::char_text(part);
      return view && substring(*view).matches(value);
    } else {
      const auto m = as_matcher(part);
      for (const auto& element : value) {
        if (m.matches(element))
          return true;
      }
      return false;
    }
  }
  std::string describe() const {
    if constexpr (matcher<X>)
      return "contains an element that " + part.describe();
    else
      return "contains " + render_debug(part);
  }
};

template <class X>
Contains<std::decay_t<X>> contains(X&& part) {
  return {std::forward<X>(part)};
}

template <class M>
struct SizeIs {
  M size;
  template <class T>
  bool matches(const T& value) const {
    return size.matches(detail::size_of(value));
  }
  std::string describe() const { return "has size that " + size.describe(); }
  template <class T>
  std::string explain(const T& value) const {
    return "has size " + std::to_string(detail::size_of(value));
  }
};

// The number of elements (characters of a text) equals the size or matches the matcher.
template <class X>
SizeIs<matcher_of<X>> size_is(X&& size) {
  return {as_matcher(std::forward<X>(size))};
}

template <class V, class T>
struct Near {
  V expected;
  T tolerance;
  template <class U>
  bool matches(const U& value) const {
    return is_near(value, expected, tolerance);
  }
  std::string describe() const {
    return "is within " + render_debug(tolerance) + " of " + render_debug(expected);
  }
  template <class U>
  std::string explain(const U& value) const {
    using F = ::report::failure::detail::near_type<U, V, T>;
    return "differs by " + render_debug(::report::failure::detail::distance(
                               static_cast<F>(value), static_cast<F>(expected)));
  }
};

// |value - expected| <= tolerance, as TR_ASSERT_NEAR.
template <class V, class T>
Near<V, T> near(V expected, T tolerance) {
  return {expected, tolerance};
}

template <class... Ms>
struct ElementsAre {
  std::tuple<Ms...> elements;
  template <class R>
  bool matches(const R& range) const {
    if (detail::size_of(range) != sizeof...(Ms))
      return false;
    std::size_t index = 0;
    for (const auto& element : range) {
      if (!detail::matches_at(elements, index++, element))
        return false;
    }
    return true;
  }
  std::string describe() const {
    return "has elements that: " + detail::join_descriptions(detail::descriptions(elements), ", ");
  }
  template <class R>
  std::string explain(const R& range) const {
    const std::size_t size = detail::size_of(range);
    if (size != sizeof...(Ms))
      return "has " + std::to_string(size) + " elements, not " + std::to_string(sizeof...(Ms));
    std::size_t index = 0;
    for (const auto& element : range) {
      if (!detail::matches_at(elements, index, element))
        return detail::element_line(index, render_debug(element),
                                    detail::explanation_at(elements, index, element));
      ++index;
    }
    return {};
  }
};

// The range's elements, in order, match the matchers (or equal the values) one by one.
template <class... Xs>
ElementsAre<matcher_of<Xs>...> elements_are(Xs&&... elements) {
  return {std::tuple<matcher_of<Xs>...>(as_matcher(std::forward<Xs>(elements))...)};
}

template <class... Ms>
struct UnorderedElementsAre {
  std::tuple<Ms...> elements;
  template <class R>
  bool matches(const R& range) const {
    return !failure(range);
  }
  std::string describe() const {
    return "has elements in any order that: " +
           detail::join_descriptions(detail::descriptions(elements), ", ");
  }
  template <class R>
  std::string explain(const R& range) const {
    return failure(range).value_or("");
  }

 private:
  template <class R>
  std::optional<std::string> failure(const R& range) const {
    const std::size_t size = detail::size_of(range);
    if (size != sizeof...(Ms))
      return "has " + std::to_string(size) + " elements, not " + std::to_string(sizeof...(Ms));
    std::vector<bool> grid;
    std::vector<std::string> shown;
    for (const auto& element : range) {
      for (std::size_t m = 0; m < sizeof...(Ms); ++m)
        grid.push_back(detail::matches_at(elements, m, element));
      shown.push_back(render_debug(element));
    }
    return detail::unpaired(grid, sizeof...(Ms), shown, detail::descriptions(elements));
  }
};

// Each matcher (or value) matches its own element of the range, in any order.
template <class... Xs>
UnorderedElementsAre<matcher_of<Xs>...> unordered_elements_are(Xs&&... elements) {
  return {std::tuple<matcher_of<Xs>...>(as_matcher(std::forward<Xs>(elements))...)};
}

template <class M>
struct Each {
  M element;
  template <class R>
  bool matches(const R& range) const {
    for (const auto& value : range) {
      if (!element.matches(value))
        return false;
    }
    return true;
  }
  std::string describe() const { return "has only elements that " + element.describe(); }
  template <class R>
  std::string explain(const R& range) const {
    std::size_t index = 0;
    for (const auto& value : range) {
      if (!element.matches(value))
        return detail::element_line(index, render_debug(value), explanation(element, value));
      ++index;
    }
    return {};
  }
};

// Every element of the range matches the matcher (or equals the value).
template <class X>
Each<matcher_of<X>> each(X&& element) {
  return {as_matcher(std::forward<X>(element))};
}

template <class M>
struct Not {
  M negated;
  template <class T>
  bool matches(const T& value) const {
    return !negated.matches(value);
  }
  std::string describe() const { return "not (" + negated.describe() + ")"; }
  template <class T>
  std::string explain(const T&) const {
    return "it " + negated.describe();
  }
};

template <class X>
Not<matcher_of<X>> not_(X&& negated) {
  return {as_matcher(std::forward<X>(negated))};
}

template <class... Ms>
struct AllOf {
  std::tuple<Ms...> all;
  template <class T>
  bool matches(const T& value) const {
    return std::apply([&value](const auto&... m) { return (m.matches(value) && ...); }, all);
  }
  std::string describe() const {
    return detail::join_descriptions(detail::descriptions(all), " and ", true);
  }
  template <class T>
  std::string explain(const T& value) const {
    std::string why;
    detail::for_each_in(all, [&](const auto& m) {
      if (why.empty() && !m.matches(value)) {
        const std::string reason = explanation(m, value);
        why = "fails: " + m.describe() + (reason.empty() ? "" : " (" + reason + ")");
      }
    });
    return why;
  }
};

template <class... Ms>
struct AnyOf {
  std::tuple<Ms...> any;
  template <class T>
  bool matches(const T& value) const {
    return std::apply([&value](const auto&... m) { return (m.matches(value) || ...); }, any);
  }
  std::string describe() const {
    return detail::join_descriptions(detail::descriptions(any), " or ", true);
  }
  template <class T>
  std::string explain(const T& value) const {
    std::vector<std::string> reasons;
    detail::for_each_in(any, [&](const auto& m) {
      if (std::string reason = explanation(m, value); !reason.empty())
        reasons.push_back(std::move(reason));
    });
    return detail::join_descriptions(reasons, "; ");
  }
};

// Every matcher matches / at least one does.
template <class... Xs>
AllOf<matcher_of<Xs>...> all_of(Xs&&... all) {
  return {std::tuple<matcher_of<Xs>...>(as_matcher(std::forward<Xs>(all))...)};
}
template <class... Xs>
AnyOf<matcher_of<Xs>...> any_of(Xs&&... any) {
  return {std::tuple<matcher_of<Xs>...>(as_matcher(std::forward<Xs>(any))...)};
}

}  // namespace report::failure::matchers

namespace report::failure {

// Nothing when the value matches, else condition "value matches matcher" with the lines
// "    value: " rendered value, " expected: " the description and, when the matcher gives a
// reason, "      why: " the reason.
template <class T, class M>
std::optional<CheckFailure> matcher_check(Operands<T, M> operands) {
  static_assert(matchers::matcher<M>,
                "the second argument is a matcher (report/failure/matchers.h)");
  if (operands.right.matches(operands.left))
    return std::nullopt;
  std::string why = matchers::explanation(operands.right, operands.left);
  std::string lines = why.empty() ? value_lines({{"value", render_debug(operands.left)},
                                                 {"expected", operands.right.describe()}})
                                  : value_lines({{"value", render_debug(operands.left)},
                                                 {"expected", operands.right.describe()},
                                                 {"why", std::move(why)}});
  return CheckFailure{"value matches matcher", std::move(lines)};
}

namespace detail {

// The what() text of a caught exception, judged by the matcher.
template <class E, class M>
bool what_matches(const E& caught, const M& m) {
  return m.matches(std::string_view(caught.what()));
}

}  // namespace detail

}  // namespace report::failure

// The matchers under the runner's name, as tests write them.
namespace runner {
namespace matchers = ::report::failure::matchers;
}  // namespace runner
