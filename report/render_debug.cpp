#include "report/render_debug.h"

#include <charconv>
#include <cstddef>

#include "report/text.h"
#include "report/unicode_tables.h"

namespace report {

namespace {

// Decodes the sequence at s[i], which must be valid UTF-8, and advances i past it.
char32_t next_code_point(std::string_view s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char lead = byte(i);
  std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  i += length;
  return c;
}

void append_escaped(std::string& out, char32_t c, std::string_view utf8) {
  switch (c) {
    case U'\0':
      out += "\\0";
      return;
    case U'\t':
      out += "\\t";
      return;
    case U'\n':
      out += "\\n";
      return;
    case U'\r':
      out += "\\r";
      return;
    case U'"':
      out += "\\\"";
      return;
    case U'\\':
      out += "\\\\";
      return;
    default:
      break;
  }
  // Combining marks are escaped although printable: shown raw they would merge with the quote
  // or the escape before them.
  if (is_grapheme_extend(c) || !is_printable(c)) {
    char hex[8];
    auto end = std::to_chars(hex, hex + sizeof hex, static_cast<unsigned long>(c), 16).ptr;
    out += "\\u{";
    out.append(hex, end);
    out += '}';
    return;
  }
  out.append(utf8);
}

std::string decimal(Uint128 magnitude, bool negative) {
  char digits[40];
  char* begin = digits + sizeof digits;
  do {
    *--begin = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) {
    *--begin = '-';
  }
  return std::string(begin, digits + sizeof digits);
}

// Unsigned negation, so that the minimum of each width yields its magnitude without overflow.
std::string decimal_signed(Int128 value) {
  auto bits = static_cast<Uint128>(value);
  return value < 0 ? decimal(Uint128{0} - bits, true) : decimal(bits, false);
}

}  // namespace

// Invalid UTF-8 is shown as the rest of the system shows it: each maximal invalid subsequence
// becomes U+FFFD, which is printable and so appears unescaped.
std::string render_debug(std::string_view text) {
  std::string valid = utf8_lossy(text);
  std::string out;
  out.reserve(valid.size() + 2);
  out += '"';
  for (std::size_t i = 0; i < valid.size();) {
    std::size_t start = i;
    char32_t c = next_code_point(valid, i);
    append_escaped(out, c, std::string_view(valid).substr(start, i - start));
  }
  out += '"';
  return out;
}

std::string render_debug_signed(long long value) {
  return decimal_signed(value);
}

std::string render_debug_unsigned(unsigned long long value) {
  return decimal(value, false);
}

std::string render_debug(Int128 value) {
  return decimal_signed(value);
}

std::string render_debug(Uint128 value) {
  return decimal(value, false);
}

}  // namespace report
