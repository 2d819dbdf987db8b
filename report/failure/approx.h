// A floating-point value that compares equal to the numbers close to it, for comparisons written
// as expressions:
//
//   TR_CHECK(mean(samples) == runner::approx(2.5));
//   TR_CHECK(ratio != runner::approx(1.0).epsilon(1e-9).margin(1e-12));
//
// x == approx(v) holds when |x - v| <= margin or |x - v| <= epsilon * max(|x|, |v|). The
// default epsilon is 100 times that of float (about 1.2e-5), the default margin 0; so near 0
// only a margin lets anything but 0 itself be equal. A NaN equals nothing.
#pragma once

#include <limits>
#include <string>
#include <type_traits>

namespace report::failure {

class Approx {
 public:
  explicit Approx(double value) : value_(value) {}

  // The tolerance relative to the larger magnitude.
  Approx epsilon(double relative) const;
  // The absolute tolerance.
  Approx margin(double absolute) const;

  bool equals(double other) const;

  template <class T>
  requires std::is_arithmetic_v<T>
  friend bool operator==(const T& other, const Approx& approx) {
    return approx.equals(static_cast<double>(other));
  }

  // approx(2.5), with .epsilon(...) and .margin(...) as they were given.
  friend std::string tr_debug(const Approx& approx);

 private:
  double value_;
  double epsilon_ = 100 * static_cast<double>(std::numeric_limits<float>::epsilon());
  double margin_ = 0;
  bool epsilon_given_ = false;
  bool margin_given_ = false;
};

std::string tr_debug(const Approx& approx);

inline Approx approx(double value) {
  return Approx(value);
}

}  // namespace report::failure

namespace runner {
using ::report::failure::approx;
using ::report::failure::Approx;
}  // namespace runner
