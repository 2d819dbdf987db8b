// How values show in failed assertions: Catch::StringMaker<T>, which a test file may specialise,
// over the value's operator<< when it has one, then ranges, tuples and enumerations.
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

namespace Catch {

namespace Detail {

// Tested first in StringMaker, so a type's own operator<< decides its text even when the type is
// also a range, tuple-like or an enumeration.
template <class T>
concept Streamable = requires(std::ostream& out, const T& value) {
  out << value;
};

// Asks only for std::begin and std::end on a const value. Whether the elements can be shown is
// settled later, when range_text passes each one to stringify.
template <class T>
concept Range = requires(const T& value) {
  std::begin(value);
  std::end(value);
};

template <class T>
concept TupleLike = requires {
  std::tuple_size<T>::value;
};

std::string quoted(std::string_view text);
std::string float_text(double value, int precision);
std::string char_text(char value);
std::string pointer_text(const void* pointer);

// Declared ahead of its body because range_text and tuple_text call it for their elements, while
// the body needs StringMaker, which calls them in turn.
template <class T>
std::string stringify(const T& value);

template <class R>
std::string range_text(const R& range) {
  // A vector of 1 and 2 gives "{ 1, 2 }"; an empty range gives the two braces with two spaces
  // between them.
  std::string text = "{ ";
  bool first = true;
  for (const auto& element : range) {
    if (!first)
      text += ", ";
    first = false;
    text += stringify(element);
  }
  return text + " }";
}

// The fold over the comma operator runs from left to right, so the elements appear in index order,
// with a separator before each but the one at index 0: a tuple of 1 and true gives "{ 1, true }".
template <class T, std::size_t... I>
std::string tuple_text(const T& tuple, std::index_sequence<I...>) {
  std::string text = "{ ";
  ((text += (I == 0 ? "" : ", ") + stringify(std::get<I>(tuple))), ...);
  return text + " }";
}

}  // namespace Detail

// The order of the branches matters: std::array is both a range and tuple-like and is shown as a
// range, and an unscoped enumeration already streams as a number, so the enum branch serves scoped
// ones. The second parameter leaves room for partial specialisations that depend on a condition.
template <class T, class = void>
struct StringMaker {
  static std::string convert(const T& value) {
    if constexpr (Detail::Streamable<T>) {
      std::ostringstream out;
      out << value;
      return out.str();
    } else if constexpr (Detail::Range<T>) {
      return Detail::range_text(value);
    } else if constexpr (Detail::TupleLike<T>) {
      return Detail::tuple_text(value, std::make_index_sequence<std::tuple_size<T>::value>());
    } else if constexpr (std::is_enum_v<T>) {
      return std::to_string(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_base_of_v<std::exception, T>) {
      return value.what();
    } else {
      return "{?}";
    }
  }
};

// Without this the primary template would stream the string bare, with no quotes to show where it
// starts and ends.
template <>
struct StringMaker<std::string> {
  static std::string convert(const std::string& value) { return Detail::quoted(value); }
};
template <>
struct StringMaker<std::string_view> {
  static std::string convert(std::string_view value) { return Detail::quoted(value); }
};
template <>
struct StringMaker<const char*> {
  static std::string convert(const char* value) {
    return value == nullptr ? "{null string}" : Detail::quoted(value);
  }
};
template <>
struct StringMaker<char*> {
  static std::string convert(char* value) {
    return value == nullptr ? "{null string}" : Detail::quoted(value);
  }
};
// Reads up to the first NUL and not to N, so a char[8] holding "ab" shows as "ab". The array has
// to contain a NUL.
template <std::size_t N>
struct StringMaker<char[N]> {
  static std::string convert(const char* value) {
    return Detail::quoted(std::string_view(value, std::char_traits<char>::length(value)));
  }
};
template <>
struct StringMaker<bool> {
  static std::string convert(bool value) { return value ? "true" : "false"; }
};
template <>
struct StringMaker<char> {
  static std::string convert(char value) { return Detail::char_text(value); }
};
template <>
struct StringMaker<signed char> {
  static std::string convert(signed char value) {
    return Detail::char_text(static_cast<char>(value));
  }
};
template <>
struct StringMaker<unsigned char> {
  static std::string convert(unsigned char value) {
    return Detail::char_text(static_cast<char>(value));
  }
};
template <>
struct StringMaker<std::nullptr_t> {
  static std::string convert(std::nullptr_t) { return "nullptr"; }
};
template <>
struct StringMaker<float> {
  static std::string convert(float value) {
    return Detail::float_text(static_cast<double>(value), 5) + "f";
  }
};
template <>
struct StringMaker<double> {
  static std::string convert(double value) { return Detail::float_text(value, 10); }
};
// Narrowed to double first, so digits beyond a double's precision do not show.
template <>
struct StringMaker<long double> {
  static std::string convert(long double value) {
    return Detail::float_text(static_cast<double>(value), 10);
  }
};
template <class T>
struct StringMaker<T*> {
  static std::string convert(const T* pointer) {
    if constexpr (std::is_same_v<std::remove_cv_t<T>, char>)
      return pointer == nullptr ? "{null string}" : Detail::quoted(pointer);
    else
      return pointer == nullptr ? "nullptr" : Detail::pointer_text(pointer);
  }
};
// The held value goes through stringify again, so an optional string keeps its quotes.
template <class T>
struct StringMaker<std::optional<T>> {
  static std::string convert(const std::optional<T>& value) {
    return value ? Detail::stringify(*value) : "{ }";
  }
};
template <class A, class B>
struct StringMaker<std::pair<A, B>> {
  static std::string convert(const std::pair<A, B>& value) {
    return "{ " + Detail::stringify(value.first) + ", " + Detail::stringify(value.second) + " }";
  }
};

namespace Detail {

template <class T>
std::string stringify(const T& value) {
  using Plain = std::remove_cv_t<std::remove_reference_t<T>>;
  // An array such as int[3] decays to a pointer when streamed, so the primary template would print
  // its address. Char arrays do go to StringMaker, which shows them as strings.
  if constexpr (std::is_array_v<Plain> && !std::is_same_v<std::remove_extent_t<Plain>, char>)
    return range_text(value);
  else
    return StringMaker<Plain>::convert(value);
}

}  // namespace Detail

}  // namespace Catch
