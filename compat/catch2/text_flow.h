// Text wrapped to the console width of Catch2's listings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Catch::Detail {

// The text in lines of at most `width` characters, indents included: the first line after
// `first_indent` blanks, the others after `indent`. Lines break after blanks and around
// brackets and punctuation; a word longer than a line is cut with a '-'. Each line ends in a
// line feed.
std::string wrap(std::string_view text, std::size_t first_indent, std::size_t indent,
                 std::size_t width = 79);

}  // namespace Catch::Detail
