// Tests whose cases are made when the program starts, from any range: a container filled at
// run time, a function's result, the combinations of several lists.
//
//   std::vector<std::string> sample_files();
//   TR_TEST_EACH_OF(parser, reads, runner::named(sample_files()), path) { parse_file(path); }
//
//   constexpr int widths[] = {8, 16};
//   constexpr char fills[] = {' ', '0'};
//   TR_TEST_EACH_OF(format, pads, runner::product(widths, fills), c) {
//     auto [width, fill] = c;
//     ...
//   }
//
// Part of runner/testing.h, which includes it. See docs/writing-tests.md.
#pragma once

#include <concepts>
#include <cstddef>
#include <exception>
#include <iterator>
#include <memory>
#include <ranges>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "report/failure/expectations.h"
#include "report/failure/failure.h"
#include "runner/test_options.h"
#include "runner/testing.h"

// TR_TEST_EACH_OF(suite, name, cases, param, options...) { body using param }: one test per
// element of the range `cases`, an expression evaluated once when the program starts (in main,
// before the command line is read). The body sees each element as `const T& param`. Cases are
// named "suite::name::" followed by the name the element carries (a runner::Named element, as
// runner::named makes them, or an element with a `name` member), else "case_0", "case_1", ...
// A `cases` expression with a comma outside parentheses is written in parentheses.
#define TR_TEST_EACH_OF(suite_id, name_id, cases_expr, param, ...)                               \
  static void TR_DETAIL_BODY(                                                                    \
      suite_id, name_id)(const ::runner::detail::case_value_t<decltype((cases_expr))>& param);   \
  static ::runner::detail::GeneratedCases TR_DETAIL_ID(                                          \
      suite_id, name_id, generate)(const ::runner::detail::RegisteredTest& registered) {         \
    return ::runner::detail::generate_cases(                                                     \
        registered, []() -> decltype(auto) { return (cases_expr); },                             \
        &TR_DETAIL_BODY(suite_id, name_id));                                                     \
  }                                                                                              \
  static constinit const ::runner::detail::RegisteredTest TR_DETAIL_ID(suite_id, name_id,        \
                                                                       record) = {               \
      .name = #suite_id "::" #name_id,                                                           \
      .source_file = TR_DETAIL_HERE_FILE(),                                                      \
      .line = TR_DETAIL_HERE_LINE(),                                                             \
      .column = TR_DETAIL_NAME_COLUMN(                                                           \
          "TR_TEST_EACH_OF(", #suite_id, #name_id,                                               \
          ::report::failure::written_width({#cases_expr, #param, TR_DETAIL_TEXT(__VA_ARGS__)})), \
      .bare_name_length = sizeof(#name_id) - 1,                                                  \
      .options = ::runner::combine_options(__VA_ARGS__),                                         \
      .generate = &TR_DETAIL_ID(suite_id, name_id, generate)};                                   \
  TR_DETAIL_ENTRY(suite_id, name_id)                                                             \
  static void TR_DETAIL_BODY(suite_id, name_id)(                                                 \
      [[maybe_unused]] const ::runner::detail::case_value_t<decltype((cases_expr))>& param)

namespace runner {

// A case of TR_TEST_EACH_OF with the name it is reported under; the body sees `value`.
template <class T>
struct Named {
  std::string name;
  T value;
};

// The elements of `range`, each named by `name_of(element)`.
template <std::ranges::input_range R, class NameOf>
requires std::convertible_to<std::invoke_result_t<NameOf&, std::ranges::range_reference_t<R>>,
                             std::string>
auto named(R&& range, NameOf name_of) {
  using Value = std::ranges::range_value_t<R>;
  std::vector<Named<Value>> cases;
  for (auto&& element : range) {
    std::string case_name = name_of(element);
    if constexpr (std::is_lvalue_reference_v<R>)
      cases.push_back({std::move(case_name), Value(element)});
    else
      cases.push_back({std::move(case_name), Value(std::move(element))});
  }
  return cases;
}

// Texts named by themselves: a list of file names gives one case per file, named after it.
template <std::ranges::input_range R>
requires std::convertible_to<std::ranges::range_reference_t<R>, std::string_view>
auto named(R&& range) {
  return named(std::forward<R>(range), [](std::string_view text) { return std::string(text); });
}

namespace detail {

// Appends, for each element of the first list in order, the prefix extended by that element and
// by every combination of the lists after it.
template <class Out, class Prefix, class First, class... Rest>
void add_combinations(Out& out, const Prefix& prefix, const First& first, const Rest&... rest) {
  for (const auto& element : first) {
    auto longer = std::tuple_cat(prefix, std::tuple<std::ranges::range_value_t<First>>(element));
    if constexpr (sizeof...(Rest) == 0)
      out.push_back(std::move(longer));
    else
      add_combinations(out, longer, rest...);
  }
}

}  // namespace detail

// Every combination of one element of each list, as tuples, the first list varying slowest:
// the lists {1, 2} and {'a', 'b'} give (1, 'a'), (1, 'b'), (2, 'a'), (2, 'b').
template <std::ranges::forward_range... Lists>
requires(sizeof...(Lists) > 0) auto product(const Lists&... lists) {
  std::vector<std::tuple<std::ranges::range_value_t<Lists>...>> combinations;
  detail::add_combinations(combinations, std::tuple<>(), lists...);
  return combinations;
}

namespace detail {

template <class T>
inline constexpr bool is_named = false;
template <class T>
inline constexpr bool is_named<Named<T>> = true;

template <class T>
concept has_name_member = requires(const T& value) {
  { value.name } -> std::convertible_to<std::string_view>;
};

// What the body of a TR_TEST_EACH_OF sees of an element of its range.
template <class Range>
struct case_value {
  using type = std::ranges::range_value_t<std::remove_cvref_t<Range>>;
};
template <class Range>
requires is_named<std::ranges::range_value_t<std::remove_cvref_t<Range>>>
struct case_value<Range> {
  using type = decltype(std::ranges::range_value_t<std::remove_cvref_t<Range>>::value);
};
template <class Range>
using case_value_t = typename case_value<Range>::type;

// One case's call, as the runner makes it: the checks of the thread start afresh, and failed
// expectations fail the test when the body is done.
template <class T>
TestResult run_generated_case(void (*body)(const T&), const T& value) {
  report::failure::take_expectation_failures();
  body(value);
  return expectations_result();
}

template <class T>
GeneratedCase make_case(std::string case_name, void (*body)(const T&), T value) {
  // Shared, so that an element that can only be moved still makes a copyable callable.
  auto kept = std::make_shared<const T>(std::move(value));
  return {std::move(case_name),
          TestFunction::owned([body, kept] { return run_generated_case(body, *kept); })};
}

// Raised on the main thread when making the cases fails: the program cannot list or run them.
[[noreturn]] inline void refuse_cases(const RegisteredTest& registered, std::string reason) {
  report::failure::raise_failure(
      "the cases of " + std::string(registered.name) + " could not be made: " + reason,
      {registered.source_file, registered.line, registered.column});
}

// Evaluates the cases' range once and makes a test of each element; elements of an owned range
// (a temporary) are moved into their tests, those of a range that lives on are copied.
template <class MakeRange, class T>
GeneratedCases generate_cases(const RegisteredTest& registered, MakeRange make_range,
                              void (*body)(const T&)) {
  GeneratedCases generated;
  try {
    auto&& range = make_range();
    constexpr bool owned = !std::is_lvalue_reference_v<decltype(make_range())>;
    std::size_t index = 0;
    for (auto&& element : range) {
      using Element = std::remove_cvref_t<decltype(element)>;
      auto take = [&]() -> decltype(auto) {
        if constexpr (owned)
          return std::move(element);
        else
          return static_cast<const Element&>(element);
      };
      if constexpr (is_named<Element>) {
        auto&& taken = take();
        generated.push_back(
            make_case<T>(taken.name, body, T(std::forward<decltype(taken)>(taken).value)));
      } else if constexpr (has_name_member<Element>) {
        std::string case_name(std::string_view(element.name));
        generated.push_back(make_case<T>(std::move(case_name), body, T(take())));
      } else {
        generated.push_back(make_case<T>("case_" + std::to_string(index), body, T(take())));
      }
      ++index;
    }
  } catch (report::failure::Failure&) {
    throw;
  } catch (...) {
    const report::failure::FailurePayload payload = report::failure::payload_of_current_exception();
    const auto text = report::failure::payload_text(payload);
    refuse_cases(registered, text ? std::string(*text)
                                  : std::get<report::failure::OpaquePayload>(payload).type_name);
  }
  return generated;
}

}  // namespace detail

}  // namespace runner
