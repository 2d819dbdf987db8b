/*
 * Breaks text into indented lines by taking the longest piece that fits, walking back to the
 * nearest boundary and dropping the blanks around the break. Line feeds in the text end a line
 * too, but a run of them counts as one break.
 */
#include "compat/catch2/text_flow.h"

namespace Catch::Detail {

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool breaks_before(char c) {
  return std::string_view("[({<|").find(c) != std::string_view::npos;
}

bool breaks_after(char c) {
  return std::string_view("])}>.,:;*+-=&/\\").find(c) != std::string_view::npos;
}

}  // namespace

std::string wrap(std::string_view text, std::size_t first_indent, std::size_t indent,
                 std::size_t width) {
  std::string out;
  std::size_t pos = 0;
  bool first = true;
  // A boundary at `at`: the end, a blank after a non-blank, or a bracket or punctuation mark.
  auto boundary = [&](std::size_t at) {
    return at == text.size() || (is_blank(text[at]) && !is_blank(text[at - 1])) ||
           breaks_before(text[at]) || breaks_after(text[at - 1]);
  };
  do {
    const std::size_t lead = first ? first_indent : indent;
    first = false;
    const std::size_t room = width > lead ? width - lead : 1;
    std::size_t end = pos;
    while (end < text.size() && text[end] != '\n')
      ++end;
    std::size_t length = 0;
    bool cut = false;
    if (end < pos + room) {
      length = end - pos;
    } else {
      length = room;
      // With no indent and width 8, "alpha beta" is walked back from 8 to 5, where the blank
      // follows "alpha".
      while (length > 0 && !boundary(pos + length))
        --length;
      while (length > 0 && is_blank(text[pos + length - 1]))
        --length;
      // No boundary fits, so one column goes to the '-': "abcdefgh" at width 5 gives "abcd-" and
      // "efgh".
      if (length == 0) {
        cut = true;
        length = room - 1;
      }
    }
    out.append(lead, ' ');
    out.append(text.substr(pos, length));
    if (cut)
      out += '-';
    out += '\n';
    pos += length;
    while (pos < text.size() && is_blank(text[pos]))
      ++pos;
  } while (pos < text.size());
  return out;
}

}  // namespace Catch::Detail
