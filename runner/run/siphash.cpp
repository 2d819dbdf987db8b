/*
 * Mixes input into a four-word state one byte at a time: bytes gather in a 64-bit tail, each full
 * tail is absorbed, and finishing works on a copy of the state. Strings and integers are both fed
 * as single bytes, so the hash depends on the byte sequence and not on how calls split it.
 */
#include "runner/run/siphash.h"

#include <bit>

namespace runner::run {

template <int C, int D>
SipHasher<C, D>::SipHasher(std::uint64_t key0, std::uint64_t key1)
    : state_{key0 ^ 0x736f6d6570736575, key1 ^ 0x646f72616e646f6d, key0 ^ 0x6c7967656e657261,
             key1 ^ 0x7465646279746573} {}

template <int C, int D>
void SipHasher<C, D>::rounds(State& s, int count) {
  for (int i = 0; i < count; ++i) {
    s.v0 += s.v1;
    s.v1 = std::rotl(s.v1, 13);
    s.v1 ^= s.v0;
    s.v0 = std::rotl(s.v0, 32);
    s.v2 += s.v3;
    s.v3 = std::rotl(s.v3, 16);
    s.v3 ^= s.v2;
    s.v0 += s.v3;
    s.v3 = std::rotl(s.v3, 21);
    s.v3 ^= s.v0;
    s.v2 += s.v1;
    s.v1 = std::rotl(s.v1, 17);
    s.v1 ^= s.v2;
    s.v2 = std::rotl(s.v2, 32);
  }
}

template <int C, int D>
void SipHasher<C, D>::absorb(std::uint64_t word) {
  state_.v3 ^= word;
  rounds(state_, C);
  state_.v0 ^= word;
}

template <int C, int D>
void SipHasher<C, D>::write_byte(std::uint8_t byte) {
  const unsigned filled = length_ % 8;
  // Works by OR, so the tail must be zero above the filled bytes. With ten bytes written, filled
  // is 2 and the byte lands in bits 16 to 23.
  tail_ |= std::uint64_t{byte} << (8 * filled);
  ++length_;
  if (filled == 7) {
    absorb(tail_);
    tail_ = 0;
  }
}

template <int C, int D>
void SipHasher<C, D>::write(std::string_view bytes) {
  for (const char c : bytes) {
    write_byte(static_cast<std::uint8_t>(c));
  }
}

template <int C, int D>
void SipHasher<C, D>::write_le64(std::uint64_t value) {
  for (int i = 0; i < 8; ++i) {
    write_byte(static_cast<std::uint8_t>(value >> (8 * i)));
  }
}

template <int C, int D>
std::uint64_t SipHasher<C, D>::finish() const {
  State s = state_;
  // At most seven bytes are pending, so the top byte is free for the length modulo 256.
  const std::uint64_t last = (length_ << 56) | tail_;
  s.v3 ^= last;
  rounds(s, C);
  s.v0 ^= last;
  s.v2 ^= 0xff;
  rounds(s, D);
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

template class SipHasher<1, 3>;
template class SipHasher<2, 4>;

}  // namespace runner::run
