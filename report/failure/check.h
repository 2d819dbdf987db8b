// What the assertion macros evaluate: comparisons in which C strings are texts and integers of
// different signedness compare by value, the floating-point and text checks, and the messages
// that their failures show.
#pragma once

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "report/failure/render_debug.h"

namespace report::failure {

enum class Comparison { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

// The operands of a check, evaluated in the order they are written and bound where they stand:
// a check that takes them within the expression that evaluates them reads them while every
// temporary of that expression is still alive.
template <class L, class R>
struct Operands {
  const L& left;
  const R& right;
};
template <class L, class R>
Operands(const L&, const R&) -> Operands<L, R>;

template <class L, class R, class B>
struct BoundedOperands {
  const L& left;
  const R& right;
  const B& bound;
};
template <class L, class R, class B>
BoundedOperands(const L&, const R&, const B&) -> BoundedOperands<L, R, B>;

// What a check found, told while its operands were alive: nothing when it held, else the
// condition it states and the lines that show the values, each after a line feed. A check that
// holds leaves nothing to undo, and the rest stays out of line, so that the code where an
// assertion is written stays small and fast.
class CheckResult {
 public:
  CheckResult() {}  // the check held
  CheckResult(std::string_view condition, std::string lines);
  CheckResult(const CheckResult&) = delete;
  CheckResult& operator=(const CheckResult&) = delete;
  ~CheckResult() {
    if (*this)
      discard();
  }

  // Whether the check failed.
  explicit operator bool() const { return !condition_.empty(); }
  // "assertion `CONDITION` failed", then ": " and the assertion's own message if it has one,
  // then the lines.
  std::string message() const;
  std::string message(std::string_view own_message) const;

 private:
  void discard();

  std::string_view condition_;
  // Made only for a failed check, and undone by discard().
  union {
    std::string lines_;
  };
};

// Whether `left op right` holds. A C string (a pointer to characters or an array of them)
// compared with another text compares by content; a null one equals only another null one and
// is less than every text. Integers of different signedness compare by their values. An array
// of other elements equals a range of the same length whose elements equal its own (== and !=
// only).
template <Comparison op, class L, class R>
bool compare(const L& left, const R& right);

// Nothing when `left op right` holds, else the condition "left == right" (or the operator's own)
// with the lines "  left: " rendered left and " right: " rendered right. For two unequal
// ranges, further lines give their sizes when these differ and the first index at which their
// elements differ.
template <Comparison op, class L, class R>
CheckResult comparison_check(Operands<L, R> operands);

// |left - right| <= tolerance in the common floating-point type, double for integers. Equal
// values pass, also two equal infinities; a NaN never does.
template <class L, class R, class T>
bool is_near(const L& left, const R& right, const T& tolerance);
template <class L, class R, class T>
CheckResult near_check(BoundedOperands<L, R, T> operands);

// At most max_ulps representable values lie between left and right, counted in their common
// type, float or double; 0.0 and -0.0 are 0 apart, a NaN is never near.
// The bound is any integer, taken as std::uint64_t.
template <class L, class R, std::integral U>
bool is_near_ulps(const L& left, const R& right, U max_ulps);
template <class L, class R, std::integral U>
CheckResult near_ulps_check(BoundedOperands<L, R, U> operands);

// Whether the text contains the part; a null C string contains nothing and is in nothing.
template <class T, class P>
bool contains(const T& text, const P& part);
template <class T, class P>
CheckResult contains_check(Operands<T, P> operands);

// "assertion failed: " and the condition's source text, then ": " and the message if any.
std::string condition_failure(std::string_view condition,
                              const std::optional<std::string>& message = std::nullopt);
// "assertion `STATEMENT throws EXCEPTION` failed", then " thrown: " and what was thrown
// instead, "nothing" when none was.
std::string throws_failure(std::string_view statement, std::string_view exception,
                           const std::optional<std::string>& thrown,
                           const std::optional<std::string>& message = std::nullopt);
// "assertion `STATEMENT does not throw` failed", then " thrown: " and what was thrown.
std::string no_throw_failure(std::string_view statement, std::string_view thrown,
                             const std::optional<std::string>& message = std::nullopt);

// The optional message of an assertion: one text.
inline std::string message_text(std::string_view message) {
  return std::string(message);
}

// Inside a catch handler: the exception being handled as messages show it, its type and, for a
// std::exception or a text, the text: `std::out_of_range: "index 4"`, `int`. A Failure is
// rethrown instead: its report has been written already and it goes on ending the test.
std::string describe_current_exception();

// One line per value, each after a line feed, with the labels right-aligned one column past
// the longest, so that the values line up.
struct MessageLine {
  std::string_view label;
  std::string value;
};
std::string value_lines(std::initializer_list<MessageLine> lines);

// ---- Implementation ----

namespace detail {

template <class T>
concept comparable_integer =
    std::integral<T> || std::same_as<T, Int128> || std::same_as<T, Uint128>;

template <class T>
inline constexpr bool signed_integer = std::is_signed_v<T> || std::same_as<T, Int128>;

template <class L, class R>
inline constexpr bool differently_signed = signed_integer<L> != signed_integer<R>;

template <class L, class R>
concept mixed_sign = comparable_integer<L> && comparable_integer<R> && differently_signed<L, R>;

template <class L, class R>
concept same_unit_texts = text<L> && text<R> && std::same_as<text_unit_t<L>, text_unit_t<R>>;

template <class L, class R>
concept c_text_comparison = same_unit_texts<L, R> && !(std::is_class_v<L> && std::is_class_v<R>);

template <class L, class R>
concept array_comparison =
    range<L> && range<R> && !text<L> && !text<R> && !(std::is_class_v<L> && std::is_class_v<R>);

// Through the widest types: a negative value is less than every unsigned one.
constexpr std::strong_ordering order_mixed(Int128 signed_value, Uint128 unsigned_value) {
  return signed_value < 0 ? std::strong_ordering::less
                          : static_cast<Uint128>(signed_value) <=> unsigned_value;
}

template <Comparison op>
constexpr bool holds(std::strong_ordering order) {
  if constexpr (op == Comparison::Equal)
    return order == 0;
  else if constexpr (op == Comparison::NotEqual)
    return order != 0;
  else if constexpr (op == Comparison::Less)
    return order < 0;
  else if constexpr (op == Comparison::LessEqual)
    return order <= 0;
  else if constexpr (op == Comparison::Greater)
    return order > 0;
  else
    return order >= 0;
}

template <Comparison op, class L, class R>
bool holds(const L& left, const R& right) {
  if constexpr (op == Comparison::Equal)
    return static_cast<bool>(left == right);
  else if constexpr (op == Comparison::NotEqual)
    return static_cast<bool>(left != right);
  else if constexpr (op == Comparison::Less)
    return static_cast<bool>(left < right);
  else if constexpr (op == Comparison::LessEqual)
    return static_cast<bool>(left <= right);
  else if constexpr (op == Comparison::Greater)
    return static_cast<bool>(left > right);
  else
    return static_cast<bool>(left >= right);
}

// The condition that a comparison states.
constexpr std::string_view condition_text(Comparison op) {
  switch (op) {
    case Comparison::Equal:
      return "left == right";
    case Comparison::NotEqual:
      return "left != right";
    case Comparison::Less:
      return "left < right";
    case Comparison::LessEqual:
      return "left <= right";
    case Comparison::Greater:
      return "left > right";
    case Comparison::GreaterEqual:
      return "left >= right";
  }
  return "";
}

template <class T>
concept unordered = requires {
  typename T::hasher;
};

template <class L, class R>
concept equality_comparable_elements = requires(const element_t<L>& left,
                                                const element_t<R>& right) {
  left == right;
};

// Ranges whose elements can be told apart index by index; unordered containers have no index
// that means anything.
template <class L, class R>
concept indexed_ranges = range<L> && range<R> && !text<L> && !text<R> && !unordered<L> &&
                         !unordered<R> && equality_comparable_elements<L, R>;

struct RangeDifference {
  std::size_t left_size = 0;
  std::size_t right_size = 0;
  std::optional<std::size_t> index;  // of the first elements that differ, if any do
  std::string left_element;
  std::string right_element;
};

// The lines that describe the difference, each starting with a line feed.
std::string difference_lines(const RangeDifference& difference);

template <class L, class R>
RangeDifference range_difference(const L& left, const R& right) {
  RangeDifference difference;
  auto l = std::ranges::begin(left);
  auto r = std::ranges::begin(right);
  const auto left_end = std::ranges::end(left);
  const auto right_end = std::ranges::end(right);
  std::size_t index = 0;
  for (; l != left_end && r != right_end; ++l, ++r, ++index) {
    if (!compare<Comparison::Equal>(*l, *r)) {
      difference.index = index;
      difference.left_element = render_debug(*l);
      difference.right_element = render_debug(*r);
      break;
    }
  }
  difference.left_size = index;
  difference.right_size = index;
  for (; l != left_end; ++l)
    ++difference.left_size;
  for (; r != right_end; ++r)
    ++difference.right_size;
  return difference;
}

template <class L, class R>
bool elements_equal(const L& left, const R& right) {
  auto l = std::ranges::begin(left);
  auto r = std::ranges::begin(right);
  const auto left_end = std::ranges::end(left);
  const auto right_end = std::ranges::end(right);
  for (; l != left_end && r != right_end; ++l, ++r) {
    if (!compare<Comparison::Equal>(*l, *r))
      return false;
  }
  return l == left_end && r == right_end;
}

template <class L, class R, class T>
using near_type = std::conditional_t<std::is_floating_point_v<std::common_type_t<L, R, T>>,
                                     std::common_type_t<L, R, T>, double>;

template <class L, class R>
using ulps_type = near_type<L, R, L>;

template <class T>
concept arithmetic = std::is_arithmetic_v<T>;

template <class L, class R>
concept ulps_comparable = arithmetic<L> && arithmetic<R> &&
    (std::same_as<ulps_type<L, R>, float> || std::same_as<ulps_type<L, R>, double>);

bool within_tolerance(float left, float right, float tolerance);
bool within_tolerance(double left, double right, double tolerance);
bool within_tolerance(long double left, long double right, long double tolerance);
float distance(float left, float right);
double distance(double left, double right);
long double distance(long double left, long double right);
// How many representable values apart; none when either is NaN.
std::optional<std::uint64_t> ulps_apart(float left, float right);
std::optional<std::uint64_t> ulps_apart(double left, double right);

// A failed check's result, made out of the way of the checks that hold.
template <Comparison op, class L, class R>
CheckResult comparison_failure(const L& left, const R& right) {
  std::string lines = value_lines({{"left", render_debug(left)}, {"right", render_debug(right)}});
  if constexpr (op == Comparison::Equal && indexed_ranges<L, R>)
    lines += difference_lines(range_difference(left, right));
  return CheckResult(condition_text(op), std::move(lines));
}

template <class L, class R, class T>
CheckResult near_failure(const L& left, const R& right, const T& tolerance) {
  using F = near_type<L, R, T>;
  return CheckResult(
      "|left - right| <= tolerance",
      value_lines(
          {{"left", render_debug(left)},
           {"right", render_debug(right)},
           {"tolerance", render_debug(tolerance)},
           {"difference", render_debug(distance(static_cast<F>(left), static_cast<F>(right)))}}));
}

template <class L, class R>
CheckResult near_ulps_failure(const L& left, const R& right, std::uint64_t max_ulps) {
  using F = ulps_type<L, R>;
  const auto apart = ulps_apart(static_cast<F>(left), static_cast<F>(right));
  return CheckResult("ulps(left, right) <= max_ulps",
                     value_lines({{"left", render_debug(left)},
                                  {"right", render_debug(right)},
                                  {"max_ulps", render_debug_unsigned(max_ulps)},
                                  {"ulps", apart ? render_debug_unsigned(*apart) : "NaN"}}));
}

template <class T, class P>
CheckResult contains_failure(const T& text, const P& part) {
  return CheckResult("text contains part",
                     value_lines({{"text", render_debug(text)}, {"part", render_debug(part)}}));
}

}  // namespace detail

template <Comparison op, class L, class R>
bool compare(const L& left, const R& right) {
  if constexpr (detail::c_text_comparison<L, R>) {
    return detail::holds<op>(detail::text_view(left), detail::text_view(right));
  } else if constexpr (detail::array_comparison<L, R>) {
    static_assert(op == Comparison::Equal || op == Comparison::NotEqual,
                  "arrays compare element by element, with == and != only");
    return detail::elements_equal(left, right) == (op == Comparison::Equal);
  } else if constexpr (detail::mixed_sign<L, R>) {
    if constexpr (detail::signed_integer<L>)
      return detail::holds<op>(detail::order_mixed(left, right));
    else
      return detail::holds<op>(0 <=> detail::order_mixed(right, left));
  } else {
    return detail::holds<op>(left, right);
  }
}

template <Comparison op, class L, class R>
CheckResult comparison_check(Operands<L, R> operands) {
  if (compare<op>(operands.left, operands.right))
    return {};
  return detail::comparison_failure<op>(operands.left, operands.right);
}

template <class L, class R, class T>
bool is_near(const L& left, const R& right, const T& tolerance) {
  using F = detail::near_type<L, R, T>;
  return detail::within_tolerance(static_cast<F>(left), static_cast<F>(right),
                                  static_cast<F>(tolerance));
}

template <class L, class R, class T>
CheckResult near_check(BoundedOperands<L, R, T> operands) {
  if (is_near(operands.left, operands.right, operands.bound))
    return {};
  return detail::near_failure(operands.left, operands.right, operands.bound);
}

template <class L, class R, std::integral U>
bool is_near_ulps(const L& left, const R& right, U max_ulps) {
  static_assert(detail::ulps_comparable<L, R>, "ULPs are counted between floats or doubles");
  using F = detail::ulps_type<L, R>;
  const auto apart = detail::ulps_apart(static_cast<F>(left), static_cast<F>(right));
  return apart && *apart <= static_cast<std::uint64_t>(max_ulps);
}

template <class L, class R, std::integral U>
CheckResult near_ulps_check(BoundedOperands<L, R, U> operands) {
  if (is_near_ulps(operands.left, operands.right, operands.bound))
    return {};
  return detail::near_ulps_failure(operands.left, operands.right,
                                   static_cast<std::uint64_t>(operands.bound));
}

template <class T, class P>
bool contains(const T& text, const P& part) {
  static_assert(detail::same_unit_texts<T, P>, "both must be texts of the same character type");
  const auto whole = detail::text_view(text);
  const auto piece = detail::text_view(part);
  return whole && piece && whole->find(*piece) != whole->npos;
}

template <class T, class P>
CheckResult contains_check(Operands<T, P> operands) {
  if (contains(operands.left, operands.right))
    return {};
  return detail::contains_failure(operands.left, operands.right);
}

}  // namespace report::failure
