// Unicode 15.0 character properties that the debug rendering of texts needs.
#pragma once

namespace report::text {

// U+0020..U+007E, and from U+007F on every character whose general category is none of Zs, Zl,
// Zp, Cc, Cf, Cs, Co and Cn. False beyond U+10FFFF.
bool is_printable(char32_t c);

// The Unicode property Grapheme_Extend. False beyond U+10FFFF.
bool is_grapheme_extend(char32_t c);

}  // namespace report::text
