// Test case registration, assertions, messages and the value texts of the Catch2 front end.
#include "compat/catch2/registry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <limits>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

#include "report/failure/expectations.h"
#include "report/failure/failure.h"
#include "report/failure/regex_compile.h"
#include "runner/capture/output_capture.h"
#include "runner/data/outcome.h"

namespace Catch {

namespace {

// Written by set_rng_seed and read by rngSeed with no lock or atomic, so it has to be set before
// other threads read it.
std::uint32_t seed_of_run = 0;

std::string lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, which a plain char above 127 can be.
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Indents the first line and each line after a newline, so "a\nb" becomes "  a\n  b" and a message
// of several lines stays in its block.
std::string indented(std::string_view text) {
  std::string out = "  ";
  for (char c : text) {
    out += c;
    if (c == '\n')
      out += "  ";
  }
  return out;
}

// The texts of INFO and CAPTURE in scope, and those of UNSCOPED_INFO since the last assertion.
struct ThreadMessages {
  std::vector<std::string> scoped;
  std::vector<std::string> unscoped;
  bool last_passed = true;
};

// One set per thread, so a message added on one thread does not show in a failure raised on
// another.
thread_local ThreadMessages thread_messages;

// Ends the life of unscoped messages whether the assertion passed or failed; scoped ones stay
// until pop_message.
void assertion_done(bool passed) {
  thread_messages.unscoped.clear();
  thread_messages.last_passed = passed;
}

// Unscoped messages come first, then the scoped ones from the outermost in. It has to run before
// assertion_done, which empties the unscoped list.
std::string with_messages(std::string text) {
  std::vector<std::string> all = thread_messages.unscoped;
  all.insert(all.end(), thread_messages.scoped.begin(), thread_messages.scoped.end());
  if (all.empty())
    return text;
  text += all.size() == 1 ? "\nwith message:" : "\nwith messages:";
  for (const auto& message : all)
    text += "\n" + indented(message);
  return text;
}

// Only file and line are passed on, so the column is fixed at 1.
report::failure::SourceLocation location_of(SourceLineInfo where) {
  return {where.file, static_cast<std::uint32_t>(where.line), 1};
}

// Reports a failed assertion as its disposition asks.
void fail(SourceLineInfo where, int flags, std::string text) {
  // The messages are added before assertion_done clears them.
  text = with_messages(std::move(text));
  assertion_done(false);
  // Checked first, so a suppressed failure is only printed: it is not counted, and it does not
  // stop the test even when no other flag is set. last_passed has become false all the same.
  if ((flags & ResultDisposition::SuppressFail) != 0) {
    const std::string line = std::string(where.file) + ":" + std::to_string(where.line) +
                             ": FAILED - but was ok:\n" + indented(text) + "\n";
    runner::capture::write_through_capture(runner::capture::StdStream::Out, line);
    return;
  }
  // Counted before reporting, so that the count holds on both paths below.
  ++Detail::failed_assertions();
  if ((flags & ResultDisposition::ContinueOnFailure) != 0) {
    report::failure::record_expectation_failure(std::move(text), location_of(where));
    return;
  }
  report::failure::raise_failure(std::move(text), location_of(where));
}

std::string assertion_line(const Detail::AssertionInfo& info) {
  return std::string(info.macro) + "( " + std::string(info.expression) + " )";
}

}  // namespace

std::uint32_t rngSeed() {
  return seed_of_run;
}

namespace Detail {

// Registration runs from constructors of static objects in several source files, whose order
// between files is not fixed. A static inside the function is built on first use, so the list
// exists for whichever comes first. A later registration may move the entries, so references to
// them should not be kept across one.
std::vector<TestCaseEntry>& test_cases() {
  static std::vector<TestCaseEntry> cases;
  return cases;
}

std::atomic<std::uint64_t>& failed_assertions() {
  static std::atomic<std::uint64_t> count{0};
  return count;
}

void set_rng_seed(std::uint32_t seed) {
  seed_of_run = seed;
}

namespace {

// Expects the tag already in lower case, as read_tags passes it.
bool is_hiding(std::string_view tag) {
  return (!tag.empty() && tag.front() == '.') || tag == "!hide";
}

// Duplicates are found by exact spelling, so "Slow" and "slow" are both kept. Only tags is sorted;
// lower_tags stays in order of insertion, so equal indexes in the two need not mean the same tag.
void add_tag(TestCaseEntry& entry, std::string tag) {
  if (std::find(entry.tags.begin(), entry.tags.end(), tag) != entry.tags.end())
    return;
  entry.tags.push_back(tag);
  std::sort(entry.tags.begin(), entry.tags.end());
  entry.lower_tags.push_back(lower(tag));
}

// Takes what stands between each pair of brackets and ignores text outside them; a bracket left
// open ends the reading. For "[.slow][math]" the entry is hidden and gets "slow" and "math", then
// "." and "!hide", which tags_text shows as "[!hide][.][math][slow]".
void read_tags(TestCaseEntry& entry, std::string_view written) {
  std::size_t at = 0;
  while ((at = written.find('[', at)) != std::string_view::npos) {
    const std::size_t end = written.find(']', at);
    if (end == std::string_view::npos)
      break;
    std::string tag(written.substr(at + 1, end - at - 1));
    at = end + 1;
    // Special tags are recognised in any case, while the tag itself is stored as written.
    const std::string lowered = lower(tag);
    if (is_hiding(lowered)) {
      entry.hidden = true;
      // "[.name]" hides the test and tags it "name".
      if (tag.size() > 1 && tag.front() == '.')
        add_tag(entry, tag.substr(1));
      continue;
    }
    if (lowered == "!shouldfail")
      entry.should_fail = true;
    else if (lowered == "!mayfail")
      entry.may_fail = true;
    // The prefix "exclusive:" has 10 characters, so "[exclusive:db]" gives the group "db", in the
    // case it was written.
    if (lowered.starts_with("exclusive:"))
      entry.exclusive_group = tag.substr(10);
    add_tag(entry, tag);
  }
  // Both spellings are added whichever one was used, so a search for either finds the test.
  if (entry.hidden) {
    add_tag(entry, ".");
    add_tag(entry, "!hide");
  }
}

}  // namespace

void register_test_case(TestFunction function, SourceLineInfo where, std::string_view class_name,
                        NameAndTags name_and_tags) {
  // Counts the unnamed tests only, in order of registration: the first becomes "Anonymous test
  // case 1".
  static std::size_t anonymous = 0;
  TestCaseEntry entry;
  entry.name = std::string(name_and_tags.name);
  if (entry.name.empty())
    entry.name = "Anonymous test case " + std::to_string(++anonymous);
  entry.class_name = std::string(class_name);
  entry.file = where.file;
  entry.line = where.line;
  entry.function = function;
  read_tags(entry, name_and_tags.tags);
  test_cases().push_back(std::move(entry));
}

void register_named_case(TestFunction function, SourceLineInfo where, std::string_view class_name,
                         NameAndTags name_and_tags, const std::string& suffix) {
  // The joined name has to outlive the call below, which copies it into the entry.
  const std::string name = std::string(name_and_tags.name) + " - " + suffix;
  register_test_case(function, where, class_name, NameAndTags{name, name_and_tags.tags});
}

std::string tags_text(const TestCaseEntry& entry) {
  std::string text;
  for (const auto& tag : entry.tags)
    text += "[" + tag + "]";
  return text;
}

// The directory goes first, so a dot in a directory name is not taken for the extension. Then the
// text from the last dot on is cut: "a.b/io.test.cpp" gives "#io.test".
void add_file_tag(TestCaseEntry& entry) {
  std::string_view file = entry.file;
  const std::size_t slash = file.find_last_of("/\\");
  if (slash != std::string_view::npos)
    file.remove_prefix(slash + 1);
  const std::size_t dot = file.rfind('.');
  if (dot != std::string_view::npos)
    file = file.substr(0, dot);
  add_tag(entry, "#" + std::string(file));
}

// ---- Assertions ----

void conclude(const AssertionInfo& info, const AssertionOutcome& outcome) {
  if (outcome.passed) {
    assertion_done(true);
    return;
  }
  std::string text = assertion_line(info);
  if (outcome.threw)
    text += "\ndue to unexpected exception with message:\n" + indented(outcome.expansion);
  else if (!outcome.expansion.empty() && outcome.expansion != info.expression)
    text += "\nwith expansion:\n" + indented(outcome.expansion);
  fail(info.where, info.flags, std::move(text));
}

// For checks that have no expansion: because goes under the assertion as it is, detail is indented
// below it, and an empty one adds no line.
void conclude_with(const AssertionInfo& info, bool passed, std::string_view because,
                   std::string_view detail) {
  if (passed) {
    assertion_done(true);
    return;
  }
  std::string text = assertion_line(info);
  if (!because.empty())
    text += "\n" + std::string(because);
  if (!detail.empty())
    text += "\n" + indented(detail);
  fail(info.where, info.flags, std::move(text));
}

// Has to be called while an exception is being handled, as a bare throw with none active ends the
// program.
std::string translate_active_exception() {
  try {
    // Rethrows the current exception so that the handlers can sort it by type. The first three
    // kinds pass on to the caller, because they control the run and are not errors of the tested
    // code: a forced unwind, such as thread cancellation, has to continue, and a failure or skip
    // has to reach the runner. Their handlers stand before the catch-all, which would otherwise
    // swallow them.
    throw;
  } catch (abi::__forced_unwind&) {
    throw;
  } catch (report::failure::Failure&) {
    throw;
  } catch (runner::data::TestSkipped&) {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (const std::string& text) {
    return text;
  } catch (const char* text) {
    return text;
  } catch (...) {
    return "Unknown exception";
  }
}

AssertionOutcome outcome_of_exception() {
  // The fields are passed, expansion and threw, which makes conclude show the text as an
  // unexpected exception.
  return {false, translate_active_exception(), true};
}

// Speaks for the calling thread only, and is true before its first assertion.
bool last_assertion_passed() {
  return thread_messages.last_passed;
}

void message_assertion(SourceLineInfo where, std::string message, int flags, bool is_failure) {
  if (!is_failure) {
    assertion_done(true);
    return;
  }
  std::string text = message.empty() ? std::string("explicitly")
                                     : "explicitly with message:\n" + indented(message);
  fail(where, flags, std::move(text));
}

// Written out at once, and not counted as a failure. It uses up the unscoped messages and sets
// last_passed to true, as a passed assertion does.
void warning_message(SourceLineInfo where, std::string message) {
  const std::string line = std::string(where.file) + ":" + std::to_string(where.line) +
                           ": warning:\n" + indented(with_messages(std::move(message))) + "\n";
  assertion_done(true);
  runner::capture::write_through_capture(runner::capture::StdStream::Out, line);
}

void push_message(std::string text) {
  thread_messages.scoped.push_back(std::move(text));
}

// Takes off the newest message, so pushes and pops have to nest. The check for an empty list
// matters when reset_thread_messages has run between a push and its pop.
void pop_message() {
  if (!thread_messages.scoped.empty())
    thread_messages.scoped.pop_back();
}

void add_unscoped_message(std::string text) {
  thread_messages.unscoped.push_back(std::move(text));
}

void reset_thread_messages() {
  thread_messages = ThreadMessages{};
}

namespace {

// The arguments of a macro as written, split at the commas outside brackets and quotes, each
// trimmed. Angle brackets count as brackets in type lists only: CAPTURE(a < b, c) names two.
std::vector<std::string> split_arguments(std::string_view written, bool angle_brackets) {
  std::vector<std::string> names;
  std::string current;
  int depth = 0;
  char quote = 0;
  // An argument of only blanks becomes an empty string and still takes a place, so later names
  // keep their positions. Empty input therefore gives one empty name and not an empty list.
  auto flush = [&] {
    const std::size_t first = current.find_first_not_of(" \t\n");
    const std::size_t last = current.find_last_not_of(" \t\n");
    names.push_back(first == std::string::npos ? std::string()
                                               : current.substr(first, last - first + 1));
    current.clear();
  };
  for (std::size_t i = 0; i < written.size(); ++i) {
    const char c = written[i];
    if (quote != 0) {
      current += c;
      // The character after a backslash is copied unseen, so an escaped quote does not end the
      // literal.
      if (c == '\\' && i + 1 < written.size())
        current += written[++i];
      else if (c == quote)
        quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(' || c == '[' || c == '{' || (angle_brackets && c == '<')) {
      ++depth;
    } else if (c == ')' || c == ']' || c == '}' || (angle_brackets && c == '>')) {
      --depth;
    } else if (c == ',' && depth == 0) {
      // Only a comma at depth 0 ends a name: f(a, b), c gives "f(a, b)" and "c". The comma itself
      // is dropped.
      flush();
      continue;
    }
    current += c;
  }
  // The last argument has no comma after it, so it is added here.
  flush();
  return names;
}

}  // namespace

std::vector<std::string> split_type_names(std::string_view written) {
  return split_arguments(written, true);
}

std::vector<std::string> capture_names(std::string_view written) {
  return split_arguments(written, false);
}

// ---- Value texts ----

std::string quoted(std::string_view text) {
  std::string out = "\"";
  out += text;
  out += '"';
  return out;
}

// Handles the special values first, as the trimming below expects a number with a decimal point.
// With precision 5, 1.5 is written as "1.50000" and cut to "1.5", while 2 is written as "2.00000"
// and keeps one zero, giving "2.0".
std::string float_text(double value, int precision) {
  if (std::isnan(value))
    return "nan";
  if (std::isinf(value))
    return value > 0 ? "inf" : "-inf";
  std::ostringstream out;
  out << std::setprecision(precision) << std::fixed << value;
  std::string text = out.str();
  // Trailing zeros go, but one digit stays after the point.
  const std::size_t last = text.find_last_not_of('0');
  if (last != std::string::npos && last != text.size() - 1) {
    const std::size_t keep = text[last] == '.' ? last + 1 : last;
    text.erase(keep + 1);
  }
  return text;
}

std::string char_text(char value) {
  switch (value) {
    case '\r':
      return "'\\r'";
    case '\f':
      return "'\\f'";
    case '\n':
      return "'\\n'";
    case '\t':
      return "'\\t'";
    default:
      break;
  }
  // Other control characters show as their number without quotes, so the character of value 1
  // gives 1. The test for value >= 0 keeps negative chars, where char is signed, out of this
  // branch.
  if (value >= 0 && value < ' ')
    return std::to_string(static_cast<unsigned>(value));
  return std::string("'") + value + "'";
}

std::string pointer_text(const void* pointer) {
  std::ostringstream out;
  out << pointer;
  return out.str();
}

// ---- Approx ----

namespace {

// Adds the margin to each side in turn and does not subtract the values, because infinity minus
// infinity is NaN: two equal infinities match here. A NaN on either side makes the comparisons
// false.
bool margin_comparison(double lhs, double rhs, double margin) {
  return (lhs + margin >= rhs) && (rhs + margin >= lhs);
}

}  // namespace

// The default tolerance is 100 times the epsilon of float, about 0.0000119, even though the values
// are doubles.
Approx::Approx(double value)
    : epsilon_(static_cast<double>(std::numeric_limits<float>::epsilon()) * 100.0), value_(value) {}

Approx Approx::custom() {
  return Approx(0.0);
}

Approx Approx::operator-() const {
  // Copies the whole object, so the negated value keeps its epsilon, margin and scale.
  Approx negated(*this);
  negated.value_ = -value_;
  return negated;
}

// Passes if either the absolute margin or the relative one allows it. The relative one depends on
// the expected value only: for 100 and a scale of 0 it is about 0.00119, so 100.001 matches and
// 100.01 needs a larger margin. An infinite value counts as 0 there, or the tolerance would be
// infinite and accept any finite number.
bool Approx::equals(double other) const {
  return margin_comparison(value_, other, margin_) ||
         margin_comparison(value_, other,
                           epsilon_ * (scale_ + std::fabs(std::isinf(value_) ? 0.0 : value_)));
}

void Approx::set_epsilon(double value) {
  // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
  if (!(value >= 0.0 && value <= 1.0)) {
    std::ostringstream message;
    message << "Invalid Approx::epsilon: " << value << ". Approx::epsilon has to be in [0, 1]";
    throw std::domain_error(message.str());
  }
  epsilon_ = value;
}

void Approx::set_margin(double value) {
  if (!(value >= 0.0)) {
    std::ostringstream message;
    message << "Invalid Approx::margin: " << value << ". Approx::Margin has to be non-negative.";
    throw std::domain_error(message.str());
  }
  margin_ = value;
}

std::string Approx::toString() const {
  return "Approx( " + stringify(value_) + " )";
}

}  // namespace Detail

namespace literals {

Detail::Approx operator""_a(long double value) {
  return Detail::Approx(static_cast<double>(value));
}

Detail::Approx operator""_a(unsigned long long value) {
  return Detail::Approx(static_cast<double>(value));
}

}  // namespace literals

// ---- Matchers ----

namespace Matchers {

namespace StdString {

// adjust reads choice, so choice has to be initialised before text. The order of the members in
// the class decides that, not the order written here.
CasedString::CasedString(std::string source, CaseSensitive::Choice case_choice)
    : choice(case_choice), text(adjust(source)) {}

// Applied to the expected text once, in the constructor, and to the source in each match, so both
// sides are in the same case: "Hello" without case is kept as "hello" and is also described that
// way.
std::string CasedString::adjust(const std::string& source) const {
  return choice == CaseSensitive::No ? lower(source) : source;
}

std::string CasedString::suffix() const {
  return choice == CaseSensitive::No ? " (case insensitive)" : "";
}

std::string StringMatcherBase::describe() const {
  return operation_ + ": \"" + comparator_.text + "\"" + comparator_.suffix();
}

bool EqualsMatcher::match(const std::string& source) const {
  return comparator_.adjust(source) == comparator_.text;
}

// An empty expected text is found in any source.
bool ContainsMatcher::match(const std::string& source) const {
  return comparator_.adjust(source).find(comparator_.text) != std::string::npos;
}

bool StartsWithMatcher::match(const std::string& source) const {
  return comparator_.adjust(source).starts_with(comparator_.text);
}

bool EndsWithMatcher::match(const std::string& source) const {
  return comparator_.adjust(source).ends_with(comparator_.text);
}

// Uses the icase flag where the other matchers lower both sides, as lowering a pattern would
// change its meaning: \D would become \d. The pattern is compiled again on each call.
bool RegexMatcher::match(const std::string& source) const {
  const auto flags = choice_ == CaseSensitive::No ? std::regex::ECMAScript | std::regex::icase
                                                  : std::regex::ECMAScript;
  // A pattern that does not compile throws, as the standard library's constructor does.
  std::string error;
  const auto compiled = report::failure::compile_regex(regex_, &error, flags);
  if (!compiled)
    throw std::runtime_error(error);
  // regex_match requires the whole source to fit: "b" does not match "abc", but ".*b.*" does.
  return std::regex_match(source, *compiled);
}

std::string RegexMatcher::describe() const {
  return "matches " + Detail::stringify(regex_) +
         (choice_ == CaseSensitive::Yes ? " case sensitively" : " case insensitively");
}

}  // namespace StdString

StdString::EqualsMatcher Equals(const std::string& text, CaseSensitive::Choice choice) {
  return StdString::EqualsMatcher(StdString::CasedString(text, choice));
}
StdString::ContainsMatcher Contains(const std::string& text, CaseSensitive::Choice choice) {
  return StdString::ContainsMatcher(StdString::CasedString(text, choice));
}
StdString::ContainsMatcher ContainsSubstring(const std::string& text,
                                             CaseSensitive::Choice choice) {
  return StdString::ContainsMatcher(StdString::CasedString(text, choice));
}
StdString::StartsWithMatcher StartsWith(const std::string& text, CaseSensitive::Choice choice) {
  return StdString::StartsWithMatcher(StdString::CasedString(text, choice));
}
StdString::EndsWithMatcher EndsWith(const std::string& text, CaseSensitive::Choice choice) {
  return StdString::EndsWithMatcher(StdString::CasedString(text, choice));
}
StdString::RegexMatcher Matches(const std::string& regex, CaseSensitive::Choice choice) {
  return StdString::RegexMatcher(regex, choice);
}

namespace Floating {

namespace {

bool margin_comparison(double lhs, double rhs, double margin) {
  return (lhs + margin >= rhs) && (rhs + margin >= lhs);
}

// Maps a double to an integer so that neighbouring values differ by 1. Negative doubles have the
// sign bit set and grow in magnitude as their bits grow, so they are flipped below zero: -0.0 maps
// to 0, the same as 0.0, and the smallest negative subnormal maps to -1.
std::int64_t ordered_bits(double value) {
  std::int64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
}

std::int64_t ordered_bits(float value) {
  std::int32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  // Widened to 64 bits before subtracting, so the result has the same type as for double and
  // distance serves both.
  return bits < 0 ? std::int64_t{std::numeric_limits<std::int32_t>::min()} - bits : bits;
}

// Subtracts as unsigned, since the gap between a large positive and a large negative value does
// not fit in a signed 64-bit integer. For 1 and -1 it still gives 2.
std::uint64_t distance(std::int64_t a, std::int64_t b) {
  return a > b ? static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b)
               : static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
}

}  // namespace

WithinAbsMatcher::WithinAbsMatcher(double target, double margin)
    : target_(target), margin_(margin) {
  // The negated test turns away NaN along with negative margins.
  if (!(margin >= 0.0))
    throw std::domain_error("Invalid margin: " + Detail::stringify(margin) +
                            ". Margin has to be non-negative.");
}

bool WithinAbsMatcher::match(const double& matchee) const {
  return margin_comparison(matchee, target_, margin_);
}

std::string WithinAbsMatcher::describe() const {
  return "is within " + Detail::stringify(margin_) + " of " + Detail::stringify(target_);
}

WithinRelMatcher::WithinRelMatcher(double target, double epsilon)
    : target_(target), epsilon_(epsilon) {
  if (!(epsilon >= 0.0 && epsilon < 1.0))
    throw std::domain_error("Relative comparison with epsilon outside of [0, 1) is not allowed");
}

// The tolerance is relative to the larger magnitude, so swapping the two values does not change
// the result: with epsilon 0.1, 90 and 100 allow a difference of 10 and match. An infinite
// tolerance becomes 0, otherwise infinity would match any finite target.
bool WithinRelMatcher::match(const double& matchee) const {
  const double relative = epsilon_ * std::max(std::fabs(matchee), std::fabs(target_));
  return margin_comparison(matchee, target_, std::isinf(relative) ? 0.0 : relative);
}

std::string WithinRelMatcher::describe() const {
  std::ostringstream out;
  // Shown as a percentage, so an epsilon of 0.01 reads "1% of each other".
  out << "and " << Detail::stringify(target_) << " are within " << epsilon_ * 100.0
      << "% of each other";
  return out.str();
}

WithinUlpsMatcher::WithinUlpsMatcher(double target, std::uint64_t ulps, FloatingPointKind kind)
    : target_(target), ulps_(ulps), kind_(kind) {}

bool WithinUlpsMatcher::match(const double& matchee) const {
  // NaN has ordinary bits, so without this check two NaNs could count as close.
  if (std::isnan(matchee) || std::isnan(target_))
    return false;
  // For a float target both values are narrowed first, so the steps are counted between
  // neighbouring floats and not between the much finer doubles.
  if (kind_ == FloatingPointKind::Float)
    return distance(ordered_bits(static_cast<float>(matchee)),
                    ordered_bits(static_cast<float>(target_))) <= ulps_;
  return distance(ordered_bits(matchee), ordered_bits(target_)) <= ulps_;
}

std::string WithinUlpsMatcher::describe() const {
  const std::string target = kind_ == FloatingPointKind::Float
                                 ? Detail::stringify(static_cast<float>(target_))
                                 : Detail::stringify(target_);
  return "is within " + std::to_string(ulps_) + " ULPs of " + target;
}

}  // namespace Floating

Floating::WithinAbsMatcher WithinAbs(double target, double margin) {
  return Floating::WithinAbsMatcher(target, margin);
}
Floating::WithinRelMatcher WithinRel(double target, double epsilon) {
  return Floating::WithinRelMatcher(target, epsilon);
}
// Without an epsilon the tolerance is 100 times that of the argument's own type. The float
// overload below takes float's epsilon, so WithinRel(1.0f) is far looser than WithinRel(1.0),
// though both compare as doubles.
Floating::WithinRelMatcher WithinRel(double target) {
  return Floating::WithinRelMatcher(target, std::numeric_limits<double>::epsilon() * 100);
}
Floating::WithinRelMatcher WithinRel(float target, float epsilon) {
  return Floating::WithinRelMatcher(static_cast<double>(target), static_cast<double>(epsilon));
}
Floating::WithinRelMatcher WithinRel(float target) {
  return Floating::WithinRelMatcher(
      static_cast<double>(target),
      static_cast<double>(std::numeric_limits<float>::epsilon()) * 100);
}
Floating::WithinUlpsMatcher WithinULP(double target, std::uint64_t max_ulp_diff) {
  return Floating::WithinUlpsMatcher(target, max_ulp_diff, Floating::FloatingPointKind::Double);
}
Floating::WithinUlpsMatcher WithinULP(float target, std::uint64_t max_ulp_diff) {
  return Floating::WithinUlpsMatcher(static_cast<double>(target), max_ulp_diff,
                                     Floating::FloatingPointKind::Float);
}

std::string Exception::ExceptionMessageMatcher::describe() const {
  return "exception message matches \"" + message_ + "\"";
}

Exception::ExceptionMessageMatcher Message(const std::string& message) {
  return Exception::ExceptionMessageMatcher(message);
}

}  // namespace Matchers

}  // namespace Catch
