// The descriptions and text tests of the GoogleMock matchers.
#include <cctype>
#include <cmath>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "gmock/gmock.h"
#include "report/failure/regex_compile.h"

namespace testing::internal {

// Each phrase ends in a space, ready for the value to follow. The negated orderings say "isn't < "
// and not ">= ", which stays true for values such as NaN where neither order holds.
const char* compare_description(Compare c, bool negated) {
  switch (c) {
    case Compare::Eq:
      return negated ? "isn't equal to " : "is equal to ";
    case Compare::Ne:
      return negated ? "is equal to " : "isn't equal to ";
    case Compare::Lt:
      return negated ? "isn't < " : "is < ";
    case Compare::Le:
      return negated ? "isn't <= " : "is <= ";
    case Compare::Gt:
      return negated ? "isn't > " : "is > ";
    case Compare::Ge:
      return negated ? "isn't >= " : "is >= ";
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return "";
}

namespace {

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  // Unequal lengths settle the answer, and equal ones keep b[i] in range in the loop below.
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The cast matters where char is signed: std::tolower is undefined for negative values other
    // than EOF, which bytes above 127 would become.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// A pattern that does not compile matches nothing, as GoogleTest's own regular expressions do.
bool regex_passes(std::string_view text, const std::string& pattern, bool whole) {
  const auto compiled = report::failure::compile_regex(pattern, nullptr, std::regex::extended);
  if (!compiled)
    return false;
  const std::string subject(text);
  // A whole match must cover all of the text, a search any part of it: "ab+" is found in "xabby"
  // but doesn't match it whole.
  return whole ? std::regex_match(subject, *compiled) : std::regex_search(subject, *compiled);
}

}  // namespace

// An empty `expected` passes the Substring, Prefix and Suffix tests for every text.
bool text_passes(TextTest test, std::string_view text, const std::string& expected) {
  switch (test) {
    case TextTest::Equal:
      return text == expected;
    case TextTest::NotEqual:
      return text != expected;
    case TextTest::EqualIgnoringCase:
      return equal_ignoring_case(text, expected);
    case TextTest::NotEqualIgnoringCase:
      return !equal_ignoring_case(text, expected);
    case TextTest::Substring:
      return text.find(expected) != std::string_view::npos;
    case TextTest::Prefix:
      // substr stops at the end of a shorter text, so "ab" against the prefix "abc" compares "ab"
      // with "abc" and fails without a length check.
      return text.substr(0, expected.size()) == expected;
    case TextTest::Suffix:
      // The length check must come first: the unsigned subtraction would wrap for a shorter text,
      // and substr would throw std::out_of_range.
      return text.size() >= expected.size() &&
             text.substr(text.size() - expected.size()) == expected;
    case TextTest::ContainsRegex:
      return regex_passes(text, expected, false);
    case TextTest::MatchesRegex:
      return regex_passes(text, expected, true);
  }
  return false;
}

// Must stay in step with text_passes: a new TextTest needs a case in both, or it is described by
// the bare expected text and never passes.
void describe_text_test(TextTest test, const std::string& expected, bool negated,
                        std::ostream* out) {
  const char* phrase = "";
  switch (test) {
    case TextTest::Equal:
      phrase = negated ? "isn't equal to " : "is equal to ";
      break;
    case TextTest::NotEqual:
      phrase = negated ? "is equal to " : "isn't equal to ";
      break;
    case TextTest::EqualIgnoringCase:
      phrase = negated ? "isn't equal to (ignoring case) " : "is equal to (ignoring case) ";
      break;
    case TextTest::NotEqualIgnoringCase:
      phrase = negated ? "is equal to (ignoring case) " : "isn't equal to (ignoring case) ";
      break;
    case TextTest::Substring:
      phrase = negated ? "has no substring " : "has substring ";
      break;
    case TextTest::Prefix:
      phrase = negated ? "doesn't start with " : "starts with ";
      break;
    case TextTest::Suffix:
      phrase = negated ? "doesn't end with " : "ends with ";
      break;
    case TextTest::ContainsRegex:
      phrase = negated ? "doesn't contain regular expression " : "contains regular expression ";
      break;
    case TextTest::MatchesRegex:
      phrase = negated ? "doesn't match regular expression " : "matches regular expression ";
      break;
  }
  *out << phrase << PrintToString(expected);
}

// Gives up to 8 significant digits for a float and 17 for a double, so that values differing only
// far behind the point still read differently in a message.
std::string FloatingMatcher::shown(double value) const {
  std::ostringstream out;
  out.precision(is_float_ ? std::numeric_limits<float>::digits10 + 2
                          : std::numeric_limits<double>::digits10 + 2);
  out << value;
  return out.str();
}

bool FloatingMatcher::matches(double value, MatchResultListener* listener) const {
  // NaN is settled first because every ordinary comparison with it is false. Two NaNs match only
  // under nan_equal_, and a single NaN never does.
  if (std::isnan(value) || std::isnan(expected_))
    return nan_equal_ && std::isnan(value) && std::isnan(expected_);
  // A given maximum error replaces the almost_equal test altogether. With expected 1, error 0.25
  // and value 1.5, the difference 0.5 is too large and the listener hears "which is 0.5 from 1";
  // the sign is kept there, so 0.5 would give -0.5.
  if (max_error_) {
    const double difference = std::fabs(value - expected_);
    if (difference > *max_error_ && listener->IsInterested())
      *listener << "which is " << shown(value - expected_) << " from " << shown(expected_);
    return difference <= *max_error_;
  }
  // Exact equality also accepts equal infinities and zeros of opposite sign before almost_equal is
  // asked.
  if (value == expected_)
    return true;
  // Both numbers are held as doubles, so for a float matcher they are narrowed back and compared
  // at float precision.
  return is_float_ ? almost_equal(static_cast<float>(value), static_cast<float>(expected_))
                   : almost_equal(value, expected_);
}

void FloatingMatcher::DescribeTo(std::ostream* out) const {
  // Follows the NaN rule of matches(): without nan_equal_ an expected NaN matches no value, so its
  // negation accepts anything.
  if (std::isnan(expected_)) {
    *out << (nan_equal_ ? "is NaN" : "never matches");
    return;
  }
  *out << "is approximately " << shown(expected_);
  if (max_error_)
    *out << " (absolute error <= " << shown(*max_error_) << ")";
}

void FloatingMatcher::DescribeNegationTo(std::ostream* out) const {
  if (std::isnan(expected_)) {
    *out << (nan_equal_ ? "isn't NaN" : "is anything");
    return;
  }
  *out << "isn't approximately " << shown(expected_);
  if (max_error_)
    *out << " (absolute error > " << shown(*max_error_) << ")";
}

// Descriptions are inserted unchanged, so for a negated text the caller passes them already
// negated: the list fails if the count differs or any one element fails, hence the ", or" between
// parts.
std::string elements_description(const std::vector<std::string>& descriptions, bool negated) {
  std::ostringstream out;
  const std::size_t count = descriptions.size();
  if (count == 0)
    return negated ? "isn't empty" : "is empty";
  if (negated) {
    out << "doesn't have " << count << (count == 1 ? " element" : " elements");
    for (std::size_t i = 0; i < count; ++i)
      out << ", or\nelement #" << i << " " << descriptions[i];
    return out.str();
  }
  if (count == 1)
    return "has 1 element that " + descriptions[0];
  out << "has " << count << " elements where\n";
  for (std::size_t i = 0; i < count; ++i)
    out << "element #" << i << " " << descriptions[i] << (i + 1 < count ? ",\n" : "");
  return out.str();
}

// Unlike in elements_description, the negation sits wholly in the opening words. The list below is
// shared by both forms, so the descriptions stay positive even when `negated` is set.
std::string unordered_description(const std::vector<std::string>& descriptions, bool negated) {
  std::ostringstream out;
  const std::size_t count = descriptions.size();
  if (count == 0)
    return negated ? "isn't empty" : "is empty";
  if (negated)
    out << "doesn't have " << count << (count == 1 ? " element" : " elements")
        << ", or there exists no permutation of elements such that:\n";
  else if (count == 1)
    return "has 1 element and that element " + descriptions[0];
  else
    out << "has " << count
        << " elements and there exists some permutation of elements such that:\n";
  for (std::size_t i = 0; i < count; ++i)
    out << " - element #" << i << " " << descriptions[i] << (i + 1 < count ? ", and\n" : "");
  return out.str();
}

namespace {

// Kuhn's augmenting paths: gives `matcher` an element, moving others where they can go.
bool augment(std::size_t matcher, const std::vector<std::vector<bool>>& can_match,
             std::vector<bool>& seen, std::vector<std::size_t>& element_of_matcher,
             std::vector<std::size_t>& matcher_of_element) {
  constexpr std::size_t none = static_cast<std::size_t>(-1);
  for (std::size_t element = 0; element < can_match.size(); ++element) {
    if (!can_match[element][matcher] || seen[element])
      continue;
    // Marked before the recursion, so that each element is tried at most once per search and the
    // recursion ends.
    seen[element] = true;
    // A taken element is still usable if its holder can move. Say element 0 fits matchers 0 and 1,
    // element 1 only matcher 0, and matcher 0 holds element 0: matcher 1 asks for element 0, the
    // recursion moves matcher 0 to element 1, and element 0 is free for matcher 1.
    if (matcher_of_element[element] == none || augment(matcher_of_element[element], can_match, seen,
                                                       element_of_matcher, matcher_of_element)) {
      matcher_of_element[element] = matcher;
      element_of_matcher[matcher] = element;
      return true;
    }
  }
  return false;
}

}  // namespace

// Rows of can_match are elements and columns are matchers, so each row needs at least `matchers`
// entries. True means each matcher has an element of its own; the two counts are not compared
// here, and `why` is written only on failure.
bool perfect_matching(const std::vector<std::vector<bool>>& can_match, std::size_t matchers,
                      std::string& why) {
  constexpr std::size_t none = static_cast<std::size_t>(-1);
  std::ostringstream out;
  std::vector<std::size_t> lonely_matchers;
  for (std::size_t m = 0; m < matchers; ++m) {
    bool any = false;
    for (const auto& row : can_match)
      any = any || row[m];
    if (!any)
      lonely_matchers.push_back(m);
  }
  std::vector<std::size_t> lonely_elements;
  for (std::size_t e = 0; e < can_match.size(); ++e) {
    bool any = false;
    for (bool matched : can_match[e])
      any = any || matched;
    if (!any)
      lonely_elements.push_back(e);
  }
  // A matcher or element with no partner at all rules out a matching, and naming it tells the
  // reader more than the general message further down.
  if (!lonely_matchers.empty() || !lonely_elements.empty()) {
    const char* separator = "where ";
    if (!lonely_matchers.empty()) {
      out << separator << "the following matchers don't match any elements:";
      for (std::size_t m : lonely_matchers)
        out << "\nmatcher #" << m;
      // Joins the two lists when both exist; with only lonely elements the text still starts with
      // "where ".
      separator = ",\nand where ";
    }
    if (!lonely_elements.empty()) {
      out << separator << "the following elements don't match any matchers:";
      for (std::size_t e : lonely_elements)
        out << "\nelement #" << e;
    }
    why = out.str();
    return false;
  }
  std::vector<std::size_t> element_of_matcher(matchers, none);
  std::vector<std::size_t> matcher_of_element(can_match.size(), none);
  for (std::size_t m = 0; m < matchers; ++m) {
    // Starts afresh for each matcher, because an element that led nowhere in one search may be
    // needed in the next.
    std::vector<bool> seen(can_match.size(), false);
    // One failure is final: if no chain of moves makes room for this matcher, no other arrangement
    // of the earlier ones would either.
    if (!augment(m, can_match, seen, element_of_matcher, matcher_of_element)) {
      why = "where no permutation of the elements can satisfy all matchers";
      return false;
    }
  }
  return true;
}

std::string matcher_description(const char* name, const std::string& written, bool negation,
                                const std::vector<std::string>& parameters) {
  std::string text = written;
  // A description written by hand is returned as it is, with neither the parameters nor "not"
  // added.
  if (text.empty()) {
    // "IsDivisibleBy" reads "is divisible by", then the parameters.
    for (const char* c = name; *c != '\0'; ++c) {
      const auto letter = static_cast<unsigned char>(*c);
      // Each capital after the first letter starts a new word, so a run of capitals is split into
      // single letters.
      if (std::isupper(letter) && c != name)
        text += ' ';
      text += static_cast<char>(std::tolower(letter));
    }
    // One parameter reads on as part of the sentence, "is divisible by 4"; several are bracketed,
    // as in "is between (1, 5)".
    if (parameters.size() == 1) {
      text += " " + parameters[0];
    } else if (!parameters.empty()) {
      text += " (";
      for (std::size_t i = 0; i < parameters.size(); ++i)
        text += (i == 0 ? "" : ", ") + parameters[i];
      text += ")";
    }
    if (negation)
      text = "not (" + text + ")";
  }
  return text;
}

}  // namespace testing::internal
