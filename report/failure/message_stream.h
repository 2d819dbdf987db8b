// The end of every assertion macro: the text streamed into a failed assertion and the report
// that receives it.
//
//   TR_EXPECT_EQ(row.size(), 3u) << "row " << index;
//
// A macro whose check failed ends in `FatalReport(...) = MessageStart()`, so the `<<` operands,
// which bind tighter than `=`, are written into the stream first and the report is made
// afterwards in the same full expression. A check that passes takes the other branch of an if,
// so nothing streamed is evaluated.
#pragma once

#include <iosfwd>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "report/failure/check.h"
#include "report/failure/failure.h"

namespace report::failure {

namespace detail {

// Collects what is streamed into a failed assertion, formatted as a std::ostream formats it;
// manipulators (std::hex, std::setprecision) hold for what follows them.
class MessageStream {
 public:
  MessageStream();
  MessageStream(MessageStream&&) noexcept;
  MessageStream& operator=(MessageStream&&) noexcept;
  ~MessageStream();

  template <class T>
  MessageStream& operator<<(const T& value) {
    stream() << value;
    return *this;
  }
  // A null C string is shown as "nullptr" rather than breaking the stream.
  MessageStream& operator<<(const char* text);
  MessageStream& operator<<(std::ostream& (*manipulator)(std::ostream&));
  MessageStream& operator<<(std::ios_base& (*manipulator)(std::ios_base&));

  std::string text() const;

 private:
  std::ostream& stream();
  std::unique_ptr<std::ostringstream> out_;  // made at the first write
};

// Where a macro's streamed message starts: the first `<<` makes the MessageStream, so that an
// assertion without one makes nothing that has to be destroyed.
struct MessageStart {};

template <class T>
MessageStream operator<<(MessageStart, const T& value) {
  MessageStream stream;
  stream << value;
  return stream;
}
MessageStream operator<<(MessageStart, std::ostream& (*manipulator)(std::ostream&));
MessageStream operator<<(MessageStart, std::ios_base& (*manipulator)(std::ios_base&));

// What failed, seen through the macro's own variables and texts, which live until the report
// is made: the message is built only then, out of line.
struct FailedCheck {
  enum class Kind : unsigned char { Check, Condition, Throws, NoThrow, Text };
  Kind kind = Kind::Text;
  const CheckFailure* check = nullptr;
  std::string_view text;  // the condition, or the statement
  std::string_view exception;
  std::string_view requirement;
  const std::optional<std::string>* thrown = nullptr;
};

inline FailedCheck failed_check(const CheckFailure& check) {
  return {FailedCheck::Kind::Check, &check, {}, {}, {}, nullptr};
}
inline FailedCheck failed_condition(std::string_view condition) {
  return {FailedCheck::Kind::Condition, nullptr, condition, {}, {}, nullptr};
}
inline FailedCheck failed_throws(std::string_view statement, std::string_view exception,
                                 std::string_view requirement,
                                 const std::optional<std::string>& thrown) {
  return {FailedCheck::Kind::Throws, nullptr, statement, exception, requirement, &thrown};
}
inline FailedCheck failed_no_throw(std::string_view statement,
                                   const std::optional<std::string>& thrown) {
  return {FailedCheck::Kind::NoThrow, nullptr, statement, {}, {}, &thrown};
}
// TR_FAIL: the message is all there is.
inline FailedCheck failed_text() {
  return {};
}

// The message argument of an assertion, read while the macro's expression lasts.
inline std::string_view message_view(std::string_view message) {
  return message;
}

// The message of the failed check with its own message and the streamed text.
std::string failure_message(const FailedCheck& failed, std::optional<std::string_view> own,
                            std::string_view streamed);

class Report {
 public:
  Report(FailedCheck failed, SourceLocation location) : failed_(failed), location_(location) {}
  Report(FailedCheck failed, std::string_view own, SourceLocation location)
      : failed_(failed), own_(own), location_(location) {}

 protected:
  std::string message(std::string_view streamed) const;
  SourceLocation location() const { return location_; }

 private:
  FailedCheck failed_;
  std::optional<std::string_view> own_;
  SourceLocation location_;
};

// The report of a failed TR_ASSERT_*: raises the failure with the finished message.
class FatalReport : public Report {
 public:
  using Report::Report;
  [[noreturn]] void operator=(const MessageStream& streamed) &&;
  [[noreturn]] void operator=(MessageStart) &&;
};

// The report of a failed TR_EXPECT_*: records the failure and returns.
class NonFatalReport : public Report {
 public:
  using Report::Report;
  void operator=(const MessageStream& streamed) &&;
  void operator=(MessageStart) &&;
};

}  // namespace detail

}  // namespace report::failure
