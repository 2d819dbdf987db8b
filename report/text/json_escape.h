// Escaping of texts for JSON string values.
#pragma once

#include <string>
#include <string_view>

namespace report::text {

// Appends the text escaped for the inside of a JSON string: quotation mark, backslash, the
// control characters U+0000 to U+001F and DEL are escaped; every other byte, non-ASCII ones
// included, is copied unchanged.
void append_json_escaped(std::string& out, std::string_view text);

}  // namespace report::text
