/*
 * Does the matcher work that needs no templates: text tests, the wording of descriptions and
 * reasons, and the pairing behind unordered_elements_are. The templates in matchers.h evaluate
 * matchers and render elements first, then pass plain strings and a grid of results in here.
 */
#include "report/failure/matchers.h"

#include <functional>
#include <regex>

#include "report/failure/regex_compile.h"

namespace report::failure::matchers::detail {

bool text_passes(TextTest test, std::string_view text, std::string_view part) {
  switch (test) {
    case TextTest::Contains:
      return text.find(part) != text.npos;
    case TextTest::StartsWith:
      return text.starts_with(part);
    case TextTest::EndsWith:
      return text.ends_with(part);
    case TextTest::MatchesRegex: {
      const auto pattern = compile_regex(part);
      return pattern && std::regex_match(text.begin(), text.end(), *pattern);
    }
  }
  return false;
}

std::string pattern_error(std::string_view pattern) {
  std::string error;
  if (compile_regex(pattern, &error))
    return {};
  return "the pattern is no valid regular expression: " + error;
}

std::string describe_text_test(TextTest test, std::string_view part) {
  const std::string shown = render_debug(part);
  switch (test) {
    case TextTest::Contains:
      return "contains " + shown;
    case TextTest::StartsWith:
      return "starts with " + shown;
    case TextTest::EndsWith:
      return "ends with " + shown;
    case TextTest::MatchesRegex:
      return "matches regex " + shown;
  }
  return {};
}

// Gives, for example, "element 2 (7) does not match (differs by 3.0)", without the last part when
// there is no reason.
std::string element_line(std::size_t index, const std::string& value, const std::string& why) {
  std::string line = "element " + std::to_string(index) + " (" + value + ") does not match";
  if (!why.empty())
    line += " (" + why + ")";
  return line;
}

std::string join_descriptions(const std::vector<std::string>& descriptions,
                              std::string_view separator, bool parenthesised) {
  std::string text;
  for (std::size_t i = 0; i < descriptions.size(); ++i) {
    if (i != 0)
      text += separator;
    // Parentheses keep nested conditions apart, as in "(equals 1) or (equals 2)"; a single
    // description needs none.
    text +=
        parenthesised && descriptions.size() > 1 ? "(" + descriptions[i] + ")" : descriptions[i];
  }
  return text;
}

std::optional<std::string> unpaired(const std::vector<bool>& matches, std::size_t count,
                                    const std::vector<std::string>& elements,
                                    const std::vector<std::string>& descriptions) {
  const auto matched = [&](std::size_t element, std::size_t m) {
    // The grid holds count rows of count results, so the caller must rule out a size mismatch
    // first. With count 3, element 1 and matcher 2 are at 1 * 3 + 2 = 5.
    return matches[element * count + m];
  };
  // The two simple causes are looked for first, as they name the culprit more clearly than a
  // failed pairing does.
  for (std::size_t e = 0; e < count; ++e) {
    bool any = false;
    for (std::size_t m = 0; m < count; ++m)
      any = any || matched(e, m);
    if (!any)
      return "element " + std::to_string(e) + " (" + elements[e] + ") matches none of them";
  }
  for (std::size_t m = 0; m < count; ++m) {
    bool any = false;
    for (std::size_t e = 0; e < count; ++e)
      any = any || matched(e, m);
    if (!any)
      return "no element " + descriptions[m];
  }
  // Augmenting paths (Kuhn): owner[m] is the element paired with matcher m.
  std::vector<std::optional<std::size_t>> owner(count);
  // Tries to give element e a matcher, moving earlier elements to other matchers if needed. seen
  // marks the matchers tried in this round and so ends the recursion.
  std::function<bool(std::size_t, std::vector<bool>&)> pair = [&](std::size_t e,
                                                                  std::vector<bool>& seen) {
    for (std::size_t m = 0; m < count; ++m) {
      if (!matched(e, m) || seen[m])
        continue;
      seen[m] = true;
      // If element 0 matches matchers 0 and 1 but element 1 only matcher 0, element 0 first takes
      // 0, then moves to 1 when element 1 asks for it.
      if (!owner[m] || pair(*owner[m], seen)) {
        owner[m] = e;
        return true;
      }
    }
    return false;
  };
  for (std::size_t e = 0; e < count; ++e) {
    std::vector<bool> seen(count, false);
    // A failure is final: without an augmenting path for this element, no complete pairing exists,
    // whatever the later elements match.
    if (!pair(e, seen))
      return "no pairing gives each element a matcher of its own; element " + std::to_string(e) +
             " (" + elements[e] + ") is left over";
  }
  return std::nullopt;
}

}  // namespace report::failure::matchers::detail
