/*
 * Builds the texts of failed assertions and does the floating-point arithmetic that the templates
 * in the header delegate to. A failed check joins a condition with the aligned lines from
 * value_lines into a CheckResult, whose message() puts them together; the exception checks take
 * the same path through with_message, while a plain condition is assembled directly. The overloads
 * in detail pin the shared templates to concrete types, so their bodies stay out of the header.
 * Exception texts come from rethrowing whatever the caller's handler currently holds.
 */
#include "report/failure/check.h"

#include <cxxabi.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <exception>
#include <typeinfo>

#include "report/failure/failure.h"

namespace report::failure {

namespace {

template <class Float>
bool within(Float left, Float right, Float tolerance) {
  // Equality is tested first because subtracting two equal infinities gives NaN, which would fail
  // the second test. A NaN operand or tolerance makes the comparison it enters false.
  return left == right || std::fabs(left - right) <= tolerance;
}

// Maps the bits of a float onto unsigned integers in the order of the values, so that the
// distance of two mapped values counts the representable values between them. -0.0 and 0.0
// map to the same integer.
template <class Bits, class Float>
std::optional<std::uint64_t> ulps_between(Float left, Float right) {
  if (std::isnan(left) || std::isnan(right))
    return std::nullopt;
  // Negative values are negated as integers and the others get the top bit set, so both halves
  // meet at zero. For float, 0.0 and -0.0 both give 0x80000000, and the smallest negative value
  // gives 0x7fffffff, one below.
  constexpr Bits sign = Bits{1} << (sizeof(Bits) * 8 - 1);
  auto ordered = [](Float value) {
    const auto bits = std::bit_cast<Bits>(value);
    return (bits & sign) ? static_cast<Bits>(~bits + 1) : static_cast<Bits>(bits | sign);
  };
  const Bits a = ordered(left);
  const Bits b = ordered(right);
  // The integers are unsigned, so the smaller is subtracted from the larger to avoid wrapping.
  return a > b ? a - b : b - a;
}

std::string with_message(const CheckResult& failed, const std::optional<std::string>& message) {
  return message ? failed.message(*message) : failed.message();
}

}  // namespace

std::string value_lines(std::initializer_list<MessageLine> lines) {
  // The width includes one column of margin: "left" and "right" give 6, so they are padded with
  // two blanks and one, and their colons line up.
  std::size_t width = 0;
  for (const MessageLine& line : lines)
    width = std::max(width, line.label.size() + 1);
  std::string text;
  for (const MessageLine& line : lines) {
    text += '\n';
    text.append(width - line.label.size(), ' ');
    text += line.label;
    text += ": ";
    text += line.value;
  }
  return text;
}

CheckResult::CheckResult(std::string_view condition, std::string lines)
    : condition_(condition), lines_(std::move(lines)) {}

// As a union member, lines_ is not destroyed automatically. The destructor calls this only when
// condition_ is non-empty, the sole case in which lines_ was constructed; a second call would
// destroy it twice.
void CheckResult::discard() {
  lines_.~basic_string();
}

std::string CheckResult::message() const {
  std::string text = "assertion `";
  text += condition_;
  text += "` failed";
  text += lines_;
  return text;
}

std::string CheckResult::message(std::string_view own_message) const {
  std::string text = "assertion `";
  text += condition_;
  text += "` failed: ";
  text += own_message;
  text += lines_;
  return text;
}

std::string condition_failure(std::string_view condition,
                              const std::optional<std::string>& message) {
  std::string text = "assertion failed: ";
  text += condition;
  if (message) {
    text += ": ";
    text += *message;
  }
  return text;
}

std::string throws_failure(std::string_view statement, std::string_view exception,
                           const std::optional<std::string>& thrown,
                           const std::optional<std::string>& message) {
  std::string condition(statement);
  condition += " throws ";
  condition += exception;
  // CheckResult keeps only a view of the condition, so the local string must outlive it. The
  // temporary is read and destroyed within this expression.
  return with_message(CheckResult(condition, value_lines({{"thrown", thrown.value_or("nothing")}})),
                      message);
}

std::string no_throw_failure(std::string_view statement, std::string_view thrown,
                             const std::optional<std::string>& message) {
  std::string condition(statement);
  condition += " does not throw";
  return with_message(CheckResult(condition, value_lines({{"thrown", std::string(thrown)}})),
                      message);
}

std::string describe_current_exception() {
  const std::type_info* type = abi::__cxa_current_exception_type();
  const std::string name = type != nullptr ? type_name(*type) : "unknown";
  try {
    // Rethrowing lets the handlers below sort the exception by type. With no exception being
    // handled, this would call std::terminate.
    throw;
  } catch (const Failure&) {
    throw;
  } catch (const std::exception& error) {
    const char* what = error.what();
    // A std::string_view must not be built from a null pointer, so this case is answered before
    // rendering.
    if (what == nullptr)
      return name + " with a null what()";
    return name + ": " + render_debug(std::string_view(what));
  } catch (const std::string& text) {
    return name + ": " + render_debug(text);
  } catch (const char* text) {
    return name + ": " + render_debug(text);
  } catch (...) {
    return name;
  }
}

namespace detail {

std::string difference_lines(const RangeDifference& difference) {
  std::string lines;
  if (difference.left_size != difference.right_size) {
    lines += "\n sizes: left " + std::to_string(difference.left_size) + ", right " +
             std::to_string(difference.right_size);
  }
  // When one range is a prefix of the other, no index is set and only the sizes appear. Sizes 3
  // and 5 that differ at index 1 give both lines.
  if (difference.index) {
    lines += "\n first difference at index " + std::to_string(*difference.index) + ": left " +
             difference.left_element + ", right " + difference.right_element;
  }
  return lines;
}

bool within_tolerance(float left, float right, float tolerance) {
  return within(left, right, tolerance);
}
bool within_tolerance(double left, double right, double tolerance) {
  return within(left, right, tolerance);
}
bool within_tolerance(long double left, long double right, long double tolerance) {
  return within(left, right, tolerance);
}

float distance(float left, float right) {
  return std::fabs(left - right);
}
double distance(double left, double right) {
  return std::fabs(left - right);
}
long double distance(long double left, long double right) {
  return std::fabs(left - right);
}

// The integer type must be as wide as the float type, as std::bit_cast requires equal sizes.
std::optional<std::uint64_t> ulps_apart(float left, float right) {
  return ulps_between<std::uint32_t>(left, right);
}
std::optional<std::uint64_t> ulps_apart(double left, double right) {
  return ulps_between<std::uint64_t>(left, right);
}

}  // namespace detail

}  // namespace report::failure
