// UTF-8: the one decoder of the system, and what is built on it.
#pragma once

#include <algorithm>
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

// The length of the longest prefix of `bytes` that is valid UTF-8. Runs of ASCII are passed
// over sixteen bytes at a time, so valid text is checked at memory speed.
std::size_t valid_utf8_prefix(std::string_view bytes);

// Whether `step`, decoded from the start of `bytes`, is invalid only because `bytes` ends before
// the character does: the bytes it saw are a valid start of a longer character.
bool is_cut_short(std::string_view bytes, const Utf8Step& step);

// The lossy decoding of bytes that arrive in pieces: together, the pieces it hands to the sink
// are the lossy decoding of all the bytes at once, also where a character is split between two
// pieces. Valid runs are handed on as they stand, without a copy.
class Utf8LossyPieces {
 public:
  template <class Sink>
  void feed(std::string_view bytes, Sink&& sink) {
    if (held_size_ != 0) {
      // The held start of a character, completed from the new bytes as far as they reach.
      char joined[sizeof held_ * 2];
      const std::size_t more = std::min(bytes.size(), sizeof held_);
      for (std::size_t i = 0; i < held_size_; ++i)
        joined[i] = held_[i];
      for (std::size_t i = 0; i < more; ++i)
        joined[held_size_ + i] = bytes[i];
      const std::string_view view(joined, held_size_ + more);
      const Utf8Step step = decode_utf8(view);
      if (is_cut_short(view, step)) {
        hold(view);
        return;
      }
      sink(step.valid ? view.substr(0, step.length) : replacement_character);
      // The held bytes are a valid start, so the character or invalid sequence covers them all.
      bytes.remove_prefix(step.length - held_size_);
      held_size_ = 0;
    }
    while (!bytes.empty()) {
      const std::size_t valid = valid_utf8_prefix(bytes);
      if (valid != 0) {
        sink(bytes.substr(0, valid));
        bytes.remove_prefix(valid);
        if (bytes.empty())
          return;
      }
      const Utf8Step step = decode_utf8(bytes);
      if (is_cut_short(bytes, step)) {
        hold(bytes);
        return;
      }
      sink(replacement_character);
      bytes.remove_prefix(step.length);
    }
  }

  // The end of the bytes: a character left incomplete is one invalid sequence.
  template <class Sink>
  void finish(Sink&& sink) {
    if (held_size_ != 0)
      sink(replacement_character);
    held_size_ = 0;
  }

 private:
  // A start cut short is shorter than the longest character, so it always fits.
  void hold(std::string_view bytes) {
    held_size_ = std::min(bytes.size(), sizeof held_);
    for (std::size_t i = 0; i < held_size_; ++i)
      held_[i] = bytes[i];
  }

  char held_[4] = {};
  std::size_t held_size_ = 0;
};

// The lossy decoding of `bytes`, handed to `sink` in pieces without building it: each run of
// valid UTF-8 as it stands, and U+FFFD for each maximal invalid subsequence.
template <class Sink>
void for_each_lossy_piece(std::string_view bytes, Sink&& sink) {
  Utf8LossyPieces pieces;
  pieces.feed(bytes, sink);
  pieces.finish(sink);
}

// Decodes bytes as UTF-8, replacing every maximal invalid subsequence by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

bool is_valid_utf8(std::string_view bytes);

}  // namespace report::text
