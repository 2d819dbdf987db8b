#include "report/failure/render_debug.h"

#include <cxxabi.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <memory>
#include <sstream>

#include "report/text/unicode_tables.h"
#include "report/text/utf8.h"

namespace report::failure {

namespace {

constexpr char32_t replacement = U'\uFFFD';

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void append_hex(std::string& out, unsigned long value) {
  char hex[16];
  out.append(hex, std::to_chars(hex, hex + sizeof hex, value, 16).ptr);
}

// One character inside quotes: texts use double quotes, characters single ones; only the
// enclosing quote is escaped.
void append_escaped(std::string& out, char32_t c, char quote) {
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
    case U'\\':
      out += "\\\\";
      return;
    case U'"':
    case U'\'':
      if (c == static_cast<char32_t>(quote))
        out += '\\';
      out += static_cast<char>(c);
      return;
    default:
      break;
  }
  // Combining marks are escaped although printable: shown raw they would merge with the quote
  // or the escape before them.
  if (text::is_grapheme_extend(c) || !text::is_printable(c)) {
    out += "\\u{";
    append_hex(out, c);
    out += '}';
    return;
  }
  append_utf8(out, c);
}

// A text of code points, each one escaped or copied. Surrogates and values beyond U+10FFFF are
// no characters and stand for U+FFFD, as invalid UTF-8 does.
template <class Unit>
std::string render_code_points(std::basic_string_view<Unit> units) {
  std::string out;
  out.reserve(units.size() + 2);
  out += '"';
  for (std::size_t i = 0; i < units.size(); ++i) {
    auto c = static_cast<char32_t>(units[i]);
    if constexpr (sizeof(Unit) == 2) {
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
          units[i + 1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(units[i + 1]) - 0xDC00);
        ++i;
      }
    }
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
      c = replacement;
    append_escaped(out, c, '"');
  }
  out += '"';
  return out;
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

// The shortest text that reads back as the same value, with ".0" on whole numbers so that no
// floating-point value reads as an integer.
template <class Float>
std::string shortest(Float value) {
  if (std::isnan(value))
    return "NaN";
  if (std::isinf(value))
    return value < 0 ? "-inf" : "inf";
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  std::string out(text, result.ptr);
  if (out.find_first_of(".e") == std::string::npos)
    out += ".0";
  return out;
}

}  // namespace

// Invalid UTF-8 is shown as the rest of the system shows it: each maximal invalid subsequence
// becomes U+FFFD, which is printable and so appears unescaped.
std::string render_debug(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const text::Utf8Step step = text::decode_utf8(text.substr(i));
    append_escaped(out, step.valid ? step.code_point : replacement, '"');
    i += step.length;
  }
  out += '"';
  return out;
}

std::string render_debug(std::u8string_view text) {
  return render_debug(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
}

std::string render_debug(std::wstring_view text) {
  return render_code_points(text);
}

std::string render_debug(std::u16string_view text) {
  return render_code_points(text);
}

std::string render_debug(std::u32string_view text) {
  return render_code_points(text);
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

std::string type_name(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && name ? name.get() : type.name();
}

namespace detail {

// A char is a UTF-8 code unit: on its own it is a character only below 0x80.
std::string render_code_unit(unsigned char unit) {
  if (unit < 0x80)
    return render_code_point(unit);
  std::string out = "'\\x";
  if (unit < 0x10)
    out += '0';
  append_hex(out, unit);
  out += '\'';
  return out;
}

std::string render_code_point(char32_t code_point) {
  std::string out = "'";
  append_escaped(out, code_point, '\'');
  out += '\'';
  return out;
}

std::string render_floating(float value) {
  return shortest(value);
}

std::string render_floating(double value) {
  return shortest(value);
}

std::string render_floating(long double value) {
  return shortest(value);
}

std::string render_address(std::uintptr_t address) {
  if (address == 0)
    return "nullptr";
  std::string out = "0x";
  append_hex(out, address);
  return out;
}

std::string render_enum(const std::type_info& type, std::string value) {
  return type_name(type) + "(" + value + ")";
}

std::string render_streamed(void (*write)(std::ostream&, const void*), const void* value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  write(out, value);
  return std::move(out).str();
}

std::string render_opaque(const std::type_info& type) {
  return "<value of type " + type_name(type) + ">";
}

void close_list(std::string& out, std::size_t more, char close) {
  if (more != 0) {
    out += ", ... (";
    out += std::to_string(more);
    out += " more)";
  }
  out += close;
}

}  // namespace detail

}  // namespace report::failure
