/*
 * Checks the help text as a whole, byte for byte, against an approved file, and then by layout
 * rules derived from the option table. The helpers cut the text into lines, group the option lines
 * by entry and split rows into words, so that wrapped text can be compared with its unwrapped
 * source. The layout test pairs entries with table rows by index, so both must have the same order
 * and length. Grouping starts at line index 3, which relies on the usage line, blank line and
 * heading that another test pins.
 */
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "runner/settings/help.h"
#include "runner/settings/option_table.h"

// The build passes the location of the approved help text.
#ifndef HELP_EXPECTED_PATH
#error "HELP_EXPECTED_PATH must name tests/e2e/expected/help.txt"
#endif

namespace runner::settings {
namespace {

// The line feeds are dropped, and one at the very end adds no empty line: "a\n\nb\n" gives "a", ""
// and "b".
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  std::istringstream in{std::string(text)};
  for (std::string word; in >> word;) {
    words.push_back(word);
  }
  return words;
}

TEST(HelpText, MatchesApprovedText) {
  // Binary mode keeps the bytes as they are, so a difference in line endings counts as a mismatch.
  std::ifstream file(HELP_EXPECTED_PATH, std::ios::binary);
  ASSERT_TRUE(file) << "cannot read " << HELP_EXPECTED_PATH;
  std::ostringstream expected;
  expected << file.rdbuf();
  EXPECT_EQ(help_text("maybes2"), expected.str());
}

TEST(HelpText, UsageNamesTheProgramAsInvoked) {
  for (const std::string_view argv0 : {"...", "./target/debug/tallies4", "maybes2"}) {
    const auto lines = lines_of(help_text(argv0));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Usage: " + std::string(argv0) + " [OPTIONS] [FILTERS...]");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Options:");
  }
}

// Splits the options section into one group of lines per entry: an entry starts with a line
// that has text before the description column.
std::vector<std::vector<std::string>> option_entries(const std::vector<std::string>& lines) {
  std::vector<std::vector<std::string>> entries;
  // The first blank line ends the options section.
  for (std::size_t i = 3; i < lines.size() && !lines[i].empty(); ++i) {
    // The first line must start an entry, since back() needs one to exist. A line indented to
    // column 24 or beyond continues the entry before it.
    if (lines[i].find_first_not_of(' ') < 24) {
      entries.emplace_back();
    }
    entries.back().push_back(lines[i]);
  }
  return entries;
}

// Every entry keeps its description in the second column, packs no row past 54 columns
// unless a single word is wider, and starts a row for every description line.
TEST(HelpText, EntriesWrapTheirDescriptions) {
  const auto entries = option_entries(lines_of(help_text("maybes2")));
  ASSERT_EQ(entries.size(), option_table.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& option = option_table[i];
    const auto& entry = entries[i];
    SCOPED_TRACE(entry.front());

    // Rebuilds the left column. With a one-letter short name, "-q, " takes 4 characters, so an
    // option without one gets 4 spaces and the long names line up.
    std::string head = "    ";
    if (option.short_name.empty()) {
      head += "    ";
    } else {
      head += '-';
      head += option.short_name;
      head += option.long_name.empty() ? " " : ", ";
    }
    if (!option.long_name.empty()) {
      head += "--" + std::string(option.long_name) + " ";
    }
    head += option.hint;

    std::vector<std::string> rows;
    std::size_t first_row_line = 1;
    // A head of up to 23 characters is padded to 24 and shares its line with the first row. A
    // longer one stands alone, and the rows start on the next line.
    if (head.size() < 24) {
      ASSERT_GT(entry.front().size(), 24u);
      EXPECT_EQ(entry.front().substr(0, 24), head + std::string(24 - head.size(), ' '));
      first_row_line = 0;
    } else {
      EXPECT_EQ(entry.front(), head);
    }
    ASSERT_LT(first_row_line, entry.size());
    for (std::size_t l = first_row_line; l < entry.size(); ++l) {
      const auto& line = entry[l];
      ASSERT_GT(line.size(), 24u);
      if (l > 0) {
        EXPECT_EQ(line.find_first_not_of(' '), 24u) << line;
      }
      EXPECT_NE(line[24], ' ') << line;
      rows.push_back(line.substr(24));
    }
    for (const auto& row : rows) {
      EXPECT_TRUE(row.size() <= 54 || words_of(row).size() == 1) << "row too wide: " << row;
    }

    // Each description line must fill whole rows of its own, in order, word for word.
    std::size_t next_row = 0;
    std::size_t line_start = 0;
    // `pos` starts at 0 just to enter the loop. On the last description line find gives npos,
    // substr takes the rest, and the loop ends.
    for (std::size_t pos = 0; pos != std::string_view::npos; line_start = pos + 1) {
      pos = option.description.find('\n', line_start);
      const auto line_words = words_of(option.description.substr(line_start, pos - line_start));
      std::vector<std::string> taken;
      // Takes whole rows until there are enough words. A row that mixed two description lines
      // would bring in too many, and the comparison would fail.
      while (taken.size() < line_words.size() && next_row < rows.size()) {
        const auto words = words_of(rows[next_row++]);
        taken.insert(taken.end(), words.begin(), words.end());
      }
      EXPECT_EQ(taken, line_words);
    }
    // Rows left over would be text that the description does not contain.
    EXPECT_EQ(next_row, rows.size());
  }
}

TEST(HelpText, ExplainsTheEnvironmentAndEndsWithFourMarkers) {
  const std::string text = help_text("maybes2");
  // The space after TEST_SHUFFLE keeps the longer TEST_SHUFFLE_SEED from satisfying this search.
  for (const char* name :
       {"TEST_THREADS", "TEST_SHUFFLE ", "TEST_SHUFFLE_SEED", "TEST_NOCAPTURE"}) {
    EXPECT_NE(text.find(name), std::string::npos) << name;
  }

  const auto lines = lines_of(text);
  std::size_t header = 0;
  while (header < lines.size() && lines[header] != "Test Attributes:") {
    ++header;
  }
  ASSERT_LT(header + 2, lines.size());
  EXPECT_EQ(lines[header + 1], "");

  // Each marker line holds " - " at the same column; continuation lines are indented to the
  // explanation after it.
  const std::size_t column = lines[header + 2].find(" - ");
  ASSERT_NE(column, std::string::npos);
  std::size_t markers = 0;
  std::size_t rows_of_marker = 0;
  for (std::size_t i = header + 2; i < lines.size(); ++i) {
    const auto& line = lines[i];
    if (line.find_first_not_of(' ') < column) {
      EXPECT_EQ(line.substr(column, 3), " - ") << line;
      // A new marker is the moment to judge how many rows the previous one had; the last marker is
      // judged after the loop.
      EXPECT_TRUE(markers == 0 || (rows_of_marker >= 2 && rows_of_marker <= 4));
      ++markers;
      rows_of_marker = 1;
    } else {
      EXPECT_EQ(line.find_first_not_of(' '), column + 3) << line;
      ++rows_of_marker;
    }
  }
  EXPECT_EQ(markers, 4u);
  EXPECT_TRUE(rows_of_marker >= 2 && rows_of_marker <= 4);
  EXPECT_TRUE(text.ends_with("\n") && !text.ends_with("\n\n"));
}

}  // namespace
}  // namespace runner::settings
