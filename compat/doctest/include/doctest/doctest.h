// doctest test files on the runner: TEST_CASE, SUBCASE, the CHECK / REQUIRE / WARN families,
// decorators, templates and printers register and run as the runner's tests, each on a thread
// of its own with its output captured. The program's main comes from testrunner::doctest_main,
// from DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN in one file, or from the user's own main through
// doctest::Context. See docs/porting.md.
#pragma once
// Comparisons of the user's operands happen inside these templates, as with the original
// header, which users' builds see as a system header: mixed-sign and float comparisons that the
// test file writes are the test file's business.
#pragma GCC system_header

#include <cxxabi.h>

#include <cmath>
#include <cstddef>
#include <exception>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "report/failure/context.h"
#include "runner/sections.h"

// Expands doctest's macros into static initializers that register test bodies before main, and
// into checks that report through doctest::detail. A condition flows from ExpressionDecomposer
// through ExpressionLhs into a Result, which check_result passes on when the outcome is wrong;
// toString and StringMaker supply the operand text. Each TestCase copies the settings of the suite
// current at its construction, so the order of initializers within a file matters. The public
// macros rest on a few DETAIL macros, and DOCTEST_CONFIG_DISABLE redefines mainly those to compile
// tests out.
#define DOCTEST_VERSION_MAJOR 2
#define DOCTEST_VERSION_MINOR 4
#define DOCTEST_VERSION_PATCH 9
#define DOCTEST_VERSION_STR "2.4.9"
// Defined for test files that use what only this front end has (see docs/porting.md).
#define TESTRUNNER_DOCTEST 1

namespace doctest {

// The framework's string type: what printers return and messages are made of.
class String {
 public:
  String() = default;
  // A null pointer becomes an empty text, because building a std::string from null is undefined.
  // The constructors are implicit so that literals and strings can be passed wherever a String is
  // expected.
  String(const char* text) : text_(text != nullptr ? text : "") {}
  // The size is taken as given, so the text may hold zero bytes and need not be terminated.
  String(const char* text, std::size_t size) : text_(text, size) {}
  String(std::string text) : text_(std::move(text)) {}
  String(std::string_view text) : text_(text) {}

  // The pointer stays valid as long as this String lives and is not changed.
  const char* c_str() const { return text_.c_str(); }
  std::size_t size() const { return text_.size(); }
  std::size_t length() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  const std::string& str() const { return text_; }
  operator std::string_view() const { return text_; }

  String& operator+=(const String& other) {
    text_ += other.text_;
    return *this;
  }
  friend String operator+(const String& a, const String& b) { return String(a.text_ + b.text_); }
  friend bool operator==(const String& a, const String& b) { return a.text_ == b.text_; }
  friend bool operator!=(const String& a, const String& b) { return a.text_ != b.text_; }
  friend bool operator<(const String& a, const String& b) { return a.text_ < b.text_; }
  friend std::ostream& operator<<(std::ostream& out, const String& s) { return out << s.text_; }
  // Returns a negative, zero or positive number, with the magnitude left open. Equality and
  // operator< above take case into account; folding happens here and just on request.
  int compare(const String& other, bool no_case = false) const;

 private:
  std::string text_;
};

namespace detail {

// The fallback, chosen when the specialization below does not apply.
template <class T, class = void>
struct has_insertion_operator : std::false_type {};
// Applies when writing a const T to a std::ostream compiles. An operator<< that takes a non-const
// reference does not count, since the test uses const T&.
template <class T>
struct has_insertion_operator<
    T, std::void_t<decltype(std::declval<std::ostream&>() << std::declval<const T&>())>>
    : std::true_type {};

// The type's name as the compiler writes it in a function's signature, "... [with T = long int]".
String type_in_signature(const char* signature);

// The choice is made by a template argument so that the insertion is compiled just for types that
// have one. A plain if in one function would fail to compile for the rest.
template <bool Streamable>
struct StringMakerBase {
  template <class T>
  static String convert(const T&) {
    // The value is ignored, so a type without a printer can still be used in a check and merely
    // reads as unknown.
    return "{?}";
  }
};

template <>
struct StringMakerBase<true> {
  template <class T>
  static String convert(const T& value) {
    std::ostringstream out;
    out << value;
    return String(out.str());
  }
};

}  // namespace detail

// How a value of type T reads in failure messages: its operator<< when it has one, "{?}"
// otherwise. Test files specialize it for their own types.
template <class T>
struct StringMaker : detail::StringMakerBase<detail::has_insertion_operator<T>::value> {};

// The name of a type, as template test cases show it.
template <class T>
String toString() {
  // The type is read from this function's own signature, so the call has to stay in a function
  // whose template parameter is the wanted type. GCC writes "[with T = int]" and Clang "[T =
  // int]"; cutting after "= " handles both.
  return detail::type_in_signature(__PRETTY_FUNCTION__);
}

// Puts quotes around the text, unlike the std::string overloads, and shows null as "{null
// string}". A literal lands here and not in the template below, since an ordinary function wins
// over a template when both match equally well.
String toString(const char* text);
String toString(const std::string& text);
String toString(std::string_view text);
String toString(String text);
String toString(std::nullptr_t);
String toString(bool value);
String toString(float value);
String toString(double value);
String toString(long double value);
// The three character types print their numeric value, so a stray control character stays readable
// in a report.
String toString(char value);
String toString(signed char value);
String toString(unsigned char value);
String toString(short value);
String toString(unsigned short value);
String toString(int value);
String toString(unsigned value);
String toString(long value);
String toString(unsigned long value);
String toString(long long value);
String toString(unsigned long long value);

// Catches the types without an overload above. An enum without operator<< prints its underlying
// number: an enumerator of value 2 reads as "2", even when the underlying type is unsigned char,
// because the cast leads to the numeric overloads. Other types go to StringMaker, which is where a
// user's specialization takes effect.
template <class T>
String toString(const T& value) {
  if constexpr (std::is_enum_v<T> && !detail::has_insertion_operator<T>::value)
    return toString(static_cast<std::underlying_type_t<T>>(value));
  else
    return StringMaker<T>::convert(value);
}

// Floating-point comparison with a relative tolerance: |a - b| < epsilon * (scale + max(|a|,
// |b|)). The epsilon defaults to 100 float epsilons, the scale to 1.
class Approx {
 public:
  // Explicit, so a plain number is never turned into a tolerant one unless the test says so.
  explicit Approx(double value);
  // Keeps this object's epsilon and scale and replaces the value, as in approx(2.5) for a
  // previously configured approx.
  Approx operator()(double value) const;
  // Returns the object itself so settings chain: Approx(2.5).epsilon(0.01).scale(10).
  Approx& epsilon(double new_epsilon);
  Approx& scale(double new_scale);

  // Accepts any type that a double can be constructed from, such as int. It delegates with a real
  // double, which picks the ordinary constructor and so does not recurse.
  template <class T, class = std::enable_if_t<std::is_constructible_v<double, T>>>
  explicit Approx(const T& value) : Approx(static_cast<double>(value)) {}

  // The one place where the tolerance is computed; the operators below are built from it, so a
  // change to it changes them as well.
  friend bool operator==(double lhs, const Approx& rhs);
  friend bool operator==(const Approx& lhs, double rhs) { return rhs == lhs; }
  friend bool operator!=(double lhs, const Approx& rhs) { return !(lhs == rhs); }
  friend bool operator!=(const Approx& lhs, double rhs) { return !(rhs == lhs); }
  // Less or approximately equal. With the defaults, 1.000001 <= Approx(1.0) holds although the
  // number is larger, because the difference of 1e-6 is within the tolerance of about 2.4e-5.
  friend bool operator<=(double lhs, const Approx& rhs) { return lhs < rhs.value_ || lhs == rhs; }
  friend bool operator<=(const Approx& lhs, double rhs) { return lhs.value_ < rhs || lhs == rhs; }
  friend bool operator>=(double lhs, const Approx& rhs) { return lhs > rhs.value_ || lhs == rhs; }
  friend bool operator>=(const Approx& lhs, double rhs) { return lhs.value_ > rhs || lhs == rhs; }
  // Strictly less and also outside the tolerance, so 0.999999 < Approx(1.0) is false. That keeps <
  // and == from holding together.
  friend bool operator<(double lhs, const Approx& rhs) { return lhs < rhs.value_ && lhs != rhs; }
  friend bool operator<(const Approx& lhs, double rhs) { return lhs.value_ < rhs && lhs != rhs; }
  friend bool operator>(double lhs, const Approx& rhs) { return lhs > rhs.value_ && lhs != rhs; }
  friend bool operator>(const Approx& lhs, double rhs) { return lhs.value_ > rhs && lhs != rhs; }

  double value() const { return value_; }

 private:
  // Relative part of the tolerance, multiplied by the sum of the scale and the larger magnitude.
  double epsilon_;
  // Added to the magnitude so that a comparison near zero keeps some tolerance: against Approx(0)
  // with the defaults, 0.00001 still matches.
  double scale_;
  double value_;
};

String toString(const Approx& approx);

// CHECK_THROWS_WITH(expr, doctest::Contains("part")): the exception's text contains the part.
class Contains {
 public:
  explicit Contains(const String& part) : part_(part) {}
  // A plain substring search that respects case. An empty part matches any text.
  bool checkWith(const String& text) const;
  const String& part() const { return part_; }

 private:
  String part_;
};

String toString(const Contains& contains);

// CHECK(doctest::IsNaN(x)): the value is not a number; !doctest::IsNaN(x) that it is one.
template <class F>
struct IsNaN {
  F value;
  // Set by operator!, so the negated object still knows the number and can print it on failure.
  // Negating twice gives back the original meaning.
  bool flipped;
  explicit IsNaN(F number, bool flip = false) : value(number), flipped(flip) {}
  // Unary ! binds tighter than the decomposer's <<, so in CHECK(!IsNaN(x)) this runs first and the
  // check sees an IsNaN rather than a bare bool.
  IsNaN operator!() const { return IsNaN(value, !flipped); }
  // For 1.0 the test is false != false, so IsNaN(1.0) fails, while !IsNaN(1.0) is false != true
  // and passes. Being explicit, the conversion does not make the type printable as a number.
  explicit operator bool() const { return std::isnan(value) != flipped; }
};

// Without this the type would print as "{?}", as it has no operator<<. A failed !IsNaN check on a
// NaN starts with "! IsNaN( ".
template <class F>
struct StringMaker<IsNaN<F>> {
  static String convert(const IsNaN<F>& in) {
    return String(in.flipped ? "! IsNaN( " : "IsNaN( ") + toString(in.value) + String(" )");
  }
};

namespace detail {

struct TestSuite;
struct TestCase;

// Decorators: `TEST_CASE("name" * doctest::skip() * doctest::timeout(2))`, also on suites,
// whose tests take them over.
struct Decorations {
  // The texts are kept as pointers and not copied, so they must live as long as the registered
  // test. Literals in the macros do.
  const char* test_suite = "";
  const char* description = "";
  bool skip = false;
  bool no_breaks = false;
  bool no_output = false;
  // Passing and failing are both accepted; the failures are still reported.
  bool may_fail = false;
  // Inverts the verdict, and wins over may_fail and expected_failures when they are set together.
  bool should_fail = false;
  // The exact number of failed CHECKs and REQUIREs; 0 means no expectation.
  int expected_failures = 0;
  // In seconds, with 0 for no limit. It is compared once the body has finished, so it does not
  // stop a test that hangs.
  double timeout = 0;
};

// Built as TestSuite() * "name" * decorator. The * operator groups from the left, so decorators
// apply in the order written and a later one overwrites an earlier one for the same setting.
struct TestSuite : Decorations {
  // A literal picks this ordinary function over the template below, so bare text sets the suite's
  // name.
  TestSuite& operator*(const char* name) {
    test_suite = name;
    return *this;
  }
  // Any type with a const fill(TestSuite&) works here, so a test file can define decorators of its
  // own without deriving from anything.
  template <class Decorator>
  TestSuite& operator*(const Decorator& decorator) {
    decorator.fill(*this);
    return *this;
  }
};

using TestFunction = void (*)();

// One registered test: the settings copied from its suite, then changed by its own decorators.
// With timeout(2) on the suite and timeout(5) on the test, the test ends up with 5.
struct TestCase : Decorations {
  TestFunction function = nullptr;
  const char* file = "";
  unsigned line = 0;
  const char* name = "";
  std::string type_name;  // "<int>" for a template test case, else empty
  // Stays -1 for an ordinary test; a template instance gets a number made from its line and its
  // position in the type list.
  int template_id = -1;

  // The name is not a parameter, because it arrives through operator* as the first of the
  // decorators. The suite is copied here, so it may change or go away afterwards.
  TestCase(TestFunction test, const char* file_name, unsigned line_number, const TestSuite& suite,
           std::string type = {}, int template_number = -1)
      : Decorations(suite),
        function(test),
        file(file_name),
        line(line_number),
        type_name(std::move(type)),
        template_id(template_number) {}

  // The macros write TestCase(...) * "name" * skip(), which groups as (TestCase * "name") *
  // skip(). The name on its own could not be multiplied by a decorator, so the object on the left
  // is what makes the syntax work.
  TestCase& operator*(const char* test_name) {
    name = test_name;
    return *this;
  }
  // Decorators applied here come after the suite's settings were copied, which is why skip(false)
  // on a test undoes a skip on its suite.
  template <class Decorator>
  TestCase& operator*(const Decorator& decorator) {
    decorator.fill(*this);
    return *this;
  }
};

// Takes a copy into the registry. The result is always 0 and exists so that the call can
// initialize a static variable.
int register_test(const TestCase& test);
int set_test_suite(const TestSuite& suite);

// Does nothing with its arguments. Building them is the point: the template macros pass a
// temporary whose constructor registers the tests, and the int result gives them a static variable
// to initialize.
template <class... Ts>
int instantiation_helper(const Ts&...) {
  return 0;
}

}  // namespace detail

// Makes a decorator type that carries one value and writes it into the field of the same meaning.
// Two fill overloads let the same decorator be used on a test and on a suite. The default value is
// what empty parentheses mean, so skip() is skip(true).
#define DOCTEST_DETAIL_DECORATOR(name, type, field, default_value)                \
  struct name {                                                                   \
    type value;                                                                   \
    name(type in = default_value) : value(in) {}                                  \
    void fill(::doctest::detail::TestCase& test) const { test.field = value; }    \
    void fill(::doctest::detail::TestSuite& suite) const { suite.field = value; } \
  }

// On a test case this replaces the suite name copied from the surrounding suite.
DOCTEST_DETAIL_DECORATOR(test_suite, const char*, test_suite, "");
DOCTEST_DETAIL_DECORATOR(description, const char*, description, "");
DOCTEST_DETAIL_DECORATOR(skip, bool, skip, true);
DOCTEST_DETAIL_DECORATOR(no_breaks, bool, no_breaks, true);
DOCTEST_DETAIL_DECORATOR(no_output, bool, no_output, true);
// Empty parentheses give 0, which means no limit, so timeout() also lifts a limit taken over from
// the suite.
DOCTEST_DETAIL_DECORATOR(timeout, double, timeout, 0);
DOCTEST_DETAIL_DECORATOR(may_fail, bool, may_fail, true);
DOCTEST_DETAIL_DECORATOR(should_fail, bool, should_fail, true);
// Needs a number to have an effect, since the default of 0 means that no failures are expected.
DOCTEST_DETAIL_DECORATOR(expected_failures, int, expected_failures, 0);

// What the runner's program is told from a main of the user's own.
class Context {
 public:
  // The default arguments allow a main to build a Context without a command line and set options
  // in code.
  explicit Context(int argc = 0, const char* const* argv = nullptr);
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  ~Context();

  void applyCommandLine(int argc, const char* const* argv);
  void addFilter(const char* filter, const char* value);
  void clearFilters();
  // A literal value picks the const char* overload and not bool, because the array-to-pointer
  // match is better than a conversion to bool.
  void setOption(const char* option, bool value);
  void setOption(const char* option, int value);
  void setOption(const char* option, const char* value);
  // Whether the program should end after run(): help, version, a listing or --exit was asked.
  bool shouldExit();
  // Has no effect; it lets a main that calls it compile.
  void setAsDefaultForAssertsOutOfTestCases() {}
  int run();

 private:
  std::string program_;
  // The command line and the options the program set, in the order they came: a later value
  // wins, filters add up.
  std::vector<std::string> arguments_;
  // The command line alone: what a death assertion's child hands to the runner unread.
  std::vector<std::string> command_line_;
};

namespace detail {

enum class Level { Warn, Check, Require };

// A checked expression's outcome and its operands as text ("1 == 2").
struct Result {
  // The outcome of the expression as written. The _FALSE checks do not change it; check_result
  // compares it with its negate argument.
  bool passed;
  String decomposition;
};

// The left operand waiting for a comparison. With L a const reference it refers to the user's
// operand, so it must be used up within the same full expression, before temporaries in the
// condition are destroyed. The check macros do this by building the Result as a function argument.
template <class L>
struct ExpressionLhs {
  L lhs;

  // Used when the condition has no comparison, as in CHECK(ptr). The static_cast also accepts
  // types whose conversion to bool is explicit.
  operator Result() const { return {static_cast<bool>(lhs), toString(lhs)}; }

// Compares first, then prints both operands, whether or not the comparison held, so printers run
// for passing checks too. The result has no operators and no conversion to bool, so CHECK(a == b
// && c) does not compile; such a condition needs parentheses of its own, and then reads as a
// single bool.
#define DOCTEST_DETAIL_BINARY(op, text)                            \
  template <class R>                                               \
  Result operator op(const R& rhs) const {                         \
    const bool passed = static_cast<bool>(lhs op rhs);             \
    return {passed, toString(lhs) + String(text) + toString(rhs)}; \
  }
  DOCTEST_DETAIL_BINARY(==, " == ")
  DOCTEST_DETAIL_BINARY(!=, " != ")
  DOCTEST_DETAIL_BINARY(<, " < ")
  DOCTEST_DETAIL_BINARY(>, " > ")
  DOCTEST_DETAIL_BINARY(<=, " <= ")
  DOCTEST_DETAIL_BINARY(>=, " >= ")
#undef DOCTEST_DETAIL_BINARY
};

// Uses << because it binds looser than arithmetic and tighter than comparisons: CHECK(a + b == c)
// groups as (decomposer << (a + b)) == c, so the sum arrives here as one operand and the
// comparison falls to ExpressionLhs.
struct ExpressionDecomposer {
  template <class L>
  ExpressionLhs<const L&> operator<<(const L& operand) const {
    return {operand};
  }
};

// Reports a check that failed: a warning is written into the test's output, a failed CHECK is
// counted and the test goes on, a failed REQUIRE ends the test.
void assertion_failed(Level level, const char* macro, const char* written, const String& values,
                      const char* file, int line);
// The common path for failures that already have their text, shared by the failed checks and
// FAIL_CHECK. The level alone decides whether the test goes on.
void assertion_failed_text(Level level, const String& message, const char* file, int line);
// Leaves by an exception. Marked noreturn so that code after a FAIL in a function with a result
// needs no dummy return.
[[noreturn]] void require_failed(const String& message, const char* file, int line);
// A line in the test's output: "MESSAGE: ..." for MESSAGE, "WARNING: ..." for a warning.
void log_message(bool warning, const String& text, const char* file, int line);
// Whether -nt / --no-throw leaves the exception checks out.
bool no_throw();
// The exception being handled, in words: the registered translators, then what() of a
// std::exception, a string's text, or "unknown exception".
String translate_active_exception();

// negate is true for the _FALSE forms. CHECK_FALSE(true) has passed equal to negate and is
// reported; CHECK(true) and CHECK_FALSE(false) differ from it and return at once.
inline void check_result(Level level, const char* macro, const char* written, Result result,
                         bool negate, const char* file, int line) {
  if (result.passed != negate)
    return;
  assertion_failed(level, macro, written, result.decomposition, file, line);
}

// Takes the operands separately, so here, unlike the decomposed checks, they are turned into text
// just when the comparison fails. The compare argument holds the operator.
template <class Compare, class L, class R>
void check_binary(Level level, const char* macro, const char* written, const L& lhs, const R& rhs,
                  Compare compare, const char* file, int line) {
  if (compare(lhs, rhs))
    return;
  assertion_failed(level, macro, written, toString(lhs) + String(", ") + toString(rhs), file, line);
}

// Prints the value of the whole expression, so CHECK_UNARY(a == b) reports "false" and not the two
// operands.
template <class T>
void check_unary(Level level, const char* macro, const char* written, const T& value, bool negate,
                 const char* file, int line) {
  if (static_cast<bool>(value) != negate)
    return;
  assertion_failed(level, macro, written, toString(value), file, line);
}

// The text of a message macro's argument, written as `"row " << i`.
class MessageBuilder {
 public:
  // Types without operator<< go through toString, so an enum shows as its number and an
  // unprintable type as "{?}" instead of breaking the build.
  template <class T>
  MessageBuilder& operator<<(const T& value) {
    if constexpr (has_insertion_operator<T>::value)
      out_ << value;
    else
      out_ << toString(value);
    return *this;
  }
  // std::endl is a template and gives the overload above nothing to deduce its type from. Naming
  // the exact function type here selects the right instance.
  MessageBuilder& operator<<(std::ostream& (*manipulator)(std::ostream&)) {
    out_ << manipulator;
    return *this;
  }
  // Does the same for manipulators of the std::hex kind, which take a std::ios_base. Their effect
  // lasts for the rest of this message, as one stream builds it.
  MessageBuilder& operator<<(std::ios_base& (*manipulator)(std::ios_base&)) {
    out_ << manipulator;
    return *this;
  }
  String str() const { return String(out_.str()); }

 private:
  std::ostringstream out_;
};

// A SUBCASE: entered in the pass that runs it, unless the subcase filters leave it out.
class Subcase {
 public:
  // Applies the filters and opens the section scope if the name gets through. The object has to
  // live as long as the subcase's block, which the macro's if statement provides.
  explicit Subcase(const String& name);
  // The has_value test comes first, because a filtered-out subcase has no scope to ask.
  explicit operator bool() const { return scope_.has_value() && scope_->entered(); }

 private:
  // Optional because a filtered-out subcase must not open a section at all; when present, the
  // scope is closed by this object's destruction.
  std::optional<runner::detail::SectionScope> scope_;
};

// Strips the reference and the qualifiers the user wrote and catches by const reference, so
// std::exception and const std::exception& name the same handler and a derived exception is not
// sliced.
template <class Exception>
using caught_as = const std::remove_cv_t<std::remove_reference_t<Exception>>&;

// How a statement ended, for the exception checks.
enum class Thrown { Nothing, Expected, Other };

// Inside a catch handler: whether the exception is caught as an Exception; any exception is an
// AnyException.
struct AnyException {};
// Rethrows the exception being handled to test its type, so it must be called inside a catch
// handler. A derived type matches its base, as in any catch. When the inner handler ends, the
// outer exception is current again.
template <class Exception>
bool active_exception_is() {
  // AnyException stands for no demand on the type, which the checks of the text alone use.
  // Answering here avoids a rethrow.
  if constexpr (std::is_same_v<Exception, AnyException>) {
    return true;
  } else {
    try {
      throw;
    } catch (abi::__forced_unwind&) {
      // Cancellation of the thread is not an exception under test and has to keep unwinding.
      throw;
    } catch (caught_as<Exception>) {
      return true;
    } catch (...) {
      return false;
    }
  }
}

// The overloads decide how an expected text is compared: plain strings must equal the whole
// message, while Contains asks for a part of it.
inline bool text_matches(const String& text, const char* expected) {
  return text == String(expected);
}
inline bool text_matches(const String& text, const String& expected) {
  return text == expected;
}
inline bool text_matches(const String& text, const std::string& expected) {
  return text == String(expected);
}
inline bool text_matches(const String& text, const Contains& expected) {
  return expected.checkWith(text);
}
// The wording of the expectation in a failure message. Its overloads mirror text_matches, so a new
// kind of expected value needs both.
inline String expected_text(const char* expected) {
  return String(expected);
}
inline String expected_text(const String& expected) {
  return expected;
}
inline String expected_text(const std::string& expected) {
  return String(expected);
}
// Shows the wrapper as well, so the reader can tell a wanted part, "Contains( part )", from a
// wanted whole text.
inline String expected_text(const Contains& expected) {
  return toString(expected);
}

// Exception translators registered with REGISTER_EXCEPTION_TRANSLATOR.
struct Translator {
  virtual ~Translator() = default;
  // Called while an exception is being handled. Returns true after setting text if the type is its
  // own; on false the caller goes on to the next translator.
  virtual bool translate(String& text) const = 0;
};
// Keeps the pointer and not a copy, so the translator must outlive the run.
int register_translator(const Translator* translator);

// Holds the user's function for one exception type behind the common interface, so the registry
// can keep translators for different types in one list.
template <class T>
class TranslatorFor final : public Translator {
 public:
  explicit TranslatorFor(String (*function)(T)) : function_(function) {}
  // Rethrows and catches as T, the parameter type of the user's function, so a function taking a
  // base class by reference also handles derived exceptions. Anything else is swallowed by the
  // last handler and answered with false; the outer handler still has the exception.
  bool translate(String& text) const override {
    try {
      throw;
    } catch (abi::__forced_unwind&) {
      throw;
    } catch (T exception) {
      text = function_(exception);
      return true;
    } catch (...) {
    }
    return false;
  }

 private:
  String (*function_)(T);
};

}  // namespace detail

template <class T>
int registerExceptionTranslator(String (*function)(T)) {
  // A static gives the object the lifetime the registry needs. There is one per T, so a second
  // function for the same T leaves the first in use, in line with the rule that the first match
  // wins.
  static const detail::TranslatorFor<T> translator(function);
  return detail::register_translator(&translator);
}

}  // namespace doctest

// The suite that a test case outside any TEST_SUITE block belongs to: the one TEST_SUITE_BEGIN
// set, or none. A TEST_SUITE block declares its own in the namespace it opens.
namespace doctest_detail_test_suite_ns {
// The registering macros name this without a leading ::, so inside a TEST_SUITE block the lookup
// finds the block's own function first and reaches this one just when there is none.
doctest::detail::TestSuite& getCurrentTestSuite();
}

// ---- Macros, in their DOCTEST_ forms; the short names follow at the end ----

#define DOCTEST_CAT_IMPL(a, b) a##b
// The extra step makes the preprocessor expand the arguments before pasting; otherwise the name
// would contain the word __COUNTER__ instead of its number.
#define DOCTEST_CAT(a, b) DOCTEST_CAT_IMPL(a, b)
// Gives a new name on each expansion. A macro that needs the same name twice therefore creates it
// once and passes it to an inner macro as a parameter, which is why many macros below come in
// pairs.
#define DOCTEST_ANONYMOUS(x) DOCTEST_CAT(x, __COUNTER__)
#define DOCTEST_TOSTR_IMPL(...) #__VA_ARGS__
// Expands its argument first and then quotes it, so a macro's value is quoted and not its name.
#define DOCTEST_TOSTR(...) DOCTEST_TOSTR_IMPL(__VA_ARGS__)

// The initializer runs before main and does the registration. The variable is static so that equal
// names in different files do not clash, and it is otherwise unused, hence the attribute.
#define DOCTEST_DETAIL_REGISTER(var, ...) \
  [[maybe_unused]] static const int var = ::doctest::detail::register_test(__VA_ARGS__)

// Declares the function, registers its address, then opens the definition that the user's braces
// complete. The decorators are pasted without parentheses on purpose: "name" * skip() is valid
// just as a continuation of TestCase(...) *.
#define DOCTEST_DETAIL_TEST_CASE(f, decorators)                                          \
  static void f();                                                                       \
  DOCTEST_DETAIL_REGISTER(                                                               \
      DOCTEST_CAT(f, _registered),                                                       \
      ::doctest::detail::TestCase(&f, __FILE__, __LINE__,                                \
                                  doctest_detail_test_suite_ns::getCurrentTestSuite()) * \
          decorators);                                                                   \
  static void f()
// Creates the function's name once, so the declaration, the registration and the definition agree
// on it.
#define DOCTEST_TEST_CASE(decorators) \
  DOCTEST_DETAIL_TEST_CASE(DOCTEST_ANONYMOUS(DOCTEST_ANON_FUNC_), decorators)

// The body becomes a member of a struct derived from the fixture, so it can use public and
// protected members directly. Registered tests are plain functions, so a wrapper builds a new
// instance on each call and runs the member; setup and teardown are the fixture's constructor and
// destructor.
#define DOCTEST_DETAIL_TEST_CASE_FIXTURE(der, func, fixture, decorators)                 \
  namespace {                                                                            \
  struct der : public fixture {                                                          \
    void f();                                                                            \
  };                                                                                     \
  }                                                                                      \
  static void func() {                                                                   \
    der instance;                                                                        \
    instance.f();                                                                        \
  }                                                                                      \
  DOCTEST_DETAIL_REGISTER(                                                               \
      DOCTEST_CAT(func, _registered),                                                    \
      ::doctest::detail::TestCase(&func, __FILE__, __LINE__,                             \
                                  doctest_detail_test_suite_ns::getCurrentTestSuite()) * \
          decorators);                                                                   \
  inline void der::f()
// Needs two generated names, one for the derived struct and one for the wrapper function.
#define DOCTEST_TEST_CASE_FIXTURE(fixture, decorators)                     \
  DOCTEST_DETAIL_TEST_CASE_FIXTURE(DOCTEST_ANONYMOUS(DOCTEST_ANON_CLASS_), \
                                   DOCTEST_ANONYMOUS(DOCTEST_ANON_FUNC_), fixture, decorators)

#define DOCTEST_DETAIL_TEST_CASE_TEMPLATE_DEFINE(dec, T, iter, func)                       \
  template <class T>                                                                       \
  static void func();                                                                      \
  namespace {                                                                              \
  template <class Tuple>                                                                   \
  struct iter;                                                                             \
  template <class Type, class... Rest>                                                     \
  struct iter<std::tuple<Type, Rest...>> {                                                 \
    iter(const char* file, unsigned line, int index) {                                     \
      ::doctest::detail::register_test(                                                    \
          ::doctest::detail::TestCase(func<Type>, file, line,                              \
                                      doctest_detail_test_suite_ns::getCurrentTestSuite(), \
                                      "<" + ::doctest::toString<Type>().str() + ">",       \
                                      static_cast<int>(line) * 1000 + index) *             \
          dec);                                                                            \
      iter<std::tuple<Rest...>>(file, line, index + 1);                                    \
    }                                                                                      \
  };                                                                                       \
  template <>                                                                              \
  struct iter<std::tuple<>> {                                                              \
    iter(const char*, unsigned, int) {}                                                    \
  };                                                                                       \
  }                                                                                        \
  template <class T>                                                                       \
  static void func()
// The iterator's name is built from the id, and this is how the INVOKE and APPLY macros find the
// definition. The id must therefore be unique in its scope and defined above its uses.
#define DOCTEST_TEST_CASE_TEMPLATE_DEFINE(dec, T, id)                         \
  DOCTEST_DETAIL_TEST_CASE_TEMPLATE_DEFINE(dec, T, DOCTEST_CAT(id, ITERATOR), \
                                           DOCTEST_ANONYMOUS(DOCTEST_ANON_TMP_))

// Constructs the iterator for a tuple, which registers the tests as a side effect. File and line
// are those of this macro's use, so instances are reported where the types are listed and not
// where the body stands.
#define DOCTEST_DETAIL_TEST_CASE_TEMPLATE_INSTANTIATE(id, anon, ...)                    \
  [[maybe_unused]] static const int DOCTEST_CAT(anon, DUMMY) =                          \
      ::doctest::detail::instantiation_helper(DOCTEST_CAT(id, ITERATOR) < __VA_ARGS__ > \
                                              (__FILE__, __LINE__, 0))
// Takes a list of types and wraps it in a tuple. The closing static_assert does nothing but accept
// the semicolon the user writes.
#define DOCTEST_TEST_CASE_TEMPLATE_INVOKE(id, ...)                                        \
  DOCTEST_DETAIL_TEST_CASE_TEMPLATE_INSTANTIATE(id, DOCTEST_ANONYMOUS(DOCTEST_ANON_TMP_), \
                                                std::tuple<__VA_ARGS__>);                 \
  static_assert(true, "")
// Like INVOKE, but takes a std::tuple type that already exists, so one list of types can serve
// several templates.
#define DOCTEST_TEST_CASE_TEMPLATE_APPLY(id, ...)                                         \
  DOCTEST_DETAIL_TEST_CASE_TEMPLATE_INSTANTIATE(id, DOCTEST_ANONYMOUS(DOCTEST_ANON_TMP_), \
                                                __VA_ARGS__);                             \
  static_assert(true, "")

// Defines and instantiates in one go. The semicolon after the first macro turns its trailing
// header into a mere declaration, so the registration can come next; the header is then repeated
// for the user's body.
#define DOCTEST_DETAIL_TEST_CASE_TEMPLATE(dec, T, anon, ...)                           \
  DOCTEST_DETAIL_TEST_CASE_TEMPLATE_DEFINE(dec, T, DOCTEST_CAT(anon, ITERATOR), anon); \
  DOCTEST_DETAIL_TEST_CASE_TEMPLATE_INSTANTIATE(anon, anon, std::tuple<__VA_ARGS__>);  \
  template <class T>                                                                   \
  static void anon()
#define DOCTEST_TEST_CASE_TEMPLATE(dec, T, ...) \
  DOCTEST_DETAIL_TEST_CASE_TEMPLATE(dec, T, DOCTEST_ANONYMOUS(DOCTEST_ANON_TMP_), __VA_ARGS__)

// Puts a getCurrentTestSuite of its own into the block's namespace, where it hides the global one
// for the tests inside, and then reopens the namespace for the user's braces. The suite is a
// function-local static, so it is ready when the first test asks for it. An inner block starts
// from a fresh TestSuite and takes nothing over from an outer one.
#define DOCTEST_DETAIL_TEST_SUITE(decorators, ns_name)                                  \
  namespace ns_name {                                                                   \
  namespace doctest_detail_test_suite_ns {                                              \
  [[maybe_unused]] static doctest::detail::TestSuite& getCurrentTestSuite() {           \
    static doctest::detail::TestSuite data = doctest::detail::TestSuite() * decorators; \
    return data;                                                                        \
  }                                                                                     \
  }                                                                                     \
  }                                                                                     \
  namespace ns_name
#define DOCTEST_TEST_SUITE(decorators) \
  DOCTEST_DETAIL_TEST_SUITE(decorators, DOCTEST_ANONYMOUS(DOCTEST_ANON_SUITE_))
// Replaces the global suite while the file's statics are being initialized. Initializers within a
// file run from top to bottom, so it covers the tests below it up to the next BEGIN or END. Tests
// inside a TEST_SUITE block do not look at it.
#define DOCTEST_TEST_SUITE_BEGIN(decorators)                                          \
  [[maybe_unused]] static const int DOCTEST_ANONYMOUS(DOCTEST_ANON_VAR_) =            \
      ::doctest::detail::set_test_suite(::doctest::detail::TestSuite() * decorators); \
  static_assert(true, "")
// Resets the global suite to an empty name and default settings, so tests below are not affected
// by the decorators of the last BEGIN. It takes no parentheses, and the alias is there to accept
// the semicolon.
#define DOCTEST_TEST_SUITE_END                                                \
  [[maybe_unused]] static const int DOCTEST_ANONYMOUS(DOCTEST_ANON_VAR_) =    \
      ::doctest::detail::set_test_suite(::doctest::detail::TestSuite() * ""); \
  using DOCTEST_ANONYMOUS(DOCTEST_ANON_FOR_SEMICOLON_) = int

// The object is declared inside the if, so its section stays open for the whole block and closes
// right after it. The variable gets a generated name, so nested subcases do not shadow one
// another.
#define DOCTEST_DETAIL_SUBCASE(var, name) if (const ::doctest::detail::Subcase var{name}; var)
#define DOCTEST_SUBCASE(name) DOCTEST_DETAIL_SUBCASE(DOCTEST_ANONYMOUS(DOCTEST_ANON_SUBCASE_), name)

// The prefix is joined to the name as adjacent literals, so the name has to be a literal;
// decorators may still follow it.
#define DOCTEST_SCENARIO(name) DOCTEST_TEST_CASE("  Scenario: " name)
#define DOCTEST_SCENARIO_TEMPLATE(name, T, ...) \
  DOCTEST_TEST_CASE_TEMPLATE("  Scenario: " name, T, __VA_ARGS__)
#define DOCTEST_SCENARIO_TEMPLATE_DEFINE(name, T, id) \
  DOCTEST_TEST_CASE_TEMPLATE_DEFINE("  Scenario: " name, T, id)
// The prefixes of these five macros are ten characters long each, so the names line up in a
// listing. They are part of the subcase's name, so a subcase filter has to allow for them.
#define DOCTEST_GIVEN(name) DOCTEST_SUBCASE("   Given: " name)
#define DOCTEST_WHEN(name) DOCTEST_SUBCASE("    When: " name)
#define DOCTEST_AND_WHEN(name) DOCTEST_SUBCASE("And when: " name)
#define DOCTEST_THEN(name) DOCTEST_SUBCASE("    Then: " name)
#define DOCTEST_AND_THEN(name) DOCTEST_SUBCASE("     And: " name)

// Declares the function, registers it and then opens its definition. The signature is the user's
// parameter, such as const MyError& e, and its type is deduced from the function as the type to
// catch.
#define DOCTEST_REGISTER_EXCEPTION_TRANSLATOR_IMPL(translator, signature)  \
  static doctest::String translator(signature);                            \
  [[maybe_unused]] static const int DOCTEST_CAT(translator, _registered) = \
      doctest::registerExceptionTranslator(translator);                    \
  static doctest::String translator(signature)
#define DOCTEST_REGISTER_EXCEPTION_TRANSLATOR(signature) \
  DOCTEST_REGISTER_EXCEPTION_TRANSLATOR_IMPL(DOCTEST_ANONYMOUS(DOCTEST_ANON_TRANSLATOR_), signature)

// Context shown with each failure while the enclosing block runs.
#define DOCTEST_DETAIL_MESSAGE(...) ((::doctest::detail::MessageBuilder() << __VA_ARGS__).str())
// The text is built at this point, so later changes to the variables do not show, and its cost is
// paid even if nothing fails. The context ends with the enclosing block; used as the sole
// statement of an if, it would end at once.
#define DOCTEST_INFO(...)                                                     \
  const ::report::failure::ScopedContext DOCTEST_ANONYMOUS(DOCTEST_CAPTURE_)( \
      DOCTEST_DETAIL_MESSAGE(__VA_ARGS__).str())
// Goes through toString and not the stream, so values read as they do in failed checks: with n
// equal to 3 it gives "n := 3", and a bool reads as true or false.
#define DOCTEST_CAPTURE(x) DOCTEST_INFO(#x " := " << ::doctest::toString(x))

#define DOCTEST_ADD_AT_IMPL(level, file, line, ...) \
  ::doctest::detail::assertion_failed_text(level, DOCTEST_DETAIL_MESSAGE(__VA_ARGS__), file, line)
// Writes to the output without touching the failure counts, so it never changes a test's result.
#define DOCTEST_ADD_MESSAGE_AT(file, line, ...) \
  ::doctest::detail::log_message(false, DOCTEST_DETAIL_MESSAGE(__VA_ARGS__), file, line)
// Counted like a failed CHECK, and the test goes on. File and line come from the caller, so a
// helper can report the place that called it.
#define DOCTEST_ADD_FAIL_CHECK_AT(file, line, ...) \
  DOCTEST_ADD_AT_IMPL(::doctest::detail::Level::Check, file, line, __VA_ARGS__)
// Calls require_failed directly rather than through the level switch, so the compiler sees the
// noreturn function.
#define DOCTEST_ADD_FAIL_AT(file, line, ...) \
  ::doctest::detail::require_failed(DOCTEST_DETAIL_MESSAGE(__VA_ARGS__), file, line)
#define DOCTEST_MESSAGE(...) DOCTEST_ADD_MESSAGE_AT(__FILE__, __LINE__, __VA_ARGS__)
#define DOCTEST_FAIL_CHECK(...) DOCTEST_ADD_FAIL_CHECK_AT(__FILE__, __LINE__, __VA_ARGS__)
#define DOCTEST_FAIL(...) DOCTEST_ADD_FAIL_AT(__FILE__, __LINE__, __VA_ARGS__)

// The checks pass a bare word such as WARN, which is pasted onto this prefix and then expands to
// the enumerator.
#define DOCTEST_DETAIL_LEVEL_WARN ::doctest::detail::Level::Warn
#define DOCTEST_DETAIL_LEVEL_CHECK ::doctest::detail::Level::Check
#define DOCTEST_DETAIL_LEVEL_REQUIRE ::doctest::detail::Level::Require

// `CHECK(a == b)` decomposes as `(decomposer << a) == b`, which clang would advise against in
// the test file itself.
#if defined(__clang__)
#define DOCTEST_DETAIL_DECOMPOSE_BEGIN \
  _Pragma("clang diagnostic push")     \
      _Pragma("clang diagnostic ignored \"-Woverloaded-shift-op-parentheses\"")
// Restores the user's warning settings, so it has to follow each BEGIN within the same statement.
#define DOCTEST_DETAIL_DECOMPOSE_END _Pragma("clang diagnostic pop")
#else
#define DOCTEST_DETAIL_DECOMPOSE_BEGIN
#define DOCTEST_DETAIL_DECOMPOSE_END
#endif

// The condition follows << without parentheses, and this is what lets the decomposer take just the
// left operand. It is used twice, once as quoted text and once as code, but evaluated once. The
// do-while makes the check a single statement that works in an if without braces.
#define DOCTEST_DETAIL_ASSERT(level, macro, negate, ...)                                      \
  do {                                                                                        \
    DOCTEST_DETAIL_DECOMPOSE_BEGIN                                                            \
    ::doctest::detail::check_result(DOCTEST_DETAIL_LEVEL_##level, macro, #__VA_ARGS__,        \
                                    ::doctest::detail::ExpressionDecomposer() << __VA_ARGS__, \
                                    negate, __FILE__, __LINE__);                              \
    DOCTEST_DETAIL_DECOMPOSE_END                                                              \
  } while (false)

// The macro's name is passed as text for the report, while the level decides what a failure does.
// The two are separate because several macros share a level.
#define DOCTEST_WARN(...) DOCTEST_DETAIL_ASSERT(WARN, "WARN", false, __VA_ARGS__)
#define DOCTEST_CHECK(...) DOCTEST_DETAIL_ASSERT(CHECK, "CHECK", false, __VA_ARGS__)
#define DOCTEST_REQUIRE(...) DOCTEST_DETAIL_ASSERT(REQUIRE, "REQUIRE", false, __VA_ARGS__)
// The expression is decomposed as usual and just the verdict is turned round, so the report still
// shows the operands: CHECK_FALSE(1 == 1) lists 1 == 1.
#define DOCTEST_WARN_FALSE(...) DOCTEST_DETAIL_ASSERT(WARN, "WARN_FALSE", true, __VA_ARGS__)
#define DOCTEST_CHECK_FALSE(...) DOCTEST_DETAIL_ASSERT(CHECK, "CHECK_FALSE", true, __VA_ARGS__)
#define DOCTEST_REQUIRE_FALSE(...) \
  DOCTEST_DETAIL_ASSERT(REQUIRE, "REQUIRE_FALSE", true, __VA_ARGS__)

// Hands over the expression as one value without decomposing it, so it also takes conditions with
// && and ||, which the decomposing checks refuse.
#define DOCTEST_DETAIL_UNARY(level, macro, negate, ...)                                          \
  ::doctest::detail::check_unary(DOCTEST_DETAIL_LEVEL_##level, macro, #__VA_ARGS__, __VA_ARGS__, \
                                 negate, __FILE__, __LINE__)
#define DOCTEST_WARN_UNARY(...) DOCTEST_DETAIL_UNARY(WARN, "WARN_UNARY", false, __VA_ARGS__)
#define DOCTEST_CHECK_UNARY(...) DOCTEST_DETAIL_UNARY(CHECK, "CHECK_UNARY", false, __VA_ARGS__)
#define DOCTEST_REQUIRE_UNARY(...) \
  DOCTEST_DETAIL_UNARY(REQUIRE, "REQUIRE_UNARY", false, __VA_ARGS__)
#define DOCTEST_WARN_UNARY_FALSE(...) \
  DOCTEST_DETAIL_UNARY(WARN, "WARN_UNARY_FALSE", true, __VA_ARGS__)
#define DOCTEST_CHECK_UNARY_FALSE(...) \
  DOCTEST_DETAIL_UNARY(CHECK, "CHECK_UNARY_FALSE", true, __VA_ARGS__)
#define DOCTEST_REQUIRE_UNARY_FALSE(...) \
  DOCTEST_DETAIL_UNARY(REQUIRE, "REQUIRE_UNARY_FALSE", true, __VA_ARGS__)

// The operands come as two macro arguments and go on as two function arguments, each evaluated
// once. The operator cannot be passed to a function, so it is wrapped in a generic lambda. An
// operand with a comma outside parentheses, as in a template argument list, has to be
// parenthesized.
#define DOCTEST_DETAIL_BINARY_ASSERT(level, macro, op, ...)           \
  ::doctest::detail::check_binary(                                    \
      DOCTEST_DETAIL_LEVEL_##level, macro, #__VA_ARGS__, __VA_ARGS__, \
      [](const auto& doctest_lhs, const auto& doctest_rhs) {          \
        return static_cast<bool>(doctest_lhs op doctest_rhs);         \
      },                                                              \
      __FILE__, __LINE__)
// A failure lists both values separated by a comma: comparing 1 and 2 shows WARN_EQ( 1, 2 ).
#define DOCTEST_WARN_EQ(...) DOCTEST_DETAIL_BINARY_ASSERT(WARN, "WARN_EQ", ==, __VA_ARGS__)
#define DOCTEST_CHECK_EQ(...) DOCTEST_DETAIL_BINARY_ASSERT(CHECK, "CHECK_EQ", ==, __VA_ARGS__)
#define DOCTEST_REQUIRE_EQ(...) DOCTEST_DETAIL_BINARY_ASSERT(REQUIRE, "REQUIRE_EQ", ==, __VA_ARGS__)
#define DOCTEST_WARN_NE(...) DOCTEST_DETAIL_BINARY_ASSERT(WARN, "WARN_NE", !=, __VA_ARGS__)
#define DOCTEST_CHECK_NE(...) DOCTEST_DETAIL_BINARY_ASSERT(CHECK, "CHECK_NE", !=, __VA_ARGS__)
#define DOCTEST_REQUIRE_NE(...) DOCTEST_DETAIL_BINARY_ASSERT(REQUIRE, "REQUIRE_NE", !=, __VA_ARGS__)
#define DOCTEST_WARN_LT(...) DOCTEST_DETAIL_BINARY_ASSERT(WARN, "WARN_LT", <, __VA_ARGS__)
#define DOCTEST_CHECK_LT(...) DOCTEST_DETAIL_BINARY_ASSERT(CHECK, "CHECK_LT", <, __VA_ARGS__)
#define DOCTEST_REQUIRE_LT(...) DOCTEST_DETAIL_BINARY_ASSERT(REQUIRE, "REQUIRE_LT", <, __VA_ARGS__)
#define DOCTEST_WARN_GT(...) DOCTEST_DETAIL_BINARY_ASSERT(WARN, "WARN_GT", >, __VA_ARGS__)
#define DOCTEST_CHECK_GT(...) DOCTEST_DETAIL_BINARY_ASSERT(CHECK, "CHECK_GT", >, __VA_ARGS__)
#define DOCTEST_REQUIRE_GT(...) DOCTEST_DETAIL_BINARY_ASSERT(REQUIRE, "REQUIRE_GT", >, __VA_ARGS__)
#define DOCTEST_WARN_LE(...) DOCTEST_DETAIL_BINARY_ASSERT(WARN, "WARN_LE", <=, __VA_ARGS__)
#define DOCTEST_CHECK_LE(...) DOCTEST_DETAIL_BINARY_ASSERT(CHECK, "CHECK_LE", <=, __VA_ARGS__)
#define DOCTEST_REQUIRE_LE(...) DOCTEST_DETAIL_BINARY_ASSERT(REQUIRE, "REQUIRE_LE", <=, __VA_ARGS__)
#define DOCTEST_WARN_GE(...) DOCTEST_DETAIL_BINARY_ASSERT(WARN, "WARN_GE", >=, __VA_ARGS__)
#define DOCTEST_CHECK_GE(...) DOCTEST_DETAIL_BINARY_ASSERT(CHECK, "CHECK_GE", >=, __VA_ARGS__)
#define DOCTEST_REQUIRE_GE(...) DOCTEST_DETAIL_BINARY_ASSERT(REQUIRE, "REQUIRE_GE", >=, __VA_ARGS__)

// The exception checks. A statement with a comma outside parentheses goes in parentheses.
#define DOCTEST_DETAIL_THROWS(level, macro, written, ...)                               \
  do {                                                                                  \
    if (::doctest::detail::no_throw())                                                  \
      break;                                                                            \
    bool doctest_threw = false;                                                         \
    try {                                                                               \
      static_cast<void>(__VA_ARGS__);                                                   \
    } catch (abi::__forced_unwind&) {                                                   \
      throw;                                                                            \
    } catch (...) {                                                                     \
      doctest_threw = true;                                                             \
    }                                                                                   \
    if (!doctest_threw)                                                                 \
      ::doctest::detail::assertion_failed(DOCTEST_DETAIL_LEVEL_##level, macro, written, \
                                          "did NOT throw at all!", __FILE__, __LINE__); \
  } while (false)

// The order of the handlers matters: thread cancellation first, then the wanted type, then the
// rest. The text is fetched inside the handler, while the exception is active. The report comes
// after the try block, because a failed REQUIRE throws and would otherwise be caught by this
// macro's own catch (...).
#define DOCTEST_DETAIL_THROWS_AS(level, macro, written, exception, ...)                   \
  do {                                                                                    \
    if (::doctest::detail::no_throw())                                                    \
      break;                                                                              \
    ::doctest::detail::Thrown doctest_thrown = ::doctest::detail::Thrown::Nothing;        \
    ::doctest::String doctest_text;                                                       \
    try {                                                                                 \
      static_cast<void>(__VA_ARGS__);                                                     \
    } catch (abi::__forced_unwind&) {                                                     \
      throw;                                                                              \
    } catch (::doctest::detail::caught_as<exception>) {                                   \
      doctest_thrown = ::doctest::detail::Thrown::Expected;                               \
    } catch (...) {                                                                       \
      doctest_thrown = ::doctest::detail::Thrown::Other;                                  \
      doctest_text = ::doctest::detail::translate_active_exception();                     \
    }                                                                                     \
    if (doctest_thrown == ::doctest::detail::Thrown::Nothing)                             \
      ::doctest::detail::assertion_failed(DOCTEST_DETAIL_LEVEL_##level, macro, written,   \
                                          "did NOT throw at all!", __FILE__, __LINE__);   \
    else if (doctest_thrown == ::doctest::detail::Thrown::Other)                          \
      ::doctest::detail::assertion_failed(DOCTEST_DETAIL_LEVEL_##level, macro, written,   \
                                          "threw a DIFFERENT exception: " + doctest_text, \
                                          __FILE__, __LINE__);                            \
  } while (false)

// Both the type and the text have to match, and a mismatch in either is reported as a different
// exception along with the expected text. Both are determined inside the handler, as each rethrows
// the active exception or reads it. The expected value is evaluated just when something was
// thrown.
#define DOCTEST_DETAIL_THROWS_WITH(level, macro, written, expected, as_expected, ...)           \
  do {                                                                                          \
    if (::doctest::detail::no_throw())                                                          \
      break;                                                                                    \
    bool doctest_threw = false;                                                                 \
    bool doctest_right_type = false;                                                            \
    ::doctest::String doctest_text;                                                             \
    try {                                                                                       \
      static_cast<void>(__VA_ARGS__);                                                           \
    } catch (abi::__forced_unwind&) {                                                           \
      throw;                                                                                    \
    } catch (...) {                                                                             \
      doctest_threw = true;                                                                     \
      doctest_text = ::doctest::detail::translate_active_exception();                           \
      doctest_right_type = ::doctest::detail::active_exception_is<as_expected>();               \
    }                                                                                           \
    if (!doctest_threw)                                                                         \
      ::doctest::detail::assertion_failed(DOCTEST_DETAIL_LEVEL_##level, macro, written,         \
                                          "did NOT throw at all!", __FILE__, __LINE__);         \
    else if (!doctest_right_type || !::doctest::detail::text_matches(doctest_text, expected))   \
      ::doctest::detail::assertion_failed(DOCTEST_DETAIL_LEVEL_##level, macro, written,         \
                                          "threw a DIFFERENT exception: " + doctest_text +      \
                                              " (expected " +                                   \
                                              ::doctest::detail::expected_text(expected) + ")", \
                                          __FILE__, __LINE__);                                  \
  } while (false)

// With --no-throw the break leaves the do-while before the statement, so the statement itself is
// not run in any of the exception checks. Code after the check should not count on its effects.
#define DOCTEST_DETAIL_NOTHROW(level, macro, written, ...)                                         \
  do {                                                                                             \
    if (::doctest::detail::no_throw())                                                             \
      break;                                                                                       \
    bool doctest_threw = false;                                                                    \
    ::doctest::String doctest_text;                                                                \
    try {                                                                                          \
      static_cast<void>(__VA_ARGS__);                                                              \
    } catch (abi::__forced_unwind&) {                                                              \
      throw;                                                                                       \
    } catch (...) {                                                                                \
      doctest_threw = true;                                                                        \
      doctest_text = ::doctest::detail::translate_active_exception();                              \
    }                                                                                              \
    if (doctest_threw)                                                                             \
      ::doctest::detail::assertion_failed(DOCTEST_DETAIL_LEVEL_##level, macro, written,            \
                                          "threw exception: " + doctest_text, __FILE__, __LINE__); \
  } while (false)

// The statement is passed twice, quoted for the report and as code to run; it runs once.
#define DOCTEST_WARN_THROWS(...) \
  DOCTEST_DETAIL_THROWS(WARN, "WARN_THROWS", #__VA_ARGS__, __VA_ARGS__)
#define DOCTEST_CHECK_THROWS(...) \
  DOCTEST_DETAIL_THROWS(CHECK, "CHECK_THROWS", #__VA_ARGS__, __VA_ARGS__)
#define DOCTEST_REQUIRE_THROWS(...) \
  DOCTEST_DETAIL_THROWS(REQUIRE, "REQUIRE_THROWS", #__VA_ARGS__, __VA_ARGS__)
// The statement moves to the end, because the inner macro takes it as its variable part, where
// commas do no harm. For the statement f() and the type E the report reads "f(), E".
#define DOCTEST_WARN_THROWS_AS(expr, ...) \
  DOCTEST_DETAIL_THROWS_AS(WARN, "WARN_THROWS_AS", #expr ", " #__VA_ARGS__, __VA_ARGS__, expr)
#define DOCTEST_CHECK_THROWS_AS(expr, ...) \
  DOCTEST_DETAIL_THROWS_AS(CHECK, "CHECK_THROWS_AS", #expr ", " #__VA_ARGS__, __VA_ARGS__, expr)
#define DOCTEST_REQUIRE_THROWS_AS(expr, ...) \
  DOCTEST_DETAIL_THROWS_AS(REQUIRE, "REQUIRE_THROWS_AS", #expr ", " #__VA_ARGS__, __VA_ARGS__, expr)
// Passes AnyException as the type, so the text alone decides.
#define DOCTEST_WARN_THROWS_WITH(expr, ...)                                                  \
  DOCTEST_DETAIL_THROWS_WITH(WARN, "WARN_THROWS_WITH", #expr ", " #__VA_ARGS__, __VA_ARGS__, \
                             ::doctest::detail::AnyException, expr)
#define DOCTEST_CHECK_THROWS_WITH(expr, ...)                                                   \
  DOCTEST_DETAIL_THROWS_WITH(CHECK, "CHECK_THROWS_WITH", #expr ", " #__VA_ARGS__, __VA_ARGS__, \
                             ::doctest::detail::AnyException, expr)
#define DOCTEST_REQUIRE_THROWS_WITH(expr, ...)                                                     \
  DOCTEST_DETAIL_THROWS_WITH(REQUIRE, "REQUIRE_THROWS_WITH", #expr ", " #__VA_ARGS__, __VA_ARGS__, \
                             ::doctest::detail::AnyException, expr)
// Here the user names the type as well, so an exception with the right text but an unrelated type
// fails the check.
#define DOCTEST_WARN_THROWS_WITH_AS(expr, with, ...)                                          \
  DOCTEST_DETAIL_THROWS_WITH(WARN, "WARN_THROWS_WITH_AS", #expr ", " #with ", " #__VA_ARGS__, \
                             with, __VA_ARGS__, expr)
#define DOCTEST_CHECK_THROWS_WITH_AS(expr, with, ...)                                           \
  DOCTEST_DETAIL_THROWS_WITH(CHECK, "CHECK_THROWS_WITH_AS", #expr ", " #with ", " #__VA_ARGS__, \
                             with, __VA_ARGS__, expr)
#define DOCTEST_REQUIRE_THROWS_WITH_AS(expr, with, ...)         \
  DOCTEST_DETAIL_THROWS_WITH(REQUIRE, "REQUIRE_THROWS_WITH_AS", \
                             #expr ", " #with ", " #__VA_ARGS__, with, __VA_ARGS__, expr)
#define DOCTEST_WARN_NOTHROW(...) \
  DOCTEST_DETAIL_NOTHROW(WARN, "WARN_NOTHROW", #__VA_ARGS__, __VA_ARGS__)
#define DOCTEST_CHECK_NOTHROW(...) \
  DOCTEST_DETAIL_NOTHROW(CHECK, "CHECK_NOTHROW", #__VA_ARGS__, __VA_ARGS__)
#define DOCTEST_REQUIRE_NOTHROW(...) \
  DOCTEST_DETAIL_NOTHROW(REQUIRE, "REQUIRE_NOTHROW", #__VA_ARGS__, __VA_ARGS__)

// The _MESSAGE forms: the check with the message as context.
#define DOCTEST_DETAIL_WITH_MESSAGE(check, message) \
  do {                                              \
    DOCTEST_INFO(message);                          \
    check;                                          \
  } while (false)
// The condition is a single parameter, so it ends at the first comma outside parentheses and the
// rest is the message. The message is built before the check, also when the check passes, and its
// context ends with the check.
#define DOCTEST_WARN_MESSAGE(cond, ...) DOCTEST_DETAIL_WITH_MESSAGE(DOCTEST_WARN(cond), __VA_ARGS__)
#define DOCTEST_CHECK_MESSAGE(cond, ...) \
  DOCTEST_DETAIL_WITH_MESSAGE(DOCTEST_CHECK(cond), __VA_ARGS__)
#define DOCTEST_REQUIRE_MESSAGE(cond, ...) \
  DOCTEST_DETAIL_WITH_MESSAGE(DOCTEST_REQUIRE(cond), __VA_ARGS__)
#define DOCTEST_WARN_FALSE_MESSAGE(cond, ...) \
  DOCTEST_DETAIL_WITH_MESSAGE(DOCTEST_WARN_FALSE(cond), __VA_ARGS__)
#define DOCTEST_CHECK_FALSE_MESSAGE(cond, ...) \
  DOCTEST_DETAIL_WITH_MESSAGE(DOCTEST_CHECK_FALSE(cond), __VA_ARGS__)
#define DOCTEST_REQUIRE_FALSE_MESSAGE(cond, ...) \
  DOCTEST_DETAIL_WITH_MESSAGE(DOCTEST_REQUIRE_FALSE(cond), __VA_ARGS__)
#define DOCTEST_WARN_THROWS_MESSAGE(expr, ...) \
  DOCTEST_DETAIL_WITH_MESSAGE(DOCTEST_WARN_THROWS(expr), __VA_ARGS__)
#define DOCTEST_CHECK_THROWS_MESSAGE(expr, ...) \
  DOCTEST_DETAIL_WITH_MESSAGE(DOCTEST_CHECK_THROWS(expr), __VA_ARGS__)
#define DOCTEST_REQUIRE_THROWS_MESSAGE(expr, ...) \
  DOCTEST_DETAIL_WITH_MESSAGE(DOCTEST_REQUIRE_THROWS(expr), __VA_ARGS__)
// The type is a single parameter here too, so a type with a comma in it needs an alias.
#define DOCTEST_WARN_THROWS_AS_MESSAGE(expr, ex, ...) \
  DOCTEST_DETAIL_WITH_MESSAGE(DOCTEST_WARN_THROWS_AS(expr, ex), __VA_ARGS__)
#define DOCTEST_CHECK_THROWS_AS_MESSAGE(expr, ex, ...) \
  DOCTEST_DETAIL_WITH_MESSAGE(DOCTEST_CHECK_THROWS_AS(expr, ex), __VA_ARGS__)
#define DOCTEST_REQUIRE_THROWS_AS_MESSAGE(expr, ex, ...) \
  DOCTEST_DETAIL_WITH_MESSAGE(DOCTEST_REQUIRE_THROWS_AS(expr, ex), __VA_ARGS__)
#define DOCTEST_WARN_THROWS_WITH_MESSAGE(expr, with, ...) \
  DOCTEST_DETAIL_WITH_MESSAGE(DOCTEST_WARN_THROWS_WITH(expr, with), __VA_ARGS__)
#define DOCTEST_CHECK_THROWS_WITH_MESSAGE(expr, with, ...) \
  DOCTEST_DETAIL_WITH_MESSAGE(DOCTEST_CHECK_THROWS_WITH(expr, with), __VA_ARGS__)
#define DOCTEST_REQUIRE_THROWS_WITH_MESSAGE(expr, with, ...) \
  DOCTEST_DETAIL_WITH_MESSAGE(DOCTEST_REQUIRE_THROWS_WITH(expr, with), __VA_ARGS__)
// Four parts in a fixed order: statement, expected text, type, message.
#define DOCTEST_WARN_THROWS_WITH_AS_MESSAGE(expr, with, ex, ...) \
  DOCTEST_DETAIL_WITH_MESSAGE(DOCTEST_WARN_THROWS_WITH_AS(expr, with, ex), __VA_ARGS__)
#define DOCTEST_CHECK_THROWS_WITH_AS_MESSAGE(expr, with, ex, ...) \
  DOCTEST_DETAIL_WITH_MESSAGE(DOCTEST_CHECK_THROWS_WITH_AS(expr, with, ex), __VA_ARGS__)
#define DOCTEST_REQUIRE_THROWS_WITH_AS_MESSAGE(expr, with, ex, ...) \
  DOCTEST_DETAIL_WITH_MESSAGE(DOCTEST_REQUIRE_THROWS_WITH_AS(expr, with, ex), __VA_ARGS__)
#define DOCTEST_WARN_NOTHROW_MESSAGE(expr, ...) \
  DOCTEST_DETAIL_WITH_MESSAGE(DOCTEST_WARN_NOTHROW(expr), __VA_ARGS__)
#define DOCTEST_CHECK_NOTHROW_MESSAGE(expr, ...) \
  DOCTEST_DETAIL_WITH_MESSAGE(DOCTEST_CHECK_NOTHROW(expr), __VA_ARGS__)
#define DOCTEST_REQUIRE_NOTHROW_MESSAGE(expr, ...) \
  DOCTEST_DETAIL_WITH_MESSAGE(DOCTEST_REQUIRE_NOTHROW(expr), __VA_ARGS__)

// Decided by the compiler, so a failure stops the build and no test reports it. It is not
// redefined below and stays active with DOCTEST_CONFIG_DISABLE.
#define DOCTEST_STATIC_REQUIRE(...) static_assert(__VA_ARGS__, #__VA_ARGS__)
// The message shows the condition as written, without the negation. The parentheses make the !
// apply to the whole of it.
#define DOCTEST_STATIC_REQUIRE_FALSE(...) static_assert(!(__VA_ARGS__), #__VA_ARGS__)

// DOCTEST_TYPE_TO_STRING is the original's way to name types in template test names; the
// demangled name serves here, so it declares nothing.
#define DOCTEST_TYPE_TO_STRING(...) static_assert(true, "")
#define DOCTEST_TYPE_TO_STRING_AS(str, ...) static_assert(true, "")

// With DOCTEST_CONFIG_DISABLE, a file keeps its test cases beside the code they test but
// compiles them out: bodies become templates that are never instantiated, so they still need
// to parse, and checks evaluate nothing.
#if defined(DOCTEST_CONFIG_DISABLE)
#undef DOCTEST_DETAIL_TEST_CASE
// The name and the decorators are dropped and nothing is registered. The public macros need no
// change, since a macro is expanded where it is used and then finds this definition.
#define DOCTEST_DETAIL_TEST_CASE(f, decorators) \
  template <class DOCTEST_UNUSED_TYPE>          \
  [[maybe_unused]] static void f()
#undef DOCTEST_DETAIL_TEST_CASE_FIXTURE
// The struct is a template too, so its member is defined through der<...>. The fixture does not
// depend on the parameter, so it still has to be a complete type here.
#define DOCTEST_DETAIL_TEST_CASE_FIXTURE(der, func, fixture, decorators) \
  namespace {                                                            \
  template <class DOCTEST_UNUSED_TYPE>                                   \
  struct der : public fixture {                                          \
    void f();                                                            \
  };                                                                     \
  }                                                                      \
  template <class DOCTEST_UNUSED_TYPE>                                   \
  inline void der<DOCTEST_UNUSED_TYPE>::f()
#undef DOCTEST_DETAIL_TEST_CASE_TEMPLATE_DEFINE
// No iterator is declared, so the instantiating macro must be emptied along with it.
#define DOCTEST_DETAIL_TEST_CASE_TEMPLATE_DEFINE(dec, T, iter, func) \
  template <class T>                                                 \
  [[maybe_unused]] static void func()
#undef DOCTEST_DETAIL_TEST_CASE_TEMPLATE_INSTANTIATE
#define DOCTEST_DETAIL_TEST_CASE_TEMPLATE_INSTANTIATE(id, anon, ...) static_assert(true, "")
#undef DOCTEST_DETAIL_TEST_SUITE
// Keeps the namespace, so names declared inside the suite stay apart from those of other suites as
// before.
#define DOCTEST_DETAIL_TEST_SUITE(decorators, ns_name) namespace ns_name
#undef DOCTEST_TEST_SUITE_BEGIN
#define DOCTEST_TEST_SUITE_BEGIN(decorators) static_assert(true, "")
#undef DOCTEST_TEST_SUITE_END
// Still an alias with a generated name, so it accepts the semicolon and may be repeated in a file.
#define DOCTEST_TEST_SUITE_END using DOCTEST_ANONYMOUS(DOCTEST_ANON_FOR_SEMICOLON_) = int
#undef DOCTEST_DETAIL_SUBCASE
// Leaves nothing but the user's braces, so the subcase turns into a plain block that still has to
// compile.
#define DOCTEST_DETAIL_SUBCASE(var, name)
#undef DOCTEST_REGISTER_EXCEPTION_TRANSLATOR_IMPL
// The function becomes a template that nobody instantiates, but the exception type in the
// signature must still be declared.
#define DOCTEST_REGISTER_EXCEPTION_TRANSLATOR_IMPL(translator, signature) \
  template <class DOCTEST_UNUSED_TYPE>                                    \
  [[maybe_unused]] static doctest::String translator(signature)
// Expands to an expression that does nothing, so a disabled check still fits wherever a statement
// is expected, as between if and else. Its arguments vanish, and any side effects in them with it.
#define DOCTEST_DETAIL_NOTHING(...) static_cast<void>(0)
#undef DOCTEST_INFO
// Also silences CAPTURE, which is written in terms of INFO.
#define DOCTEST_INFO(...) DOCTEST_DETAIL_NOTHING()
#undef DOCTEST_ADD_MESSAGE_AT
#define DOCTEST_ADD_MESSAGE_AT(...) DOCTEST_DETAIL_NOTHING()
#undef DOCTEST_ADD_FAIL_CHECK_AT
#define DOCTEST_ADD_FAIL_CHECK_AT(...) DOCTEST_DETAIL_NOTHING()
#undef DOCTEST_ADD_FAIL_AT
// A disabled FAIL no longer ends the function, so code after it is reached.
#define DOCTEST_ADD_FAIL_AT(...) DOCTEST_DETAIL_NOTHING()
#undef DOCTEST_DETAIL_ASSERT
// One redefinition covers WARN, CHECK and REQUIRE together with their _FALSE forms, as they share
// this macro.
#define DOCTEST_DETAIL_ASSERT(...) DOCTEST_DETAIL_NOTHING()
#undef DOCTEST_DETAIL_UNARY
#define DOCTEST_DETAIL_UNARY(...) DOCTEST_DETAIL_NOTHING()
#undef DOCTEST_DETAIL_BINARY_ASSERT
#define DOCTEST_DETAIL_BINARY_ASSERT(...) DOCTEST_DETAIL_NOTHING()
#undef DOCTEST_DETAIL_THROWS
// The statement is dropped as well, so nothing in it is called.
#define DOCTEST_DETAIL_THROWS(...) DOCTEST_DETAIL_NOTHING()
#undef DOCTEST_DETAIL_THROWS_AS
#define DOCTEST_DETAIL_THROWS_AS(...) DOCTEST_DETAIL_NOTHING()
#undef DOCTEST_DETAIL_THROWS_WITH
#define DOCTEST_DETAIL_THROWS_WITH(...) DOCTEST_DETAIL_NOTHING()
#undef DOCTEST_DETAIL_NOTHROW
#define DOCTEST_DETAIL_NOTHROW(...) DOCTEST_DETAIL_NOTHING()
#undef DOCTEST_DETAIL_WITH_MESSAGE
// Drops the check and its message together, so neither is evaluated.
#define DOCTEST_DETAIL_WITH_MESSAGE(...) DOCTEST_DETAIL_NOTHING()
#endif

#if defined(DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN)
// Meant for exactly one file of a program, as a second main would not link. The result of run()
// becomes the exit status, and the Context is destroyed before main returns.
int main(int argc, char** argv) {
  return doctest::Context(argc, argv).run();
}
#endif

#if !defined(DOCTEST_CONFIG_NO_SHORT_MACRO_NAMES)
// The short names forward to the prefixed ones and add nothing. Defining
// DOCTEST_CONFIG_NO_SHORT_MACRO_NAMES leaves them out, for files where names such as CHECK or INFO
// collide with another library's macros.
#define TEST_CASE(name) DOCTEST_TEST_CASE(name)
#define TEST_CASE_FIXTURE(x, name) DOCTEST_TEST_CASE_FIXTURE(x, name)
#define TYPE_TO_STRING(...) DOCTEST_TYPE_TO_STRING(__VA_ARGS__)
#define TYPE_TO_STRING_AS(str, ...) DOCTEST_TYPE_TO_STRING_AS(str, __VA_ARGS__)
#define TEST_CASE_TEMPLATE(name, T, ...) DOCTEST_TEST_CASE_TEMPLATE(name, T, __VA_ARGS__)
#define TEST_CASE_TEMPLATE_DEFINE(name, T, id) DOCTEST_TEST_CASE_TEMPLATE_DEFINE(name, T, id)
#define TEST_CASE_TEMPLATE_INVOKE(id, ...) DOCTEST_TEST_CASE_TEMPLATE_INVOKE(id, __VA_ARGS__)
#define TEST_CASE_TEMPLATE_APPLY(id, ...) DOCTEST_TEST_CASE_TEMPLATE_APPLY(id, __VA_ARGS__)
#define SUBCASE(name) DOCTEST_SUBCASE(name)
#define TEST_SUITE(decorators) DOCTEST_TEST_SUITE(decorators)
#define TEST_SUITE_BEGIN(name) DOCTEST_TEST_SUITE_BEGIN(name)
// Takes no arguments, like the macro it stands for, so it is written without parentheses.
#define TEST_SUITE_END DOCTEST_TEST_SUITE_END
#define REGISTER_EXCEPTION_TRANSLATOR(signature) DOCTEST_REGISTER_EXCEPTION_TRANSLATOR(signature)
#define INFO(...) DOCTEST_INFO(__VA_ARGS__)
#define CAPTURE(x) DOCTEST_CAPTURE(x)
#define ADD_MESSAGE_AT(file, line, ...) DOCTEST_ADD_MESSAGE_AT(file, line, __VA_ARGS__)
#define ADD_FAIL_CHECK_AT(file, line, ...) DOCTEST_ADD_FAIL_CHECK_AT(file, line, __VA_ARGS__)
#define ADD_FAIL_AT(file, line, ...) DOCTEST_ADD_FAIL_AT(file, line, __VA_ARGS__)
#define MESSAGE(...) DOCTEST_MESSAGE(__VA_ARGS__)
#define FAIL_CHECK(...) DOCTEST_FAIL_CHECK(__VA_ARGS__)
#define FAIL(...) DOCTEST_FAIL(__VA_ARGS__)

#define SCENARIO(name) DOCTEST_SCENARIO(name)
#define SCENARIO_TEMPLATE(name, T, ...) DOCTEST_SCENARIO_TEMPLATE(name, T, __VA_ARGS__)
#define SCENARIO_TEMPLATE_DEFINE(name, T, id) DOCTEST_SCENARIO_TEMPLATE_DEFINE(name, T, id)
#define GIVEN(name) DOCTEST_GIVEN(name)
#define WHEN(name) DOCTEST_WHEN(name)
#define AND_WHEN(name) DOCTEST_AND_WHEN(name)
#define THEN(name) DOCTEST_THEN(name)
#define AND_THEN(name) DOCTEST_AND_THEN(name)

// Variable arguments let a condition contain commas, as in a template argument list. Passing
// through this extra macro expands macros in the condition first, so the report shows their values
// and not their names.
#define WARN(...) DOCTEST_WARN(__VA_ARGS__)
#define WARN_FALSE(...) DOCTEST_WARN_FALSE(__VA_ARGS__)
#define WARN_THROWS(...) DOCTEST_WARN_THROWS(__VA_ARGS__)
#define WARN_THROWS_AS(expr, ...) DOCTEST_WARN_THROWS_AS(expr, __VA_ARGS__)
#define WARN_THROWS_WITH(expr, ...) DOCTEST_WARN_THROWS_WITH(expr, __VA_ARGS__)
#define WARN_THROWS_WITH_AS(expr, with, ...) DOCTEST_WARN_THROWS_WITH_AS(expr, with, __VA_ARGS__)
#define WARN_NOTHROW(...) DOCTEST_WARN_NOTHROW(__VA_ARGS__)
#define CHECK(...) DOCTEST_CHECK(__VA_ARGS__)
#define CHECK_FALSE(...) DOCTEST_CHECK_FALSE(__VA_ARGS__)
#define CHECK_THROWS(...) DOCTEST_CHECK_THROWS(__VA_ARGS__)
// The first argument is the statement and ends at the first comma outside parentheses.
#define CHECK_THROWS_AS(expr, ...) DOCTEST_CHECK_THROWS_AS(expr, __VA_ARGS__)
#define CHECK_THROWS_WITH(expr, ...) DOCTEST_CHECK_THROWS_WITH(expr, __VA_ARGS__)
#define CHECK_THROWS_WITH_AS(expr, with, ...) DOCTEST_CHECK_THROWS_WITH_AS(expr, with, __VA_ARGS__)
#define CHECK_NOTHROW(...) DOCTEST_CHECK_NOTHROW(__VA_ARGS__)
#define REQUIRE(...) DOCTEST_REQUIRE(__VA_ARGS__)
#define REQUIRE_FALSE(...) DOCTEST_REQUIRE_FALSE(__VA_ARGS__)
#define REQUIRE_THROWS(...) DOCTEST_REQUIRE_THROWS(__VA_ARGS__)
#define REQUIRE_THROWS_AS(expr, ...) DOCTEST_REQUIRE_THROWS_AS(expr, __VA_ARGS__)
#define REQUIRE_THROWS_WITH(expr, ...) DOCTEST_REQUIRE_THROWS_WITH(expr, __VA_ARGS__)
#define REQUIRE_THROWS_WITH_AS(expr, with, ...) \
  DOCTEST_REQUIRE_THROWS_WITH_AS(expr, with, __VA_ARGS__)
#define REQUIRE_NOTHROW(...) DOCTEST_REQUIRE_NOTHROW(__VA_ARGS__)

// Each of these needs at least a message after the condition, since the message is streamed and an
// empty one does not compile.
#define WARN_MESSAGE(cond, ...) DOCTEST_WARN_MESSAGE(cond, __VA_ARGS__)
#define WARN_FALSE_MESSAGE(cond, ...) DOCTEST_WARN_FALSE_MESSAGE(cond, __VA_ARGS__)
#define WARN_THROWS_MESSAGE(expr, ...) DOCTEST_WARN_THROWS_MESSAGE(expr, __VA_ARGS__)
#define WARN_THROWS_AS_MESSAGE(expr, ex, ...) DOCTEST_WARN_THROWS_AS_MESSAGE(expr, ex, __VA_ARGS__)
#define WARN_THROWS_WITH_MESSAGE(expr, with, ...) \
  DOCTEST_WARN_THROWS_WITH_MESSAGE(expr, with, __VA_ARGS__)
#define WARN_THROWS_WITH_AS_MESSAGE(expr, with, ex, ...) \
  DOCTEST_WARN_THROWS_WITH_AS_MESSAGE(expr, with, ex, __VA_ARGS__)
#define WARN_NOTHROW_MESSAGE(expr, ...) DOCTEST_WARN_NOTHROW_MESSAGE(expr, __VA_ARGS__)
#define CHECK_MESSAGE(cond, ...) DOCTEST_CHECK_MESSAGE(cond, __VA_ARGS__)
#define CHECK_FALSE_MESSAGE(cond, ...) DOCTEST_CHECK_FALSE_MESSAGE(cond, __VA_ARGS__)
#define CHECK_THROWS_MESSAGE(expr, ...) DOCTEST_CHECK_THROWS_MESSAGE(expr, __VA_ARGS__)
#define CHECK_THROWS_AS_MESSAGE(expr, ex, ...) \
  DOCTEST_CHECK_THROWS_AS_MESSAGE(expr, ex, __VA_ARGS__)
#define CHECK_THROWS_WITH_MESSAGE(expr, with, ...) \
  DOCTEST_CHECK_THROWS_WITH_MESSAGE(expr, with, __VA_ARGS__)
#define CHECK_THROWS_WITH_AS_MESSAGE(expr, with, ex, ...) \
  DOCTEST_CHECK_THROWS_WITH_AS_MESSAGE(expr, with, ex, __VA_ARGS__)
#define CHECK_NOTHROW_MESSAGE(expr, ...) DOCTEST_CHECK_NOTHROW_MESSAGE(expr, __VA_ARGS__)
#define REQUIRE_MESSAGE(cond, ...) DOCTEST_REQUIRE_MESSAGE(cond, __VA_ARGS__)
#define REQUIRE_FALSE_MESSAGE(cond, ...) DOCTEST_REQUIRE_FALSE_MESSAGE(cond, __VA_ARGS__)
#define REQUIRE_THROWS_MESSAGE(expr, ...) DOCTEST_REQUIRE_THROWS_MESSAGE(expr, __VA_ARGS__)
#define REQUIRE_THROWS_AS_MESSAGE(expr, ex, ...) \
  DOCTEST_REQUIRE_THROWS_AS_MESSAGE(expr, ex, __VA_ARGS__)
#define REQUIRE_THROWS_WITH_MESSAGE(expr, with, ...) \
  DOCTEST_REQUIRE_THROWS_WITH_MESSAGE(expr, with, __VA_ARGS__)
#define REQUIRE_THROWS_WITH_AS_MESSAGE(expr, with, ex, ...) \
  DOCTEST_REQUIRE_THROWS_WITH_AS_MESSAGE(expr, with, ex, __VA_ARGS__)
#define REQUIRE_NOTHROW_MESSAGE(expr, ...) DOCTEST_REQUIRE_NOTHROW_MESSAGE(expr, __VA_ARGS__)

// Both operands travel in the variable part and are separated again when the inner macro calls
// check_binary.
#define WARN_EQ(...) DOCTEST_WARN_EQ(__VA_ARGS__)
#define CHECK_EQ(...) DOCTEST_CHECK_EQ(__VA_ARGS__)
#define REQUIRE_EQ(...) DOCTEST_REQUIRE_EQ(__VA_ARGS__)
#define WARN_NE(...) DOCTEST_WARN_NE(__VA_ARGS__)
#define CHECK_NE(...) DOCTEST_CHECK_NE(__VA_ARGS__)
#define REQUIRE_NE(...) DOCTEST_REQUIRE_NE(__VA_ARGS__)
#define WARN_GT(...) DOCTEST_WARN_GT(__VA_ARGS__)
#define CHECK_GT(...) DOCTEST_CHECK_GT(__VA_ARGS__)
#define REQUIRE_GT(...) DOCTEST_REQUIRE_GT(__VA_ARGS__)
#define WARN_LT(...) DOCTEST_WARN_LT(__VA_ARGS__)
#define CHECK_LT(...) DOCTEST_CHECK_LT(__VA_ARGS__)
#define REQUIRE_LT(...) DOCTEST_REQUIRE_LT(__VA_ARGS__)
#define WARN_GE(...) DOCTEST_WARN_GE(__VA_ARGS__)
#define CHECK_GE(...) DOCTEST_CHECK_GE(__VA_ARGS__)
#define REQUIRE_GE(...) DOCTEST_REQUIRE_GE(__VA_ARGS__)
#define WARN_LE(...) DOCTEST_WARN_LE(__VA_ARGS__)
#define CHECK_LE(...) DOCTEST_CHECK_LE(__VA_ARGS__)
#define REQUIRE_LE(...) DOCTEST_REQUIRE_LE(__VA_ARGS__)
#define WARN_UNARY(...) DOCTEST_WARN_UNARY(__VA_ARGS__)
#define CHECK_UNARY(...) DOCTEST_CHECK_UNARY(__VA_ARGS__)
#define REQUIRE_UNARY(...) DOCTEST_REQUIRE_UNARY(__VA_ARGS__)
#define WARN_UNARY_FALSE(...) DOCTEST_WARN_UNARY_FALSE(__VA_ARGS__)
#define CHECK_UNARY_FALSE(...) DOCTEST_CHECK_UNARY_FALSE(__VA_ARGS__)
#define REQUIRE_UNARY_FALSE(...) DOCTEST_REQUIRE_UNARY_FALSE(__VA_ARGS__)

// Follows the compile-time form, so it may also stand outside a test body, wherever a
// static_assert may.
#define STATIC_REQUIRE(...) DOCTEST_STATIC_REQUIRE(__VA_ARGS__)
#define STATIC_REQUIRE_FALSE(...) DOCTEST_STATIC_REQUIRE_FALSE(__VA_ARGS__)
#endif
