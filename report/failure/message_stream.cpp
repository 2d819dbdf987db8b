#include "report/failure/message_stream.h"

#include <sstream>
#include <utility>

#include "report/failure/assertions.h"
#include "report/failure/expectations.h"

namespace report::failure {

namespace detail {

MessageStream::MessageStream() = default;
MessageStream::MessageStream(MessageStream&&) noexcept = default;
MessageStream& MessageStream::operator=(MessageStream&&) noexcept = default;
MessageStream::~MessageStream() = default;

std::ostream& MessageStream::stream() {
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

void FatalReport::operator=(const MessageStream& streamed) && {
  fail_at(message.finish(streamed.text()), location);
}

void NonFatalReport::operator=(const MessageStream& streamed) && {
  record_expectation_failure(message.finish(streamed.text()), location);
}

}  // namespace detail

}  // namespace report::failure
