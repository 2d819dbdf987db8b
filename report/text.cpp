#include "report/text.h"

namespace report {

namespace {

// Length of the valid UTF-8 sequence at the start of s, or 0 with `bad` set to the length of
// the maximal invalid prefix that one replacement character stands for.
std::size_t valid_sequence(std::string_view s, std::size_t& bad) {
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c = b(0);
  bad = 1;
  if (c < 0x80)
    return 1;
  std::size_t len;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0)
      lo = 0xA0;
    if (c == 0xED)
      hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0)
      lo = 0x90;
    if (c == 0xF4)
      hi = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t i = 1; i < len; ++i) {
    if (i >= s.size())
      return 0;
    unsigned char lower = i == 1 ? lo : 0x80, upper = i == 1 ? hi : 0xBF;
    if (b(i) < lower || b(i) > upper)
      return 0;
    bad = i + 1;
  }
  return len;
}

}  // namespace

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t run = i;
    std::size_t bad = 0;
    std::size_t n = 0;
    while (run < bytes.size() && (n = valid_sequence(bytes.substr(run), bad)) != 0)
      run += n;
    out.append(bytes.substr(i, run - i));
    if (run < bytes.size()) {
      out.append("\xEF\xBF\xBD");
      run += bad;
    }
    i = run;
  }
  return out;
}

bool is_valid_utf8(std::string_view bytes) {
  std::size_t bad = 0;
  for (std::size_t i = 0, n = 0; i < bytes.size(); i += n) {
    n = valid_sequence(bytes.substr(i), bad);
    if (n == 0)
      return false;
  }
  return true;
}

}  // namespace report
