// One body over a list of types, each type a test of its own named after it:
//
//   TR_TYPED_TEST(containers, start_empty, (std::vector<int>, std::deque<int>)) {
//     TestType container;
//     TR_ASSERT(container.empty());
//   }
//
// gives containers::start_empty::std_vector_int_std_allocator_int and so on, unless the type is
// given a name of its own:
//
//   template <>
//   inline constexpr std::string_view runner::type_name<std::vector<int>> = "vector";
//
// Part of runner/testing.h, which includes it. See docs/writing-tests.md.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "report/failure/render_debug.h"
#include "runner/test_options.h"
#include "runner/testing.h"

// TR_TYPED_TEST(suite, name, (types...), options...) { body using TestType }: one test per
// type of the parenthesised list, named "suite::name::" followed by the type's name, with the
// type as `TestType` in the body. A runner::Types<...> in the list stands for its types.
// (Not formatted: the formatter reads the body's template arguments as comparisons.)
// clang-format off
#define TR_TYPED_TEST(suite_id, name_id, types, ...)                                          \
  template <class TestType>                                                                   \
  static void TR_DETAIL_BODY(suite_id, name_id)();                                            \
  static ::runner::detail::GeneratedCases TR_DETAIL_ID(                                       \
      suite_id, name_id, generate)(const ::runner::detail::RegisteredTest&) {                 \
    return ::runner::detail::typed_cases(                                                     \
        ::runner::detail::types_of<TR_DETAIL_UNPAREN types>{},                                \
        []<class T>(::runner::detail::TypeTag<T>) -> ::runner::FixedTestFn {                  \
          return ::runner::detail::typed_test<&TR_DETAIL_BODY(suite_id, name_id)<T>>();       \
        });                                                                                   \
  }                                                                                           \
  static constinit const ::runner::detail::RegisteredTest TR_DETAIL_ID(suite_id, name_id,     \
                                                                       record) = {            \
      .name = #suite_id "::" #name_id,                                                        \
      .source_file = TR_DETAIL_HERE_FILE(),                                                   \
      .line = TR_DETAIL_HERE_LINE(),                                                          \
      .column = TR_DETAIL_NAME_COLUMN(                                                        \
          "TR_TYPED_TEST(", #suite_id, #name_id,                                              \
          ::report::failure::written_width({#types, TR_DETAIL_TEXT(__VA_ARGS__)})),           \
      .bare_name_length = sizeof(#name_id) - 1,                                               \
      .options = ::runner::combine_options(__VA_ARGS__),                                      \
      .generate = &TR_DETAIL_ID(suite_id, name_id, generate)};                                \
  TR_DETAIL_ENTRY(suite_id, name_id)                                                          \
  template <class TestType>                                                                   \
  static void TR_DETAIL_BODY(suite_id, name_id)()
// clang-format on

#define TR_DETAIL_UNPAREN(...) __VA_ARGS__

namespace runner {

// A list of types for TR_TYPED_TEST, to name once and use in several tests.
template <class... Ts>
struct Types {};

// The name a typed test gives the type T. Empty, as here, it is the type's demangled name made
// fit for a test name: every run of characters other than letters, digits and underscores
// becomes one underscore, a "*" the word "ptr" ("unsigned long" gives unsigned_long, "int*"
// int_ptr), and std::string is std_string, std::wstring std_wstring. A program specialises it
// to choose another name.
template <class T>
inline constexpr std::string_view type_name{};

namespace detail {

template <class T>
struct TypeTag {};

template <class... Ts>
struct types_list {
  using type = Types<Ts...>;
};
template <class... Ts>
struct types_list<Types<Ts...>> {
  using type = Types<Ts...>;
};
template <class... Ts>
using types_of = typename types_list<Ts...>::type;

// The demangled name with every character a test name should not hold replaced, and without
// the standard library's inline namespace for its strings and lists (std::__cxx11::).
inline std::string test_name_safe(std::string name) {
  constexpr std::string_view inline_namespace = "std::__cxx11::";
  for (auto at = name.find(inline_namespace); at != std::string::npos;
       at = name.find(inline_namespace, at))
    name.replace(at, inline_namespace.size(), "std::");
  std::string out;
  bool separate = false;
  auto word = [&](std::string_view text) {
    if (separate && !out.empty())
      out += '_';
    separate = false;
    out += text;
  };
  for (const char c : name) {
    const bool identifier =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (identifier) {
      word(std::string_view(&c, 1));
    } else if (c == '*') {
      separate = true;
      word("ptr");
      separate = true;
    } else {
      separate = true;
    }
  }
  return out;
}

// The test function of one type's case.
template <void (*Body)()>
constexpr FixedTestFn typed_test() {
  return &run_test<Body>;
}

template <class T>
std::string typed_case_name() {
  if constexpr (!type_name<T>.empty())
    return std::string(type_name<T>);
  else if constexpr (std::is_same_v<T, std::string>)
    return "std_string";
  else if constexpr (std::is_same_v<T, std::string_view>)
    return "std_string_view";
  else if constexpr (std::is_same_v<T, std::wstring>)
    return "std_wstring";
  else
    return test_name_safe(report::failure::type_name(typeid(T)));
}

// One fixed test per type, made by `test_of(TypeTag<T>{})`.
template <class... Ts, class TestOf>
GeneratedCases typed_cases(Types<Ts...>, TestOf test_of) {
  return {GeneratedCase{typed_case_name<Ts>(), TestFunction::test(test_of(TypeTag<Ts>{}))}...};
}

}  // namespace detail

}  // namespace runner
