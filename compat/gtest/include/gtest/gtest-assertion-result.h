// testing::AssertionResult: what a predicate-formatter gives back, a verdict with a message.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <type_traits>

#include "gtest/gtest-message.h"

namespace testing {

// Holds a bool verdict and an optional text that is allocated only once something has been
// streamed in. The factories at the end start a result, operator<< formats each value through a
// temporary Message and appends it, and a caller then tests the result as a condition and reads
// failure_message().
class AssertionResult {
 public:
  AssertionResult(const AssertionResult& other)
      : success_(other.success_),
        message_(other.message_ ? std::make_unique<std::string>(*other.message_) : nullptr) {}
  AssertionResult(AssertionResult&&) = default;
  // Takes its argument by value, so one operator serves copies and moves, and self-assignment
  // works on a separate copy.
  AssertionResult& operator=(AssertionResult other) {
    success_ = other.success_;
    message_ = std::move(other.message_);
    return *this;
  }

  // Anything that converts to bool, explicitly as a condition does (a smart pointer, an
  // optional); not another AssertionResult, which is copied.
  template <class T, std::enable_if_t<!std::is_convertible_v<T, AssertionResult>, int> = 0>
  explicit AssertionResult(const T& success) : success_(static_cast<bool>(success)) {}

  explicit operator bool() const { return success_; }
  AssertionResult operator!() const {
    // Only the verdict flips: a false result carrying "x is odd" becomes a true one with the same
    // text.
    AssertionResult negated(!success_);
    if (message_)
      negated << *message_;
    return negated;
  }

  // The pointer refers to this object's own string, so appending to the object, assigning to it or
  // destroying it can invalidate the pointer.
  const char* message() const { return message_ ? message_->c_str() : ""; }
  const char* failure_message() const { return message(); }

  template <class T>
  AssertionResult& operator<<(const T& value) {
    Message text;
    text << value;
    append(text.GetString());
    return *this;
  }
  AssertionResult& operator<<(std::ostream& (*manipulator)(std::ostream&)) {
    Message text;
    text << manipulator;
    append(text.GetString());
    return *this;
  }

 private:
  void append(const std::string& text) {
    if (!message_)
      message_ = std::make_unique<std::string>();
    *message_ += text;
  }

  bool success_ = false;
  std::unique_ptr<std::string> message_;
};

inline AssertionResult AssertionSuccess() {
  return AssertionResult(true);
}
inline AssertionResult AssertionFailure() {
  return AssertionResult(false);
}
inline AssertionResult AssertionFailure(const Message& message) {
  return AssertionFailure() << message;
}

}  // namespace testing
