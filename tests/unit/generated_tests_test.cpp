// Cases made at start-up: the combinations of lists, the names cases get, and which elements
// are moved or copied into their tests; and the names of typed tests' cases.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "runner/testing.h"

namespace typed {
// Two empty types that differ in one respect: Named gets a type_name specialisation below, while
// Unnamed keeps the name derived from the type itself.
struct Named {};
struct Unnamed {};
}  // namespace typed

// This has to stand before the first use of type_name for this type, because specialising a
// template after it was implicitly instantiated is ill-formed. The space in the name shows that it
// bypasses the rewriting that turns "unsigned long" into "unsigned_long".
template <>
inline constexpr std::string_view runner::type_name<typed::Named> = "chosen name";

namespace {

TEST(TypedCaseNames, AreTheTypesNamesFitForATestName) {
  using runner::detail::typed_case_name;
  EXPECT_EQ(typed_case_name<int>(), "int");
  EXPECT_EQ(typed_case_name<unsigned long>(), "unsigned_long");
  EXPECT_EQ(typed_case_name<int*>(), "int_ptr");
  EXPECT_EQ(typed_case_name<const char**>(), "char_const_ptr_ptr");
  EXPECT_EQ(typed_case_name<std::string>(), "std_string");
  // A run of punctuation between words becomes a single underscore, and the closing brackets at
  // the end leave none behind.
  EXPECT_EQ(typed_case_name<std::basic_string<char16_t>>(),
            "std_basic_string_char16_t_std_char_traits_char16_t_std_allocator_char16_t");
  EXPECT_EQ(typed_case_name<typed::Unnamed>(), "typed_Unnamed");
  using Map = std::map<int, typed::Unnamed*>;
  // The comparison stops after the default comparator, so the spelling of the map's allocator,
  // which is also part of the type, is left open.
  EXPECT_TRUE(typed_case_name<Map>().starts_with("std_map_int_typed_Unnamed_ptr_std_less_int"))
      << typed_case_name<Map>();
  // A name the program chose is taken as it is.
  EXPECT_EQ(typed_case_name<typed::Named>(), "chosen name");
}

TEST(Product, CombinesInOrderWithTheFirstListSlowest) {
  const std::vector<int> numbers = {1, 2};
  const char letters[] = {'a', 'b'};
  const std::vector<std::tuple<int, char>> expected = {{1, 'a'}, {1, 'b'}, {2, 'a'}, {2, 'b'}};
  EXPECT_EQ(runner::product(numbers, letters), expected);
  // One empty list empties the whole product, since no tuple can be completed.
  EXPECT_EQ(runner::product(numbers, std::vector<int>{}).size(), 0u);
  EXPECT_EQ(runner::product(numbers, letters, numbers).size(), 8u);
  // Index 1 is (1, 'a', 2): the last list advances first, so its second element already shows up
  // in the second tuple.
  EXPECT_EQ(std::get<2>(runner::product(numbers, letters, numbers)[1]), 2);
}

// Counts the copies made of it; a move makes none.
struct Counted {
  int* copies;
  explicit Counted(int* counter) : copies(counter) {}
  // The copy carries the pointer on, so copies of copies add to the same counter.
  Counted(const Counted& other) : copies(other.copies) { ++*copies; }
  Counted(Counted&&) = default;
};

void takes_counted(const Counted&) {}
void takes_text(const std::string&) {}

struct Labelled {
  std::string name;
  int value;
};
void takes_labelled(const Labelled&) {}

// The cases below all start from this registration. The bare name is the part after "suite::", and
// "name" has 4 characters.
const runner::detail::RegisteredTest registration{.name = "suite::name",
                                                  .source_file = "t.cpp",
                                                  .line = 1,
                                                  .column = 1,
                                                  .bare_name_length = 4,
                                                  .options = {}};

std::vector<std::string> names_of(const runner::detail::GeneratedCases& cases) {
  std::vector<std::string> names;
  for (const auto& generated : cases)
    names.push_back(generated.name);
  return names;
}

TEST(GeneratedCases, NamedByTheirNameTheirNameMemberOrTheirPlace) {
  const std::vector<std::string> texts = {"quill", "moss"};
  using Names = std::vector<std::string>;
  EXPECT_EQ(
      names_of(runner::detail::generate_cases(
          registration, [&]() -> decltype(auto) { return runner::named(texts); }, &takes_text)),
      (Names{"quill", "moss"}));
  // The parentheses make decltype(auto) yield a reference. A plain `return texts;` would return
  // the vector by value, and the elements would then come from a temporary.
  EXPECT_EQ(names_of(runner::detail::generate_cases(
                registration, [&]() -> decltype(auto) { return (texts); }, &takes_text)),
            (Names{"case_0", "case_1"}));
  // Labelled has a `name` member, and that takes precedence over the place in the list.
  const std::vector<Labelled> labelled = {{"one", 1}, {"two", 2}};
  EXPECT_EQ(names_of(runner::detail::generate_cases(
                registration, [&]() -> decltype(auto) { return (labelled); }, &takes_labelled)),
            (Names{"one", "two"}));
  EXPECT_EQ(names_of(runner::detail::generate_cases(
                registration,
                [&] { return runner::named(texts, [](const std::string& t) { return t + "_x"; }); },
                &takes_text)),
            (Names{"quill_x", "moss_x"}));
}

TEST(GeneratedCases, ElementsOfATemporaryAreMovedOthersCopied) {
  int copies = 0;
  const std::vector<Counted> kept(2, Counted(&copies));
  // Filling the vector copied the prototype twice, so the count starts again from zero before the
  // part that is measured.
  copies = 0;
  auto from_kept = runner::detail::generate_cases(
      registration, [&]() -> decltype(auto) { return (kept); }, &takes_counted);
  EXPECT_EQ(copies, 2);
  EXPECT_EQ(kept.size(), 2u);
  copies = 0;
  auto from_temporary = runner::detail::generate_cases(
      registration,
      [&] {
        std::vector<Counted> made;
        made.emplace_back(&copies);
        // If the vector grows here it moves the first element, because the defaulted move
        // constructor is noexcept; copying it would spoil the count.
        made.emplace_back(&copies);
        return made;
      },
      &takes_counted);
  EXPECT_EQ(copies, 0);
  ASSERT_EQ(from_temporary.size(), 2u);
  // Each case runs its body on its own element.
  EXPECT_TRUE((*from_temporary[0].function.owned_test)().is_success());
}

}  // namespace
