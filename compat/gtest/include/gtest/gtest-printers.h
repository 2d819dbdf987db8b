// Printing values as failure messages and test listings show them: testing::PrintToString and
// the PrintTo overloads a user may add next to a type (found by argument-dependent lookup), which
// win over the type's operator<<.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>

namespace testing::internal {

// Text as a quoted, escaped literal: "a\nb" for a line feed, "\x7F" for other bytes.
void print_string_literal(std::string_view text, std::ostream& out);
// A character as GoogleTest shows one: 'a' (97, 0x61).
void print_character(unsigned char c, std::ostream& out);
void print_signed_character(signed char c, std::ostream& out);
// The bytes of an object that has no printer: "4-byte object <01-00 00-00>".
void print_bytes(const unsigned char* bytes, std::size_t count, std::ostream& out);
// The demangled name of a type, without the standard library's inline-namespace part.
std::string type_name(const std::type_info& type);

template <class T>
std::string type_name_of() {
  return type_name(typeid(T));
}

template <class T>
void universal_print(const T& value, std::ostream* out);

template <class T>
concept streamable = requires(std::ostream& out, const T& value) {
  out << value;
};

template <class T>
concept container = requires(const T& value) {
  std::begin(value);
  std::end(value);
  typename T::const_iterator;
};

template <class T>
concept tuple_like = requires {
  std::tuple_size<T>::value;
}
&&!container<T>;

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

template <class T>
struct is_variant : std::false_type {};
template <class... Ts>
struct is_variant<std::variant<Ts...>> : std::true_type {};

template <class T>
struct is_unique_ptr : std::false_type {};
template <class T, class D>
struct is_unique_ptr<std::unique_ptr<T, D>> : std::true_type {};
template <class T>
struct is_shared_ptr : std::false_type {};
template <class T>
struct is_shared_ptr<std::shared_ptr<T>> : std::true_type {};

template <class T>
void print_pointer(const T* pointer, std::ostream* out) {
  if (pointer == nullptr)
    *out << "NULL";
  else
    *out << static_cast<const void*>(pointer);
}

template <class T>
void print_container(const T& values, std::ostream* out) {
  constexpr std::size_t shown = 32;
  *out << '{';
  std::size_t count = 0;
  for (const auto& element : values) {
    if (count == shown) {
      *out << " ...";
      break;
    }
    *out << (count == 0 ? " " : ", ");
    universal_print(element, out);
    ++count;
  }
  *out << (count == 0 ? "}" : " }");
}

template <class T, std::size_t... I>
void print_tuple(const T& values, std::ostream* out, std::index_sequence<I...>) {
  *out << '(';
  ((*out << (I == 0 ? "" : ", "), universal_print(std::get<I>(values), out)), ...);
  *out << ')';
}

// Printing without a user's PrintTo: the built-in forms first, then the type's operator<<, then
// its bytes.
template <class T>
void builtin_print(const T& value, std::ostream* out) {
  if constexpr (std::is_same_v<T, bool>) {
    *out << (value ? "true" : "false");
  } else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, unsigned char>) {
    print_character(static_cast<unsigned char>(value), *out);
  } else if constexpr (std::is_same_v<T, signed char>) {
    print_signed_character(value, *out);
  } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
    *out << "(nullptr)";
  } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
    print_string_literal(value, *out);
  } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
    if (value == nullptr)
      *out << "NULL";
    else
      print_string_literal(value, *out);
  } else if constexpr (std::is_array_v<T> &&
                       std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char>) {
    print_string_literal(std::string_view(value, std::extent_v<T> > 0 ? std::extent_v<T> - 1 : 0),
                         *out);
  } else if constexpr (std::is_array_v<T>) {
    *out << '{';
    for (std::size_t i = 0; i < std::extent_v<T>; ++i) {
      *out << (i == 0 ? " " : ", ");
      universal_print(value[i], out);
    }
    *out << (std::extent_v<T> == 0 ? "}" : " }");
  } else if constexpr (std::is_pointer_v<T> && std::is_function_v<std::remove_pointer_t<T>>) {
    if (value == nullptr)
      *out << "NULL";
    else
      *out << reinterpret_cast<const void*>(value);
  } else if constexpr (std::is_pointer_v<T>) {
    print_pointer(value, out);
  } else if constexpr (is_unique_ptr<T>::value || is_shared_ptr<T>::value) {
    print_pointer(value.get(), out);
  } else if constexpr (is_optional<T>::value) {
    if (value) {
      *out << '(';
      universal_print(*value, out);
      *out << ')';
    } else {
      *out << "(nullopt)";
    }
  } else if constexpr (is_variant<T>::value) {
    std::visit(
        [&](const auto& held) {
          *out << "('" << type_name_of<std::remove_cvref_t<decltype(held)>>()
               << "(index = " << value.index() << ")' with value ";
          universal_print(held, out);
          *out << ')';
        },
        value);
  } else if constexpr (container<T>) {
    print_container(value, out);
  } else if constexpr (tuple_like<T>) {
    print_tuple(value, out, std::make_index_sequence<std::tuple_size_v<T>>());
  } else if constexpr (streamable<T>) {
    *out << value;
  } else if constexpr (std::is_enum_v<T>) {
    *out << static_cast<std::conditional_t<std::is_signed_v<std::underlying_type_t<T>>,
                                           std::int64_t, std::uint64_t>>(value);
  } else {
    print_bytes(reinterpret_cast<const unsigned char*>(std::addressof(value)), sizeof(T), *out);
  }
}

}  // namespace testing::internal

// Lookup of a user's PrintTo from outside namespace testing, so that only the overloads next to
// the value's type (argument-dependent lookup) are candidates.
namespace testrunner_gtest_print_lookup {

template <class T>
concept has_print_to = requires(const T& value, std::ostream* out) {
  PrintTo(value, out);
};

template <class T>
void user_print_to(const T& value, std::ostream* out) {
  PrintTo(value, out);
}

}  // namespace testrunner_gtest_print_lookup

namespace testing {

namespace internal {

template <class T>
void universal_print(const T& value, std::ostream* out) {
  if constexpr (testrunner_gtest_print_lookup::has_print_to<T>)
    testrunner_gtest_print_lookup::user_print_to(value, out);
  else
    builtin_print(value, out);
}

}  // namespace internal

// Prints the value as GoogleTest's PrintTo does; users may call it from their own PrintTo.
template <class T>
void PrintTo(const T& value, std::ostream* out) {
  internal::builtin_print(value, out);
}

template <class T>
std::string PrintToString(const T& value) {
  std::ostringstream out;
  internal::universal_print(value, &out);
  return out.str();
}

}  // namespace testing
