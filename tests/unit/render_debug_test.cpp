/*
 * Compares the text that render_debug gives for a value with an exact expected string, type family
 * by type family. The small types in geometry and palette each offer a different set of ways to be
 * shown, which brings out the order of choice: tr_debug, then operator<<, then a form made from
 * the type's name. Most tests build pairs of actual and expected text and hand them to a shared
 * loop, so one wrong case does not hide the next. Composite values repeat the rules of their
 * elements, so a change to a scalar's or a string's form also shows up in the tests of optionals,
 * tuples and ranges.
 */
#include "report/failure/render_debug.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <list>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

// The customisation point as a user writes it, next to the type.
namespace geometry {

struct Point {
  int x = 0;
  int y = 0;
};

// Found by argument-dependent lookup, so it has to be in the namespace of Point. It calls
// render_debug for its members, which gives them the form they would have on their own: {3, -4}
// becomes "Point(3, -4)".
std::string tr_debug(const Point& p) {
  return "Point(" + report::failure::render_debug(p.x) + ", " + report::failure::render_debug(p.y) +
         ")";
}

}  // namespace geometry

// Types named in the texts, so outside the anonymous namespace.
namespace palette {

// Has neither tr_debug nor operator<<, so it is shown as its qualified name and underlying value:
// Blue is the third enumerator and gives "palette::Color(2)".
enum class Color { Red, Green, Blue };
// An unscoped enum converts to an integer by itself, yet it must be shown as an enum. Its one-byte
// value has to come out as the number 200, not as a character.
enum Size : std::uint8_t { Small = 1, Large = 200 };
enum class Offset : std::int8_t { Back = -1 };
// The underlying type is char, but the value is still written as a number: 'a' gives 97, not a
// quoted letter.
enum Letter : char { A = 'a' };
enum class Named { First };
std::ostream& operator<<(std::ostream& out, Named) {
  return out << "Named::First";
}
// tr_debug wins over the enum form and over operator<<.
enum class Shade { Dark };
// Shade has both this and an operator<<, with different texts, so the result tells which of the
// two was used.
std::string tr_debug(Shade) {
  return "dark";
}
std::ostream& operator<<(std::ostream& out, Shade) {
  return out << "not this";
}

// Offers no tr_debug, no operator<< and no begin, which leaves the type's name as the only thing
// to show. The member's value does not appear in the text.
struct Opaque {
  int hidden = 0;
};
// Iterates over itself, as a filesystem path iterates over paths.
struct Nested {
  // Dereferencing this iterator gives a Nested again. Shown as a range, the value would contain
  // itself and rendering would never end, so such a type has to fall through to a later form.
  const Nested* begin() const { return this; }
  const Nested* end() const { return this + 1; }
};
// The operator is a friend defined inside the class, so it is visible only to argument-dependent
// lookup. Finding it shows that the check for streaming uses that lookup.
struct Streamed {
  friend std::ostream& operator<<(std::ostream& out, const Streamed&) {
    return out << "<streamed>";
  }
};
// A range with a tr_debug of its own is shown through it.
struct Bag {
  // begin and end over these items make Bag a range of int, which without tr_debug would qualify
  // for the form "[1, 2, 3]".
  std::vector<int> items;
  auto begin() const { return items.begin(); }
  auto end() const { return items.end(); }
};
std::string tr_debug(const Bag& bag) {
  return "Bag of " + std::to_string(bag.items.size());
}

}  // namespace palette

namespace report::failure {
namespace {

using namespace std::string_view_literals;

// The input is a view with a length, so it can hold a NUL. A case with one needs the sv suffix,
// since a plain literal would end at the NUL.
struct TextCase {
  std::string_view name;
  std::string_view input;
  std::string_view expected;
};

const TextCase kTextCases[] = {
    {"plain word", "quillmoss", R"("quillmoss")"},
    {"empty", "", R"("")"},
    {"named escapes", "a\tb\nc\rd\"e\\f", R"("a\tb\nc\rd\"e\\f")"},
    {"nul", "a\0b"sv, R"("a\0b")"},
    {"apostrophe", "it's", R"("it's")"},
    {"latin letter", "\u00e9", "\"\u00e9\""},
    {"bell", "\a", R"("\u{7}")"},
    {"escape", "\x1b[0m", R"("\u{1b}[0m")"},
    {"delete", "\x7f", R"("\u{7f}")"},
    {"c1 control", "\u0085", R"("\u{85}")"},
    {"no-break space", "\u00a0", R"("\u{a0}")"},
    {"soft hyphen", "\u00ad", R"("\u{ad}")"},
    {"ideographic space", "\u3000", R"("\u{3000}")"},
    {"line separator", "\u2028", R"("\u{2028}")"},
    {"zero width space", "\u200b", R"("\u{200b}")"},
    {"combining acute after letter", "e\u0301", R"("e\u{301}")"},
    {"combining acute first", "\u0301", R"("\u{301}")"},
    {"grapheme extend letter", "\uff9e", R"("\u{ff9e}")"},
    {"unassigned", "\u0378", R"("\u{378}")"},
    {"noncharacter", "\uffff", R"("\u{ffff}")"},
    {"private use", "\ue000", R"("\u{e000}")"},
    {"highest code point", "\U0010ffff", R"("\u{10ffff}")"},
    {"astral emoji", "\U0001f600", "\"\U0001f600\""},
    {"astral grapheme extend", "\U000e0100", R"("\u{e0100}")"},
    {"replacement character", "\ufffd", "\"\ufffd\""},
    // Each maximal invalid subsequence stands for one U+FFFD.
    {"stray continuation", "a\x80z", "\"a\ufffdz\""},
    {"invalid lead", "\xff\xfe", "\"\ufffd\ufffd\""},
    {"truncated sequence", "a\xe2\x82", "\"a\ufffd\""},
    {"truncated then quote", "\xe2\x82\"", "\"\ufffd\\\"\""},
    {"encoded surrogate", "\xed\xa0\x80", "\"\ufffd\ufffd\ufffd\""},
    {"overlong slash", "\xc0\xaf", "\"\ufffd\ufffd\""},
    {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\"\ufffd\ufffd\ufffd\ufffd\""},
};

TEST(RenderDebugText, EscapesEachCharacterAsDocumented) {
  for (const TextCase& c : kTextCases) {
    EXPECT_EQ(render_debug(c.input), c.expected) << c.name;
  }
}

// The actual text is owned because render_debug returns a temporary. The expected text can be a
// view because the cases pass string literals, which live as long as the program.
struct IntegerCase {
  std::string actual;
  std::string_view expected;
};

// Inverting zero sets all 128 bits, which is 2^128 - 1.
constexpr Uint128 kUint128Max = ~Uint128{0};
// Shifting out one bit leaves 2^127 - 1, which fits the signed type. The lowest value is then
// written as -kInt128Max - 1, because 2^127 itself has no positive signed form to negate.
constexpr Int128 kInt128Max = static_cast<Int128>(kUint128Max >> 1);

// T occurs in no parameter, so a caller has to name it, as in min_of<std::int8_t>("-128").
template <typename T>
IntegerCase min_of(std::string_view expected) {
  return {render_debug(std::numeric_limits<T>::min()), expected};
}
template <typename T>
IntegerCase max_of(std::string_view expected) {
  return {render_debug(std::numeric_limits<T>::max()), expected};
}

TEST(RenderDebugInteger, WritesDecimalForEveryWidth) {
  // The limits of each width catch a conversion through a type that is too narrow or has the wrong
  // sign. The lowest values also catch code that negates first, since their positive counterparts
  // do not fit the same type.
  const IntegerCase cases[] = {
      {render_debug(std::uint64_t{24}), "24"},
      {render_debug(std::int8_t{-1}), "-1"},
      {render_debug(0), "0"},
      {render_debug(0u), "0"},
      {render_debug(-1000000007), "-1000000007"},
      min_of<std::int8_t>("-128"),
      max_of<std::int8_t>("127"),
      max_of<std::uint8_t>("255"),
      min_of<std::int16_t>("-32768"),
      max_of<std::int16_t>("32767"),
      max_of<std::uint16_t>("65535"),
      min_of<std::int32_t>("-2147483648"),
      max_of<std::int32_t>("2147483647"),
      max_of<std::uint32_t>("4294967295"),
      min_of<std::int64_t>("-9223372036854775808"),
      max_of<std::int64_t>("9223372036854775807"),
      max_of<std::uint64_t>("18446744073709551615"),
      {render_debug(Int128{-1}), "-1"},
      {render_debug(Uint128{0}), "0"},
      {render_debug(-kInt128Max - 1), "-170141183460469231731687303715884105728"},
      {render_debug(kInt128Max), "170141183460469231731687303715884105727"},
      {render_debug(kUint128Max), "340282366920938463463374607431768211455"},
  };
  for (const IntegerCase& c : cases) {
    EXPECT_EQ(c.actual, c.expected);
  }
}

struct RenderCase {
  std::string actual;
  std::string_view expected;
};

// The braces at the call let one list mix values of many types, as each is already a string when
// it gets here. A failure is reported at the line of this loop, not of the caller, so the two
// texts have to identify the case.
void expect_all(std::initializer_list<RenderCase> cases) {
  for (const RenderCase& c : cases)
    EXPECT_EQ(c.actual, c.expected);
}

// Numbers get the fewest digits that read back as the same value of their own type: 0.1f is "0.1",
// and a third has 8 digits as float but 16 as double. A result that would look like an integer
// gets ".0", while one with an exponent does not. Negative zero keeps its sign and NaN loses it.
TEST(RenderDebugScalar, BoolAndFloatingPoint) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  expect_all({
      {render_debug(true), "true"},
      {render_debug(false), "false"},
      {render_debug(1.0), "1.0"},
      {render_debug(100.0), "100.0"},
      {render_debug(-0.0), "-0.0"},
      {render_debug(0.1), "0.1"},
      {render_debug(0.1f), "0.1"},
      {render_debug(1.0f / 3), "0.33333334"},
      {render_debug(1.0 / 3), "0.3333333333333333"},
      {render_debug(2.5L), "2.5"},
      {render_debug(1e100), "1e+100"},
      {render_debug(1e-7), "1e-07"},
      {render_debug(123456789.0), "123456789.0"},
      {render_debug(std::numeric_limits<double>::denorm_min()), "5e-324"},
      {render_debug(std::numeric_limits<float>::max()), "3.4028235e+38"},
      {render_debug(inf), "inf"},
      {render_debug(-inf), "-inf"},
      {render_debug(-std::numeric_limits<float>::infinity()), "-inf"},
      {render_debug(std::numeric_limits<double>::quiet_NaN()), "NaN"},
      {render_debug(-std::numeric_limits<double>::quiet_NaN()), "NaN"},
      {render_debug(std::nanf("")), "NaN"},
  });
}

TEST(RenderDebugScalar, CharactersInSingleQuotes) {
  expect_all({
      {render_debug('a'), "'a'"},
      {render_debug('\''), R"('\'')"},
      {render_debug('"'), R"('"')"},
      {render_debug('\\'), R"('\\')"},
      {render_debug('\n'), R"('\n')"},
      {render_debug('\t'), R"('\t')"},
      {render_debug('\r'), R"('\r')"},
      {render_debug('\0'), R"('\0')"},
      {render_debug('\x7f'), R"('\u{7f}')"},
      {render_debug('\x1b'), R"('\u{1b}')"},
      // A char is a UTF-8 code unit: past ASCII it is a byte, not a character.
      {render_debug(static_cast<char>(0xe9)), R"('\xe9')"},
      {render_debug(static_cast<char>(0x80)), R"('\x80')"},
      {render_debug(u8'z'), "'z'"},
      {render_debug(static_cast<char8_t>(0xff)), R"('\xff')"},
      {render_debug(u'\u00e9'), "'\u00e9'"},
      {render_debug(u'\u00a0'), R"('\u{a0}')"},
      {render_debug(u'\u0301'), R"('\u{301}')"},
      {render_debug(static_cast<char16_t>(0xd800)), R"('\u{d800}')"},
      {render_debug(U'\U0001f600'), "'\U0001f600'"},
      {render_debug(static_cast<char32_t>(0x110000)), R"('\u{110000}')"},
      {render_debug(L'w'), "'w'"},
      {render_debug(L'\''), R"('\'')"},
  });
}

// The standard's eight-bit integers are usually aliases of these two types, so both must be read
// as numbers: 65 stays "65" and does not become 'A'. Plain char is a distinct type and keeps its
// quotes.
TEST(RenderDebugScalar, EightBitIntegersAreNumbers) {
  expect_all({
      {render_debug(static_cast<signed char>(65)), "65"},
      {render_debug(static_cast<unsigned char>(200)), "200"},
      {render_debug(std::int8_t{-1}), "-1"},
  });
}

TEST(RenderDebugText, EveryKindOfTextAndCharacterWidth) {
  using namespace std::string_literals;
  // The variable gives the null the type const char*. A bare nullptr has a type of its own and
  // would not test the check made before text is read through a pointer.
  const char* const null_text = nullptr;
  const char* const pointer = "pointed";
  // Passed once as an array and once through a cast as char*, since the two reach render_debug as
  // different types.
  char mutable_text[] = "mutable";
  // The six elements after "ab" are filled with NUL and must not show up as \0. A std::string with
  // a NUL inside is different: its length counts, so the NUL is shown.
  const char with_nul[8] = "ab";
  // Has no NUL at all, so the array's bound is the only thing that stops the reading. Treated as a
  // C string, it would be read past its end.
  const char unterminated[3] = {'x', 'y', 'z'};
  expect_all({
      {render_debug("literal"), R"("literal")"},
      {render_debug(pointer), R"("pointed")"},
      {render_debug(static_cast<char*>(mutable_text)), R"("mutable")"},
      {render_debug(mutable_text), R"("mutable")"},
      {render_debug(null_text), "nullptr"},
      // An array ends at its first NUL, or at its end.
      {render_debug(with_nul), R"("ab")"},
      {render_debug(unterminated), R"("xyz")"},
      {render_debug("a\0b"s), R"("a\0b")"},
      {render_debug(std::string("tab\there")), R"("tab\there")"},
      {render_debug(u8"\u00e9"), "\"\u00e9\""},
      {render_debug(std::u8string(u8"q\"")), R"("q\"")"},
      {render_debug(u"it's \u00e9"), "\"it's \u00e9\""},
      {render_debug(u"\U0001f600"), "\"\U0001f600\""},
      {render_debug(std::u16string_view(u"a\u0301")), R"("a\u{301}")"},
      // A lone surrogate is no character, as invalid UTF-8 is none.
      {render_debug(std::u16string{u'x', static_cast<char16_t>(0xdc00), u'y'}), "\"x\ufffdy\""},
      {render_debug(std::u16string{static_cast<char16_t>(0xd800)}), "\"\ufffd\""},
      {render_debug(U"\t\U0010ffff"), R"("\t\u{10ffff}")"},
      {render_debug(std::u32string{static_cast<char32_t>(0x110000)}), "\"\ufffd\""},
      {render_debug(L"wide\n"), R"("wide\n")"},
      {render_debug(static_cast<const char16_t*>(nullptr)), "nullptr"},
  });
}

TEST(RenderDebugPointer, AddressOrNullptr) {
  int object = 0;
  const int* const null_object = nullptr;
  // A lambda without captures converts to a function pointer. That type has no implicit conversion
  // to const void*, so it needs handling apart from object pointers.
  void (*const function)() = [] {};
  // The made-up addresses are never dereferenced; only their value is written, in lowercase hex
  // without padding. A null of pointer type and nullptr itself give the same word.
  expect_all({
      {render_debug(nullptr), "nullptr"},
      {render_debug(null_object), "nullptr"},
      {render_debug(reinterpret_cast<const void*>(0x1234)), "0x1234"},
      {render_debug(reinterpret_cast<int*>(0xdeadbeef)), "0xdeadbeef"},
  });
  // A real address differs from run to run, so only the prefix can be compared.
  EXPECT_TRUE(render_debug(&object).starts_with("0x")) << render_debug(&object);
  EXPECT_TRUE(render_debug(function).starts_with("0x")) << render_debug(function);
}

TEST(RenderDebugEnum, TypeNameAndUnderlyingValue) {
  // The value 7 belongs to no enumerator but is valid for a scoped enum, whose underlying type is
  // fixed. It is written like the others, so the form does not depend on a list of known names.
  expect_all({
      {render_debug(palette::Color::Blue), "palette::Color(2)"},
      {render_debug(palette::Large), "palette::Size(200)"},
      {render_debug(palette::Offset::Back), "palette::Offset(-1)"},
      {render_debug(palette::A), "palette::Letter(97)"},
      {render_debug(static_cast<palette::Color>(7)), "palette::Color(7)"},
      // A scoped enum's operator<< can only be its own; tr_debug comes before both.
      {render_debug(palette::Named::First), "Named::First"},
      {render_debug(palette::Shade::Dark), "dark"},
  });
}

TEST(RenderDebugComposite, OptionalsTuplesAndRanges) {
  // An array of int is shown as a range, while an array of char is text.
  const int numbers[] = {1, 2, 3};
  const std::vector<int> values = {4, 5};
  // Brackets tell the kinds apart: round for pairs and tuples, square for sequences, curly for
  // sets and maps. Elements are rendered by their own rules, so strings inside are quoted and 1 in
  // an array of double is "1.0". "Some(None)" must differ from "None", as the outer optional holds
  // a value there. The unordered map has a single entry because its order is not specified.
  expect_all({
      {render_debug(std::optional<int>(3)), "Some(3)"},
      {render_debug(std::optional<int>()), "None"},
      {render_debug(std::nullopt), "None"},
      {render_debug(std::optional<std::string>("a")), R"(Some("a"))"},
      {render_debug(std::optional<std::optional<std::int8_t>>(std::optional<std::int8_t>(10))),
       "Some(Some(10))"},
      {render_debug(std::optional<std::optional<int>>(std::optional<int>())), "Some(None)"},
      {render_debug(std::pair(1, "a")), R"((1, "a"))"},
      {render_debug(std::tuple<>()), "()"},
      {render_debug(std::tuple(1, 2.5, 'c', true)), "(1, 2.5, 'c', true)"},
      {render_debug(std::vector<int>{1, 2, 3}), "[1, 2, 3]"},
      {render_debug(std::vector<int>{}), "[]"},
      {render_debug(numbers), "[1, 2, 3]"},
      {render_debug(std::array<double, 2>{0.5, 1}), "[0.5, 1.0]"},
      {render_debug(std::span<const int>(values)), "[4, 5]"},
      {render_debug(std::list<std::string>{"x", "y\n"}), R"(["x", "y\n"])"},
      {render_debug(std::vector<const char*>{"p", nullptr}), R"(["p", nullptr])"},
      {render_debug(std::vector<std::vector<int>>{{1}, {}}), "[[1], []]"},
      {render_debug(std::vector<bool>{true, false}), "[true, false]"},
      {render_debug(std::vector<std::optional<int>>{std::nullopt, 2}), "[None, Some(2)]"},
      {render_debug(std::map<int, std::string>{{1, "a"}, {2, "b"}}), R"({1: "a", 2: "b"})"},
      {render_debug(std::unordered_map<std::string, int>{{"k", 1}}), R"({"k": 1})"},
      {render_debug(std::set<char>{'b', 'a'}), "{'a', 'b'}"},
      {render_debug(std::map<int, int>{}), "{}"},
  });
}

TEST(RenderDebugComposite, LongRangesShowTheFirst32Elements) {
  // Element i has the value i, so the text shows which elements were kept as well as how many.
  auto counting = [](int n) {
    std::vector<int> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
      v[static_cast<std::size_t>(i)] = i;
    return v;
  };
  // Built without the closing bracket, so the same start serves for a complete range and for one
  // that is cut. At 32 elements nothing is left out, 33 leave 1 and 100 leave 68.
  std::string first_32 = "[0";
  for (int i = 1; i < 32; ++i)
    first_32 += ", " + std::to_string(i);
  EXPECT_EQ(render_debug(counting(32)), first_32 + "]");
  EXPECT_EQ(render_debug(counting(33)), first_32 + ", ... (1 more)]");
  EXPECT_EQ(render_debug(counting(100)), first_32 + ", ... (68 more)]");
  // A key with its value counts as one element: 40 entries less the 32 shown leave 8, and the last
  // one shown has the key 31.
  std::map<int, int> big_map;
  for (int i = 0; i < 40; ++i)
    big_map[i] = i;
  EXPECT_TRUE(render_debug(big_map).ends_with(", 31: 31, ... (8 more)}")) << render_debug(big_map);
}

TEST(RenderDebugCustom, TrDebugThenStreamThenTypeName) {
  // The same form is expected for a value alone and inside a vector or an optional, so containers
  // must make the same choice for their elements. Bag and Nested both have begin and end, and
  // neither ends up as a bracketed list.
  expect_all({
      {render_debug(geometry::Point{3, -4}), "Point(3, -4)"},
      {render_debug(std::vector<geometry::Point>{{1, 2}}), "[Point(1, 2)]"},
      {render_debug(std::optional<geometry::Point>(geometry::Point{})), "Some(Point(0, 0))"},
      {render_debug(palette::Bag{{1, 2, 3}}), "Bag of 3"},
      {render_debug(palette::Streamed{}), "<streamed>"},
      {render_debug(palette::Opaque{}), "<value of type palette::Opaque>"},
      {render_debug(std::vector<palette::Opaque>(1)), "[<value of type palette::Opaque>]"},
      // Neither is shown as a range of itself.
      {render_debug(palette::Nested{}), "<value of type palette::Nested>"},
      {render_debug(std::filesystem::path("/tmp/x")), R"("/tmp/x")"},
  });
}

}  // namespace
}  // namespace report::failure
