#include "report/failure/render_debug.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace report::failure {
namespace {

using namespace std::string_view_literals;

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

struct IntegerCase {
  std::string actual;
  std::string_view expected;
};

constexpr Uint128 kUint128Max = ~Uint128{0};
constexpr Int128 kInt128Max = static_cast<Int128>(kUint128Max >> 1);

template <typename T>
IntegerCase min_of(std::string_view expected) {
  return {render_debug(std::numeric_limits<T>::min()), expected};
}
template <typename T>
IntegerCase max_of(std::string_view expected) {
  return {render_debug(std::numeric_limits<T>::max()), expected};
}

TEST(RenderDebugInteger, WritesDecimalForEveryWidth) {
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

}  // namespace
}  // namespace report::failure
