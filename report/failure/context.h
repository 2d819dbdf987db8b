// Context for failures: texts that stay attached to the calling thread while their scope runs,
// and that every failed assertion of that thread shows after its message.
//
//   for (int row = 0; row < rows; ++row) {
//     TR_SCOPED_TRACE("row " << row);   // "FILE:LINE: row 3"
//     TR_INFO("input " << input);       // "input abc"
//     TR_CAPTURE(row, input.size());    // "row := 3" and "input.size() := 7", one line each
//     TR_ASSERT_EQ(parse(input), row);
//   }
//
// Each macro (defined in report/failure/assertions.h) takes what it shows when it is reached,
// the parts streamed as into an assertion, and removes it again at the end of the enclosing
// block.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/failure/failure.h"
#include "report/failure/message_stream.h"
#include "report/failure/render_debug.h"

namespace report::failure {

// Puts the text on the calling thread's context until it is destroyed. Lives on the stack of
// the thread that made it.
class ScopedContext {
 public:
  explicit ScopedContext(std::string text);
  ScopedContext(const ScopedContext&) = delete;
  ScopedContext& operator=(const ScopedContext&) = delete;
  ~ScopedContext();

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The message with the calling thread's context after it: a line feed, "context:", then each
// text on a line of its own after two blanks, outermost first. The message alone when there is
// no context.
std::string with_context(std::string message);

namespace detail {

std::string traced(SourceLocation location, const MessageStream& message);

// The names of a macro's arguments as written, split at the commas outside brackets and quotes.
std::vector<std::string_view> argument_names(std::string_view written);
// "NAME := VALUE" lines, joined by line feeds with the two-blank indent of the context block.
std::string captured_lines(const std::vector<std::string_view>& names,
                           const std::vector<std::string>& values);

template <class... Ts>
std::string captured(std::string_view written, const Ts&... values) {
  return captured_lines(argument_names(written), {render_debug(values)...});
}

}  // namespace detail

}  // namespace report::failure
