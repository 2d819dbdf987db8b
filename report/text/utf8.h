// UTF-8: the one decoder of the system, and what is built on it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace report::text {

// What stands at the start of a byte string: a valid character with its code point, or an
// invalid sequence. `length` is never 0: the bytes the character takes, or the length of the
// maximal invalid subsequence that one replacement character stands for.
struct Utf8Step {
  bool valid = false;
  char32_t code_point = 0;  // when valid
  std::size_t length = 1;
};

// Decodes the first character of `bytes`, which must not be empty. Overlong forms, surrogates
// and code points beyond U+10FFFF are invalid.
Utf8Step decode_utf8(std::string_view bytes);

// The replacement character U+FFFD in UTF-8.
inline constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

// The lossy decoding of `bytes`, handed to `sink` in pieces without building it: each run of
// valid UTF-8 as it stands, and U+FFFD for each maximal invalid subsequence.
template <class Sink>
void for_each_lossy_piece(std::string_view bytes, Sink&& sink) {
  std::size_t valid_from = 0;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const Utf8Step step = decode_utf8(bytes.substr(i));
    if (!step.valid) {
      if (i > valid_from)
        sink(bytes.substr(valid_from, i - valid_from));
      sink(replacement_character);
      valid_from = i + step.length;
    }
    i += step.length;
  }
  if (bytes.size() > valid_from)
    sink(bytes.substr(valid_from));
}

// Decodes bytes as UTF-8, replacing every maximal invalid subsequence by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

bool is_valid_utf8(std::string_view bytes);

}  // namespace report::text
