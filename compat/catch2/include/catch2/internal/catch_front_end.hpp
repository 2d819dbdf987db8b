// The core of the Catch2 front end: test cases, sections, assertions with their expression
// decomposition, messages and the session. Every public Catch2 header of this front end includes
// it; the tests it registers run on the runner, each on a thread of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "catch2/internal/catch_stringify.hpp"
#include "runner/sections.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wconversion"
#if defined(__clang__)
#pragma GCC diagnostic ignored "-Wfloat-equal"
#endif

namespace Catch {

// Holds a plain pointer, not a copy of the name. CATCH_INTERNAL_LINEINFO fills it from __FILE__, a
// literal that lasts for the whole run.
struct SourceLineInfo {
  const char* file = "";
  std::size_t line = 0;
};

// Has to be a macro: __FILE__ and __LINE__ must expand where the test is written, and a function
// would report its own position.
#define CATCH_INTERNAL_LINEINFO                  \
  ::Catch::SourceLineInfo {                      \
    __FILE__, static_cast<std::size_t>(__LINE__) \
  }

namespace ResultDisposition {
// One bit per flag, so that they can be combined with | and tested with &. The evaluate overloads
// look at FalseTest, which reverses the expected result; the whole set travels on in AssertionInfo
// to conclude.
enum Flags : int { Normal = 0x01, ContinueOnFailure = 0x02, FalseTest = 0x04, SuppressFail = 0x08 };
}

// Both constructor arguments have defaults, so the test macros can put their __VA_ARGS__ between
// braces whether the test gives no name, a name, or a name and tags. The members are views: the
// text passed in must outlive the use made of it, as string literals do.
struct NameAndTags {
  NameAndTags(std::string_view name_ = {}, std::string_view tags_ = {})
      : name(name_), tags(tags_) {}
  std::string_view name;
  std::string_view tags;
};

// The seed of --rng-seed, 0 when none was given.
std::uint32_t rngSeed();

namespace Detail {

using TestFunction = void (*)();

// Adds a test case to the program's tests, in the order the program declares them.
void register_test_case(TestFunction function, SourceLineInfo where, std::string_view class_name,
                        NameAndTags name_and_tags);

// Registers a test as a side effect of being constructed. The test macros define one such object
// at namespace scope, so its constructor runs during the program's static initialization, without
// a call from the test author.
struct AutoReg {
  AutoReg(TestFunction function, SourceLineInfo where, std::string_view class_name,
          NameAndTags name_and_tags) {
    register_test_case(function, where, class_name, name_and_tags);
  }
};

// What an assertion found: whether it held, and what shows its operands when it did not.
struct AssertionOutcome {
  // Starts as a pass: the assertion macros declare an outcome first and overwrite it with what
  // they find, and evaluate returns {} for success.
  bool passed = true;
  std::string expansion;
  bool threw = false;  // an exception escaped the checked expression; expansion is its message
};

// Built on the stack by each assertion macro before the checked code runs. macro and expression
// are views, filled with the stringized source text by the macros here, so nothing is copied for
// an assertion that passes.
struct AssertionInfo {
  std::string_view macro;
  SourceLineInfo where;
  std::string_view expression;
  int flags = ResultDisposition::Normal;
};

// Reports the assertion's outcome: nothing when it passed, else the failure, which continues the
// test (CHECK), ends it (REQUIRE) or only warns (NOFAIL). `because` replaces the "with expansion"
// block for the forms that check exceptions.
void conclude(const AssertionInfo& info, const AssertionOutcome& outcome);
// `because` and `detail` are views that the exception macros point at local strings, which live
// until this call has returned.
void conclude_with(const AssertionInfo& info, bool passed, std::string_view because,
                   std::string_view detail);

// Inside a catch handler: the text of the exception being handled, as a failure shows it. The
// runner's own failures, skips and thread cancellations are rethrown, since they are not the
// test's exceptions.
std::string translate_active_exception();
// Like translate_active_exception, this belongs inside a catch handler, where there is an
// exception to look at. The macros assign its result over the passing outcome they started with.
AssertionOutcome outcome_of_exception();

// Whether the thread's last assertion passed, for CHECKED_IF and CHECKED_ELSE.
bool last_assertion_passed();

// FAIL, FAIL_CHECK, SUCCEED, WARN: a message without an expression.
void message_assertion(SourceLineInfo where, std::string message, int flags, bool is_failure);
void warning_message(SourceLineInfo where, std::string message);

// INFO and CAPTURE texts, shown with every failed assertion of their scope; UNSCOPED_INFO texts
// until the next assertion.
void push_message(std::string text);
// Takes no argument, so it cannot tell whose text it removes: callers have to pop exactly as many
// texts as they pushed. ScopedMessage and Capturer tie this to their destructors, which also run
// when an exception leaves the scope.
void pop_message();
void add_unscoped_message(std::string text);

// "a := 1" for CAPTURE(a, b, ...): the names as written, split at the commas outside brackets.
std::vector<std::string> capture_names(std::string_view written);

// A section entered for this pass, or skipped.
class Section {
 public:
  // The description is accepted so that SECTION can be given two arguments, and is then dropped;
  // the name alone goes to the runner.
  explicit Section(std::string_view name, std::string_view description = {}) : scope_(name) {
    static_cast<void>(description);
  }
  // One object stands for one entry of a section, whose extent is the lifetime of scope_, so it
  // cannot be copied.
  Section(const Section&) = delete;
  Section& operator=(const Section&) = delete;
  // Read by the if statement that SECTION expands to: false skips the block for this pass.
  explicit operator bool() const noexcept { return scope_.entered(); }

 private:
  runner::detail::SectionScope scope_;
};

// Depends on T, so a static_assert on it fires when the template around it is instantiated. A
// plain false could be rejected as soon as the template is defined, even in programs that do not
// use it.
template <class T>
inline constexpr bool always_false = false;

}  // namespace Detail

// The value an assertion checks, decomposed where it is a comparison.
template <class L, class R>
class BinaryExpr {
 public:
  // The comparison has already been made by ExprLhs, and its result is handed in; the operands are
  // kept to be shown. L and R are mostly const references, so the object must not outlive the full
  // expression that holds the operands. The macros respect this by calling evaluate within that
  // expression.
  BinaryExpr(bool result, L lhs, std::string_view op, R rhs)
      : result_(result), lhs_(lhs), op_(op), rhs_(rhs) {}
  bool getResult() const { return result_; }
  // Called by evaluate on failure, so operands of a passing assertion are not converted to text. 3
  // and 4 compared with == give "3 == 4"; operands of 20 characters each reach the limit of 40 and
  // are stacked, with the operator on a line of its own.
  std::string expansion() const {
    std::string left = Detail::stringify(lhs_);
    std::string right = Detail::stringify(rhs_);
    // Short operands go on one line, long ones one below the other.
    if (left.size() + right.size() < 40 && left.find('\n') == std::string::npos &&
        right.find('\n') == std::string::npos)
      return left + " " + std::string(op_) + " " + right;
    return left + "\n" + std::string(op_) + "\n" + right;
  }

  // Catches a == b == c. It parses as (a == b) == c, so the finished BinaryExpr meets a further
  // operator and lands here, where the build stops with a readable message. Without the overload
  // the compiler would report a missing operator.
  template <class T>
  friend void operator==(const BinaryExpr&, const T&) {
    static_assert(Detail::always_false<T>,
                  "chained comparisons are not supported inside assertions, wrap the expression "
                  "inside parentheses, or decompose it");
  }
  template <class T>
  friend void operator!=(const BinaryExpr&, const T&) {
    static_assert(Detail::always_false<T>,
                  "chained comparisons are not supported inside assertions, wrap the expression "
                  "inside parentheses, or decompose it");
  }
  // Catches a == b && c: && binds looser than ==, so the comparison is already a BinaryExpr when
  // && is applied. Written as (a == b && c), the condition reaches the Decomposer as one bool.
  template <class T>
  friend void operator&&(const BinaryExpr&, const T&) {
    static_assert(Detail::always_false<T>,
                  "operator&& is not supported inside assertions, wrap the expression inside "
                  "parentheses, or decompose it");
  }
  template <class T>
  friend void operator||(const BinaryExpr&, const T&) {
    static_assert(Detail::always_false<T>,
                  "operator|| is not supported inside assertions, wrap the expression inside "
                  "parentheses, or decompose it");
  }

 private:
  bool result_;
  L lhs_;
  std::string_view op_;
  R rhs_;
};

// A value checked on its own, with no comparison around it. It is made from an ExprLhs to which no
// operator was applied.
template <class L>
class UnaryExpr {
 public:
  explicit UnaryExpr(L lhs) : lhs_(lhs) {}
  // The explicit cast also accepts types whose conversion to bool is explicit, such as smart
  // pointers and std::optional.
  bool getResult() const { return static_cast<bool>(lhs_); }
  std::string expansion() const { return Detail::stringify(lhs_); }

 private:
  L lhs_;
};

// The left operand, waiting for the operator that follows it in the assertion. Each comparison
// operator computes the result at once and returns a BinaryExpr with both operands, so an operand
// is evaluated once and the text shown belongs to the values compared. If no operator follows,
// evaluate turns the object into a UnaryExpr.
template <class L>
class ExprLhs {
 public:
  explicit ExprLhs(L lhs) : lhs_(lhs) {}

  // rhs is kept by reference. A temporary on the right side lives to the end of the full
  // expression, which includes the call of evaluate. The cast to bool admits comparison operators
  // that return some other type convertible to bool.
  template <class R>
  BinaryExpr<L, const R&> operator==(const R& rhs) {
    return {static_cast<bool>(lhs_ == rhs), lhs_, "==", rhs};
  }
  template <class R>
  BinaryExpr<L, const R&> operator!=(const R& rhs) {
    return {static_cast<bool>(lhs_ != rhs), lhs_, "!=", rhs};
  }
  template <class R>
  BinaryExpr<L, const R&> operator<(const R& rhs) {
    return {static_cast<bool>(lhs_ < rhs), lhs_, "<", rhs};
  }
  template <class R>
  BinaryExpr<L, const R&> operator>(const R& rhs) {
    return {static_cast<bool>(lhs_ > rhs), lhs_, ">", rhs};
  }
  template <class R>
  BinaryExpr<L, const R&> operator<=(const R& rhs) {
    return {static_cast<bool>(lhs_ <= rhs), lhs_, "<=", rhs};
  }
  template <class R>
  BinaryExpr<L, const R&> operator>=(const R& rhs) {
    return {static_cast<bool>(lhs_ >= rhs), lhs_, ">=", rhs};
  }
  // The bit operators bind looser than the <= of the Decomposer, so flags & mask arrives here in
  // two parts. The assertion holds when the combined value converts to true: 6 & 3 is 2 and
  // passes, 4 & 3 is 0 and fails with the text "4 & 3".
  template <class R>
  BinaryExpr<L, const R&> operator|(const R& rhs) {
    return {static_cast<bool>(lhs_ | rhs), lhs_, "|", rhs};
  }
  template <class R>
  BinaryExpr<L, const R&> operator&(const R& rhs) {
    return {static_cast<bool>(lhs_ & rhs), lhs_, "&", rhs};
  }
  template <class R>
  BinaryExpr<L, const R&> operator^(const R& rhs) {
    return {static_cast<bool>(lhs_ ^ rhs), lhs_, "^", rhs};
  }
  // Catches a && b where a is a single value and not a comparison. An overloaded && evaluates both
  // sides, so supporting it would lose the short circuit that tests such as p && p->ok() rely on.
  template <class R>
  friend void operator&&(const ExprLhs&, const R&) {
    static_assert(Detail::always_false<R>,
                  "operator&& is not supported inside assertions, wrap the expression inside "
                  "parentheses, or decompose it");
  }
  template <class R>
  friend void operator||(const ExprLhs&, const R&) {
    static_assert(Detail::always_false<R>,
                  "operator|| is not supported inside assertions, wrap the expression inside "
                  "parentheses, or decompose it");
  }

  // Passes the operand on as it is held: a reference stays a reference to the caller's object, and
  // a bool is copied.
  UnaryExpr<L> makeUnaryExpr() const { return UnaryExpr<L>(lhs_); }

 private:
  // A const reference or a bool by value, depending on which overload of Decomposer made the
  // object.
  L lhs_;
};

// Starts the decomposition: the macros write Decomposer() <= in front of the checked expression.
// <= binds looser than arithmetic and shifts but tighter than ==, and groups from the left with <
// and >. So a + 1 == b is read as (Decomposer() <= (a + 1)) == b: the sum is taken whole as the
// left operand, and the comparison is left to ExprLhs.
struct Decomposer {
  template <class T>
  ExprLhs<const T&> operator<=(const T& lhs) {
    return ExprLhs<const T&>(lhs);
  }
  // Preferred to the template for a bool argument. The value is copied, so no reference to the
  // operand is kept.
  ExprLhs<bool> operator<=(bool value) { return ExprLhs<bool>(value); }
};

namespace Detail {

// The assertion passes when the result differs from negate. Without FalseTest a true result
// passes. With it, 3 == 3 is true and equals negate, so the outcome is a failure whose text is
// "!(3 == 3)".
template <class L, class R>
AssertionOutcome evaluate(const BinaryExpr<L, R>& expr, int flags) {
  const bool negate = (flags & ResultDisposition::FalseTest) != 0;
  if (expr.getResult() != negate)
    return {};
  return {false, negate ? "!(" + expr.expansion() + ")" : expr.expansion(), false};
}

// Same rule as for a comparison, but a single operand needs no parentheses: a true value checked
// with FalseTest fails as "!true".
template <class L>
AssertionOutcome evaluate(const UnaryExpr<L>& expr, int flags) {
  const bool negate = (flags & ResultDisposition::FalseTest) != 0;
  if (expr.getResult() != negate)
    return {};
  return {false, negate ? "!" + expr.expansion() : expr.expansion(), false};
}

// Chosen by overload resolution when the expression contained no operator that ExprLhs handles, so
// that INTERNAL_CATCH_TEST can call evaluate the same way for all expressions.
template <class L>
AssertionOutcome evaluate(const ExprLhs<L>& expr, int flags) {
  return evaluate(expr.makeUnaryExpr(), flags);
}

// Keeps an INFO text for its scope.
class ScopedMessage {
 public:
  // Pushes on construction and pops on destruction, so nested scopes remove their texts in reverse
  // order of adding them.
  explicit ScopedMessage(std::string text) { push_message(std::move(text)); }
  // A copy would pop a second time for a single push and so take away a text that belongs to an
  // outer scope.
  ScopedMessage(const ScopedMessage&) = delete;
  ScopedMessage& operator=(const ScopedMessage&) = delete;
  ~ScopedMessage() { pop_message(); }
};

// What INFO, WARN and FAIL stream their parts into.
class MessageBuilder {
 public:
  // Being a member, it can be called on the temporary MessageBuilder() that the macros create, and
  // returning *this lets the author's own << parts follow. Values are written with their stream
  // operator and not with stringify, so a type used in INFO or FAIL needs an operator<< for
  // std::ostream.
  template <class T>
  MessageBuilder& operator<<(const T& value) {
    stream_ << value;
    return *this;
  }
  std::string str() const { return stream_.str(); }

 private:
  std::ostringstream stream_;
};

// CAPTURE(a, b): one "name := value" text per argument.
class Capturer {
 public:
  // The names are split from the source text of the arguments and later paired with the values by
  // position. scoped selects where the texts go: to the message scope, removed by the destructor,
  // or to the unscoped messages.
  Capturer(std::string_view written, bool scoped)
      : names_(capture_names(written)), scoped_(scoped) {}
  Capturer(const Capturer&) = delete;
  Capturer& operator=(const Capturer&) = delete;
  // Pops as many texts as were really pushed. In the unscoped form pushed_ stays 0, and nothing is
  // removed here. Counting, instead of using names_.size(), also keeps the balance when stringify
  // throws halfway through the arguments.
  ~Capturer() {
    for (std::size_t i = 0; i < pushed_; ++i)
      pop_message();
  }
  // A fold over the comma operator runs strictly from left to right, which capture_one depends on
  // to match each value with its name.
  template <class... Ts>
  void capture(const Ts&... values) {
    (capture_one(values), ...);
  }

 private:
  template <class T>
  void capture_one(const T& value) {
    // Falls back to "?" when the split produced fewer names than there are values, so the index
    // stays within names_.
    std::string name = next_ < names_.size() ? names_[next_] : std::string("?");
    ++next_;
    std::string text = name + " := " + stringify(value);
    if (scoped_) {
      push_message(std::move(text));
      // Counted after the push, so that the destructor does not pop for a text that was not added.
      ++pushed_;
    } else {
      add_unscoped_message(std::move(text));
    }
  }
  std::vector<std::string> names_;
  bool scoped_;
  // Index of the name for the next value. It advances in both forms, whereas pushed_ counts scoped
  // texts.
  std::size_t next_ = 0;
  std::size_t pushed_ = 0;
};

}  // namespace Detail

struct ConfigData {
  std::vector<std::string> arguments;
};

// The program's run: reads the command line (Catch2's options and the runner's), then runs the
// selected test cases on the runner.
class Session {
 public:
  Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session();

  int applyCommandLine(int argc, const char* const* argv);
  // The argv of main is char**, and C++ does not convert that to const char* const* unaided in all
  // language modes of interest here, so the overload adds the const and forwards. The strings are
  // not modified.
  int applyCommandLine(int argc, char* const* argv) {
    return applyCommandLine(argc, const_cast<const char* const*>(argv));
  }
  // Reads the command line first and runs the tests if that returned 0. Any other status is
  // returned as it is, and no test runs.
  int run(int argc, const char* const* argv) {
    const int status = applyCommandLine(argc, argv);
    return status != 0 ? status : run();
  }
  int run(int argc, char* const* argv) { return run(argc, const_cast<const char* const*>(argv)); }
  int run();
  ConfigData& configData() { return config_; }
  void showHelp() const;

 private:
  ConfigData config_;
  bool applied_ = false;
};

}  // namespace Catch

// Two steps are needed because ## pastes its operands without expanding them. JOIN expands its
// arguments first and hands the results to JOIN2; with one step, a name joined with __COUNTER__
// would end in the word __COUNTER__ and not in a number.
#define INTERNAL_CATCH_JOIN2(a, b) a##b
#define INTERNAL_CATCH_JOIN(a, b) INTERNAL_CATCH_JOIN2(a, b)
// __COUNTER__ yields a new number at each expansion, so two uses on one line still differ. It
// follows that a name needed more than once must be generated once and passed to a second macro as
// an argument, as the ...2 macros here do.
#define INTERNAL_CATCH_UNIQUE_NAME(name) INTERNAL_CATCH_JOIN(name, __COUNTER__)
// Stringizes in two steps for the same reason as JOIN: # takes its argument as written, so the
// outer macro lets macros in it expand first.
#define INTERNAL_CATCH_STRINGIZE2(...) #__VA_ARGS__
#define INTERNAL_CATCH_STRINGIZE(...) INTERNAL_CATCH_STRINGIZE2(__VA_ARGS__)

// `Decomposer() <= a == b` is meant: the comparison is decomposed on purpose.
#if defined(__clang__)
#define INTERNAL_CATCH_SUPPRESS_PARENTHESES \
  _Pragma("clang diagnostic push") _Pragma("clang diagnostic ignored \"-Wparentheses\"")
// Pops the state that INTERNAL_CATCH_SUPPRESS_PARENTHESES pushed. The two must be used in pairs,
// or the warning stays off for the code after the assertion.
#define INTERNAL_CATCH_RESTORE_WARNINGS _Pragma("clang diagnostic pop")
#else
#define INTERNAL_CATCH_SUPPRESS_PARENTHESES \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wparentheses\"")
#define INTERNAL_CATCH_RESTORE_WARNINGS _Pragma("GCC diagnostic pop")
#endif

// ---- Test cases ----

#define INTERNAL_CATCH_TESTCASE2(fn, reg, ...)                                         \
  static void fn();                                                                    \
  namespace {                                                                          \
  const ::Catch::Detail::AutoReg reg(&fn, CATCH_INTERNAL_LINEINFO, std::string_view(), \
                                     ::Catch::NameAndTags{__VA_ARGS__});               \
  }                                                                                    \
  static void fn()
// Generates the function name and the registration name once each. TESTCASE2 then uses the
// function name to declare it, to take its address and to begin its definition, so the block the
// author writes after the macro becomes the body.
#define INTERNAL_CATCH_TESTCASE(...)                                         \
  INTERNAL_CATCH_TESTCASE2(INTERNAL_CATCH_UNIQUE_NAME(catch_internal_test_), \
                           INTERNAL_CATCH_UNIQUE_NAME(catch_internal_reg_), __VA_ARGS__)

// Derives a struct from the fixture, so that the test body is a member function and can use the
// fixture's public and protected members by name. invoke is static and therefore fits
// TestFunction; it builds a new object for each call, so state in the fixture does not carry over
// from one call to the next. The fixture needs a default constructor, and its name is registered
// as the class name.
#define INTERNAL_CATCH_TEST_CASE_METHOD2(type, reg, fixture, ...)                      \
  namespace {                                                                          \
  struct type : fixture {                                                              \
    void test();                                                                       \
    static void invoke() {                                                             \
      type self;                                                                       \
      self.test();                                                                     \
    }                                                                                  \
  };                                                                                   \
  const ::Catch::Detail::AutoReg reg(&type::invoke, CATCH_INTERNAL_LINEINFO, #fixture, \
                                     ::Catch::NameAndTags{__VA_ARGS__});               \
  }                                                                                    \
  void type::test()
#define INTERNAL_CATCH_TEST_CASE_METHOD(fixture, ...)                                        \
  INTERNAL_CATCH_TEST_CASE_METHOD2(INTERNAL_CATCH_UNIQUE_NAME(catch_internal_fixture_),      \
                                   INTERNAL_CATCH_UNIQUE_NAME(catch_internal_reg_), fixture, \
                                   __VA_ARGS__)

// Expands to a plain call and defines no object, so the function is registered when that statement
// is executed. The class name is left empty.
#define INTERNAL_CATCH_REGISTER_TESTCASE(function, ...)                                      \
  ::Catch::Detail::register_test_case(function, CATCH_INTERNAL_LINEINFO, std::string_view(), \
                                      ::Catch::NameAndTags{__VA_ARGS__})

// The Section is declared in the condition of the if, so it lives exactly as long as the block
// that follows and is destroyed when the block is left, by an exception too. The unique name lets
// sections nest without shadowing one another.
#define INTERNAL_CATCH_SECTION(...)                                                       \
  if (const ::Catch::Detail::Section INTERNAL_CATCH_UNIQUE_NAME(catch_internal_section_){ \
          __VA_ARGS__})

// Builds the name from streamed parts, such as "size " << n. The resulting string is a temporary
// that ends with the initializer, before the block runs, so the view passed to Section must not be
// kept beyond its constructor.
#define INTERNAL_CATCH_DYNAMIC_SECTION(...)                                               \
  if (const ::Catch::Detail::Section INTERNAL_CATCH_UNIQUE_NAME(catch_internal_section_){ \
          (::Catch::Detail::MessageBuilder() << __VA_ARGS__).str()})

// ---- Assertions ----

#define INTERNAL_CATCH_TEST(macro, flags, ...)                                               \
  do {                                                                                       \
    const ::Catch::Detail::AssertionInfo catch_internal_info{macro, CATCH_INTERNAL_LINEINFO, \
                                                             #__VA_ARGS__, flags};           \
    ::Catch::Detail::AssertionOutcome catch_internal_outcome;                                \
    try {                                                                                    \
      INTERNAL_CATCH_SUPPRESS_PARENTHESES                                                    \
      catch_internal_outcome =                                                               \
          ::Catch::Detail::evaluate(::Catch::Decomposer() <= __VA_ARGS__, flags);            \
      INTERNAL_CATCH_RESTORE_WARNINGS                                                        \
    } catch (...) {                                                                          \
      catch_internal_outcome = ::Catch::Detail::outcome_of_exception();                      \
    }                                                                                        \
    ::Catch::Detail::conclude(catch_internal_info, catch_internal_outcome);                  \
  } while (false)

// Runs the check as a complete statement and then opens an if on its result, so the block after
// the macro runs when the check passed. As it expands to more than one statement, it must not be
// the unbraced body of another if or loop.
#define INTERNAL_CATCH_IF(macro, flags, ...)      \
  INTERNAL_CATCH_TEST(macro, flags, __VA_ARGS__); \
  if (::Catch::Detail::last_assertion_passed())
// The reverse of INTERNAL_CATCH_IF: the check is made in full here as well, and the block runs
// when it failed.
#define INTERNAL_CATCH_ELSE(macro, flags, ...)    \
  INTERNAL_CATCH_TEST(macro, flags, __VA_ARGS__); \
  if (!::Catch::Detail::last_assertion_passed())

// The expression does not go through the Decomposer, so it may have type void, and its value is
// discarded. The outcome stays the initial pass unless a handler replaces it.
#define INTERNAL_CATCH_NO_THROW(macro, flags, ...)                                           \
  do {                                                                                       \
    const ::Catch::Detail::AssertionInfo catch_internal_info{macro, CATCH_INTERNAL_LINEINFO, \
                                                             #__VA_ARGS__, flags};           \
    ::Catch::Detail::AssertionOutcome catch_internal_outcome;                                \
    try {                                                                                    \
      static_cast<void>(__VA_ARGS__);                                                        \
    } catch (...) {                                                                          \
      catch_internal_outcome = ::Catch::Detail::outcome_of_exception();                      \
    }                                                                                        \
    ::Catch::Detail::conclude(catch_internal_info, catch_internal_outcome);                  \
  } while (false)

// The translated text is dropped, but the call is needed: it rethrows the runner's own failures,
// skips and cancellations. Without it, a failed REQUIRE inside the expression would count as the
// expected exception.
#define INTERNAL_CATCH_THROWS(macro, flags, ...)                                                   \
  do {                                                                                             \
    const ::Catch::Detail::AssertionInfo catch_internal_info{macro, CATCH_INTERNAL_LINEINFO,       \
                                                             #__VA_ARGS__, flags};                 \
    bool catch_internal_threw = false;                                                             \
    try {                                                                                          \
      static_cast<void>(__VA_ARGS__);                                                              \
    } catch (...) {                                                                                \
      static_cast<void>(::Catch::Detail::translate_active_exception());                            \
      catch_internal_threw = true;                                                                 \
    }                                                                                              \
    ::Catch::Detail::conclude_with(catch_internal_info, catch_internal_threw,                      \
                                   "because no exception was thrown where one was expected:", ""); \
  } while (false)

// The typed handler comes first and also accepts classes derived from exception_type. Any other
// exception reaches the second handler, which reports its message, or rethrows it if it belongs to
// the runner. expr is a single macro parameter, so an expression with a comma outside parentheses
// has to be wrapped in them.
#define INTERNAL_CATCH_THROWS_AS(macro, exception_type, flags, expr)                             \
  do {                                                                                           \
    const ::Catch::Detail::AssertionInfo catch_internal_info{macro, CATCH_INTERNAL_LINEINFO,     \
                                                             #expr ", " #exception_type, flags}; \
    bool catch_internal_passed = false;                                                          \
    std::string catch_internal_message;                                                          \
    try {                                                                                        \
      static_cast<void>(expr);                                                                   \
      catch_internal_message = "because no exception was thrown where one was expected:";        \
    } catch (const exception_type&) {                                                            \
      catch_internal_passed = true;                                                              \
    } catch (...) {                                                                              \
      catch_internal_message = "due to unexpected exception with message:\n  " +                 \
                               ::Catch::Detail::translate_active_exception();                    \
    }                                                                                            \
    ::Catch::Detail::conclude_with(catch_internal_info, catch_internal_passed,                   \
                                   catch_internal_message, "");                                  \
  } while (false)

// The exception's message checked with a matcher, or equal to a string.
#define INTERNAL_CATCH_THROWS_STR_MATCHES(macro, flags, matcher, ...)                            \
  do {                                                                                           \
    const ::Catch::Detail::AssertionInfo catch_internal_info{macro, CATCH_INTERNAL_LINEINFO,     \
                                                             #__VA_ARGS__ ", " #matcher, flags}; \
    bool catch_internal_passed = false;                                                          \
    std::string catch_internal_message;                                                          \
    std::string catch_internal_detail;                                                           \
    try {                                                                                        \
      static_cast<void>(__VA_ARGS__);                                                            \
      catch_internal_message = "because no exception was thrown where one was expected:";        \
    } catch (...) {                                                                              \
      const std::string catch_internal_text = ::Catch::Detail::translate_active_exception();     \
      catch_internal_passed =                                                                    \
          ::Catch::Detail::match_message(matcher, catch_internal_text, catch_internal_detail);   \
      catch_internal_message = "with expansion:";                                                \
    }                                                                                            \
    ::Catch::Detail::conclude_with(catch_internal_info, catch_internal_passed,                   \
                                   catch_internal_message, catch_internal_detail);               \
  } while (false)

// Gives the matcher the exception object itself, not its text. The matcher expression is pasted
// into the code twice, for match and for toString, so it is evaluated twice and has to describe
// the same condition both times. The detail is built after a match too, so the exception type must
// be acceptable to stringify.
#define INTERNAL_CATCH_THROWS_MATCHES(macro, exception_type, flags, matcher, ...)                \
  do {                                                                                           \
    const ::Catch::Detail::AssertionInfo catch_internal_info{                                    \
        macro, CATCH_INTERNAL_LINEINFO, #__VA_ARGS__ ", " #exception_type ", " #matcher, flags}; \
    bool catch_internal_passed = false;                                                          \
    std::string catch_internal_message;                                                          \
    std::string catch_internal_detail;                                                           \
    try {                                                                                        \
      static_cast<void>(__VA_ARGS__);                                                            \
      catch_internal_message = "because no exception was thrown where one was expected:";        \
    } catch (const exception_type& catch_internal_exception) {                                   \
      catch_internal_passed = (matcher).match(catch_internal_exception);                         \
      catch_internal_message = "with expansion:";                                                \
      catch_internal_detail =                                                                    \
          ::Catch::Detail::stringify(catch_internal_exception) + " " + (matcher).toString();     \
    } catch (...) {                                                                              \
      catch_internal_message = "due to unexpected exception with message:\n  " +                 \
                               ::Catch::Detail::translate_active_exception();                    \
    }                                                                                            \
    ::Catch::Detail::conclude_with(catch_internal_info, catch_internal_passed,                   \
                                   catch_internal_message, catch_internal_detail);               \
  } while (false)

// Evaluates arg and matcher inside the try block, so an exception from either becomes a failure of
// this assertion with its message. match_outcome has to be declared where a test uses the macro,
// not at this point.
#define INTERNAL_CATCH_THAT(macro, flags, arg, matcher)                                      \
  do {                                                                                       \
    const ::Catch::Detail::AssertionInfo catch_internal_info{macro, CATCH_INTERNAL_LINEINFO, \
                                                             #arg ", " #matcher, flags};     \
    ::Catch::Detail::AssertionOutcome catch_internal_outcome;                                \
    try {                                                                                    \
      catch_internal_outcome = ::Catch::Detail::match_outcome(arg, matcher);                 \
    } catch (...) {                                                                          \
      catch_internal_outcome = ::Catch::Detail::outcome_of_exception();                      \
    }                                                                                        \
    ::Catch::Detail::conclude(catch_internal_info, catch_internal_outcome);                  \
  } while (false)

// __VA_OPT__ leaves out the << when there are no arguments, so the macro also works without a
// message and then passes an empty text. INTERNAL_CATCH_STATIC relies on this.
#define INTERNAL_CATCH_MSG(macro, flags, is_failure, ...) \
  ::Catch::Detail::message_assertion(                     \
      CATCH_INTERNAL_LINEINFO,                            \
      (::Catch::Detail::MessageBuilder() __VA_OPT__(<< __VA_ARGS__)).str(), flags, is_failure)

// Declares a named object, so the text stays until the end of the enclosing block. An unnamed
// temporary would remove it again at the end of the same statement.
#define INTERNAL_CATCH_INFO(...)                                                         \
  const ::Catch::Detail::ScopedMessage INTERNAL_CATCH_UNIQUE_NAME(catch_internal_info_)( \
      (::Catch::Detail::MessageBuilder() << __VA_ARGS__).str())
// A plain call with no object behind it, so leaving the scope does not remove the text.
#define INTERNAL_CATCH_UNSCOPED_INFO(...) \
  ::Catch::Detail::add_unscoped_message((::Catch::Detail::MessageBuilder() << __VA_ARGS__).str())
#define INTERNAL_CATCH_WARN(...)                            \
  ::Catch::Detail::warning_message(CATCH_INTERNAL_LINEINFO, \
                                   (::Catch::Detail::MessageBuilder() << __VA_ARGS__).str())
// Takes the variable's name as a parameter because it is used twice, and two expansions of the
// unique name would differ. The same arguments are used once as source text for the names and once
// as values, so each is evaluated a single time.
#define INTERNAL_CATCH_CAPTURE2(name, scoped, ...)      \
  ::Catch::Detail::Capturer name(#__VA_ARGS__, scoped); \
  name.capture(__VA_ARGS__)
#define INTERNAL_CATCH_CAPTURE(scoped, ...) \
  INTERNAL_CATCH_CAPTURE2(INTERNAL_CATCH_UNIQUE_NAME(catch_internal_capture_), scoped, __VA_ARGS__)

// The condition is checked at compile time, with its own source text as the message. What remains
// for the run is a call of message_assertion with an empty text and is_failure false, so the
// assertion still takes part in the test.
#define INTERNAL_CATCH_STATIC(macro, ...)                                 \
  do {                                                                    \
    static_assert(__VA_ARGS__, #__VA_ARGS__);                             \
    INTERNAL_CATCH_MSG(macro, ::Catch::ResultDisposition::Normal, false); \
  } while (false)
// The inner parentheses make ! apply to the whole condition: for a == b, leaving them out would
// test (!a) == b.
#define INTERNAL_CATCH_STATIC_FALSE(macro, ...)                           \
  do {                                                                    \
    static_assert(!(__VA_ARGS__), "!(" #__VA_ARGS__ ")");                 \
    INTERNAL_CATCH_MSG(macro, ::Catch::ResultDisposition::Normal, false); \
  } while (false)

#pragma GCC diagnostic pop

#include "catch2/internal/catch_generators_impl.hpp"
#include "catch2/internal/catch_macros.hpp"
#include "catch2/internal/catch_matchers_impl.hpp"
#include "catch2/internal/catch_templates_impl.hpp"
