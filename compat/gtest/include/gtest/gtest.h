// GoogleTest's authoring interface on the runner: test files written for GoogleTest build
// unchanged against this header and run as the runner's tests, each on a thread of its own, in
// parallel, with its output captured.
//
// Tests are named as GoogleTest names them ("Suite.Name", "Prefix/Suite.Name/0",
// "Suite/0.Name") and run in its order. A fixture is constructed, set up, run, torn down and
// destroyed on the test's thread. The static members SetUpTestSuite()/TearDownTestSuite() of a
// fixture run once around the tests of its suite that run, and an Environment once around the
// run. See docs/porting.md.
#pragma once

#include <cxxabi.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <iomanip>
#include <iterator>
#include <limits>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "gtest/gtest-assertion-result.h"
#include "gtest/gtest-message.h"
#include "gtest/gtest-printers.h"
#include "gtest/gtest_prod.h"
#include "report/failure/context.h"
#include "runner/death_test.h"

// Turns test macros into classes registered by static initialisers, and assertion macros into
// statements that do nothing on success and report on failure. A registration fills a TestSpec
// whose factory builds the fixture later; parameterised suites first store patterns and generators
// and expand them in register_tests(). Comparison and predicate helpers return an AssertionResult,
// while the throw and death helpers return a string that is empty on success. Failures of either
// kind go through AssertHelper, which takes the streamed message. A program calls InitGoogleTest()
// before RUN_ALL_TESTS(), so that the flags are set when the run starts.
#define GTEST_HAS_DEATH_TEST 1
// Test code written for GoogleTest asks for these features with #if, so the value 1 switches on
// its sections for exceptions, RTTI and wide strings.
#define GTEST_HAS_EXCEPTIONS 1
#define GTEST_HAS_RTTI 1
#define GTEST_HAS_STD_WSTRING 1
#define GTEST_LANG_CXX11 1

namespace testing {

// Declared ahead because TestSpec's factory returns a unique_ptr<Test> and register_test() returns
// a TestInfo*, both before the classes are defined.
class Test;
class TestInfo;
class Environment;

namespace internal {

// What a failure does to the test: a non-fatal one lets the current function go on, a fatal one
// returns from it, a skip ends the test as skipped.
enum class ResultKind { Success, NonFatal, Fatal, Skip };

// Reports the failure where the assertion stands, counted for the calling thread's test.
void report_result(ResultKind kind, const char* file, int line, const std::string& message);

// The end of an assertion macro: `AssertHelper(...) = Message() << ...` reports once the
// streamed message is complete.
class AssertHelper {
 public:
  // Keeps the file name as a bare pointer, so the string must outlive the helper; a __FILE__
  // literal does.
  AssertHelper(ResultKind kind, const char* file, int line, std::string message)
      : kind_(kind), file_(file), line_(line), message_(std::move(message)) {}
  // Assignment binds more loosely than <<, so in `AssertHelper(...) = Message() << a << b` the
  // whole chain is built before this runs. Returning void is what lets a fatal macro put `return`
  // in front of the expression inside a void function.
  void operator=(const Message& streamed) const;

 private:
  ResultKind kind_;
  const char* file_;
  int line_;
  std::string message_;
};

// The numbers of failures the calling thread's test has had so far.
int fatal_failure_count();
int nonfatal_failure_count();
bool current_test_skipped();

// A test as its macro registers it.
struct TestSpec {
  std::string suite;
  std::string name;
  std::string type_param;   // the listing's "# TypeParam = ...": empty for none
  std::string value_param;  // the listing's "# GetParam() = ...": empty for none
  // Kept apart from the text so that a parameter that prints as nothing still differs from no
  // parameter: TestInfo returns null only when the flag is false.
  bool has_type_param = false;
  bool has_value_param = false;
  std::string file;
  int line = 0;
  // Builds a new fixture object at each call. For a parameterised test it also sets the thread's
  // current parameter, so it has to be called on the thread that runs the test.
  std::function<std::unique_ptr<Test>()> make;
  // Null when the fixture defines no hook of its own, as SuiteApi works out.
  void (*set_up_suite)() = nullptr;
  void (*tear_down_suite)() = nullptr;
  // A borrowed pointer, not a copy: the string must last as long as the registered test, as a
  // literal does. Null means no group.
  const char* exclusive_group = nullptr;
};

// Adds the test to its suite (made at its first test), in the order of the calls; gives the
// test's information, which lives as long as the process.
TestInfo* register_test(TestSpec spec);

// A suite of parameterised tests, whose tests are made once the program runs (its generators
// read values that other files' static initialisation may make).
class ParamSuiteBase {
 public:
  explicit ParamSuiteBase(std::string name) : name_(std::move(name)) {}
  // A suite is reached by reference through param_suite(); patterns added to a copy would not
  // reach the suite held under that name.
  ParamSuiteBase(const ParamSuiteBase&) = delete;
  ParamSuiteBase& operator=(const ParamSuiteBase&) = delete;
  virtual ~ParamSuiteBase() = default;
  virtual void register_tests() = 0;
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

// The parameterised suite of that name, made by `make` at its first use; suites register their
// tests in the order they were made.
ParamSuiteBase& param_suite(const std::string& name,
                            const std::function<std::unique_ptr<ParamSuiteBase>()>& make);

// The fixture's suite-wide steps, whichever of GoogleTest's two names it defines.
template <class Fixture>
void (*suite_set_up())();
template <class Fixture>
void (*suite_tear_down())();

// The exclusive group of the fixture's tests: its static `testrunner_exclusive_group` member,
// else the program's default, else none.
template <class Fixture>
const char* exclusive_group_of(const char* fallback);

// Runs one test's fixture: SetUp, the body unless SetUp failed fatally or skipped, TearDown.
struct TestAccess;

}  // namespace internal

class Test {
 public:
  // Fixtures are held and destroyed through unique_ptr<Test>, so the derived destructor has to be
  // reached virtually.
  virtual ~Test() = default;

  // The addresses of these empty defaults matter: SuiteApi compares a fixture's hooks with them to
  // learn whether the fixture defines its own. The TestCase pair is a second spelling of the same
  // two hooks.
  static void SetUpTestSuite() {}
  static void TearDownTestSuite() {}
  static void SetUpTestCase() {}
  static void TearDownTestCase() {}

  // A fatal assertion leaves only the function it stands in, so a test that calls a helper with
  // ASSERT macros can ask this afterwards and return too. It is static, so code without a fixture
  // object can call it as Test::HasFatalFailure().
  static bool HasFatalFailure() { return internal::fatal_failure_count() > 0; }
  static bool HasNonfatalFailure() { return internal::nonfatal_failure_count() > 0; }
  static bool HasFailure() { return HasFatalFailure() || HasNonfatalFailure(); }
  static bool IsSkipped() { return internal::current_test_skipped(); }

  // Properties of the test for the report; the runner's reports have no place for them.
  static void RecordProperty(const std::string& key, const std::string& value);
  // Integers go through the string form in decimal, so 42 is passed on as "42".
  static void RecordProperty(const std::string& key, std::int64_t value) {
    RecordProperty(key, std::to_string(value));
  }

 protected:
  Test() = default;
  virtual void SetUp() {}
  virtual void TearDown() {}

 private:
  // SetUp() and TearDown() are protected and TestBody() is private, so the code that drives a
  // fixture reaches them through this friend.
  friend struct internal::TestAccess;
  // The class made by a test macro overrides this, and the braces written after TEST(...) become
  // its body. An override is allowed even though the function is private here.
  virtual void TestBody() = 0;
};

class TestInfo {
 public:
  // The C strings given out by this class point into spec_, so they stay valid as long as the
  // TestInfo does.
  const char* test_suite_name() const { return spec_.suite.c_str(); }
  const char* test_case_name() const { return test_suite_name(); }
  const char* name() const { return spec_.name.c_str(); }
  // Null, not an empty string, for a test without a type parameter; callers have to check before
  // they print it.
  const char* type_param() const {
    return spec_.has_type_param ? spec_.type_param.c_str() : nullptr;
  }
  const char* value_param() const {
    return spec_.has_value_param ? spec_.value_param.c_str() : nullptr;
  }
  const char* file() const { return spec_.file.c_str(); }
  int line() const { return spec_.line; }
  bool should_run() const { return true; }

  explicit TestInfo(internal::TestSpec spec) : spec_(std::move(spec)) {}
  const internal::TestSpec& spec() const { return spec_; }

 private:
  internal::TestSpec spec_;
};

class Environment {
 public:
  // Lets an owner that holds only an Environment pointer destroy the derived object properly.
  virtual ~Environment() = default;
  virtual void SetUp() {}
  virtual void TearDown() {}
};

// Takes ownership of the environment: its SetUp() runs before the first test of each run, its
// TearDown() after the last, in the order environments were added (torn down in reverse).
Environment* AddGlobalTestEnvironment(Environment* environment);

class UnitTest {
 public:
  static UnitTest* GetInstance();
  // The test that the calling thread runs; null on other threads.
  const TestInfo* current_test_info() const;
  int total_test_count() const;
  int Run();

 private:
  // Private, so outside code cannot make a second UnitTest and has to go through GetInstance().
  UnitTest() = default;
};

// Reads GoogleTest's flags (and the runner's options) out of the command line, removing those
// it recognised.
void InitGoogleTest(int* argc, char** argv);
void InitGoogleTest();

// Shown with every failure in its scope: "FILE:LINE: message".
class ScopedTrace {
 public:
  template <class T>
  ScopedTrace(const char* file, int line, const T& message)
      : context_(std::string(file) + ":" + std::to_string(line) + ": " +
                 (Message() << message).GetString()) {}
  ScopedTrace(const ScopedTrace&) = delete;
  ScopedTrace& operator=(const ScopedTrace&) = delete;

 private:
  report::failure::ScopedContext context_;
};

// ---- Flags, as GoogleTest's variables ----

extern std::string FLAGS_gtest_filter;
extern std::string FLAGS_gtest_output;
extern std::string FLAGS_gtest_color;
extern std::string FLAGS_gtest_death_test_style;
extern bool FLAGS_gtest_list_tests;
extern bool FLAGS_gtest_shuffle;
extern bool FLAGS_gtest_fail_fast;
extern bool FLAGS_gtest_also_run_disabled_tests;
extern bool FLAGS_gtest_brief;
extern bool FLAGS_gtest_break_on_failure;
extern bool FLAGS_gtest_catch_exceptions;
extern bool FLAGS_gtest_print_time;
extern bool FLAGS_gtest_death_test_use_fork;
extern std::int32_t FLAGS_gtest_repeat;
extern std::int32_t FLAGS_gtest_random_seed;

// ---- Death tests ----

// The ways a death test's process is expected to end.
class ExitedWithCode {
 public:
  explicit ExitedWithCode(int code) : code_(code) {}
  // The implicit conversion lets EXPECT_EXIT hand the object straight to death_outcome(), whose
  // first parameter is a DeathExpectation.
  operator runner::DeathExpectation() const { return runner::exited_with(code_); }

 private:
  int code_;
};

class KilledBySignal {
 public:
  explicit KilledBySignal(int signal) : signal_(signal) {}
  // KilledBySignal(SIGSEGV) thus reaches death_outcome() as runner::killed_by(SIGSEGV), which is a
  // different expectation from an exit with that number as its code.
  operator runner::DeathExpectation() const { return runner::killed_by(signal_); }

 private:
  int signal_;
};

// ---- Parameterised tests ----

template <class T>
struct TestParamInfo {
  // Copies the parameter, so T must be copyable. The index counts from 0 within one instantiation
  // and starts again in the next.
  TestParamInfo(const T& a_param, std::size_t an_index) : param(a_param), index(an_index) {}
  T param;
  std::size_t index;
};

// Given as the last argument of INSTANTIATE_TEST_SUITE_P, it names tests by value instead of by
// position. The text is PrintToString()'s, so 7 gives "7", while a std::string comes out with its
// quotes.
struct PrintToStringParamName {
  template <class T>
  std::string operator()(const TestParamInfo<T>& info) const {
    return PrintToString(info.param);
  }
};

// Keeps the parameter outside the fixture object, in a per-thread pointer shared by the fixtures
// with the same T, so a fixture's constructor can already call GetParam().
template <class T>
class WithParamInterface {
 public:
  using ParamType = T;
  virtual ~WithParamInterface() = default;

  // The parameter of the test the calling thread runs.
  static const ParamType& GetParam() { return *current_param(); }

  // Set on the test's thread before its fixture is made.
  static const ParamType*& current_param() {
    // Tests run in parallel on threads of their own, and each thread sees its own pointer. On a
    // thread that a test starts itself the pointer is still null, so GetParam() has to be called
    // on the test's thread and the value passed along.
    static thread_local const ParamType* current = nullptr;
    return current;
  }
};

// Joins both bases for the usual case. A fixture that already derives from Test can add
// WithParamInterface<T> itself.
template <class T>
class TestWithParam : public Test, public WithParamInterface<T> {};

// The values of a parameterised suite's instantiation, made when the program runs.
template <class T>
class ParamGenerator {
 public:
  ParamGenerator() = default;
  // Copies of a generator share this one constant vector, so passing generators by value or
  // storing them in Combine() copies no elements.
  explicit ParamGenerator(std::vector<T> values)
      : values_(std::make_shared<const std::vector<T>>(std::move(values))) {}
  const std::vector<T>& values() const {
    // A default-made generator has no vector, and this shared empty one lets values() still return
    // a reference.
    static const std::vector<T> none;
    return values_ ? *values_ : none;
  }
  // The iterators point into the shared vector, so they stay valid while some copy of the
  // generator is alive.
  auto begin() const { return values().begin(); }
  auto end() const { return values().end(); }

 private:
  std::shared_ptr<const std::vector<T>> values_;
};

namespace internal {

// Values(a, b, ...): values of any types, converted to the suite's parameter type.
template <class... Ts>
class ValueArray {
 public:
  // The values keep their own types in a tuple until the target type is known.
  explicit ValueArray(Ts... values) : values_(std::move(values)...) {}
  template <class T>
  operator ParamGenerator<T>() const {
    // The conversion happens when the function made by INSTANTIATE_TEST_SUITE_P returns, which is
    // where T becomes known. Values(1, 2.5) gives 1.0 and 2.5 for a double suite. The static_cast
    // also admits explicit and narrowing conversions, so for an int suite 2.5 becomes 2.
    std::vector<T> converted;
    std::apply([&](const auto&... value) { (converted.push_back(static_cast<T>(value)), ...); },
               values_);
    return ParamGenerator<T>(std::move(converted));
  }

 private:
  std::tuple<Ts...> values_;
};

// Combine(g1, g2, ...): every tuple of their values, the last one's changing fastest.
template <class... Gs>
class CartesianProduct {
 public:
  // The generators are stored as given, because the element types they must produce are fixed only
  // by the tuple type asked for in the conversion.
  explicit CartesianProduct(const Gs&... generators) : generators_(generators...) {}
  template <class... Ts>
  operator ParamGenerator<std::tuple<Ts...>>() const {
    return product<Ts...>(std::index_sequence_for<Ts...>());
  }

 private:
  template <class... Ts, std::size_t... I>
  ParamGenerator<std::tuple<Ts...>> product(std::index_sequence<I...>) const {
    // Ts come from the suite's parameter type and Gs from Combine()'s arguments. The two packs are
    // matched by position below, so their lengths must agree.
    static_assert(sizeof...(Ts) == sizeof...(Gs), "Combine() gives tuples of its arguments");
    // Each argument is converted to its own element type once. Values(), ValuesIn() and a nested
    // Combine() all have such a conversion or are generators already, so they can be mixed.
    const std::tuple<ParamGenerator<Ts>...> parts{
        static_cast<ParamGenerator<Ts>>(std::get<I>(generators_))...};
    std::vector<std::tuple<Ts...>> all;
    std::vector<std::size_t> sizes{std::get<I>(parts).values().size()...};
    // One empty part makes the whole product empty. This has to be settled before the loop, which
    // reads an element of every part before it compares an index with a size.
    for (std::size_t size : sizes) {
      if (size == 0)
        return ParamGenerator<std::tuple<Ts...>>(std::move(all));
    }
    // One index per part, advanced like an odometer: sizes 2 and 3 give (0,0), (0,1), (0,2),
    // (1,0), (1,1), (1,2).
    std::vector<std::size_t> at(sizeof...(Ts), 0);
    while (true) {
      all.emplace_back(std::get<I>(parts).values()[at[I]]...);
      // Starts one past the last index and is decremented before use, so the unsigned counter does
      // not go below zero.
      std::size_t digit = sizeof...(Ts);
      while (digit > 0) {
        --digit;
        if (++at[digit] < sizes[digit])
          break;
        // This index has wrapped, so the one to its left advances next. When the leftmost wraps
        // too, every combination has been added: with sizes 2 and 3, (1,2) turns both indices to 0
        // and the function returns.
        at[digit] = 0;
        if (digit == 0)
          return ParamGenerator<std::tuple<Ts...>>(std::move(all));
      }
    }
  }

  std::tuple<Gs...> generators_;
};

template <class T>
std::string default_param_name(const TestParamInfo<T>& info) {
  // A position occurs once within an instantiation, so the default names cannot clash there.
  return std::to_string(info.index);
}

// A parameterised suite: its TEST_P patterns and its instantiations.
template <class Fixture>
class ParamSuite : public ParamSuiteBase {
 public:
  using P = typename Fixture::ParamType;
  using ParamBase = WithParamInterface<P>;

  explicit ParamSuite(std::string name) : ParamSuiteBase(std::move(name)) {}

  // Stores the factory without making a fixture. The result is always true: it exists so that a
  // macro can initialise a static bool with the call, which is what makes the call happen at
  // program start.
  bool add_pattern(const char* name, const char* file, int line,
                   std::function<std::unique_ptr<Test>()> make) {
    patterns_.push_back({name, file, line, std::move(make)});
    return true;
  }

  // The generator is passed as a function and not called here. Patterns and instantiations may
  // therefore arrive in either order, and from different source files, because they meet only in
  // register_tests().
  bool add_instantiation(const char* prefix, ParamGenerator<P> (*generate)(),
                         std::function<std::string(const TestParamInfo<P>&)> namer,
                         const char* file, int line) {
    instantiations_.push_back({prefix, generate, std::move(namer), file, line});
    return true;
  }

  // Registers one test for each combination of pattern, instantiation and value: 2 patterns and
  // one instantiation with 3 values make 6 tests, the pattern changing slowest. It should run
  // once, after the additions are complete, since a second call would register the tests again and
  // later additions would be left out.
  void register_tests() override {
    struct Made {
      std::string prefix;
      std::vector<std::pair<std::string, std::shared_ptr<const P>>> params;
    };
    std::vector<Made> made;
    // The generators run here, ahead of the pattern loop, so each is called once and every pattern
    // gets the same values and names.
    for (const auto& instantiation : instantiations_) {
      Made one{instantiation.prefix, {}};
      const ParamGenerator<P> values = instantiation.generate();
      std::size_t index = 0;
      for (const P& value : values) {
        // The namer's text goes into the test name unchanged, so a custom namer has to give
        // different names for different values.
        one.params.emplace_back(instantiation.namer(TestParamInfo<P>(value, index)),
                                std::make_shared<const P>(value));
        ++index;
      }
      made.push_back(std::move(one));
    }
    for (const auto& pattern : patterns_) {
      for (const auto& instantiation : made) {
        for (const auto& param : instantiation.params) {
          // The factory below captures this shared pointer. That keeps the parameter alive after
          // `made` is gone, and GetParam() returns a reference to this very object.
          const std::shared_ptr<const P>& value = param.second;
          TestSpec spec;
          // Prefix "Small" and suite "Sum" give "Small/Sum"; an empty prefix drops the slash as
          // well.
          spec.suite = instantiation.prefix.empty() ? name() : instantiation.prefix + "/" + name();
          spec.name = pattern.name + "/" + param.first;
          // Printed at registration, so the tests can be listed with their parameters without
          // running any.
          spec.value_param = PrintToString(*value);
          spec.has_value_param = true;
          spec.file = pattern.file;
          spec.line = pattern.line;
          spec.make = [make = pattern.make, value]() -> std::unique_ptr<Test> {
            // The fixture's constructor and member initialisers may already read the parameter, so
            // the pointer must be in place before make().
            ParamBase::current_param() = value.get();
            return make();
          };
          spec.set_up_suite = suite_set_up<Fixture>();
          spec.tear_down_suite = suite_tear_down<Fixture>();
          // The group belongs to the suite, so the tests of every pattern get the same one.
          spec.exclusive_group = pattern_group_;
          register_test(std::move(spec));
        }
      }
    }
  }

  // Called again for each TEST_P of the suite, and the last call decides for all its tests. With a
  // group named by the fixture the calls agree; with per-file defaults they may differ.
  void set_group(const char* group) { pattern_group_ = group; }

 private:
  struct Pattern {
    std::string name;
    std::string file;
    int line;
    std::function<std::unique_ptr<Test>()> make;
  };
  struct Instantiation {
    std::string prefix;
    // A plain function pointer is enough, because the macro writes a static function for each
    // instantiation.
    ParamGenerator<P> (*generate)();
    std::function<std::string(const TestParamInfo<P>&)> namer;
    std::string file;
    int line;
  };
  std::vector<Pattern> patterns_;
  std::vector<Instantiation> instantiations_;
  const char* pattern_group_ = nullptr;
};

template <class Fixture>
ParamSuite<Fixture>& param_suite_of(const char* name) {
  // The lambda is used only when the name is new, so each TEST_P and INSTANTIATE_TEST_SUITE_P that
  // names the suite reaches the same object.
  ParamSuiteBase& suite = param_suite(
      name, [&] { return std::unique_ptr<ParamSuiteBase>(new ParamSuite<Fixture>(name)); });
  // If the name was first used with another fixture type, this reference cast throws std::bad_cast
  // instead of treating one suite as the other. During static initialisation that ends the
  // program.
  return dynamic_cast<ParamSuite<Fixture>&>(suite);
}

template <class P, class Namer>
std::function<std::string(const TestParamInfo<P>&)> param_namer(Namer namer) {
  // Accepts a function, lambda or function object and builds a std::string from its result, so a
  // namer may also return a C string. The namer is copied because it is called long after the
  // macro's expression has ended.
  return [namer](const TestParamInfo<P>& info) { return std::string(namer(info)); };
}

// A fixture's suite-wide steps may be protected: they are read from a class derived from it.
template <class Fixture>
struct SuiteApi : Fixture {
  static void (*set_up())() {
    // A fixture without the hook inherits Test's, so the two addresses are equal; a different
    // address means a hook of its own. This name is tried first, so a fixture that defines both
    // gets SetUpTestSuite() alone.
    if (&Fixture::SetUpTestSuite != &Test::SetUpTestSuite)
      return &Fixture::SetUpTestSuite;
    if (&Fixture::SetUpTestCase != &Test::SetUpTestCase)
      return &Fixture::SetUpTestCase;
    // Neither name was redefined, and null tells the runner that there is nothing to call.
    return nullptr;
  }
  static void (*tear_down())() {
    // Decided separately from set_up(), so a fixture may define just one of the two steps, or
    // spell them differently.
    if (&Fixture::TearDownTestSuite != &Test::TearDownTestSuite)
      return &Fixture::TearDownTestSuite;
    if (&Fixture::TearDownTestCase != &Test::TearDownTestCase)
      return &Fixture::TearDownTestCase;
    return nullptr;
  }
  static const char* group(const char* fallback) {
    // The requires-expression makes the member optional, where naming an absent member directly
    // would not compile. A member that exists wins even when it is null, which takes the fixture's
    // tests out of the default group.
    if constexpr (requires { Fixture::testrunner_exclusive_group; })
      return Fixture::testrunner_exclusive_group;
    else
      return fallback;
  }
};

template <class Fixture>
void (*suite_set_up())() {
  return SuiteApi<Fixture>::set_up();
}

template <class Fixture>
void (*suite_tear_down())() {
  return SuiteApi<Fixture>::tear_down();
}

template <class Fixture>
const char* exclusive_group_of(const char* fallback) {
  return SuiteApi<Fixture>::group(fallback);
}

template <class Fixture, class TestClass>
bool register_simple(const char* suite, const char* name, const char* file, int line,
                     const char* default_group) {
  TestSpec spec;
  spec.suite = suite;
  spec.name = name;
  spec.file = file;
  spec.line = line;
  // Captures nothing and constructs nothing yet: fixtures are made when tests run, not while
  // static initialisers are still running.
  spec.make = []() -> std::unique_ptr<Test> { return std::make_unique<TestClass>(); };
  // The hooks come from the fixture, not from the class of the single test. For a plain TEST the
  // fixture is ::testing::Test itself, so the comparison finds equal addresses and both hooks stay
  // null.
  spec.set_up_suite = suite_set_up<Fixture>();
  spec.tear_down_suite = suite_tear_down<Fixture>();
  spec.exclusive_group = exclusive_group_of<Fixture>(default_group);
  register_test(std::move(spec));
  // Gives the macro's static bool something to be initialised with.
  return true;
}

template <class Fixture, class TestClass>
bool register_param_pattern(const char* suite, const char* name, const char* file, int line,
                            const char* default_group) {
  // Only the pattern is stored here. Tests appear when register_tests() combines it with the
  // instantiations, so a suite that has none contributes no test.
  auto& params = param_suite_of<Fixture>(suite);
  params.set_group(exclusive_group_of<Fixture>(default_group));
  return params.add_pattern(
      name, file, line, []() -> std::unique_ptr<Test> { return std::make_unique<TestClass>(); });
}

// ---- Typed tests ----

template <class... Ts>
struct TypeList {};

// A suite's types: a Types<...> list, or one type alone.
template <class T>
struct type_list_of {
  using type = TypeList<T>;
};
// Passes a list through unchanged, so naming int alone and naming Types<int> select the same
// single type.
template <class... Ts>
struct type_list_of<TypeList<Ts...>> {
  using type = TypeList<Ts...>;
};

// Carries class templates as a pack, as TypeList carries types. REGISTER_TYPED_TEST_SUITE_P fills
// it with the suite's tests.
template <template <class> class... Ts>
struct Templates {};

// Names a type by its position: the third type of suite "S" runs as "S/2".
struct DefaultNameGenerator {
  template <class T>
  static std::string GetName(int index) {
    return std::to_string(index);
  }
};

// Lets a macro forward its optional arguments unexamined: with no argument the default generator
// is chosen, with one that generator. The unnamed pack absorbs further arguments.
template <class Generator = DefaultNameGenerator, class...>
struct NameGeneratorSelector {
  using type = Generator;
};

// Splits "A, B, C" into its names.
std::vector<std::string> split_names(const char* written);

template <template <class> class Fixture, template <class> class TestClass, class T, class Names>
void register_typed_one(const std::string& suite, const std::string& name, const char* file,
                        int line, int index, const char* default_group) {
  TestSpec spec;
  // A custom generator needs a static GetName<T>(int). The word `template` is required because
  // Names is a template parameter, and without it the < would be read as a comparison.
  spec.suite = suite + "/" + Names::template GetName<T>(index);
  spec.name = name;
  // This is the readable name for listings; the suite's own name distinguishes the types by what
  // GetName() returns.
  spec.type_param = type_name_of<T>();
  spec.has_type_param = true;
  spec.file = file;
  spec.line = line;
  spec.make = []() -> std::unique_ptr<Test> { return std::make_unique<TestClass<T>>(); };
  // Fixture<int> and Fixture<char> are different classes under different suite names, so the
  // suite-wide steps are looked up for each type.
  spec.set_up_suite = suite_set_up<Fixture<T>>();
  spec.tear_down_suite = suite_tear_down<Fixture<T>>();
  spec.exclusive_group = exclusive_group_of<Fixture<T>>(default_group);
  register_test(std::move(spec));
}

// Left undefined on purpose: only a TypeList matches the specialisation below, which exists to
// unpack the types into a pack.
template <template <class> class Fixture, template <class> class TestClass, class Types,
          class Names>
struct TypedRegistrar;

template <template <class> class Fixture, template <class> class TestClass, class... Ts,
          class Names>
struct TypedRegistrar<Fixture, TestClass, TypeList<Ts...>, Names> {
  static bool add(const std::string& suite, const std::string& name, const char* file, int line,
                  const char* default_group) {
    // The comma fold runs from left to right, so index++ hands out 0, 1, 2 in the order of the
    // list and the tests are registered in that order. An empty list registers nothing.
    int index = 0;
    (register_typed_one<Fixture, TestClass, Ts, Names>(suite, name, file, line, index++,
                                                       default_group),
     ...);
    return true;
  }
};

// Takes the type list whole, as the macro supplies it, and leaves its unpacking to TypedRegistrar,
// since a function template cannot be partially specialised.
template <template <class> class Fixture, template <class> class TestClass, class Types,
          class Names>
bool register_typed(const char* suite, const char* name, const char* file, int line,
                    const char* default_group) {
  return TypedRegistrar<Fixture, TestClass, Types, Names>::add(suite, name, file, line,
                                                               default_group);
}

// Undefined for anything but a Templates<...> list, whose members the specialisation needs as a
// pack.
template <template <class> class Fixture, class Tests, class Types, class Names>
struct TypedPatternRegistrar;

// Goes through the tests one by one and registers each for every type before the next: tests A, B
// with types int, char give A for int, A for char, B for int, B for char.
template <template <class> class Fixture, template <class> class... Tests, class Types, class Names>
struct TypedPatternRegistrar<Fixture, Templates<Tests...>, Types, Names> {
  static bool add(const std::string& suite, const std::vector<std::string>& names, const char* file,
                  int line, const char* default_group) {
    // The names are split from the text of the same macro arguments that gave the templates, so
    // equal positions belong together. The bounds check gives "?" if the text yields fewer names
    // than there are templates.
    std::size_t at = 0;
    (TypedRegistrar<Fixture, Tests, Types, Names>::add(
         suite, at < names.size() ? names[at++] : std::string("?"), file, line, default_group),
     ...);
    return true;
  }
};

template <template <class> class Fixture, class Tests, class Types, class Names>
bool register_typed_p(const char* prefix, const char* suite, const char* test_names,
                      const char* file, int line, const char* default_group) {
  // Prefix "My" and suite "Stack" make "My/Stack", whose first type then runs as "My/Stack/0"
  // under the default names. An empty prefix leaves "Stack/0".
  const std::string full =
      std::string(prefix).empty() ? std::string(suite) : std::string(prefix) + "/" + suite;
  return TypedPatternRegistrar<Fixture, Tests, Types, Names>::add(full, split_names(test_names),
                                                                  file, line, default_group);
}

// The names TYPED_TEST_P defined for a suite, checked against REGISTER_TYPED_TEST_SUITE_P's.
class TypedTestSuitePState {
 public:
  // TYPED_TEST_P calls this from the initialiser of a static bool, which is why it has a result at
  // all.
  bool AddTestName(const char* file, int line, const char* suite, const char* name);
  // The returned pointer is kept in a static variable and later read by register_typed_p(), so the
  // text must stay valid until the instantiations have been registered.
  const char* VerifyRegisteredTestNames(const char* suite, const char* file, int line,
                                        const char* registered);

 private:
  // TYPED_TEST_SUITE_P declares the state object static, so each source file that uses the suite
  // collects names in a list of its own.
  std::vector<std::string> defined_;
};

// ---- Comparisons ----

template <class T>
std::string shown(const T& value) {
  return PrintToString(value);
}

AssertionResult EqFailure(const char* lhs_expression, const char* rhs_expression,
                          const std::string& lhs_value, const std::string& rhs_value,
                          bool ignoring_case);
AssertionResult op_failure(const char* lhs_expression, const char* rhs_expression,
                           const std::string& lhs_value, const std::string& rhs_value,
                           const char* op);
std::string bool_failure_message(const AssertionResult& result, const char* expression,
                                 const char* actual, const char* expected);

// Comparison of possibly differently signed integers draws the usual warning in the test file,
// as it does under GoogleTest.
struct EqHelper {
  template <class T1, class T2>
  static AssertionResult Compare(const char* lhs_expression, const char* rhs_expression,
                                 const T1& lhs, const T2& rhs) {
    // Uses the operands' own ==, so two const char* values are compared as addresses; EXPECT_STREQ
    // is there for their text.
    if (lhs == rhs)
      return AssertionSuccess();
    // The values are turned into text only on this failing path, so a comparison that holds
    // formats nothing.
    return EqFailure(lhs_expression, rhs_expression, shown(lhs), shown(rhs), false);
  }
};

// Writes one function template per operator, with #op giving the sign for the message. The test is
// the operator itself, not the negation of its opposite, which matters for NaN: both v1 < v2 and
// v1 >= v2 are false, so both assertions fail.
#define GTEST_DETAIL_CMP_HELPER(name, op)                                                       \
  template <class T1, class T2>                                                                 \
  AssertionResult CmpHelper##name(const char* e1, const char* e2, const T1& v1, const T2& v2) { \
    if (v1 op v2)                                                                               \
      return AssertionSuccess();                                                                \
    return op_failure(e1, e2, shown(v1), shown(v2), #op);                                       \
  }
GTEST_DETAIL_CMP_HELPER(NE, !=)
GTEST_DETAIL_CMP_HELPER(LE, <=)
GTEST_DETAIL_CMP_HELPER(LT, <)
GTEST_DETAIL_CMP_HELPER(GE, >=)
GTEST_DETAIL_CMP_HELPER(GT, >)
#undef GTEST_DETAIL_CMP_HELPER

AssertionResult CmpHelperSTREQ(const char* e1, const char* e2, const char* s1, const char* s2);
AssertionResult CmpHelperSTRNE(const char* e1, const char* e2, const char* s1, const char* s2);
AssertionResult CmpHelperSTRCASEEQ(const char* e1, const char* e2, const char* s1, const char* s2);
AssertionResult CmpHelperSTRCASENE(const char* e1, const char* e2, const char* s1, const char* s2);
// The wide-character forms share the names above, so EXPECT_STREQ picks one by the type of its
// arguments.
AssertionResult CmpHelperSTREQ(const char* e1, const char* e2, const wchar_t* s1,
                               const wchar_t* s2);
AssertionResult CmpHelperSTRNE(const char* e1, const char* e2, const wchar_t* s1,
                               const wchar_t* s2);

// Within 4 units in the last place, as GoogleTest's floating-point equality is; NaN equals
// nothing.
bool almost_equal(float a, float b);
// Each width needs its own overload, because a unit in the last place has a different size: just
// above 1 it is about 1.2e-7 for float and 2.2e-16 for double.
bool almost_equal(double a, double b);

// The macros name Raw explicitly, so both arguments are converted before they are compared:
// EXPECT_FLOAT_EQ(x, 0.1) compares x with 0.1 rounded to float.
template <class Raw>
AssertionResult CmpHelperFloatingPointEQ(const char* e1, const char* e2, Raw v1, Raw v2) {
  if (almost_equal(v1, v2))
    return AssertionSuccess();
  std::ostringstream s1, s2;
  // Gives 8 significant digits for float and 17 for double. The stream's default of 6 would print
  // many unequal values alike and make the failure message useless.
  s1 << std::setprecision(std::numeric_limits<Raw>::digits10 + 2) << v1;
  s2 << std::setprecision(std::numeric_limits<Raw>::digits10 + 2) << v2;
  return EqFailure(e1, e2, s1.str(), s2.str(), false);
}

AssertionResult DoubleNearPredFormat(const char* e1, const char* e2, const char* abs_error_expr,
                                     double v1, double v2, double abs_error);

// PRED1...PRED5: "pred(a, b) evaluates to false, where\na evaluates to 1\nb evaluates to 2".
AssertionResult pred_failure(const char* pred_text, const std::vector<const char*>& expressions,
                             const std::vector<std::string>& values);

template <class Pred, class... Vs>
AssertionResult AssertPredHelper(const char* pred_text, std::vector<const char*> expressions,
                                 Pred&& pred, const Vs&... values) {
  // The predicate is called once and receives const references, so it has to accept constant
  // arguments. Its result only needs to work as a condition.
  if (pred(values...))
    return AssertionSuccess();
  // Values are printed here, after the predicate has failed, in the same order as the expressions
  // so that pred_failure() can pair them.
  return pred_failure(pred_text, expressions, {shown(values)...});
}

// ---- Exceptions ----

std::string exception_description(const std::exception& thrown);

// Never thrown: stands for std::exception in a handler after one that catches it already.
struct NeverThrown {
  const char* what() const noexcept { return ""; }
};

// What EXPECT_THROW says, empty when the statement threw the type.
template <class E, class Statement>
std::string throw_outcome(Statement statement, const char* statement_text,
                          const char* exception_text) {
  // Prepared before the statement runs; each failing path below completes this sentence with what
  // was thrown.
  const std::string expected = std::string("Expected: ") + statement_text +
                               " throws an exception of type " + exception_text +
                               ".\n  Actual: it throws ";
  try {
    statement();
  } catch (abi::__forced_unwind&) {
    // The GNU C++ runtime unwinds a thread with this exception when it is cancelled or calls
    // pthread_exit(). A handler that swallows it makes the runtime abort the process, so it is
    // caught ahead of catch (...) and passed on.
    throw;
  } catch (const std::remove_cvref_t<E>&) {
    // Handlers are tried in order, so the expected type must stand before the general
    // std::exception one, from which it may derive. An exception of a class derived from E is
    // accepted too.
    return {};
  } catch (const std::conditional_t<std::is_same_v<std::remove_cvref_t<E>, std::exception>,
                                    NeverThrown, std::exception>& thrown) {
    if constexpr (std::is_same_v<std::remove_cvref_t<E>, std::exception>)
      return expected + "a different type.";
    else
      return expected + exception_description(thrown) + ".";
  } catch (...) {
    // Reached by values outside the std::exception family, such as `throw 5`, which offer no
    // description.
    return expected + "a different type.";
  }
  // Reached when the statement ended normally. A `return` inside it also leads here, because the
  // macro wraps the statement in a lambda.
  return expected + "nothing.";
}

template <class Statement>
std::string any_throw_outcome(Statement statement, const char* statement_text) {
  try {
    statement();
  } catch (abi::__forced_unwind&) {
    throw;
  } catch (...) {
    // Being in a handler is the success case here, so the empty text is returned from it and
    // running past the try block is the failure.
    return {};
  }
  return std::string("Expected: ") + statement_text +
         " throws an exception.\n  Actual: it doesn't.";
}

template <class Statement>
std::string no_throw_outcome(Statement statement, const char* statement_text) {
  const std::string expected =
      std::string("Expected: ") + statement_text + " doesn't throw an exception.\n  Actual: ";
  try {
    statement();
  } catch (abi::__forced_unwind&) {
    throw;
  } catch (const std::exception& thrown) {
    // Caught ahead of catch (...) so that the message can include the exception's own description.
    return expected + "it throws " + exception_description(thrown) + ".";
  } catch (...) {
    return expected + "it throws.";
  }
  // Here, unlike in any_throw_outcome(), a normal end is the success case.
  return {};
}

template <class Statement>
bool makes_new_fatal_failure(Statement statement) {
  // Two readings are compared instead of asking HasFatalFailure(), so an earlier failure is not
  // blamed on the statement: 1 before and 1 after gives false, 1 before and 2 after gives true.
  const int before = fatal_failure_count();
  // A fatal assertion inside the statement returns from the macro's lambda only, so control comes
  // back here for the second reading.
  statement();
  return fatal_failure_count() > before;
}

// The death assertion's failure message, empty when the process ended as expected. In the
// process started for the assertion, runs the statement and ends.
template <class Statement>
std::string death_outcome(runner::DeathExpectation expectation, const std::string& pattern,
                          Statement statement, const char* statement_text) {
  const runner::detail::DeathTest death(expectation, pattern);
  // The same code runs in both processes, and this call tells them apart: the one started for the
  // assertion goes into the branch, the test's own process goes on to judge().
  if (death.runs_statement()) {
    death.enter_statement();
    try {
      statement();
    } catch (...) {
      // An exception is caught here so that it is reported as such and does not unwind into the
      // rest of the test.
      death.statement_threw();
    }
    // Tells the death test that the statement finished without having ended the process.
    death.statement_returned();
  }
  // The result tests true only when there is a failure to report, and its message then becomes the
  // returned text.
  if (auto failed = death.judge(statement_text))
    return failed->message();
  return {};
}

// A death test's pattern, given as a C string (null: none) or a std::string.
inline std::string regex_text(const std::string& pattern) {
  return pattern;
}
// A null pointer becomes an empty pattern, because building a std::string directly from null is
// undefined behaviour.
inline std::string regex_text(const char* pattern) {
  return pattern == nullptr ? std::string() : std::string(pattern);
}

}  // namespace internal

// ---- Generators ----

template <class... Ts>
internal::ValueArray<Ts...> Values(Ts... values) {
  // Arguments are taken by value, so string literals decay to const char*. They become std::string
  // only in the later conversion, if that is the suite's parameter type.
  return internal::ValueArray<Ts...>(std::move(values)...);
}

template <class Iterator>
auto ValuesIn(Iterator begin, Iterator end) {
  using T = typename std::iterator_traits<Iterator>::value_type;
  // Copies the range at once, so the source need not outlive this call. An empty range gives a
  // generator without values, and so no tests.
  return ParamGenerator<T>(std::vector<T>(begin, end));
}

template <class T, std::size_t N>
ParamGenerator<T> ValuesIn(const T (&values)[N]) {
  // N covers the entire array, so a char array initialised from a literal also contributes its
  // terminating zero as a value.
  return ValuesIn(values, values + N);
}

template <class Container>
auto ValuesIn(const Container& values) {
  // The elements are copied before this returns, so a temporary container may be passed.
  return ValuesIn(std::begin(values), std::end(values));
}

template <class T, class Step>
ParamGenerator<T> Range(T start, T end, Step step) {
  std::vector<T> values;
  // The end is excluded: Range(1, 10, 3) gives 1, 4, 7, and a start at or past the end gives
  // nothing. The step must move the value upwards and value + step must not wrap around in T, or
  // the loop does not end. The cast brings sums of small types, computed as int, back to T.
  for (T value = start; value < end; value = static_cast<T>(value + step))
    values.push_back(value);
  return ParamGenerator<T>(std::move(values));
}

template <class T>
ParamGenerator<T> Range(T start, T end) {
  // The step is the int 1 whatever T is; Step is a template parameter of its own, so the two need
  // not match.
  return Range(start, end, 1);
}

inline ParamGenerator<bool> Bool() {
  // The order fixes the default names: index 0 is false and index 1 is true.
  return ParamGenerator<bool>(std::vector<bool>{false, true});
}

template <class... Gs>
internal::CartesianProduct<Gs...> Combine(const Gs&... generators) {
  return internal::CartesianProduct<Gs...>(generators...);
}

// Because this is an alias, Types<int, char> is a TypeList and type_list_of<> passes it through as
// it is.
template <class... Ts>
using Types = internal::TypeList<Ts...>;

template <class T1, class T2>
constexpr bool StaticAssertTypeEq() noexcept {
  // A mismatch stops compilation; at run time there is nothing left to check, so the function
  // simply returns true.
  static_assert(std::is_same_v<T1, T2>, "T1 and T2 are not the same type");
  return true;
}

AssertionResult FloatLE(const char* e1, const char* e2, float v1, float v2);
AssertionResult DoubleLE(const char* e1, const char* e2, double v1, double v2);

}  // namespace testing

// The result is meant to become the program's exit status. Dropping it would hide failing tests
// from whatever started the program, so [[nodiscard]] asks the compiler to warn.
[[nodiscard]] inline int RUN_ALL_TESTS() {
  return ::testing::UnitTest::GetInstance()->Run();
}

// ---- Registration macros ----

// The exclusive group of every test of a file that names none: defined on the command line as
// TESTRUNNER_EXCLUSIVE_DEFAULT="name"; a fixture's testrunner_exclusive_group overrides it.
#if defined(TESTRUNNER_EXCLUSIVE_DEFAULT)
#define GTEST_DETAIL_DEFAULT_GROUP TESTRUNNER_EXCLUSIVE_DEFAULT
#else
// Null then travels as the fallback through exclusive_group_of(), and tests whose fixture names no
// group get none.
#define GTEST_DETAIL_DEFAULT_GROUP nullptr
#endif

// The extra step is needed because operands of ## are not macro-expanded. Passing through here
// first turns __COUNTER__ into a number, so gtest_ar_ and 7 make gtest_ar_7.
#define GTEST_CONCAT_TOKEN_(a, b) GTEST_CONCAT_TOKEN_IMPL_(a, b)
#define GTEST_CONCAT_TOKEN_IMPL_(a, b) a##b
// TEST(Sum, Adds) makes the class Sum_Adds_Test. A repeated pair in one namespace therefore fails
// to compile, and so do A_B with C beside A with B_C, which produce the same name.
#define GTEST_TEST_CLASS_NAME_(suite, name) suite##_##name##_Test
// Encloses the macro's if/else in a switch, so that compilers do not warn about an ambiguous else
// when a test writes `if (x) EXPECT_TRUE(y);` without braces.
#define GTEST_AMBIGUOUS_ELSE_BLOCKER_ \
  switch (0)                          \
  case 0:                             \
  default:

// A test's class, derived from `parent`, registered by `registrar` when the program starts.
#define GTEST_DETAIL_TEST_CLASS(suite, name, parent, registrar)                    \
  class GTEST_TEST_CLASS_NAME_(suite, name) : public parent {                      \
   public:                                                                         \
    GTEST_TEST_CLASS_NAME_(suite, name)() = default;                               \
                                                                                   \
   private:                                                                        \
    void TestBody() override;                                                      \
    static const bool gtest_registered_;                                           \
  };                                                                               \
  const bool GTEST_TEST_CLASS_NAME_(suite, name)::gtest_registered_ =              \
      ::testing::internal::registrar<parent, GTEST_TEST_CLASS_NAME_(suite, name)>( \
          #suite, #name, __FILE__, __LINE__, GTEST_DETAIL_DEFAULT_GROUP);          \
  void GTEST_TEST_CLASS_NAME_(suite, name)::TestBody()

// A string literal's size includes its terminating zero, so an empty name has size 1 and is
// rejected. The expansion ends in the head of TestBody(), which is why the macro is followed by
// braces and not by a semicolon.
#define GTEST_DETAIL_TEST(suite, name, parent)                                  \
  static_assert(sizeof(#suite) > 1, "the test suite's name must not be empty"); \
  static_assert(sizeof(#name) > 1, "the test's name must not be empty");        \
  GTEST_DETAIL_TEST_CLASS(suite, name, parent, register_simple)

#define GTEST_TEST(suite, name) GTEST_DETAIL_TEST(suite, name, ::testing::Test)
#define TEST(suite, name) GTEST_TEST(suite, name)
// The fixture is both the base class and the suite's name, so tests of one fixture fall into one
// suite and share its suite-wide steps.
#define TEST_F(fixture, name) GTEST_DETAIL_TEST(fixture, name, fixture)

// Uses the same class layout as TEST_F, but hands it to register_param_pattern(), so no test
// exists until the suite is instantiated.
#define TEST_P(suite, name) GTEST_DETAIL_TEST_CLASS(suite, name, suite, register_param_pattern)

// These two pick the generator and the optional namer out of a variable list. SECOND(gen, default,
// unused) gives the default, while SECOND(gen, namer, default, unused) gives the namer. The spare
// last argument keeps the `...` from being empty. Values(1, 2) counts as one argument because its
// comma is inside parentheses.
#define GTEST_DETAIL_FIRST(first, ...) first
#define GTEST_DETAIL_SECOND(first, second, ...) second

// INSTANTIATE_TEST_SUITE_P(prefix, suite, generator[, name generator]).
#define INSTANTIATE_TEST_SUITE_P(prefix, suite, ...)                                             \
  static ::testing::ParamGenerator<suite::ParamType> gtest_##prefix##suite##_generator_() {      \
    return GTEST_DETAIL_FIRST(__VA_ARGS__, unused);                                              \
  }                                                                                              \
  [[maybe_unused]] static const bool gtest_##prefix##suite##_instantiated_ =                     \
      ::testing::internal::param_suite_of<suite>(#suite).add_instantiation(                      \
          #prefix, &gtest_##prefix##suite##_generator_,                                          \
          ::testing::internal::param_namer<suite::ParamType>(GTEST_DETAIL_SECOND(                \
              __VA_ARGS__, &::testing::internal::default_param_name<suite::ParamType>, unused)), \
          __FILE__, __LINE__)
#define INSTANTIATE_TEST_CASE_P INSTANTIATE_TEST_SUITE_P

// A parameterised suite without instantiations is fine here; the marker is accepted.
#define GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(suite) \
  static_assert(sizeof(#suite) > 1, "a suite's name")

// Defines two aliases that TYPED_TEST looks up by name, so it must come before the suite's first
// TYPED_TEST. A list of several types needs an alias of its own first: the preprocessor would
// split Types<int, char> at the comma and take the second part for the name generator.
#define TYPED_TEST_SUITE(suite, types, ...)                                            \
  using gtest_type_params_##suite##_ = ::testing::internal::type_list_of<types>::type; \
  using gtest_type_params_##suite##_NameGenerator =                                    \
      ::testing::internal::NameGeneratorSelector<__VA_ARGS__>::type
#define TYPED_TEST_CASE TYPED_TEST_SUITE

// The base class depends on the type parameter, so the test body reaches fixture members through
// this-> or TestFixture::; a bare name is not looked up there. One static bool registers the test
// for all the types in the suite's alias.
#define TYPED_TEST(suite, name)                                                       \
  template <typename gtest_TypeParam_>                                                \
  class GTEST_TEST_CLASS_NAME_(suite, name) : public suite<gtest_TypeParam_> {        \
   private:                                                                           \
    using TestFixture = suite<gtest_TypeParam_>;                                      \
    using TypeParam = gtest_TypeParam_;                                               \
    void TestBody() override;                                                         \
  };                                                                                  \
  [[maybe_unused]] static const bool gtest_##suite##_##name##_registered_ =           \
      ::testing::internal::register_typed<suite, GTEST_TEST_CLASS_NAME_(suite, name), \
                                          gtest_type_params_##suite##_,               \
                                          gtest_type_params_##suite##_NameGenerator>( \
          #suite, #name, __FILE__, __LINE__, GTEST_DETAIL_DEFAULT_GROUP);             \
  template <typename gtest_TypeParam_>                                                \
  void GTEST_TEST_CLASS_NAME_(suite, name)<gtest_TypeParam_>::TestBody()

// A TYPED_TEST_P class carries just the test's own name, so each suite gets a namespace to keep,
// say, two suites' Push tests apart.
#define GTEST_SUITE_NAMESPACE_(suite) gtest_suite_##suite##_
// Must come before the suite's TYPED_TEST_P lines, which add their names to this object.
#define TYPED_TEST_SUITE_P(suite) \
  static ::testing::internal::TypedTestSuitePState gtest_typed_test_suite_p_state_##suite##_
#define TYPED_TEST_CASE_P TYPED_TEST_SUITE_P

// Defines the test as a class template and records its name, but registers nothing: the types are
// supplied later by INSTANTIATE_TYPED_TEST_SUITE_P.
#define TYPED_TEST_P(suite, name)                                                                 \
  namespace GTEST_SUITE_NAMESPACE_(suite) {                                                       \
    template <typename gtest_TypeParam_>                                                          \
    class name : public suite<gtest_TypeParam_> {                                                 \
     private:                                                                                     \
      using TestFixture = suite<gtest_TypeParam_>;                                                \
      using TypeParam = gtest_TypeParam_;                                                         \
      void TestBody() override;                                                                   \
    };                                                                                            \
    [[maybe_unused]] static const bool gtest_##name##_defined_ =                                  \
        gtest_typed_test_suite_p_state_##suite##_.AddTestName(__FILE__, __LINE__, #suite, #name); \
  }                                                                                               \
  template <typename gtest_TypeParam_>                                                            \
  void GTEST_SUITE_NAMESPACE_(suite)::name<gtest_TypeParam_>::TestBody()

// Uses the list twice, as templates and as text, and register_typed_p() pairs the two by position.
// It has to follow the suite's TYPED_TEST_P definitions, whose classes it names.
#define REGISTER_TYPED_TEST_SUITE_P(suite, ...)                                             \
  namespace GTEST_SUITE_NAMESPACE_(suite) {                                                 \
    using gtest_AllTests_ = ::testing::internal::Templates<__VA_ARGS__>;                    \
  }                                                                                         \
  [[maybe_unused]] static const char* const gtest_registered_test_names_##suite##_ =        \
      gtest_typed_test_suite_p_state_##suite##_.VerifyRegisteredTestNames(#suite, __FILE__, \
                                                                          __LINE__, #__VA_ARGS__)
#define REGISTER_TYPED_TEST_CASE_P REGISTER_TYPED_TEST_SUITE_P

// Needs gtest_AllTests_ and the names' text, so REGISTER_TYPED_TEST_SUITE_P must stand earlier in
// the same source file; static initialisers there run in order. The prefix is part of the
// variable's name, so one suite can be instantiated several times under different prefixes.
#define INSTANTIATE_TYPED_TEST_SUITE_P(prefix, suite, types, ...)                      \
  [[maybe_unused]] static const bool gtest_##prefix##_##suite##_instantiated_ =        \
      ::testing::internal::register_typed_p<                                           \
          suite, GTEST_SUITE_NAMESPACE_(suite)::gtest_AllTests_,                       \
          ::testing::internal::type_list_of<types>::type,                              \
          ::testing::internal::NameGeneratorSelector<__VA_ARGS__>::type>(              \
          #prefix, #suite, gtest_registered_test_names_##suite##_, __FILE__, __LINE__, \
          GTEST_DETAIL_DEFAULT_GROUP)
#define INSTANTIATE_TYPED_TEST_CASE_P INSTANTIATE_TYPED_TEST_SUITE_P

// ---- Assertion macros ----

#define GTEST_MESSAGE_AT_(file, line, message, kind) \
  ::testing::internal::AssertHelper(kind, file, line, message) = ::testing::Message()
#define GTEST_MESSAGE_(message, kind) GTEST_MESSAGE_AT_(__FILE__, __LINE__, message, kind)
// The `return` leaves the current function with a void expression. Fatal assertions therefore
// compile only where the function returns void, and not in constructors or destructors.
#define GTEST_FATAL_FAILURE_(message) \
  return GTEST_MESSAGE_(message, ::testing::internal::ResultKind::Fatal)
#define GTEST_NONFATAL_FAILURE_(message) \
  GTEST_MESSAGE_(message, ::testing::internal::ResultKind::NonFatal)
#define GTEST_SUCCESS_(message) GTEST_MESSAGE_(message, ::testing::internal::ResultKind::Success)
// Leaves only the function it stands in, like a fatal failure, so a caller that should stop too
// has to ask IsSkipped().
#define GTEST_SKIP_(message) return GTEST_MESSAGE_(message, ::testing::internal::ResultKind::Skip)

// The expansion ends in an open Message(), so FAIL() << "why" adds to the text before it is
// reported.
#define FAIL() GTEST_FATAL_FAILURE_("Failed")
#define GTEST_FAIL() FAIL()
#define ADD_FAILURE() GTEST_NONFATAL_FAILURE_("Failed")
// Lets a checking helper report its caller's position by passing that file and line.
#define ADD_FAILURE_AT(file, line) \
  GTEST_MESSAGE_AT_(file, line, "Failed", ::testing::internal::ResultKind::NonFatal)
#define SUCCEED() GTEST_SUCCESS_("Succeeded")
#define GTEST_SUCCEED() SUCCEED()
#define GTEST_SKIP() GTEST_SKIP_("")

// Each macro's variable has a name of its own, so that assertions nested in another's statement
// shadow nothing.
#define GTEST_ASSERT_(expression, on_failure) \
  GTEST_DETAIL_ASSERT_(GTEST_CONCAT_TOKEN_(gtest_ar_, __COUNTER__), expression, on_failure)
// The name comes in as a parameter because it is used twice; expanding __COUNTER__ at each use
// would give two different names. The success branch is empty and the failure branch is left
// unfinished, so that << can follow the macro.
#define GTEST_DETAIL_ASSERT_(id, expression, on_failure)    \
  GTEST_AMBIGUOUS_ELSE_BLOCKER_                             \
  if (const ::testing::AssertionResult id = (expression)) { \
  } else                                                    \
    on_failure(id.failure_message())

#define GTEST_TEST_BOOLEAN_(condition, text, actual, expected, on_failure)                    \
  GTEST_DETAIL_BOOLEAN_(GTEST_CONCAT_TOKEN_(gtest_ar_, __COUNTER__), condition, text, actual, \
                        expected, on_failure)
// Direct construction accepts anything with an explicit conversion to bool. A condition that is an
// AssertionResult already is copied with its message, which bool_failure_message() can then use.
#define GTEST_DETAIL_BOOLEAN_(id, condition, text, actual, expected, on_failure)     \
  GTEST_AMBIGUOUS_ELSE_BLOCKER_                                                      \
  if (const ::testing::AssertionResult id = ::testing::AssertionResult(condition)) { \
  } else                                                                             \
    on_failure(::testing::internal::bool_failure_message(id, text, #actual, #expected))

#define EXPECT_TRUE(condition) \
  GTEST_TEST_BOOLEAN_(condition, #condition, false, true, GTEST_NONFATAL_FAILURE_)
// The condition is negated and the two words change places: if `done` is true, EXPECT_FALSE(done)
// fails with actual "true" and expected "false". For an AssertionResult the negation keeps the
// message.
#define EXPECT_FALSE(condition) \
  GTEST_TEST_BOOLEAN_(!(condition), #condition, true, false, GTEST_NONFATAL_FAILURE_)
#define ASSERT_TRUE(condition) \
  GTEST_TEST_BOOLEAN_(condition, #condition, false, true, GTEST_FATAL_FAILURE_)
#define ASSERT_FALSE(condition) \
  GTEST_TEST_BOOLEAN_(!(condition), #condition, true, false, GTEST_FATAL_FAILURE_)

// Each argument is used once as text and once as a value. Making text does not evaluate it, so an
// argument such as next() runs a single time.
#define GTEST_PRED_FORMAT1_(f, v1, on_failure) GTEST_ASSERT_(f(#v1, v1), on_failure)
#define GTEST_PRED_FORMAT2_(f, v1, v2, on_failure) GTEST_ASSERT_(f(#v1, #v2, v1, v2), on_failure)
#define GTEST_PRED_FORMAT3_(f, v1, v2, v3, on_failure) \
  GTEST_ASSERT_(f(#v1, #v2, #v3, v1, v2, v3), on_failure)
#define GTEST_PRED_FORMAT4_(f, v1, v2, v3, v4, on_failure) \
  GTEST_ASSERT_(f(#v1, #v2, #v3, #v4, v1, v2, v3, v4), on_failure)
#define GTEST_PRED_FORMAT5_(f, v1, v2, v3, v4, v5, on_failure) \
  GTEST_ASSERT_(f(#v1, #v2, #v3, #v4, #v5, v1, v2, v3, v4, v5), on_failure)

// The formatter receives the expressions' texts first and then the values. The EXPECT and ASSERT
// families share it and differ only in what they do with a failure.
#define EXPECT_PRED_FORMAT1(f, v1) GTEST_PRED_FORMAT1_(f, v1, GTEST_NONFATAL_FAILURE_)
#define EXPECT_PRED_FORMAT2(f, v1, v2) GTEST_PRED_FORMAT2_(f, v1, v2, GTEST_NONFATAL_FAILURE_)
#define EXPECT_PRED_FORMAT3(f, v1, v2, v3) \
  GTEST_PRED_FORMAT3_(f, v1, v2, v3, GTEST_NONFATAL_FAILURE_)
#define EXPECT_PRED_FORMAT4(f, v1, v2, v3, v4) \
  GTEST_PRED_FORMAT4_(f, v1, v2, v3, v4, GTEST_NONFATAL_FAILURE_)
#define EXPECT_PRED_FORMAT5(f, v1, v2, v3, v4, v5) \
  GTEST_PRED_FORMAT5_(f, v1, v2, v3, v4, v5, GTEST_NONFATAL_FAILURE_)
#define ASSERT_PRED_FORMAT1(f, v1) GTEST_PRED_FORMAT1_(f, v1, GTEST_FATAL_FAILURE_)
#define ASSERT_PRED_FORMAT2(f, v1, v2) GTEST_PRED_FORMAT2_(f, v1, v2, GTEST_FATAL_FAILURE_)
#define ASSERT_PRED_FORMAT3(f, v1, v2, v3) GTEST_PRED_FORMAT3_(f, v1, v2, v3, GTEST_FATAL_FAILURE_)
#define ASSERT_PRED_FORMAT4(f, v1, v2, v3, v4) \
  GTEST_PRED_FORMAT4_(f, v1, v2, v3, v4, GTEST_FATAL_FAILURE_)
#define ASSERT_PRED_FORMAT5(f, v1, v2, v3, v4, v5) \
  GTEST_PRED_FORMAT5_(f, v1, v2, v3, v4, v5, GTEST_FATAL_FAILURE_)

#define GTEST_PRED_(pred, texts, on_failure, ...) \
  GTEST_ASSERT_(::testing::internal::AssertPredHelper(#pred, texts, pred, __VA_ARGS__), on_failure)
// {#v1} contains no comma and can be passed bare. The wider forms put their vector in parentheses,
// because braces do not stop the preprocessor from splitting an argument at commas.
#define EXPECT_PRED1(pred, v1) GTEST_PRED_(pred, {#v1}, GTEST_NONFATAL_FAILURE_, v1)
#define EXPECT_PRED2(pred, v1, v2) \
  GTEST_PRED_(pred, (std::vector<const char*>{#v1, #v2}), GTEST_NONFATAL_FAILURE_, v1, v2)
#define EXPECT_PRED3(pred, v1, v2, v3) \
  GTEST_PRED_(pred, (std::vector<const char*>{#v1, #v2, #v3}), GTEST_NONFATAL_FAILURE_, v1, v2, v3)
#define EXPECT_PRED4(pred, v1, v2, v3, v4)                                                       \
  GTEST_PRED_(pred, (std::vector<const char*>{#v1, #v2, #v3, #v4}), GTEST_NONFATAL_FAILURE_, v1, \
              v2, v3, v4)
#define EXPECT_PRED5(pred, v1, v2, v3, v4, v5)                                                    \
  GTEST_PRED_(pred, (std::vector<const char*>{#v1, #v2, #v3, #v4, #v5}), GTEST_NONFATAL_FAILURE_, \
              v1, v2, v3, v4, v5)
#define ASSERT_PRED1(pred, v1) GTEST_PRED_(pred, {#v1}, GTEST_FATAL_FAILURE_, v1)
#define ASSERT_PRED2(pred, v1, v2) \
  GTEST_PRED_(pred, (std::vector<const char*>{#v1, #v2}), GTEST_FATAL_FAILURE_, v1, v2)
#define ASSERT_PRED3(pred, v1, v2, v3) \
  GTEST_PRED_(pred, (std::vector<const char*>{#v1, #v2, #v3}), GTEST_FATAL_FAILURE_, v1, v2, v3)
#define ASSERT_PRED4(pred, v1, v2, v3, v4)                                                        \
  GTEST_PRED_(pred, (std::vector<const char*>{#v1, #v2, #v3, #v4}), GTEST_FATAL_FAILURE_, v1, v2, \
              v3, v4)
#define ASSERT_PRED5(pred, v1, v2, v3, v4, v5)                                                     \
  GTEST_PRED_(pred, (std::vector<const char*>{#v1, #v2, #v3, #v4, #v5}), GTEST_FATAL_FAILURE_, v1, \
              v2, v3, v4, v5)

#define EXPECT_EQ(v1, v2) EXPECT_PRED_FORMAT2(::testing::internal::EqHelper::Compare, v1, v2)
#define EXPECT_NE(v1, v2) EXPECT_PRED_FORMAT2(::testing::internal::CmpHelperNE, v1, v2)
#define EXPECT_LE(v1, v2) EXPECT_PRED_FORMAT2(::testing::internal::CmpHelperLE, v1, v2)
#define EXPECT_LT(v1, v2) EXPECT_PRED_FORMAT2(::testing::internal::CmpHelperLT, v1, v2)
#define EXPECT_GE(v1, v2) EXPECT_PRED_FORMAT2(::testing::internal::CmpHelperGE, v1, v2)
#define EXPECT_GT(v1, v2) EXPECT_PRED_FORMAT2(::testing::internal::CmpHelperGT, v1, v2)
// The ASSERT form runs the same comparison and produces the same message, but returns from the
// function on failure. It suits conditions that later lines depend on, such as a size checked
// before indexing.
#define ASSERT_EQ(v1, v2) ASSERT_PRED_FORMAT2(::testing::internal::EqHelper::Compare, v1, v2)
#define ASSERT_NE(v1, v2) ASSERT_PRED_FORMAT2(::testing::internal::CmpHelperNE, v1, v2)
#define ASSERT_LE(v1, v2) ASSERT_PRED_FORMAT2(::testing::internal::CmpHelperLE, v1, v2)
#define ASSERT_LT(v1, v2) ASSERT_PRED_FORMAT2(::testing::internal::CmpHelperLT, v1, v2)
#define ASSERT_GE(v1, v2) ASSERT_PRED_FORMAT2(::testing::internal::CmpHelperGE, v1, v2)
#define ASSERT_GT(v1, v2) ASSERT_PRED_FORMAT2(::testing::internal::CmpHelperGT, v1, v2)
#define GTEST_ASSERT_EQ ASSERT_EQ
#define GTEST_ASSERT_NE ASSERT_NE
#define GTEST_ASSERT_LE ASSERT_LE
#define GTEST_ASSERT_LT ASSERT_LT
#define GTEST_ASSERT_GE ASSERT_GE
#define GTEST_ASSERT_GT ASSERT_GT

#define EXPECT_STREQ(s1, s2) EXPECT_PRED_FORMAT2(::testing::internal::CmpHelperSTREQ, s1, s2)
#define EXPECT_STRNE(s1, s2) EXPECT_PRED_FORMAT2(::testing::internal::CmpHelperSTRNE, s1, s2)
#define EXPECT_STRCASEEQ(s1, s2) \
  EXPECT_PRED_FORMAT2(::testing::internal::CmpHelperSTRCASEEQ, s1, s2)
#define EXPECT_STRCASENE(s1, s2) \
  EXPECT_PRED_FORMAT2(::testing::internal::CmpHelperSTRCASENE, s1, s2)
#define ASSERT_STREQ(s1, s2) ASSERT_PRED_FORMAT2(::testing::internal::CmpHelperSTREQ, s1, s2)
#define ASSERT_STRNE(s1, s2) ASSERT_PRED_FORMAT2(::testing::internal::CmpHelperSTRNE, s1, s2)
#define ASSERT_STRCASEEQ(s1, s2) \
  ASSERT_PRED_FORMAT2(::testing::internal::CmpHelperSTRCASEEQ, s1, s2)
#define ASSERT_STRCASENE(s1, s2) \
  ASSERT_PRED_FORMAT2(::testing::internal::CmpHelperSTRCASENE, s1, s2)

#define EXPECT_FLOAT_EQ(v1, v2) \
  EXPECT_PRED_FORMAT2(::testing::internal::CmpHelperFloatingPointEQ<float>, v1, v2)
#define EXPECT_DOUBLE_EQ(v1, v2) \
  EXPECT_PRED_FORMAT2(::testing::internal::CmpHelperFloatingPointEQ<double>, v1, v2)
#define ASSERT_FLOAT_EQ(v1, v2) \
  ASSERT_PRED_FORMAT2(::testing::internal::CmpHelperFloatingPointEQ<float>, v1, v2)
#define ASSERT_DOUBLE_EQ(v1, v2) \
  ASSERT_PRED_FORMAT2(::testing::internal::CmpHelperFloatingPointEQ<double>, v1, v2)
// The helper takes doubles, so integers beyond 2^53 may be rounded before they are compared.
#define EXPECT_NEAR(v1, v2, abs_error) \
  EXPECT_PRED_FORMAT3(::testing::internal::DoubleNearPredFormat, v1, v2, abs_error)
#define ASSERT_NEAR(v1, v2, abs_error) \
  ASSERT_PRED_FORMAT3(::testing::internal::DoubleNearPredFormat, v1, v2, abs_error)

#define GTEST_DETAIL_MESSAGE_CHECK(outcome, on_failure) \
  GTEST_DETAIL_MESSAGE_CHECK_(GTEST_CONCAT_TOKEN_(gtest_msg_, __COUNTER__), outcome, on_failure)
// Declaring the string in the if keeps it alive in the else branch too, where on_failure() passes
// it on.
#define GTEST_DETAIL_MESSAGE_CHECK_(id, outcome, on_failure) \
  GTEST_AMBIGUOUS_ELSE_BLOCKER_                              \
  if (const ::std::string id = (outcome); id.empty()) {      \
  } else                                                     \
    on_failure(id)

// The statement becomes the body of a lambda that captures by reference, so it can change the
// test's variables, while a `return` or a fatal assertion in it leaves the lambda only. A comma
// outside parentheses would split the statement into two macro arguments.
#define GTEST_DETAIL_THROW(statement, exception, on_failure)                                     \
  GTEST_DETAIL_MESSAGE_CHECK(                                                                    \
      ::testing::internal::throw_outcome<exception>([&] { statement; }, #statement, #exception), \
      on_failure)
#define GTEST_DETAIL_ANY_THROW(statement, on_failure) \
  GTEST_DETAIL_MESSAGE_CHECK(                         \
      ::testing::internal::any_throw_outcome([&] { statement; }, #statement), on_failure)
#define GTEST_DETAIL_NO_THROW(statement, on_failure) \
  GTEST_DETAIL_MESSAGE_CHECK(                        \
      ::testing::internal::no_throw_outcome([&] { statement; }, #statement), on_failure)

#define EXPECT_THROW(statement, exception) \
  GTEST_DETAIL_THROW(statement, exception, GTEST_NONFATAL_FAILURE_)
#define EXPECT_ANY_THROW(statement) GTEST_DETAIL_ANY_THROW(statement, GTEST_NONFATAL_FAILURE_)
#define EXPECT_NO_THROW(statement) GTEST_DETAIL_NO_THROW(statement, GTEST_NONFATAL_FAILURE_)
#define ASSERT_THROW(statement, exception) \
  GTEST_DETAIL_THROW(statement, exception, GTEST_FATAL_FAILURE_)
#define ASSERT_ANY_THROW(statement) GTEST_DETAIL_ANY_THROW(statement, GTEST_FATAL_FAILURE_)
#define ASSERT_NO_THROW(statement) GTEST_DETAIL_NO_THROW(statement, GTEST_FATAL_FAILURE_)

// The statement's own failures are still reported and counted; this check adds one of its own on
// top.
#define GTEST_DETAIL_NO_FATAL_FAILURE(statement, on_failure)               \
  GTEST_AMBIGUOUS_ELSE_BLOCKER_                                            \
  if (!::testing::internal::makes_new_fatal_failure([&] { statement; })) { \
  } else                                                                   \
    on_failure("Expected: " #statement                                     \
               " doesn't generate new fatal failures in the current thread.\n  Actual: it does.")
#define EXPECT_NO_FATAL_FAILURE(statement) \
  GTEST_DETAIL_NO_FATAL_FAILURE(statement, GTEST_NONFATAL_FAILURE_)
#define ASSERT_NO_FATAL_FAILURE(statement) \
  GTEST_DETAIL_NO_FATAL_FAILURE(statement, GTEST_FATAL_FAILURE_)

// The trace lasts until the end of the enclosing block. The counter gives each one its own name,
// so several can stand in the same block.
#define SCOPED_TRACE(message)                                                                     \
  const ::testing::ScopedTrace GTEST_CONCAT_TOKEN_(gtest_trace_, __COUNTER__)(__FILE__, __LINE__, \
                                                                              (message))

// Death tests: the statement runs in a new process, the test program started again for this
// test; the pattern is a regular expression searched in what that process wrote to standard
// error.
#define GTEST_DETAIL_DEATH(statement, expectation, regex, on_failure)                           \
  GTEST_DETAIL_MESSAGE_CHECK(                                                                   \
      ::testing::internal::death_outcome(                                                       \
          expectation, ::testing::internal::regex_text(regex), [&] { statement; }, #statement), \
      on_failure)
// The predicate is converted to a DeathExpectation, for example from ExitedWithCode(1), and the
// pattern must match as well.
#define EXPECT_EXIT(statement, predicate, regex) \
  GTEST_DETAIL_DEATH(statement, predicate, regex, GTEST_NONFATAL_FAILURE_)
#define ASSERT_EXIT(statement, predicate, regex) \
  GTEST_DETAIL_DEATH(statement, predicate, regex, GTEST_FATAL_FAILURE_)
// Passes a default-made expectation, naming no exit code or signal; EXPECT_EXIT is the form for a
// particular one.
#define EXPECT_DEATH(statement, regex) \
  GTEST_DETAIL_DEATH(statement, ::runner::DeathExpectation{}, regex, GTEST_NONFATAL_FAILURE_)
#define ASSERT_DEATH(statement, regex) \
  GTEST_DETAIL_DEATH(statement, ::runner::DeathExpectation{}, regex, GTEST_FATAL_FAILURE_)
#define EXPECT_DEATH_IF_SUPPORTED EXPECT_DEATH
#define ASSERT_DEATH_IF_SUPPORTED ASSERT_DEATH
#if defined(NDEBUG)
// Without debug checks the statement only runs.
#define EXPECT_DEBUG_DEATH(statement, regex) \
  do {                                       \
    statement;                               \
  } while (false)
// Here the pattern is ignored and the statement's effects stay in the test's own process, so later
// lines see them.
#define ASSERT_DEBUG_DEATH EXPECT_DEBUG_DEATH
#else
// With debug checks the statement runs in the other process, so changes it makes to the test's
// variables are not visible afterwards, unlike in the NDEBUG form.
#define EXPECT_DEBUG_DEATH EXPECT_DEATH
#define ASSERT_DEBUG_DEATH ASSERT_DEATH
#endif

// The name is pasted onto FLAGS_gtest_, so GTEST_FLAG(filter) is the variable itself and can be
// read or assigned. A name without such a variable fails to compile.
#define GTEST_FLAG(name) ::testing::FLAGS_gtest_##name
#define GTEST_FLAG_GET(name) ::testing::FLAGS_gtest_##name
// GTEST_FLAG_SET(repeat, 3) assigns to FLAGS_gtest_repeat. The cast to void discards the
// assignment's value, so the macro is used as a statement.
#define GTEST_FLAG_SET(name, value) (void)(::testing::FLAGS_gtest_##name = value)
