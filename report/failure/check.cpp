#include "report/failure/check.h"

#include <cxxabi.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <exception>
#include <typeinfo>
#include <utility>

#include "report/failure/failure.h"

namespace report::failure {

namespace {

template <class Float>
bool within(Float left, Float right, Float tolerance) {
  return left == right || std::fabs(left - right) <= tolerance;
}

template <class Float>
bool within_fraction(Float left, Float right, Float relative) {
  return left == right ||
         std::fabs(left - right) <= relative * std::max(std::fabs(left), std::fabs(right));
}

// Maps the bits of a float onto unsigned integers in the order of the values, so that the
// distance of two mapped values counts the representable values between them. -0.0 and 0.0
// map to the same integer.
template <class Bits, class Float>
std::optional<std::uint64_t> ulps_between(Float left, Float right) {
  if (std::isnan(left) || std::isnan(right))
    return std::nullopt;
  constexpr Bits sign = Bits{1} << (sizeof(Bits) * 8 - 1);
  auto ordered = [](Float value) {
    const auto bits = std::bit_cast<Bits>(value);
    return (bits & sign) ? static_cast<Bits>(~bits + 1) : static_cast<Bits>(bits | sign);
  };
  const Bits a = ordered(left);
  const Bits b = ordered(right);
  return a > b ? a - b : b - a;
}

}  // namespace

std::string value_lines(std::initializer_list<MessageLine> lines) {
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

std::string PendingMessage::finish(std::string_view streamed) const {
  std::optional<std::string> whole = own;
  if (!streamed.empty())
    whole = whole.value_or("") + std::string(streamed);
  std::string text = head;
  if (whole) {
    if (!head.empty())
      text += ": ";
    text += *whole;
  }
  text += tail;
  return text;
}

std::string CheckFailure::message(const std::optional<std::string>& own_message) const {
  return CheckFailure(*this).pending(own_message).finish();
}

PendingMessage CheckFailure::pending(std::optional<std::string> own_message) && {
  std::string head = "assertion `";
  head += condition;
  head += "` failed";
  return {std::move(head), std::move(own_message), std::move(lines)};
}

std::string condition_failure(std::string_view condition,
                              const std::optional<std::string>& message) {
  return condition_pending(condition, message).finish();
}

PendingMessage condition_pending(std::string_view condition, std::optional<std::string> message) {
  return {"assertion failed: " + std::string(condition), std::move(message), {}};
}

std::string throws_failure(std::string_view statement, std::string_view exception,
                           const std::optional<std::string>& thrown,
                           const std::optional<std::string>& message) {
  return throws_pending(statement, exception, {}, thrown, message).finish();
}

PendingMessage throws_pending(std::string_view statement, std::string_view exception,
                              std::string_view requirement,
                              const std::optional<std::string>& thrown,
                              std::optional<std::string> message) {
  std::string condition(statement);
  condition += " throws";
  for (std::string_view part : {exception, requirement}) {
    if (!part.empty()) {
      condition += ' ';
      condition += part;
    }
  }
  return CheckFailure{condition, value_lines({{"thrown", thrown.value_or("nothing")}})}.pending(
      std::move(message));
}

std::string no_throw_failure(std::string_view statement, std::string_view thrown,
                             const std::optional<std::string>& message) {
  return no_throw_pending(statement, thrown, message).finish();
}

PendingMessage no_throw_pending(std::string_view statement, std::string_view thrown,
                                std::optional<std::string> message) {
  std::string condition(statement);
  condition += " does not throw";
  return CheckFailure{condition, value_lines({{"thrown", std::string(thrown)}})}.pending(
      std::move(message));
}

std::string describe_current_exception() {
  const std::type_info* type = abi::__cxa_current_exception_type();
  const std::string name = type != nullptr ? type_name(*type) : "unknown";
  try {
    throw;
  } catch (const Failure&) {
    throw;
  } catch (const std::exception& error) {
    const char* what = error.what();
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

void ThrowOutcome::caught(bool passed) {
  passed_ = passed;
  if (!passed)
    thrown_ = describe_current_exception();
}

void ThrowOutcome::caught_other() {
  thrown_ = describe_current_exception();
}

std::string difference_lines(const RangeDifference& difference) {
  std::string lines;
  if (difference.left_size != difference.right_size) {
    lines += "\n sizes: left " + std::to_string(difference.left_size) + ", right " +
             std::to_string(difference.right_size);
  }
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

bool within_relative(float left, float right, float relative) {
  return within_fraction(left, right, relative);
}
bool within_relative(double left, double right, double relative) {
  return within_fraction(left, right, relative);
}
bool within_relative(long double left, long double right, long double relative) {
  return within_fraction(left, right, relative);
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

std::optional<std::uint64_t> ulps_apart(float left, float right) {
  return ulps_between<std::uint32_t>(left, right);
}
std::optional<std::uint64_t> ulps_apart(double left, double right) {
  return ulps_between<std::uint64_t>(left, right);
}

}  // namespace detail

}  // namespace report::failure
