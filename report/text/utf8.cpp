/*
 * Decodes and checks UTF-8. decode_utf8 judges one character, valid_utf8_prefix applies it
 * wherever a fast ASCII scan stops, and the lossy conversion and the validity test build on these
 * two.
 */
#include "report/text/utf8.h"

#include <cstdint>
#include <cstring>

namespace report::text {

Utf8Step decode_utf8(std::string_view bytes) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80)
    return {true, lead, 1};
  std::size_t length = 0;
  // The second byte's range excludes overlong forms, surrogates and values beyond U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0)
      low = 0xA0;
    if (lead == 0xED)
      high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0)
      low = 0x90;
    if (lead == 0xF4)
      high = 0x8F;
  } else {
    return {};
  }
  // The shift leaves the payload bits of the lead: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
  char32_t code_point = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    // i is the count of bytes accepted so far, so E2 82 41 gives length 2 and the 41 is decoded
    // afresh.
    if (i >= bytes.size() || byte(i) < (i == 1 ? low : 0x80) || byte(i) > (i == 1 ? high : 0xBF))
      return {false, 0, i};
    code_point = (code_point << 6) | (byte(i) & 0x3F);
  }
  return {true, code_point, length};
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for_each_lossy_piece(bytes, [&](std::string_view piece) { out.append(piece); });
  return out;
}

std::size_t valid_utf8_prefix(std::string_view bytes) {
  constexpr std::uint64_t high_bits = 0x8080808080808080;
  const char* data = bytes.data();
  const std::size_t size = bytes.size();
  std::size_t i = 0;
  while (i < size) {
    // Testing size - i keeps both eight-byte loads inside the text; memcpy makes them valid at any
    // alignment.
    while (size - i >= 16) {
      std::uint64_t first = 0;
      std::uint64_t second = 0;
      std::memcpy(&first, data + i, 8);
      std::memcpy(&second, data + i + 8, 8);
      if (((first | second) & high_bits) != 0)
        break;
      i += 16;
    }
    if (i == size)
      break;
    // Steps over single ASCII bytes near the end or before a non-ASCII byte, then lets the block
    // scan try again.
    if (static_cast<unsigned char>(data[i]) < 0x80) {
      ++i;
      continue;
    }
    const Utf8Step step = decode_utf8(bytes.substr(i));
    if (!step.valid)
      return i;
    i += step.length;
  }
  return size;
}

bool is_cut_short(std::string_view bytes, const Utf8Step& step) {
  // E2 82 alone passes: both bytes were accepted and three are expected. A lone FF does not, as
  // its expected length is 1.
  if (step.valid || step.length != bytes.size())
    return false;
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const std::size_t expected = lead >= 0xF0 && lead <= 0xF4   ? 4
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                                                              : 1;
  return expected > bytes.size();
}

bool is_valid_utf8(std::string_view bytes) {
  return valid_utf8_prefix(bytes) == bytes.size();
}

}  // namespace report::text
