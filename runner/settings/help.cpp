/*
 * Builds the help text by appending to one string: the usage line, a block for each entry of
 * option_table, the fixed explanation, then the table of markers. Options and markers are laid out
 * in two columns, the left one of fixed width for options and as wide as the longest marker for
 * markers. Descriptions of options are rewrapped to fit, while the explanation and the marker rows
 * are printed with the line breaks they are written with. Widths are counted in bytes, so
 * alignment holds for ASCII text.
 */
#include "runner/settings/help.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "runner/settings/option_table.h"

namespace runner::settings {

namespace {

// Option descriptions start after 24 characters and take up to 54, which keeps wrapped rows within
// 78.
constexpr std::size_t description_column = 24;
constexpr std::size_t description_width = 54;

// Ends with an empty line because append_markers starts straight with its first row.
constexpr std::string_view explanation =
    "The FILTER string is tested against the name of all tests, and only those\n"
    "tests whose names contain the filter are run. Multiple filter strings may\n"
    "be passed, which will run all tests matching any of the filters.\n"
    "\n"
    "By default, all tests are run in parallel. This can be altered with the\n"
    "--test-threads flag or the TEST_THREADS environment variable when running\n"
    "tests (set it to 1).\n"
    "\n"
    "By default, the tests are run in alphabetical order. Use --shuffle or set\n"
    "TEST_SHUFFLE to run the tests in random order. Pass the generated\n"
    "\"shuffle seed\" to --shuffle-seed (or set TEST_SHUFFLE_SEED) to run the\n"
    "tests in the same order again. Note that --shuffle and --shuffle-seed do not\n"
    "affect whether the tests are run in parallel.\n"
    "\n"
    "All tests have their standard output and standard error captured by default.\n"
    "This can be overridden with the --nocapture flag or setting TEST_NOCAPTURE\n"
    "environment variable to a value other than \"0\". Logging is not captured by default.\n"
    "\n"
    "Test Attributes:\n"
    "\n";

// How a TestRecord of a program's test table marks what kind of test it is.
struct Marker {
  std::string_view marker;
  std::string_view explanation;  // rows separated by '\n'
};

constexpr std::array<Marker, 4> markers{{
    {"TestFunction::test(&fn)",
     "Makes the record a test: fn takes no arguments and\n"
     "returns runner::TestResult."},
    {"TestFunction::bench(&fn)",
     "Makes the record a benchmark: fn takes a\n"
     "bench::BenchTimer&. It is measured with --bench and\n"
     "run once as a test otherwise."},
    {".failure_expectation",
     "Set to PanicExpectation::any() or\n"
     "PanicExpectation::with_substring(\"text\"): the test\n"
     "passes only if it fails, and with a text only if\n"
     "the failure message contains that text."},
    {".ignore = true",
     "Leaves the test out of normal runs; .ignore_message\n"
     "may say why. Run it with --ignored or\n"
     "--include-ignored."},
}};

// Splits text at `separator`, calling `each` with every piece, empty ones included.
template <typename Each>
void for_each_piece(std::string_view text, char separator, Each each) {
  // Text without a separator, even empty text, still gives one piece; "a\n\nb" gives "a", "" and
  // "b".
  while (true) {
    const auto end = text.find(separator);
    each(text.substr(0, end));
    if (end == std::string_view::npos) {
      return;
    }
    text.remove_prefix(end + 1);
  }
}

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v';
}

// Packs the words of each description line into rows no wider than the description column
// allows; every line starts a new row.
std::vector<std::string> wrap_description(std::string_view description) {
  // Runs of blanks inside a line shrink to one space, so "auto   = colorize" comes out as "auto =
  // colorize". A word wider than the column is not split but gets a row to itself.
  std::vector<std::string> rows;
  for_each_piece(description, '\n', [&](std::string_view line) {
    std::string row;
    std::size_t pos = 0;
    while (pos < line.size()) {
      while (pos < line.size() && is_blank(line[pos])) {
        ++pos;
      }
      const std::size_t start = pos;
      while (pos < line.size() && !is_blank(line[pos])) {
        ++pos;
      }
      const std::string_view word = line.substr(start, pos - start);
      // Reached when the line ends in blanks; going on would add a trailing space to the row.
      if (word.empty()) {
        break;
      }
      if (row.empty()) {
        // The 1 is the joining space: a row of 50 characters takes a word of 3, making 54, but a
        // word of 4 starts a new row.
        row = word;
      } else if (row.size() + 1 + word.size() <= description_width) {
        row += ' ';
        row += word;
      } else {
        rows.push_back(std::move(row));
        row = word;
      }
    }
    // Runs for an empty line too, which keeps it as an empty row.
    rows.push_back(std::move(row));
  });
  return rows;
}

void append_option(std::string& out, const OptionSpec& option) {
  std::string entry = "    ";
  if (option.short_name.empty()) {
    // Stands in for the four characters of "-q, ", so long names line up with or without a short
    // one.
    entry += "    ";
  } else {
    entry += '-';
    entry += option.short_name;
    entry += option.long_name.empty() ? " " : ", ";
  }
  if (!option.long_name.empty()) {
    entry += "--";
    entry += option.long_name;
    entry += ' ';
  }
  if (option.kind != OptionKind::Flag) {
    entry += option.hint;
  }
  // At least one space must remain before the description. "    -q, --quiet " has 16 characters
  // and is padded to 24; the entry for `--test-threads n_threads` has 32, so its description
  // starts on the next line.
  if (entry.size() < description_column) {
    entry.resize(description_column, ' ');
  } else {
    entry += '\n';
    entry.append(description_column, ' ');
  }

  const std::string row_break = "\n" + std::string(description_column, ' ');
  const auto rows = wrap_description(option.description);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) {
      entry += row_break;
    }
    entry += rows[i];
  }
  out += entry;
  out += '\n';
}

void append_markers(std::string& out) {
  std::size_t width = 0;
  for (const auto& m : markers) {
    width = std::max(width, m.marker.size());
  }
  const std::string indent = "    ";
  // Indent, widest marker and the three characters of " - ": with the longest marker at 24
  // characters, later rows are indented by 31.
  const std::string continuation(indent.size() + width + 3, ' ');
  for (const auto& m : markers) {
    out += indent;
    out += m.marker;
    out.append(width - m.marker.size(), ' ');
    out += " - ";
    bool first = true;
    for_each_piece(m.explanation, '\n', [&](std::string_view row) {
      if (!first) {
        out += continuation;
      }
      first = false;
      out += row;
      out += '\n';
    });
  }
}

}  // namespace

std::string help_text(std::string_view argv0) {
  std::string out = "Usage: ";
  out += argv0;
  out += " [OPTIONS] [FILTERS...]\n\nOptions:\n";
  for (const auto& option : option_table) {
    append_option(out, option);
  }
  out += "\n\n";
  out += explanation;
  append_markers(out);
  return out;
}

}  // namespace runner::settings
