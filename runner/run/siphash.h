// SipHash with a configurable number of rounds, fed incrementally. The shuffle uses
// SipHash-1-3 with an all-zero key, so that a seed gives the same order on every build.
#pragma once

#include <cstdint>
#include <string_view>

namespace runner::run {

template <int CompressionRounds, int FinalizationRounds>
class SipHasher {
 public:
  // The key as two little-endian 64-bit halves.
  explicit SipHasher(std::uint64_t key0 = 0, std::uint64_t key1 = 0);

  void write(std::string_view bytes);
  void write_byte(std::uint8_t byte);
  void write_le64(std::uint64_t value);

  // The hash of everything written so far; the hasher may take more input afterwards.
  std::uint64_t finish() const;

 private:
  struct State {
    std::uint64_t v0, v1, v2, v3;
  };
  static void rounds(State& s, int count);
  void absorb(std::uint64_t word);

  State state_;
  std::uint64_t tail_ = 0;    // pending bytes, little-endian, fewer than eight
  std::uint64_t length_ = 0;  // total bytes written
};

using SipHasher13 = SipHasher<1, 3>;
// The variant with published test vectors; it shares all code with SipHasher13.
using SipHasher24 = SipHasher<2, 4>;

extern template class SipHasher<1, 3>;
extern template class SipHasher<2, 4>;

}  // namespace runner::run
