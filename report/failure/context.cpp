/*
 * Keeps a per-thread list of live context objects and appends their texts to failure messages.
 * Constructing a ScopedContext registers its address and destroying it removes that address, so
 * with_context sees just the scopes still open. The helpers in detail prepare such texts from a
 * source location or from a macro's arguments.
 */
#include "report/failure/context.h"

#include <algorithm>
#include <utility>

namespace report::failure {

namespace {

// The contexts of this thread in the order they were made. Their objects live on this
// thread's stack, so nothing else reads the list.
thread_local std::vector<const ScopedContext*> contexts;

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  return text;
}

}  // namespace

ScopedContext::ScopedContext(std::string text) : text_(std::move(text)) {
  contexts.push_back(this);
}

ScopedContext::~ScopedContext() {
  // Normally the last one; a context kept past a later one's scope is still found.
  const auto at = std::find(contexts.rbegin(), contexts.rend(), this);
  // A reverse iterator's base() lies one element further on, so it is advanced first to make erase
  // hit the entry found.
  if (at != contexts.rend())
    contexts.erase(std::next(at).base());
}

std::string with_context(std::string message) {
  if (contexts.empty())
    return message;
  message += "\ncontext:";
  for (const ScopedContext* context : contexts) {
    message += "\n  ";
    message += context->text();
  }
  return message;
}

namespace detail {

std::string traced(SourceLocation location, const MessageStream& message) {
  return std::string(location.file) + ":" + std::to_string(location.line) + ": " + message.text();
}

// The names are views into the text passed in, which must outlive them. `f(a, b), c` yields "f(a,
// b)" and "c", because the first comma is at depth 1.
std::vector<std::string_view> argument_names(std::string_view written) {
  std::vector<std::string_view> names;
  int depth = 0;
  char quote = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < written.size(); ++i) {
    const char c = written[i];
    if (quote != 0) {
      // Skips the escaped character, so that \" does not end the literal.
      if (c == '\\')
        ++i;
      else if (c == quote)
        quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(' || c == '[' || c == '{' || c == '<') {
      // Counting angle brackets keeps `f<int, long>(x)` in one piece.
      ++depth;
    } else if ((c == ')' || c == ']' || c == '}' || c == '>') && depth > 0) {
      // At depth 0 a closing character is ignored, so the arrow in `p->x, y` leaves the comma a
      // separator.
      --depth;
    } else if (c == ',' && depth == 0) {
      names.push_back(trimmed(written.substr(start, i - start)));
      start = i + 1;
    }
  }
  names.push_back(trimmed(written.substr(start)));
  return names;
}

std::string captured_lines(const std::vector<std::string_view>& names,
                           const std::vector<std::string>& values) {
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The first line gets no indent here because with_context already puts one before each text.
    if (i != 0)
      text += "\n  ";
    text += i < names.size() ? std::string(names[i]) : "?";
    text += " := ";
    text += values[i];
  }
  return text;
}

}  // namespace detail

}  // namespace report::failure
