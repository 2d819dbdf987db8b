// The wildcard patterns of the frameworks' name filters: `*` stands for any run of characters,
// `?` for any one, every other character for itself.
#pragma once

#include <cstddef>
#include <string_view>

namespace compat::common {

// Whether the whole text matches the pattern. Linear backtracking to the last `*`, so that a
// long name against a pattern of many stars takes no exponential time.
inline bool wildcard_match(std::string_view pattern, std::string_view text) {
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t star = std::string_view::npos;
  std::size_t resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

}  // namespace compat::common
