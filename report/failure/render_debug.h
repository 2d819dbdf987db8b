// The debug text of the values assertions show:
//
//   texts                 "quillmoss" in double quotes with escapes; a null C string: nullptr
//   integers              24, -1, of every width including 128 bits
//   bool                  true, false
//   characters            'a', '\n', '\'', '"', '\u{301}'; a char that is no ASCII byte: '\xe9'
//   floating point        1.0, 0.1, 1e+100, -0.0, inf, -inf, NaN
//   nullptr, pointers     nullptr, 0x7ffd5e8c1a2c
//   enums                 my::Color(2)
//   std::optional         Some(3), None
//   std::pair, std::tuple (1, "a")
//   maps, sets            {1: "a", 2: "b"}, {1, 2}
//   other ranges          [1, 2, 3]; past 32 elements: [0, 1, ..., 31, ... (68 more)]
//   anything else         tr_debug(value), else operator<<, else <value of type my::Thing>
//
// A type chooses its own text with a free function `std::string tr_debug(const T&)` declared
// next to the type, where argument-dependent lookup finds it. It takes precedence over every
// form above; it may build on render_debug for the type's members. A scoped enum or a class
// without one is shown through its operator<< when it has one.
//
// For a type one does not own, whose namespace is not one's own to add tr_debug to, a test
// program specialises runner::Printer instead, before the tests that show the type:
//
//   template <>
//   struct runner::Printer<vendor::Point> {
//     static std::string print(const vendor::Point& p) { return "(" + ... + ")"; }
//   };
//
// A Printer takes precedence over tr_debug, operator<< and every form above, also for the
// elements of ranges, optionals and tuples.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace runner {

// How assertions show a value of type T, for types that cannot be given a tr_debug: a
// specialisation holds `static std::string print(const T&)`. This primary template holds none.
template <class T>
struct Printer {};

}  // namespace runner

namespace report::failure {

template <class T>
std::string render_debug(const T& value);

std::string render_debug(std::string_view text);
std::string render_debug(std::wstring_view text);
std::string render_debug(std::u8string_view text);
std::string render_debug(std::u16string_view text);
std::string render_debug(std::u32string_view text);

// 128-bit integers, which the standard integer concepts leave out in strict ISO mode.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 Uint128;

std::string render_debug(Int128 value);
std::string render_debug(Uint128 value);
std::string render_debug_signed(long long value);
std::string render_debug_unsigned(unsigned long long value);

// The demangled name of a type: "my::Thing", "std::out_of_range".
std::string type_name(const std::type_info& type);

// ---- Implementation ----

namespace detail {

template <class T>
concept character = std::same_as<T, char> || std::same_as<T, wchar_t> || std::same_as<T, char8_t> ||
    std::same_as<T, char16_t> || std::same_as<T, char32_t>;

// Integers as numbers; signed char and unsigned char are the 8-bit integers, plain char is not.
template <class T>
concept integer = (std::integral<T> && !character<T> && !std::same_as<T, bool>) ||
                  std::same_as<T, Int128> || std::same_as<T, Uint128>;

// The character type of a text: a std::basic_string or std::basic_string_view, a pointer to
// characters (a C string) or an array of characters.
template <class T>
struct text_unit {};
template <character C, class Traits, class Allocator>
struct text_unit<std::basic_string<C, Traits, Allocator>> {
  using type = C;
};
template <character C, class Traits>
struct text_unit<std::basic_string_view<C, Traits>> {
  using type = C;
};
template <character C>
struct text_unit<C*> {
  using type = C;
};
template <character C>
struct text_unit<const C*> {
  using type = C;
};
template <character C, std::size_t N>
struct text_unit<C[N]> {
  using type = C;
};
template <character C, std::size_t N>
struct text_unit<const C[N]> {
  using type = C;
};

template <class T>
concept text = requires {
  typename text_unit<T>::type;
};

template <class T>
concept c_text = text<T> && !std::is_class_v<T>;

template <text T>
using text_unit_t = typename text_unit<T>::type;

template <text T>
using text_view_t = std::basic_string_view<text_unit_t<T>>;

// The characters of a text; none for a null C string. An array ends at its first NUL, or at
// its end when it holds none.
template <text T>
std::optional<text_view_t<T>> text_view(const T& value) {
  using C = text_unit_t<T>;
  if constexpr (std::is_pointer_v<T>) {
    if (value == nullptr)
      return std::nullopt;
    return text_view_t<T>(value);
  } else if constexpr (std::is_array_v<T>) {
    constexpr std::size_t extent = std::extent_v<T>;
    const C* nul = std::char_traits<C>::find(value, extent, C{});
    return text_view_t<T>(value, nul ? static_cast<std::size_t>(nul - value) : extent);
  } else {
    return text_view_t<T>(value.data(), value.size());
  }
}

template <class T>
concept has_printer = requires(const T& value) {
  { ::runner::Printer<T>::print(value) } -> std::convertible_to<std::string>;
};

template <class T>
concept has_tr_debug = requires(const T& value) {
  { tr_debug(value) } -> std::convertible_to<std::string>;
};

template <class T>
concept streamable = requires(std::ostream& out, const T& value) {
  out << value;
};

template <class T>
concept scoped_enum = std::is_enum_v<T> && !std::is_convertible_v<T, std::underlying_type_t<T>>;

template <class T>
concept iterable = requires(const T& r) {
  std::ranges::begin(r);
  std::ranges::end(r);
};

template <class T>
using element_t = std::remove_cvref_t<decltype(*std::ranges::begin(std::declval<const T&>()))>;

// A range whose elements are not of its own type (a filesystem path iterates over paths).
template <class T>
concept range = iterable<T> && !std::same_as<element_t<T>, T>;

template <class T>
concept map_like = range<T> && requires {
  typename T::key_type;
  typename T::mapped_type;
};

template <class T>
concept set_like = range<T> && !map_like<T> && requires {
  typename T::key_type;
};

template <class T>
inline constexpr bool is_optional = false;
template <class T>
inline constexpr bool is_optional<std::optional<T>> = true;

template <class T>
inline constexpr bool is_tuple = false;
template <class A, class B>
inline constexpr bool is_tuple<std::pair<A, B>> = true;
template <class... Ts>
inline constexpr bool is_tuple<std::tuple<Ts...>> = true;

// Ranges show at most this many elements.
inline constexpr std::size_t max_shown_elements = 32;

std::string render_code_unit(unsigned char unit);
std::string render_code_point(char32_t code_point);
std::string render_floating(float value);
std::string render_floating(double value);
std::string render_floating(long double value);
std::string render_address(std::uintptr_t address);
std::string render_enum(const std::type_info& type, std::string value);
std::string render_streamed(void (*write)(std::ostream&, const void*), const void* value);
std::string render_opaque(const std::type_info& type);
// Appends ", ... (N more)" when elements were left out, then the closing bracket.
void close_list(std::string& out, std::size_t more, char close);

template <range R>
std::string render_range(const R& range) {
  constexpr bool braces = map_like<R> || set_like<R>;
  std::string out(1, braces ? '{' : '[');
  std::size_t shown = 0;
  std::size_t more = 0;
  for (const auto& element : range) {
    if (shown == max_shown_elements) {
      ++more;
      continue;
    }
    if (shown++ != 0)
      out += ", ";
    if constexpr (map_like<R>) {
      out += render_debug(element.first);
      out += ": ";
      out += render_debug(element.second);
    } else {
      out += render_debug(element);
    }
  }
  close_list(out, more, braces ? '}' : ']');
  return out;
}

template <class Tuple>
std::string render_tuple(const Tuple& tuple) {
  std::string out = "(";
  std::apply(
      [&out](const auto&... element) {
        [[maybe_unused]] bool first = true;
        ((out += first ? "" : ", ", out += render_debug(element), first = false), ...);
      },
      tuple);
  out += ')';
  return out;
}

}  // namespace detail

template <class T>
std::string render_debug(const T& value) {
  if constexpr (detail::has_printer<T>) {
    return std::string(::runner::Printer<T>::print(value));
  } else if constexpr (detail::has_tr_debug<T>) {
    return std::string(tr_debug(value));
  } else if constexpr (std::same_as<T, bool>) {
    return value ? "true" : "false";
  } else if constexpr (std::same_as<T, char> || std::same_as<T, char8_t>) {
    return detail::render_code_unit(static_cast<unsigned char>(value));
  } else if constexpr (detail::character<T>) {
    return detail::render_code_point(static_cast<char32_t>(value));
  } else if constexpr (std::same_as<T, Int128> || std::same_as<T, Uint128>) {
    return render_debug(value);
  } else if constexpr (detail::integer<T> && std::is_signed_v<T>) {
    return render_debug_signed(value);
  } else if constexpr (detail::integer<T>) {
    return render_debug_unsigned(value);
  } else if constexpr (std::floating_point<T>) {
    return detail::render_floating(value);
  } else if constexpr (std::same_as<T, std::nullptr_t>) {
    return "nullptr";
  } else if constexpr (detail::text<T>) {
    const auto view = detail::text_view(value);
    return view ? render_debug(*view) : "nullptr";
  } else if constexpr (std::is_pointer_v<T>) {
    return detail::render_address(reinterpret_cast<std::uintptr_t>(value));
  } else if constexpr ((std::is_class_v<T> || detail::scoped_enum<T>)&&detail::streamable<T>) {
    return detail::render_streamed(
        [](std::ostream& out, const void* object) { out << *static_cast<const T*>(object); },
        &value);
  } else if constexpr (std::is_enum_v<T>) {
    using Underlying = std::underlying_type_t<T>;
    // As a number even when the underlying type is a character type.
    if constexpr (std::is_signed_v<Underlying>)
      return detail::render_enum(typeid(T), render_debug_signed(static_cast<Underlying>(value)));
    else
      return detail::render_enum(typeid(T), render_debug_unsigned(static_cast<Underlying>(value)));
  } else if constexpr (std::same_as<T, std::nullopt_t>) {
    return "None";
  } else if constexpr (detail::is_optional<T>) {
    return value ? "Some(" + render_debug(*value) + ")" : "None";
  } else if constexpr (detail::is_tuple<T>) {
    return detail::render_tuple(value);
  } else if constexpr (detail::range<T>) {
    return detail::render_range(value);
  } else {
    return detail::render_opaque(typeid(T));
  }
}

}  // namespace report::failure
