// Template test cases: one test case per type, named "Name - int", "Name - std::vector<int>" or
// "Name - List - 0", as the types are written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "catch2/internal/catch_front_end.hpp"

namespace Catch {

// Carries types in its parameters only; the registration templates below take them out again by
// partial specialisation.
template <class... Ts>
struct TypeList {};

namespace Detail {

// The counterpart of TypeList for class templates, needed because a pack of types cannot hold
// std::vector without its arguments.
template <template <class...> class... Ts>
struct TemplateList {};

// The names of a macro's arguments as written, split at the commas outside brackets.
std::vector<std::string> split_type_names(std::string_view written);

// Joins the suffix to the test's name with " - " and registers the result, so each type of a
// template test becomes a test case of its own.
void register_named_case(TestFunction function, SourceLineInfo where, std::string_view class_name,
                         NameAndTags name_and_tags, const std::string& suffix);

// Constructing one registers a test case for each of Ts. Taking the address of invoke<Ts> is also
// what instantiates the test body for that type, so a body that does not compile for one type
// breaks the build even if that test is not run.
template <class Invoker, class... Ts>
struct TemplateReg {
  TemplateReg(SourceLineInfo where, std::string_view class_name, NameAndTags name_and_tags,
              std::string_view written) {
    // The names come from the macro's text and the types from the template arguments, and the two
    // are paired by position. For "int, std::pair<int, char>" the split gives two names for two
    // types, as the comma inside the angle brackets does not count.
    const std::vector<std::string> names = split_type_names(written);
    // The comma fold runs from left to right, so i keeps step with the pack. If there are fewer
    // names than types, the rest get an empty suffix and not a read past the end.
    std::size_t i = 0;
    ((register_named_case(&Invoker::template invoke<Ts>, where, class_name, name_and_tags,
                          i < names.size() ? names[i] : std::string()),
      ++i),
     ...);
  }
};

// Applies one class template to each of the types. With the template name "std::vector" and the
// types int and float, the suffixes are "std::vector<int>" and "std::vector<float>". Tmpl gets
// exactly one argument, so a template that requires two, such as std::map, cannot be used here.
template <class Invoker, template <class...> class Tmpl, class... Ts>
void register_for_template(SourceLineInfo where, NameAndTags name_and_tags,
                           const std::string& template_name,
                           const std::vector<std::string>& type_names) {
  std::size_t i = 0;
  ((register_named_case(&Invoker::template invoke<Tmpl<Ts>>, where, {}, name_and_tags,
                        template_name + "<" + (i < type_names.size() ? type_names[i] : "") + ">"),
    ++i),
   ...);
}

// Left undefined, so that arguments of another shape than TemplateList and TypeList fail to
// compile.
template <class Invoker, class Templates, class Types>
struct TemplateProductReg;

template <class Invoker, template <class...> class... Tmpls, class... Ts>
struct TemplateProductReg<Invoker, TemplateList<Tmpls...>, TypeList<Ts...>> {
  // Registers the full product, all types for the first template, then all for the second: two
  // templates and three types make six test cases. The outer fold walks the templates and
  // register_for_template walks the types, which keeps the two packs from being expanded in step.
  TemplateProductReg(SourceLineInfo where, NameAndTags name_and_tags,
                     std::string_view written_templates, std::string_view written_types) {
    const std::vector<std::string> templates = split_type_names(written_templates);
    const std::vector<std::string> types = split_type_names(written_types);
    std::size_t t = 0;
    ((register_for_template<Invoker, Tmpls, Ts...>(
          where, name_and_tags, t < templates.size() ? templates[t] : std::string(), types),
      ++t),
     ...);
  }
};

template <class Invoker, class List>
struct TemplateListReg;

// Matches a class template of type parameters with its arguments filled in, so std::tuple<int,
// char> serves as a list as well as TypeList does.
template <class Invoker, template <class...> class List, class... Ts>
struct TemplateListReg<Invoker, List<Ts...>> {
  // The macro sees only the list's name and not the types in it, so the cases are told apart by
  // position: a list written as Numbers gives the suffixes "Numbers - 0", "Numbers - 1" and so on.
  // Reordering the list therefore changes which type a test name stands for.
  TemplateListReg(SourceLineInfo where, NameAndTags name_and_tags, std::string_view list_name) {
    std::size_t i = 0;
    ((register_named_case(&Invoker::template invoke<Ts>, where, {}, name_and_tags,
                          std::string(list_name) + " - " + std::to_string(i)),
      ++i),
     ...);
  }
};

}  // namespace Detail

}  // namespace Catch

#define INTERNAL_CATCH_REMOVE_PARENS_ID(...) __VA_ARGS__
// Puts the helper's name in front of a parenthesised list, which turns the list into the helper's
// arguments: (int, float) becomes int, float. The argument has to come with its parentheses, or
// the helper is not invoked and its name stays in the code.
#define INTERNAL_CATCH_REMOVE_PARENS(list) INTERNAL_CATCH_REMOVE_PARENS_ID list

// Ends in the header of invoke, so the braces that follow the macro in a test file become the test
// body, with TestType as the current type. invoke is declared before the registration object
// because the object's initialiser takes its address. The object is a namespace-scope constant, so
// registration happens during static initialisation.
#define INTERNAL_CATCH_TEMPLATE_TEST_CASE2(type, reg, test_name, test_tags, ...)               \
  namespace {                                                                                  \
  struct type {                                                                                \
    template <class TestType>                                                                  \
    static void invoke();                                                                      \
  };                                                                                           \
  const ::Catch::Detail::TemplateReg<type, __VA_ARGS__> reg(                                   \
      CATCH_INTERNAL_LINEINFO, std::string_view(), ::Catch::NameAndTags{test_name, test_tags}, \
      #__VA_ARGS__);                                                                           \
  }                                                                                            \
  template <class TestType>                                                                    \
  void type::invoke()
// Makes the unique names once and passes them on, since the inner macro uses each name in several
// places that have to agree.
#define INTERNAL_CATCH_TEMPLATE_TEST_CASE(test_name, test_tags, ...)                             \
  INTERNAL_CATCH_TEMPLATE_TEST_CASE2(INTERNAL_CATCH_UNIQUE_NAME(catch_internal_template_),       \
                                     INTERNAL_CATCH_UNIQUE_NAME(catch_internal_reg_), test_name, \
                                     test_tags, __VA_ARGS__)

// The test is a member of a class template derived from fixture<TestType>, and each run builds a
// new object, so fixture state does not carry over. The separate invoker supplies the plain static
// function that registration needs. As the base depends on TestType, the body has to reach
// inherited members through this-> or a qualified name.
#define INTERNAL_CATCH_TEMPLATE_TEST_CASE_METHOD2(type, reg, fixture, test_name, test_tags, ...) \
  namespace {                                                                                    \
  template <class TestType>                                                                      \
  struct type : fixture<TestType> {                                                              \
    void test();                                                                                 \
  };                                                                                             \
  struct INTERNAL_CATCH_JOIN(type, _invoker) {                                                   \
    template <class TestType>                                                                    \
    static void invoke() {                                                                       \
      type<TestType> self;                                                                       \
      self.test();                                                                               \
    }                                                                                            \
  };                                                                                             \
  const ::Catch::Detail::TemplateReg<INTERNAL_CATCH_JOIN(type, _invoker), __VA_ARGS__> reg(      \
      CATCH_INTERNAL_LINEINFO, #fixture, ::Catch::NameAndTags{test_name, test_tags},             \
      #__VA_ARGS__);                                                                             \
  }                                                                                              \
  template <class TestType>                                                                      \
  void type<TestType>::test()
#define INTERNAL_CATCH_TEMPLATE_TEST_CASE_METHOD(fixture, test_name, test_tags, ...) \
  INTERNAL_CATCH_TEMPLATE_TEST_CASE_METHOD2(                                         \
      INTERNAL_CATCH_UNIQUE_NAME(catch_internal_template_fixture_),                  \
      INTERNAL_CATCH_UNIQUE_NAME(catch_internal_reg_), fixture, test_name, test_tags, __VA_ARGS__)

// Templates and types each arrive in parentheses, as in (std::vector, std::list), (int, float),
// because their commas would otherwise split them into more macro arguments. The parentheses come
// off both for the template arguments and for the text that the names are read from.
#define INTERNAL_CATCH_TEMPLATE_PRODUCT_TEST_CASE2(type, reg, test_name, test_tags, templates, \
                                                   types)                                      \
  namespace {                                                                                  \
  struct type {                                                                                \
    template <class TestType>                                                                  \
    static void invoke();                                                                      \
  };                                                                                           \
  const ::Catch::Detail::TemplateProductReg<                                                   \
      type, ::Catch::Detail::TemplateList<INTERNAL_CATCH_REMOVE_PARENS(templates)>,            \
      ::Catch::TypeList<INTERNAL_CATCH_REMOVE_PARENS(types)>>                                  \
      reg(CATCH_INTERNAL_LINEINFO, ::Catch::NameAndTags{test_name, test_tags},                 \
          INTERNAL_CATCH_STRINGIZE(INTERNAL_CATCH_REMOVE_PARENS(templates)),                   \
          INTERNAL_CATCH_STRINGIZE(INTERNAL_CATCH_REMOVE_PARENS(types)));                      \
  }                                                                                            \
  template <class TestType>                                                                    \
  void type::invoke()
#define INTERNAL_CATCH_TEMPLATE_PRODUCT_TEST_CASE(test_name, test_tags, templates, types)          \
  INTERNAL_CATCH_TEMPLATE_PRODUCT_TEST_CASE2(INTERNAL_CATCH_UNIQUE_NAME(catch_internal_template_), \
                                             INTERNAL_CATCH_UNIQUE_NAME(catch_internal_reg_),      \
                                             test_name, test_tags, templates, types)

// The list is a single macro argument, so a list of several types has to be given through an
// alias: the comma in TypeList<int, char> would split it in two. The alias as spelled here becomes
// part of each test's name.
#define INTERNAL_CATCH_TEMPLATE_LIST_TEST_CASE2(type, reg, test_name, test_tags, list) \
  namespace {                                                                          \
  struct type {                                                                        \
    template <class TestType>                                                          \
    static void invoke();                                                              \
  };                                                                                   \
  const ::Catch::Detail::TemplateListReg<type, list> reg(                              \
      CATCH_INTERNAL_LINEINFO, ::Catch::NameAndTags{test_name, test_tags}, #list);     \
  }                                                                                    \
  template <class TestType>                                                            \
  void type::invoke()
#define INTERNAL_CATCH_TEMPLATE_LIST_TEST_CASE(test_name, test_tags, list)                      \
  INTERNAL_CATCH_TEMPLATE_LIST_TEST_CASE2(INTERNAL_CATCH_UNIQUE_NAME(catch_internal_template_), \
                                          INTERNAL_CATCH_UNIQUE_NAME(catch_internal_reg_),      \
                                          test_name, test_tags, list)
