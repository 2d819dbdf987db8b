/*
 * Turns command-line test specs into filters and decides which test cases they select. Each
 * argument is scanned character by character; a finished name or tag becomes a pattern, patterns
 * gather in one pending filter, and a ',' moves that filter into the spec. The pending filter
 * outlives the argument, so the last one reaches the spec only when finish() runs after all
 * arguments. Pattern text is kept in lower case, and matching lowers the test case's name to suit.
 */
#include "compat/catch2/test_filter.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace Catch::Detail {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  // std::tolower is undefined for a negative char, hence the step through unsigned char.
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\n\r");
  if (first == std::string_view::npos)
    return {};
  const std::size_t last = text.find_last_not_of(" \t\n\r");
  return std::string(text.substr(first, last - first + 1));
}

class Parser {
 public:
  explicit Parser(TestSpec& spec) : spec_(spec) {}

  void parse(std::string_view argument) {
    mode_ = Mode::None;
    excluded_ = false;
    for (std::size_t i = 0; i < argument.size(); ++i) {
      const char c = argument[i];
      if (c == '\\' && i + 1 < argument.size()) {
        // An escaped character is part of the pattern, whatever it is.
        if (mode_ == Mode::None)
          mode_ = Mode::Name;
        token_ += argument[++i];
        continue;
      }
      if (c == ',') {
        if (mode_ == Mode::Tag || mode_ == Mode::Quoted) {
          spec_.invalid_arguments().emplace_back(argument);
          mode_ = Mode::None;
          token_.clear();
          return;
        }
        end_pattern();
        add_filter();
        continue;
      }
      switch (mode_) {
        case Mode::None:
          if (c == ' ')
            break;
          if (c == '~') {
            excluded_ = true;
          } else if (c == '[') {
            mode_ = Mode::Tag;
          } else if (c == '"') {
            mode_ = Mode::Quoted;
          } else {
            mode_ = Mode::Name;
            token_ += c;
          }
          break;
        case Mode::Name:
          if (c == '[') {
            // In "exclude:[slow]" the prefix has been read as a name so far; here it becomes the
            // flag for the tag that follows instead of a pattern of its own.
            if (token_ == "exclude:") {
              excluded_ = true;
              token_.clear();
            } else {
              end_pattern();
            }
            mode_ = Mode::Tag;
          } else {
            token_ += c;
          }
          break;
        case Mode::Quoted:
          if (c == '"')
            end_pattern();
          else
            token_ += c;
          break;
        case Mode::Tag:
          if (c == ']')
            end_pattern();
          else if (c != '[')
            token_ += c;
          break;
      }
    }
    // The end of an argument closes an open name, but the filter stays open for the next argument.
    end_pattern();
  }

  void finish() { add_filter(); }

 private:
  enum class Mode { None, Name, Quoted, Tag };

  void end_pattern() {
    std::string token = token_;
    token_.clear();
    const Mode mode = mode_;
    mode_ = Mode::None;
    // After a closing ']' or quote the mode is already None, so the call for a following ',' or
    // the end of the argument adds nothing.
    if (mode == Mode::None)
      return;
    if (token.starts_with("exclude:")) {
      excluded_ = true;
      token = token.substr(8);
    }
    if (mode == Mode::Tag) {
      if (!token.empty()) {
        // "[.name]" asks for hidden test cases tagged "name".
        if (token.size() > 1 && token.front() == '.') {
          add_pattern(SpecPattern{SpecPattern::Kind::Tag, ".", false, false, excluded_});
          token.erase(0, 1);
        }
        add_pattern(SpecPattern{SpecPattern::Kind::Tag, lower(token), false, false, excluded_});
      }
    } else {
      std::string name = lower(trimmed(token));
      if (!token.empty()) {
        SpecPattern pattern{SpecPattern::Kind::Name, {}, false, false, excluded_};
        // "*abc*" becomes "abc" with both flags set. A lone "*" becomes empty text with the start
        // flag, and since every name ends in the empty string, it matches all.
        if (name.starts_with('*')) {
          pattern.wildcard_at_start = true;
          name.erase(0, 1);
        }
        if (name.ends_with('*')) {
          pattern.wildcard_at_end = true;
          name.pop_back();
        }
        pattern.text = name;
        add_pattern(std::move(pattern));
      }
    }
    excluded_ = false;
  }

  void add_pattern(SpecPattern pattern) { current_.patterns.push_back(std::move(pattern)); }

  void add_filter() {
    // An empty filter must stay out: all_of is true for no patterns, so it would select every test
    // case. "a,,b" gives two filters.
    if (!current_.patterns.empty())
      spec_.filters().push_back(std::move(current_));
    current_ = SpecFilter{};
  }

  TestSpec& spec_;
  SpecFilter current_;
  Mode mode_ = Mode::None;
  bool excluded_ = false;
  std::string token_;
};

}  // namespace

bool SpecPattern::matches(const TestCaseEntry& entry) const {
  bool found = false;
  if (kind == Kind::Tag) {
    found =
        std::find(entry.lower_tags.begin(), entry.lower_tags.end(), text) != entry.lower_tags.end();
  } else {
    const std::string name = lower(trimmed(entry.name));
    if (wildcard_at_start && wildcard_at_end)
      found = name.find(text) != std::string::npos;
    else if (wildcard_at_start)
      found = name.ends_with(text);
    else if (wildcard_at_end)
      found = name.starts_with(text);
    else
      found = name == text;
  }
  // Exclusion flips the result, so an excluded pattern matches the test cases that lack the name
  // or tag.
  return found != excluded;
}

bool TestSpec::matches(const TestCaseEntry& entry) const {
  // With no filters this is false; has_filters() tells that case from a spec that matches nothing.
  return std::any_of(filters_.begin(), filters_.end(), [&](const SpecFilter& filter) {
    return std::all_of(filter.patterns.begin(), filter.patterns.end(),
                       [&](const SpecPattern& pattern) { return pattern.matches(entry); });
  });
}

TestSpec parse_test_spec(const std::vector<std::string>& arguments) {
  TestSpec spec;
  Parser parser(spec);
  // "a*" followed by "[x],b" gives two filters: a* together with [x], and b alone.
  for (const auto& argument : arguments)
    parser.parse(argument);
  parser.finish();
  return spec;
}

}  // namespace Catch::Detail
