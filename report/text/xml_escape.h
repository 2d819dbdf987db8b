// Escaping of texts for the XML report, which must stay one line and well-formed.
#pragma once

#include <string>
#include <string_view>

namespace report::text {

// The text as the value of a double-quoted attribute: quotation mark, ampersand, less-than and
// greater-than sign become entity references; line feed, carriage return and tab become
// character references, so that neither the line nor attribute-value normalisation changes
// them. The bytes are decoded as UTF-8 first, invalid sequences becoming U+FFFD; characters
// that XML forbids anywhere become U+FFFD as well.
std::string xml_attribute_text(std::string_view text);

// Captured output as the content of an element: decoded as UTF-8 (invalid sequences become
// U+FFFD), characters that XML forbids anywhere replaced by U+FFFD, then put in CDATA sections
// with every line feed written as a character reference between two sections, so that the
// document stays on one line.
std::string xml_character_data(std::string_view bytes);

}  // namespace report::text
