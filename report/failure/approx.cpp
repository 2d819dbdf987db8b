/*
 * Compares doubles within an absolute or a relative tolerance and renders the expected value, with
 * setters that return changed copies so that calls chain.
 */
#include "report/failure/approx.h"

#include <algorithm>
#include <cmath>

#include "report/failure/render_debug.h"

namespace report::failure {

Approx Approx::epsilon(double relative) const {
  Approx changed = *this;
  changed.epsilon_ = relative;
  changed.epsilon_given_ = true;
  return changed;
}

Approx Approx::margin(double absolute) const {
  Approx changed = *this;
  changed.margin_ = absolute;
  changed.margin_given_ = true;
  return changed;
}

bool Approx::equals(double other) const {
  // Equal infinities need this test: their difference is NaN, which fails both comparisons below.
  if (other == value_)
    return true;
  const double difference = std::fabs(other - value_);
  // With value 100 and epsilon 0.01, 101 passes: 1 <= 0.01 * 101.
  return difference <= margin_ ||
         difference <= epsilon_ * std::max(std::fabs(other), std::fabs(value_));
}

std::string tr_debug(const Approx& approx) {
  std::string text = "approx(" + render_debug(approx.value_) + ")";
  if (approx.epsilon_given_)
    text += ".epsilon(" + render_debug(approx.epsilon_) + ")";
  if (approx.margin_given_)
    text += ".margin(" + render_debug(approx.margin_) + ")";
  return text;
}

}  // namespace report::failure
