// The one UTF-8 decoder and the lossy decoding and validity check built on it.
#include "report/text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace report::text {
namespace {

struct StepCase {
  std::string bytes;
  bool valid;
  char32_t code_point;
  std::size_t length;
};

TEST(Utf8, DecodesTheFirstCharacterOrItsMaximalInvalidSubsequence) {
  const StepCase cases[] = {
      {"a", true, U'a', 1},
      {std::string("\0z", 2), true, 0, 1},
      {"\xC3\xA9", true, 0xE9, 2},
      {"\xE2\x82\xAC!", true, 0x20AC, 3},
      {"\xF0\x9F\x98\x80", true, 0x1F600, 4},
      {"\xF4\x8F\xBF\xBF", true, 0x10FFFF, 4},
      {"\xED\x9F\xBF", true, 0xD7FF, 3},
      // A lone continuation byte, bytes that never start a character, overlong forms.
      {"\x80", false, 0, 1},
      {"\xFF", false, 0, 1},
      {"\xC0\xAF", false, 0, 1},
      {"\xC1\xBF", false, 0, 1},
      {"\xE0\x9F\xBF", false, 0, 1},
      {"\xF0\x8F\xBF\xBF", false, 0, 1},
      // Surrogates and values beyond U+10FFFF are refused at their second byte.
      {"\xED\xA0\x80", false, 0, 1},
      {"\xF4\x90\x80\x80", false, 0, 1},
      // A valid start cut short counts as one invalid sequence, as far as it went.
      {"\xE2\x82", false, 0, 2},
      {"\xF0\x9F\x98", false, 0, 3},
      {"\xE2\x82z", false, 0, 2},
      {"\xF0\x9Fz", false, 0, 2},
  };
  for (const StepCase& c : cases) {
    const Utf8Step step = decode_utf8(c.bytes);
    EXPECT_EQ(step.valid, c.valid) << c.bytes;
    EXPECT_EQ(step.length, c.length) << c.bytes;
    if (c.valid) {
      EXPECT_EQ(step.code_point, c.code_point) << c.bytes;
    }
  }
}

TEST(Utf8, LossyDecodingReplacesEachMaximalInvalidSubsequence) {
  const std::string replacement = "\xEF\xBF\xBD";
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"plain \xC3\xA9t\xC3\xA9", "plain \xC3\xA9t\xC3\xA9"},
      {"a\x80"
       "b",
       "a" + replacement + "b"},
      {"\xE2\x82", replacement},
      {"\xE2\x82\xE2\x82\xAC", replacement + "\xE2\x82\xAC"},
      {"\xF0\x80\x80", replacement + replacement + replacement},
      {"\xC0\xAF", replacement + replacement},
      {"\xED\xA0\x80z", replacement + replacement + replacement + "z"},
  };
  for (const auto& [bytes, decoded] : cases) {
    EXPECT_EQ(utf8_lossy(bytes), decoded) << bytes;
    EXPECT_EQ(is_valid_utf8(bytes), bytes == decoded) << bytes;
  }
}

// The fast check passes over ASCII in steps of sixteen bytes: it must stop at the first invalid
// byte wherever that falls in a step, and pass valid characters of every length.
TEST(Utf8, TheValidPrefixEndsAtTheFirstInvalidSequence) {
  const std::string ascii(40, 'a');
  EXPECT_EQ(valid_utf8_prefix(""), 0u);
  EXPECT_EQ(valid_utf8_prefix(ascii), ascii.size());
  for (std::size_t at = 0; at <= ascii.size(); ++at) {
    for (std::string_view valid : {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}) {
      const std::string text = ascii.substr(0, at) + std::string(valid) + ascii.substr(at);
      EXPECT_EQ(valid_utf8_prefix(text), text.size()) << at;
      for (std::string_view invalid : {"\x80", "\xFF", "\xE2\x82", "\xED\xA0\x80"}) {
        const std::string bytes = text.substr(0, at) + std::string(invalid) + text.substr(at);
        EXPECT_EQ(valid_utf8_prefix(bytes), at) << at << " " << bytes;
        EXPECT_FALSE(is_valid_utf8(bytes)) << at;
      }
    }
  }
}

// Split anywhere, inside a character or an invalid sequence too, the pieces decode to exactly
// what the bytes decode to at once.
TEST(Utf8, BytesInPiecesDecodeAsTheyDoInOne) {
  const std::string samples[] = {
      "plain \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF",
      "a\x80"
      "b\xE2\x82\xE2\x82\xAC\xF0\x80\x80\xC0\xAF\xED\xA0\x80z\xF0\x9F\x98",
      "\xE2\x82",
      "\xF0\x9F\x98\x80\xF0\x9F\x80\x80\xBF",
      "\xE2\x82\xAC\xE2",
  };
  for (const std::string& sample : samples) {
    const std::string whole = utf8_lossy(sample);
    for (std::size_t i = 0; i <= sample.size(); ++i) {
      for (std::size_t j = i; j <= sample.size(); ++j) {
        std::string decoded;
        auto sink = [&](std::string_view piece) { decoded += piece; };
        Utf8LossyPieces pieces;
        pieces.feed(std::string_view(sample).substr(0, i), sink);
        pieces.feed(std::string_view(sample).substr(i, j - i), sink);
        pieces.feed(std::string_view(sample).substr(j), sink);
        pieces.finish(sink);
        EXPECT_EQ(decoded, whole) << sample << " split at " << i << " and " << j;
      }
    }
  }
}

}  // namespace
}  // namespace report::text
