#include "report/failure/render_debug.h"

#include <charconv>
#include <cstddef>

#include "report/text/unicode_tables.h"
#include "report/text/utf8.h"

namespace report::failure {

namespace {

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
  if (text::is_grapheme_extend(c) || !text::is_printable(c)) {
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
  std::string valid = text::utf8_lossy(text);
  std::string out;
  out.reserve(valid.size() + 2);
  out += '"';
  for (std::size_t i = 0; i < valid.size();) {
    const text::Utf8Step step = text::decode_utf8(std::string_view(valid).substr(i));
    append_escaped(out, step.code_point, std::string_view(valid).substr(i, step.length));
    i += step.length;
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

}  // namespace report::failure
