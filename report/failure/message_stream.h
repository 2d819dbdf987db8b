// The end of every assertion macro: the text streamed into a failed assertion and the report
// that receives it.
//
//   TR_EXPECT_EQ(row.size(), 3u) << "row " << index;
//
// A macro whose check failed ends in `Report(...) = MessageStream()`, so the `<<` operands,
// which bind tighter than `=`, are written into the stream first and the report is made
// afterwards in the same full expression. A check that passes takes the other branch of an if,
// so nothing streamed is evaluated.
#pragma once

#include <iosfwd>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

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

// The report of a failed TR_ASSERT_*: raises the failure with the finished message.
struct FatalReport {
  FatalReport(PendingMessage pending, SourceLocation where)
      : message(std::move(pending)), location(where) {}
  PendingMessage message;
  SourceLocation location;
  [[noreturn]] void operator=(const MessageStream& streamed) &&;
};

// The report of a failed TR_EXPECT_*: records the failure and returns.
struct NonFatalReport {
  NonFatalReport(PendingMessage pending, SourceLocation where)
      : message(std::move(pending)), location(where) {}
  PendingMessage message;
  SourceLocation location;
  void operator=(const MessageStream& streamed) &&;
};

}  // namespace detail

}  // namespace report::failure
