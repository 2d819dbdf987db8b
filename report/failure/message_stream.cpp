/*
 * Builds the final message of a failed assertion and delivers it. Streamed operands collect in a
 * MessageStream, and assigning that stream to a report passes its text through message() to
 * failure_message(), which joins it with the failed check and the assertion's own message. A
 * FatalReport then raises the result, while a NonFatalReport records it and lets the caller go on.
 */
#include "report/failure/message_stream.h"

#include <sstream>
#include <utility>

#include "report/failure/assertions.h"
#include "report/failure/expectations.h"

namespace report::failure {

namespace detail {

// Defaulted here because the header only forward-declares std::ostringstream, and destroying the
// unique_ptr needs the complete type.
MessageStream::MessageStream() = default;
MessageStream::MessageStream(MessageStream&&) noexcept = default;
MessageStream& MessageStream::operator=(MessageStream&&) noexcept = default;
MessageStream::~MessageStream() = default;

std::ostream& MessageStream::stream() {
  // Also covers a moved-from object, whose pointer is null: the next write starts a fresh buffer.
  if (!out_)
    out_ = std::make_unique<std::ostringstream>();
  return *out_;
}

MessageStream& MessageStream::operator<<(const char* text) {
  stream() << (text != nullptr ? text : "nullptr");
  return *this;
}

MessageStream& MessageStream::operator<<(std::ostream& (*manipulator)(std::ostream&)) {
  stream() << manipulator;
  return *this;
}

MessageStream& MessageStream::operator<<(std::ios_base& (*manipulator)(std::ios_base&)) {
  stream() << manipulator;
  return *this;
}

std::string MessageStream::text() const {
  return out_ ? out_->str() : std::string();
}

std::string failure_message(const FailedCheck& failed, std::optional<std::string_view> own,
                            std::string_view streamed) {
  std::optional<std::string> own_text;
  // Copied only when given, so an absent message stays distinct from an empty one.
  if (own)
    own_text = std::string(*own);
  // The kind decides which pointers are dereferenced: `check` for Check, `thrown` for Throws and
  // NoThrow.
  switch (failed.kind) {
    case FailedCheck::Kind::Check:
      return CheckFailure(*failed.check).pending(std::move(own_text)).finish(streamed);
    case FailedCheck::Kind::Condition:
      return condition_pending(failed.text, std::move(own_text)).finish(streamed);
    case FailedCheck::Kind::Throws:
      return throws_pending(failed.text, failed.exception, failed.requirement, *failed.thrown,
                            std::move(own_text))
          .finish(streamed);
    case FailedCheck::Kind::NoThrow:
      return no_throw_pending(failed.text, failed.thrown->value_or(""), std::move(own_text))
          .finish(streamed);
    case FailedCheck::Kind::Text:
      break;
  }
  // Reached by Kind::Text, which has no check to describe.
  return PendingMessage{{}, std::move(own_text), {}}.finish(streamed);
}

MessageStream operator<<(MessageStart, std::ostream& (*manipulator)(std::ostream&)) {
  MessageStream stream;
  stream << manipulator;
  return stream;
}

MessageStream operator<<(MessageStart, std::ios_base& (*manipulator)(std::ios_base&)) {
  MessageStream stream;
  stream << manipulator;
  return stream;
}

std::string Report::message(std::string_view streamed) const {
  return failure_message(failed_, own_, streamed);
}

// Declared [[noreturn]], so fail_at must not return.
void FatalReport::operator=(const MessageStream& streamed) && {
  fail_at(message(streamed.text()), location());
}

void FatalReport::operator=(MessageStart) && {
  fail_at(message({}), location());
}

void NonFatalReport::operator=(const MessageStream& streamed) && {
  record_expectation_failure(message(streamed.text()), location());
}

void NonFatalReport::operator=(MessageStart) && {
  record_expectation_failure(message({}), location());
}

}  // namespace detail

}  // namespace report::failure
