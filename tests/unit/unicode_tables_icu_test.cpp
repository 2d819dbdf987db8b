// Checks the generated tables against ICU for every code point, so that a stale or hand-edited
// table cannot go unnoticed.
#include "report/text/unicode_tables.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace report::text {
namespace {

// The last valid code point, so loops up to it must include it.
constexpr char32_t kMaxCodePoint = 0x10FFFF;

bool icu_printable(char32_t c) {
  if (c < 0x20)
    return false;
  // Settles ASCII before the category switch, which would otherwise reject the plain space as a
  // space separator. 0x7F goes on to the switch and is refused as a control character.
  if (c < 0x7F)
    return true;
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
      return false;
    default:
      return true;
  }
}

bool icu_grapheme_extend(char32_t c) {
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_GRAPHEME_EXTEND) != 0;
}

// Lists the first few disagreements rather than failing once per code point.
template <typename Table, typename Reference>
std::vector<std::string> mismatches(Table table, Reference reference) {
  std::vector<std::string> found;
  // Stops after ten disagreements, or after the last code point.
  for (char32_t c = 0; c <= kMaxCodePoint && found.size() < 10; ++c) {
    if (table(c) != reference(c)) {
      // The longest text, "U+10FFFF table=1 icu=1", takes 22 characters and the terminator.
      char text[32];
      std::snprintf(text, sizeof text, "U+%04X table=%d icu=%d", static_cast<unsigned>(c), table(c),
                    reference(c));
      found.emplace_back(text);
    }
  }
  return found;
}

class UnicodeTablesIcu : public ::testing::Test {
 protected:
  void SetUp() override {
    UVersionInfo version;
    u_getUnicodeVersion(version);
    // Another Unicode version may assign or reclassify characters, which would show as false
    // mismatches, so the test is skipped before its body runs.
    if (version[0] != 15 || version[1] != 0) {
      GTEST_SKIP() << "ICU implements Unicode " << int{version[0]} << "." << int{version[1]}
                   << ", the tables follow 15.0";
    }
  }
};

TEST_F(UnicodeTablesIcu, PrintableMatchesForEveryCodePoint) {
  // Comparing with an empty list makes a failure print the differing code points.
  EXPECT_EQ(mismatches(is_printable, icu_printable), std::vector<std::string>{});
}

TEST_F(UnicodeTablesIcu, GraphemeExtendMatchesForEveryCodePoint) {
  EXPECT_EQ(mismatches(is_grapheme_extend, icu_grapheme_extend), std::vector<std::string>{});
}

// Needs no ICU data and so does without the fixture, running whatever version ICU implements.
TEST(UnicodeTables, NothingBeyondTheCodeSpace) {
  // 0x110000 is the first value past the range, 0xFFFFFFFF the largest a char32_t holds here.
  for (char32_t c : {char32_t{kMaxCodePoint + 1}, char32_t{0xFFFFFFFF}}) {
    EXPECT_FALSE(is_printable(c));
    EXPECT_FALSE(is_grapheme_extend(c));
  }
}

}  // namespace
}  // namespace report::text
