// The messages of the GoogleTest assertions and the printers of their values.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"

namespace testing::internal {

namespace {

// Tests a fixed ASCII range rather than asking the locale, so the output is the same everywhere.
// Bytes from 0x80 up fail here: print_string_literal lets them through with a check of its own,
// while the character printers escape them.
bool printable(unsigned char c) {
  return c >= 0x20 && c < 0x7F;
}

// The escape GoogleTest writes for a character inside a literal, or none.
const char* escape_of(unsigned char c) {
  switch (c) {
    case '\0':
      return "\\0";
    case '\a':
      return "\\a";
    case '\b':
      return "\\b";
    case '\f':
      return "\\f";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    case '\v':
      return "\\v";
    case '\\':
      return "\\\\";
    default:
      return nullptr;
  }
}

// Writes no leading zeros, so 1 comes out as "1" and not "01". The buffer holds seven digits and
// the terminator, ample for the single byte that callers pass.
void hex_byte(unsigned value, std::ostream& out, bool upper) {
  char text[8];
  std::snprintf(text, sizeof text, upper ? "%X" : "%x", value);
  out << text;
}

}  // namespace

void print_string_literal(std::string_view text, std::ostream& out) {
  out << '"';
  // Set while the last thing written was a \x escape. The bytes 0x01 and 'B' print as "\x1" "B":
  // the literal is closed and reopened, because "\x1B" would read as one character.
  bool after_hex = false;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (const char* escape = escape_of(c)) {
      out << escape;
      after_hex = false;
    } else if (c == '"') {
      out << "\\\"";
      after_hex = false;
    } else if (printable(c) || c >= 0x80) {
      // A hex digit right after a \x escape would read as part of it.
      if (after_hex && std::isxdigit(c))
        out << "\" \"";
      // Bytes from 0x80 up go out unchanged, which keeps UTF-8 text readable in the message.
      out << ch;
      after_hex = false;
    } else {
      out << "\\x";
      hex_byte(c, out, true);
      after_hex = true;
    }
  }
  out << '"';
}

// Prints the character as a literal and then its code: 'A' gives 'A' (65, 0x41), a tab gives '\t'
// (9), and zero gives '\0' alone, since its escape already tells the code.
void print_character(unsigned char c, std::ostream& out) {
  out << '\'';
  if (const char* escape = escape_of(c))
    out << escape;
  else if (c == '\'')
    out << "\\'";
  else if (printable(c))
    out << static_cast<char>(c);
  else {
    out << "\\x";
    hex_byte(c, out, true);
  }
  out << '\'';
  if (c == 0)
    return;
  out << " (" << static_cast<unsigned>(c);
  // The hex form only says something new past the digits.
  if (c > 9) {
    out << ", 0x";
    hex_byte(c, out, true);
  }
  out << ')';
}

// The escape and the hex form use the unsigned byte, the decimal form the signed value, so -1
// prints as '\xFF' (-1, 0xFF). Widening the signed value for the hex form would print FFFFFFFF
// instead.
void print_signed_character(signed char c, std::ostream& out) {
  const auto code = static_cast<unsigned char>(c);
  out << '\'';
  if (const char* escape = escape_of(code))
    out << escape;
  else if (printable(code))
    out << static_cast<char>(code);
  else {
    out << "\\x";
    hex_byte(code, out, true);
  }
  out << '\'';
  if (c == 0)
    return;
  out << " (" << static_cast<int>(c);
  if (c > 9 || c < 0) {
    out << ", 0x";
    hex_byte(code, out, true);
  }
  out << ')';
}

// Groups the bytes in pairs: a dash goes before odd indexes and a space before even ones, so 1, 2,
// 3, 4 print as "4-byte object <01-02 03-04>". A count of zero prints "0-byte object <>".
void print_bytes(const unsigned char* bytes, std::size_t count, std::ostream& out) {
  out << count << "-byte object <";
  for (std::size_t i = 0; i < count; ++i) {
    if (i != 0)
      out << (i % 2 == 0 ? ' ' : '-');
    char text[4];
    std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(bytes[i]));
    out << text;
  }
  out << '>';
}

std::string type_name(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a buffer from malloc, hence std::free as the deleter. If demangling
  // fails, the mangled name is used as it is.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? std::string(demangled.get()) : type.name();
  // "std::__cxx11::basic_string<...>" reads as "std::basic_string<...>".
  constexpr std::string_view versioned = "std::__";
  // Only a prefix at the very start is removed; the same namespace inside template arguments
  // stays. For "std::__cxx11::basic_string" the next "::" is at 12, so nine characters are erased
  // from index 3, leaving "std::basic_string".
  if (name.compare(0, versioned.size(), versioned) == 0) {
    const std::size_t end = name.find("::", versioned.size());
    if (end != std::string::npos)
      name.erase(3, end - 3);
  }
  return name;
}

AssertionResult EqFailure(const char* lhs_expression, const char* rhs_expression,
                          const std::string& lhs_value, const std::string& rhs_value,
                          bool ignoring_case) {
  Message message;
  message << "Expected equality of these values:";
  message << "\n  " << lhs_expression;
  // A literal prints the same as its expression, so "Which is" is left out for it: comparing x,
  // holding 4, with 5 explains x but not 5.
  if (lhs_value != lhs_expression)
    message << "\n    Which is: " << lhs_value;
  message << "\n  " << rhs_expression;
  if (rhs_value != rhs_expression)
    message << "\n    Which is: " << rhs_value;
  if (ignoring_case)
    message << "\nIgnoring case";
  return AssertionFailure() << message;
}

AssertionResult op_failure(const char* lhs_expression, const char* rhs_expression,
                           const std::string& lhs_value, const std::string& rhs_value,
                           const char* op) {
  return AssertionFailure() << "Expected: (" << lhs_expression << ") " << op << " ("
                            << rhs_expression << "), actual: " << lhs_value << " vs " << rhs_value;
}

std::string bool_failure_message(const AssertionResult& result, const char* expression,
                                 const char* actual, const char* expected) {
  std::string message = std::string("Value of: ") + expression + "\n  Actual: " + actual;
  // The reason in parentheses appears only when the result carries a message, which avoids an
  // empty "()".
  if (result.message()[0] != '\0')
    message += std::string(" (") + result.message() + ")";
  message += std::string("\nExpected: ") + expected;
  return message;
}

namespace {

// A null pointer equals only another null pointer, not an empty string, and never reaches strcmp.
bool same_text(const char* a, const char* b) {
  if (a == nullptr || b == nullptr)
    return a == b;
  return std::strcmp(a, b) == 0;
}

bool same_text_ignoring_case(const char* a, const char* b) {
  if (a == nullptr || b == nullptr)
    return a == b;
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    // The casts matter because tolower is undefined for negative values, which a plain char may
    // hold.
    if (std::tolower(static_cast<unsigned char>(*a)) !=
        std::tolower(static_cast<unsigned char>(*b)))
      return false;
  }
  // The loop stops at the first terminator, so the strings match only if both ended there: "ab"
  // against "ABC" compares '\0' with 'C' and fails.
  return *a == *b;
}

bool same_wide_text(const wchar_t* a, const wchar_t* b) {
  if (a == nullptr || b == nullptr)
    return a == b;
  return std::wcscmp(a, b) == 0;
}

// A wide string as the narrow literal it would print as, its characters beyond ASCII escaped.
std::string shown_wide(const wchar_t* text) {
  // Written without quotes, so a null pointer can't be mistaken for the text L"NULL".
  if (text == nullptr)
    return "NULL";
  std::ostringstream out;
  out << "L\"";
  for (; *text != L'\0'; ++text) {
    const auto code = static_cast<std::uint32_t>(*text);
    if (code < 0x80 && code >= 0x20 && code != '"' && code != '\\') {
      out << static_cast<char>(code);
    } else if (code == '"') {
      out << "\\\"";
    } else if (code == '\\') {
      out << "\\\\";
    } else {
      char escape[16];
      // The character U+00E9 becomes \xE9. Even eight hex digits fit the buffer with the prefix
      // and terminator.
      std::snprintf(escape, sizeof escape, "\\x%X", code);
      out << escape;
    }
  }
  out << '"';
  return out.str();
}

}  // namespace

AssertionResult CmpHelperSTREQ(const char* e1, const char* e2, const char* s1, const char* s2) {
  if (same_text(s1, s2))
    return AssertionSuccess();
  return EqFailure(e1, e2, shown(s1), shown(s2), false);
}

AssertionResult CmpHelperSTRNE(const char* e1, const char* e2, const char* s1, const char* s2) {
  if (!same_text(s1, s2))
    return AssertionSuccess();
  return op_failure(e1, e2, shown(s1), shown(s2), "!=");
}

AssertionResult CmpHelperSTRCASEEQ(const char* e1, const char* e2, const char* s1, const char* s2) {
  if (same_text_ignoring_case(s1, s2))
    return AssertionSuccess();
  return EqFailure(e1, e2, shown(s1), shown(s2), true);
}

// Builds its message here because op_failure has no place for the "(ignoring case)" note.
AssertionResult CmpHelperSTRCASENE(const char* e1, const char* e2, const char* s1, const char* s2) {
  if (!same_text_ignoring_case(s1, s2))
    return AssertionSuccess();
  return AssertionFailure() << "Expected: (" << e1 << ") != (" << e2
                            << ") (ignoring case), actual: " << shown(s1) << " vs " << shown(s2);
}

// The wide overloads follow the narrow ones but render their values with shown_wide.
AssertionResult CmpHelperSTREQ(const char* e1, const char* e2, const wchar_t* s1,
                               const wchar_t* s2) {
  if (same_wide_text(s1, s2))
    return AssertionSuccess();
  return EqFailure(e1, e2, shown_wide(s1), shown_wide(s2), false);
}

AssertionResult CmpHelperSTRNE(const char* e1, const char* e2, const wchar_t* s1,
                               const wchar_t* s2) {
  if (!same_wide_text(s1, s2))
    return AssertionSuccess();
  return op_failure(e1, e2, shown_wide(s1), shown_wide(s2), "!=");
}

namespace {

// The distance of two numbers of the same sign in units in the last place: their bit patterns
// read as integers in sign-magnitude order.
template <class Bits, class Raw>
Bits biased(Raw value) {
  // The bits are copied with memcpy because reading the number through an integer pointer would
  // break the aliasing rules. Bits and Raw must have the same size.
  Bits bits;
  std::memcpy(&bits, &value, sizeof bits);
  constexpr Bits sign = Bits(1) << (sizeof(Bits) * 8 - 1);
  // Negative numbers are negated and the others get the top bit set, so unsigned order follows
  // numeric order. For float, both zeros map to 0x80000000, 1.0 to 0xBF800000 and -1.0 to
  // 0x40800000.
  return (bits & sign) != 0 ? static_cast<Bits>(~bits + 1) : static_cast<Bits>(bits | sign);
}

template <class Bits, class Raw>
bool within_four_ulps(Raw a, Raw b) {
  // NaN has to be ruled out first, since its bit pattern would otherwise be measured like a number
  // and two equal patterns would match.
  if (std::isnan(a) || std::isnan(b))
    return false;
  const Bits x = biased<Bits>(a);
  const Bits y = biased<Bits>(b);
  // The smaller is subtracted from the larger because the unsigned difference would wrap the other
  // way round. The largest finite value is one step from infinity, so those two count as equal.
  return (x >= y ? x - y : y - x) <= 4;
}

}  // namespace

bool almost_equal(float a, float b) {
  return within_four_ulps<std::uint32_t>(a, b);
}

bool almost_equal(double a, double b) {
  return within_four_ulps<std::uint64_t>(a, b);
}

AssertionResult DoubleNearPredFormat(const char* e1, const char* e2, const char* abs_error_expr,
                                     double v1, double v2, double abs_error) {
  const double difference = std::fabs(v1 - v2);
  // The bound is inclusive, and a NaN in any operand makes the comparison false, so it reports a
  // failure.
  if (difference <= abs_error)
    return AssertionSuccess();
  return AssertionFailure() << "The difference between " << e1 << " and " << e2 << " is "
                            << difference << ", which exceeds " << abs_error_expr << ", where\n"
                            << e1 << " evaluates to " << v1 << ",\n"
                            << e2 << " evaluates to " << v2 << ", and\n"
                            << abs_error_expr << " evaluates to " << abs_error << ".";
}

namespace {

template <class Raw>
AssertionResult floating_le(const char* e1, const char* e2, Raw v1, Raw v2) {
  // v1 may exceed v2 by up to four units in the last place and still pass. NaN fails both tests.
  if (v1 < v2 || almost_equal(v1, v2))
    return AssertionSuccess();
  std::ostringstream s1, s2;
  // This gives 8 significant digits for float and 17 for double, so that close values don't print
  // alike as readily as at the stream's default of six.
  s1 << std::setprecision(std::numeric_limits<Raw>::digits10 + 2) << v1;
  s2 << std::setprecision(std::numeric_limits<Raw>::digits10 + 2) << v2;
  return AssertionFailure() << "Expected: (" << e1 << ") <= (" << e2 << ")\n  Actual: " << s1.str()
                            << " vs " << s2.str();
}

}  // namespace

AssertionResult pred_failure(const char* pred_text, const std::vector<const char*>& expressions,
                             const std::vector<std::string>& values) {
  Message message;
  message << pred_text << "(";
  for (std::size_t i = 0; i < expressions.size(); ++i)
    message << (i == 0 ? "" : ", ") << expressions[i];
  message << ") evaluates to false, where";
  // Stops at the shorter list, so an expression without a value is named in the call but not
  // explained.
  for (std::size_t i = 0; i < expressions.size() && i < values.size(); ++i)
    message << "\n" << expressions[i] << " evaluates to " << values[i];
  return AssertionFailure() << message;
}

std::string exception_description(const std::exception& thrown) {
  // typeid on a reference to a polymorphic class gives the dynamic type, so a std::runtime_error
  // caught as std::exception is still named as such.
  return type_name(typeid(thrown)) + " with description \"" + thrown.what() + "\"";
}

// Splits at every comma, trims the blanks around each piece and drops empty pieces: "A, B ,,"
// gives A and B. The text must not be null.
std::vector<std::string> split_names(const char* written) {
  std::vector<std::string> names;
  std::string current;
  auto flush = [&] {
    const std::size_t first = current.find_first_not_of(" \t\n");
    const std::size_t last = current.find_last_not_of(" \t\n");
    if (first != std::string::npos)
      names.push_back(current.substr(first, last - first + 1));
    current.clear();
  };
  for (const char* c = written; *c != '\0'; ++c) {
    if (*c == ',')
      flush();
    else
      current += *c;
  }
  // The last name has no comma after it and would be lost without this call.
  flush();
  return names;
}

bool TypedTestSuitePState::AddTestName(const char*, int, const char*, const char* name) {
  defined_.emplace_back(name);
  return true;
}

// Each test must have gone through AddTestName before this runs. The check goes one way: a
// registered name without a definition ends the program, while a defined name left unregistered is
// not reported. On success the caller gets its own pointer back.
const char* TypedTestSuitePState::VerifyRegisteredTestNames(const char* suite, const char* file,
                                                            int line, const char* registered) {
  for (const std::string& name : split_names(registered)) {
    bool found = false;
    for (const std::string& defined : defined_)
      found = found || defined == name;
    if (!found) {
      std::fprintf(stderr, "%s:%d: test %s is registered for suite %s but not defined\n", file,
                   line, name.c_str(), suite);
      // abort need not flush open streams, so the message is pushed out first.
      std::fflush(stderr);
      std::abort();
    }
  }
  return registered;
}

}  // namespace testing::internal

namespace testing {

// Keeps the arguments as float so that the tolerance is four float steps; widened to double, the
// same four steps would be far narrower.
AssertionResult FloatLE(const char* e1, const char* e2, float v1, float v2) {
  return internal::floating_le(e1, e2, v1, v2);
}

AssertionResult DoubleLE(const char* e1, const char* e2, double v1, double v2) {
  return internal::floating_le(e1, e2, v1, v2);
}

}  // namespace testing
