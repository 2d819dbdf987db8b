// The operands of a whole expression, for TR_CHECK(a == b) and TR_REQUIRE(x < limit).
//
// The macro writes `Decomposer{} <=> expression`. The three-way operator binds more loosely
// than arithmetic and shifts and more tightly than the comparisons, so for `a + 1 == b` it
// captures `a + 1`, and the comparison that follows is captured as well, with both operands,
// before it is evaluated. Nothing of the expression is evaluated twice. An expression that is
// no comparison is captured whole as one value.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "report/failure/check.h"
#include "report/failure/render_debug.h"

namespace report::failure {

namespace detail {

template <class T>
inline constexpr bool not_decomposable = false;

// A comparison with both operands, not yet evaluated.
template <Comparison op, class L, class R>
struct Compared {
  const L& left;
  const R& right;

  template <class T>
  friend void operator==(const Compared&, const T&) {
    static_assert(not_decomposable<T>, "one comparison at a time: put the others in parentheses");
  }
  template <class T>
  friend void operator&&(const Compared&, const T&) {
    static_assert(not_decomposable<T>, "&& and || go in parentheses: TR_CHECK((a && b))");
  }
  template <class T>
  friend void operator||(const Compared&, const T&) {
    static_assert(not_decomposable<T>, "&& and || go in parentheses: TR_CHECK((a || b))");
  }
};

// The first operand, or the whole expression when no comparison follows.
template <class L>
struct Captured {
  const L& value;

  template <class R>
  Compared<Comparison::Equal, L, R> operator==(const R& right) const {
    return {value, right};
  }
  template <class R>
  Compared<Comparison::NotEqual, L, R> operator!=(const R& right) const {
    return {value, right};
  }
  template <class R>
  Compared<Comparison::Less, L, R> operator<(const R& right) const {
    return {value, right};
  }
  template <class R>
  Compared<Comparison::LessEqual, L, R> operator<=(const R& right) const {
    return {value, right};
  }
  template <class R>
  Compared<Comparison::Greater, L, R> operator>(const R& right) const {
    return {value, right};
  }
  template <class R>
  Compared<Comparison::GreaterEqual, L, R> operator>=(const R& right) const {
    return {value, right};
  }
  template <class T>
  friend void operator&&(const Captured&, const T&) {
    static_assert(not_decomposable<T>, "&& and || go in parentheses: TR_CHECK((a && b))");
  }
  template <class T>
  friend void operator||(const Captured&, const T&) {
    static_assert(not_decomposable<T>, "&& and || go in parentheses: TR_CHECK((a || b))");
  }
};

struct Decomposer {
  template <class L>
  friend Captured<L> operator<=>(Decomposer, const L& value) {
    return {value};
  }
};

}  // namespace detail

// Nothing when the expression holds, else the expression as written, failed, with the lines
// "  left: " and " right: " for a comparison, " value: " for any other value but a bool.
// Comparisons compare as TR_ASSERT_EQ and its kin do.
template <Comparison op, class L, class R>
std::optional<CheckFailure> expression_check(std::string_view expression,
                                             detail::Compared<op, L, R> compared) {
  if (compare<op>(compared.left, compared.right))
    return std::nullopt;
  return CheckFailure{expression, value_lines({{"left", render_debug(compared.left)},
                                               {"right", render_debug(compared.right)}})};
}

template <class L>
std::optional<CheckFailure> expression_check(std::string_view expression,
                                             detail::Captured<L> captured) {
  if (static_cast<bool>(captured.value))
    return std::nullopt;
  if constexpr (std::is_same_v<L, bool>)
    return CheckFailure{expression, {}};
  else
    return CheckFailure{expression, value_lines({{"value", render_debug(captured.value)}})};
}

}  // namespace report::failure
