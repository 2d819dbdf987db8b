// Catch::Approx: a floating point value that compares equal to values near it, within a margin
// or within a relative epsilon of the larger scale.
#pragma once

#include <string>
#include <type_traits>

#include "catch2/internal/catch_stringify.hpp"

namespace Catch {

namespace Detail {

// Holds a target value with its tolerances. The setters return the object itself, so they chain,
// and the comparisons convert the other operand to double and leave the question of nearness to
// equals. The constraint on conversion to double lets integers, floats and class types with an
// explicit conversion stand on the other side.
class Approx {
 public:
  explicit Approx(double value);
  template <class T>
  requires std::is_constructible_v<double, T>
  explicit Approx(const T& value) : Approx(static_cast<double>(value)) {}

  static Approx custom();

  Approx operator-() const;
  // Makes a new Approx for another value with the tolerances of this one, so a configured object
  // serves as a factory: after auto about = Approx(0).margin(0.5), about(3) has the target 3 and
  // the margin 0.5.
  template <class T>
  requires std::is_constructible_v<double, T> Approx operator()(const T& value) const {
    Approx approx(static_cast<double>(value));
    approx.epsilon_ = epsilon_;
    approx.margin_ = margin_;
    approx.scale_ = scale_;
    return approx;
  }

  // The relative tolerance, between 0 and 1; a std::domain_error otherwise.
  template <class T>
  requires std::is_constructible_v<double, T> Approx& epsilon(const T& value) {
    set_epsilon(static_cast<double>(value));
    return *this;
  }
  // The absolute tolerance, not negative; a std::domain_error otherwise.
  template <class T>
  requires std::is_constructible_v<double, T> Approx& margin(const T& value) {
    set_margin(static_cast<double>(value));
    return *this;
  }
  template <class T>
  requires std::is_constructible_v<double, T> Approx& scale(const T& value) {
    scale_ = static_cast<double>(value);
    return *this;
  }

  template <class T>
  requires std::is_constructible_v<double, T>
  friend bool operator==(const T& lhs, const Approx& rhs) {
    return rhs.equals(static_cast<double>(lhs));
  }
  template <class T>
  requires std::is_constructible_v<double, T>
  friend bool operator==(const Approx& lhs, const T& rhs) {
    return lhs.equals(static_cast<double>(rhs));
  }
  template <class T>
  requires std::is_constructible_v<double, T>
  friend bool operator!=(const T& lhs, const Approx& rhs) {
    return !rhs.equals(static_cast<double>(lhs));
  }
  template <class T>
  requires std::is_constructible_v<double, T>
  friend bool operator!=(const Approx& lhs, const T& rhs) {
    return !lhs.equals(static_cast<double>(rhs));
  }
  // Less than or nearly equal: 1.05 <= Approx(1.0).margin(0.1) holds through equals although 1.05
  // is the greater number. The other ordering operators widen their bound in the same way.
  template <class T>
  requires std::is_constructible_v<double, T>
  friend bool operator<=(const T& lhs, const Approx& rhs) {
    return static_cast<double>(lhs) < rhs.value_ || rhs.equals(static_cast<double>(lhs));
  }
  template <class T>
  requires std::is_constructible_v<double, T>
  friend bool operator<=(const Approx& lhs, const T& rhs) {
    return lhs.value_ < static_cast<double>(rhs) || lhs.equals(static_cast<double>(rhs));
  }
  template <class T>
  requires std::is_constructible_v<double, T>
  friend bool operator>=(const T& lhs, const Approx& rhs) {
    return static_cast<double>(lhs) > rhs.value_ || rhs.equals(static_cast<double>(lhs));
  }
  template <class T>
  requires std::is_constructible_v<double, T>
  friend bool operator>=(const Approx& lhs, const T& rhs) {
    return lhs.value_ > static_cast<double>(rhs) || lhs.equals(static_cast<double>(rhs));
  }

  std::string toString() const;

 private:
  bool equals(double other) const;
  void set_epsilon(double value);
  void set_margin(double value);

  // Has no default here, so a constructor that does not delegate to Approx(double) must set it.
  double epsilon_;
  double margin_ = 0.0;
  double scale_ = 0.0;
  double value_;
};

}  // namespace Detail

using Detail::Approx;

namespace literals {
// The literal 1.5_a picks this overload and 2_a the integer one, because the language passes
// floating point and integer literals to separate operators.
Detail::Approx operator""_a(long double value);
Detail::Approx operator""_a(unsigned long long value);
}  // namespace literals

// Lets stringify show an Approx operand through toString in the expansion of a failed assertion.
template <>
struct StringMaker<Detail::Approx> {
  static std::string convert(const Detail::Approx& value) { return value.toString(); }
};

}  // namespace Catch
