/*
 * Tests the path from a TERM value to the bytes sent to a terminal: parsing compiled entries,
 * expanding parameterised strings, searching directories and building colour and reset sequences.
 * Inputs come from tic where it is installed and from a small hand encoder, which can also produce
 * layouts that tic would not write. The same encoder fills the directory trees for the search
 * tests, so those run without tic. Environment and home lookups are passed in as functions, which
 * keeps the real environment out of the results. Failed expansions are expected to surface as
 * error values that the tests can compare.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "report/terminal/color_terminal.h"
#include "report/terminal/terminfo.h"
#include "report/terminal/terminfo_expand.h"
#include "report/terminal/terminfo_search.h"
#include "tests/support/scratch.h"

namespace {

namespace fs = std::filesystem;
using report::terminal::ColorTerminal;
using report::terminal::ExpandResult;
using report::terminal::ExpandVariables;
using report::terminal::Param;
using report::terminal::TerminalDescription;

using Bytes = std::vector<unsigned char>;

// Creates the parent directories first because an ofstream does not create them. The stream closes
// when the function returns, so the file is complete before a search opens it.
void write_file(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty vector, not an error, so callers check the size
// before they index into the result.
Bytes read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Asks the shell, whose exit status is 0 only if it finds the command. Tests that need compiled
// entries skip themselves when this is false.
bool have_tic() {
  return std::system("command -v tic >/dev/null 2>&1") == 0;
}

// Compiles a terminfo source with tic and returns the compiled entry's bytes.
Bytes compile_with_tic(const testsupport::TempDir& dir, const std::string& name,
                       const std::string& source, const std::string& options = "") {
  fs::path source_file = dir.path() / (name + ".src");
  std::ofstream(source_file) << source;
  fs::path out = dir.path() / "compiled";
  std::string command = "tic " + options + " -o '" + out.string() + "' '" + source_file.string() +
                        "' >/dev/null 2>&1";
  // The function returns a value, so it cannot use a fatal ASSERT. It records the failure and
  // returns no bytes, which the callers' own assertions then stop on.
  if (std::system(command.c_str()) != 0) {
    ADD_FAILURE() << "tic failed: " << command;
    return {};
  }
  // tic files an entry under the first letter of its name, so tcolour is read from
  // compiled/t/tcolour. The name must therefore match the first name in the source.
  return read_file(out / name.substr(0, 1) / name);
}

// The sections of a compiled entry in the legacy layout, written out by hand.
struct RawEntry {
  // Held without the closing NUL; encode() appends it and counts it in the header. Aliases are
  // separated by '|'.
  std::string names;
  Bytes booleans;
  // The position in the vector decides which standard capability a number belongs to. A value of
  // -1 means absent and -2 cancelled.
  std::vector<std::int32_t> numbers;
  // Byte offsets into table, again by position in the standard list, with the same -1 and -2
  // marks. Each string runs from its offset to the next NUL.
  std::vector<std::int16_t> offsets;
  std::string table;
  // Selects 32-bit numbers and the magic that announces them. String offsets stay 16 bits wide
  // either way.
  bool wide_numbers = false;
};

// Writes the low 16 bits with the low byte first, whatever the host's byte order: 0x011A becomes
// 1A 01, and -2 becomes FE FF.
void put16(Bytes& out, std::int32_t value) {
  out.push_back(static_cast<unsigned char>(value & 0xFF));
  out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

Bytes encode(const RawEntry& raw) {
  Bytes out;
  // The header is six shorts, 12 bytes in all: magic, size of the names, counts of booleans,
  // numbers and strings, and size of the string table. The sections must follow in that same
  // order.
  put16(out, raw.wide_numbers ? 0x021E : 0x011A);
  put16(out, static_cast<std::int32_t>(raw.names.size() + 1));
  put16(out, static_cast<std::int32_t>(raw.booleans.size()));
  put16(out, static_cast<std::int32_t>(raw.numbers.size()));
  put16(out, static_cast<std::int32_t>(raw.offsets.size()));
  put16(out, static_cast<std::int32_t>(raw.table.size()));
  out.insert(out.end(), raw.names.begin(), raw.names.end());
  out.push_back(0);
  out.insert(out.end(), raw.booleans.begin(), raw.booleans.end());
  // Numbers must start at an even offset. The 12-byte header is even already, so only the parity
  // of names, NUL and booleans matters: 14 + 5 = 19 needs one pad byte.
  if ((raw.names.size() + 1 + raw.booleans.size()) % 2 != 0) {
    out.push_back(0);
  }
  for (std::int32_t number : raw.numbers) {
    put16(out, number);
    if (raw.wide_numbers) {
      // The low half is already written, so the high half follows. The shift keeps the sign, so -1
      // and -2 remain the absent and cancelled marks in 32 bits.
      put16(out, number >> 16);
    }
  }
  for (std::int16_t offset : raw.offsets) {
    put16(out, offset);
  }
  out.insert(out.end(), raw.table.begin(), raw.table.end());
  return out;
}

template <std::size_t N>
std::size_t index_of(const std::array<std::string_view, N>& names, std::string_view name) {
  // An unknown name gives N, one past the last valid index, so callers must pass a name from the
  // standard list.
  return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

// An entry with the given standard numbers and strings, everything else absent.
Bytes simple_entry(const std::string& names, const std::map<std::string, std::int32_t>& numbers,
                   const std::map<std::string, std::string>& strings) {
  RawEntry raw{names, {}, {}, {}, {}};
  for (const auto& [name, value] : numbers) {
    std::size_t index = index_of(report::terminal::standard_number_names, name);
    // The map is ordered by name, not by capability index, so a later name can have a lower index.
    // Taking the maximum keeps the vector from shrinking, and the gaps are filled with -1 for
    // absent.
    raw.numbers.resize(std::max(raw.numbers.size(), index + 1), -1);
    raw.numbers[index] = value;
  }
  for (const auto& [name, value] : strings) {
    std::size_t index = index_of(report::terminal::standard_string_names, name);
    raw.offsets.resize(std::max(raw.offsets.size(), index + 1), -1);
    // The offset has to be taken before the value is appended. After a first string "ab" and its
    // NUL, for example, the next one starts at offset 3.
    raw.offsets[index] = static_cast<std::int16_t>(raw.table.size());
    raw.table += value;
    raw.table.push_back('\0');
  }
  return encode(raw);
}

// --- Reading compiled entries ---

const char* const colour_source =
    "tcolour|test colour terminal,\n"
    "\tam, xenl,\n"
    "\tcolors#256, cols#80, lines@,\n"
    "\tbel=^G, cr@, setaf=\\E[38;5;%p1%dm, setab=\\E[48;5;%p1%dm, sgr0=\\E[m,\n";

// Whole maps are compared, so a capability that should not be there fails the test just as a
// missing one does. The source cancels lines and cr with '@', and neither may show up.
TEST(TerminfoParse, ReadsAnEntryCompiledByTic) {
  if (!have_tic()) {
    GTEST_SKIP() << "tic is not installed";
  }
  testsupport::TempDir dir("terminfo_test");
  Bytes bytes = compile_with_tic(dir, "tcolour", colour_source);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 0x1A);
  EXPECT_EQ(bytes[1], 0x01);

  report::terminal::TerminfoParse parsed = report::terminal::parse_terminfo(bytes);
  ASSERT_TRUE(parsed.description) << parsed.error;
  const TerminalDescription& d = *parsed.description;
  EXPECT_EQ(d.names, (std::vector<std::string>{"tcolour", "test colour terminal"}));
  EXPECT_EQ(d.booleans, (std::map<std::string, bool, std::less<>>{{"am", true}, {"xenl", true}}));
  EXPECT_EQ(d.numbers,
            (std::map<std::string, std::uint32_t, std::less<>>{{"colors", 256}, {"cols", 80}}));
  EXPECT_EQ(d.strings,
            (std::map<std::string, std::string, std::less<>>{{"bel", "\x07"},
                                                             {"setaf", "\x1b[38;5;%p1%dm"},
                                                             {"setab", "\x1b[48;5;%p1%dm"},
                                                             {"sgr0", "\x1b[m"}}));
}

// 0x1000000 does not fit a signed 16-bit number, which makes tic write the 32-bit layout with the
// magic bytes 1E 02. The -x option makes tic keep names outside the standard list, such as RGB, U8
// and XM. Cx is cancelled and must stay out.
TEST(TerminfoParse, ReadsThirtyTwoBitNumbersAndExtendedCapabilities) {
  if (!have_tic()) {
    GTEST_SKIP() << "tic is not installed";
  }
  testsupport::TempDir dir("terminfo_test");
  Bytes bytes = compile_with_tic(dir, "tdirect",
                                 "tdirect|direct colour,\n"
                                 "\tcolors#0x1000000, pairs#0x10000, RGB, U8#1, Cx@,\n"
                                 "\tsetaf=\\E[3%p1%dm, XM=\\E[?1006;1000%?%p1%{1}%=%th%el%;,\n",
                                 "-x");
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 0x1E);
  EXPECT_EQ(bytes[1], 0x02);

  report::terminal::TerminfoParse parsed = report::terminal::parse_terminfo(bytes);
  ASSERT_TRUE(parsed.description) << parsed.error;
  const TerminalDescription& d = *parsed.description;
  EXPECT_EQ(d.numbers.at("colors"), 0x1000000u);
  EXPECT_EQ(d.numbers.at("pairs"), 0x10000u);
  EXPECT_EQ(d.numbers.at("U8"), 1u);
  EXPECT_TRUE(d.booleans.at("RGB"));
  EXPECT_EQ(d.strings.at("XM"), "\x1b[?1006;1000%?%p1%{1}%=%th%el%;");
  EXPECT_EQ(d.strings.at("setaf"), "\x1b[3%p1%dm");
  EXPECT_FALSE(d.strings.contains("Cx"));
}

TEST(TerminfoParse, LeavesOutAbsentAndCancelledValues) {
  // An odd size of names and booleans, so a pad byte precedes the numbers. Strings: cbt absent,
  // bel cancelled, cr "ab", csr past the table, tbc without its NUL.
  RawEntry raw{"raw|hand made",
               {1, 0, 0xFE, 2, 0},
               {-1, -2, 7},
               {-1, -2, 0, 100, 3},
               std::string("ab\0cd", 5)};
  // Both number widths must give the same result, because only the size of the number fields
  // differs between the two encodings.
  for (bool wide : {false, true}) {
    raw.wide_numbers = wide;
    report::terminal::TerminfoParse parsed = report::terminal::parse_terminfo(encode(raw));
    ASSERT_TRUE(parsed.description) << parsed.error;
    const TerminalDescription& d = *parsed.description;
    // The byte 2 at index 3 counts as set, so xhp appears: a boolean need not be exactly 1. The
    // 0xFE at index 2 marks a cancelled one and is left out.
    EXPECT_EQ(d.booleans, (std::map<std::string, bool, std::less<>>{{"bw", true}, {"xhp", true}}));
    EXPECT_EQ(d.numbers, (std::map<std::string, std::uint32_t, std::less<>>{{"lines", 7}}));
    EXPECT_EQ(d.strings, (std::map<std::string, std::string, std::less<>>{{"cr", "ab"}}));
  }
}

TEST(TerminfoParse, RejectsWhatIsNoUsableEntry) {
  Bytes valid = simple_entry("ok", {{"colors", 8}}, {{"sgr0", "\x1b[m"}});
  // Shows that the base entry parses, so that a rejection below comes from the one header field
  // that was changed.
  ASSERT_TRUE(report::terminal::parse_terminfo(valid).description);

  // Overwrites one little-endian header field in a copy of the valid entry. The offsets are 0 for
  // the magic, 2 for the names size, 4, 6 and 8 for the counts of booleans, numbers and strings,
  // and 10 for the table size.
  auto with_short = [&](std::size_t at, std::int32_t value) {
    Bytes bytes = valid;
    bytes.at(at) = static_cast<unsigned char>(value & 0xFF);
    bytes.at(at + 1) = static_cast<unsigned char>((value >> 8) & 0xFF);
    return bytes;
  };
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // The three counts are each one above the standard lists of 44 booleans, 39 numbers and 414
  // strings. Writing 0x1A01 stores the magic's two bytes in the opposite order.
  const Case cases[] = {
      {"empty", {}},
      {"other magic", with_short(0, 0x0432)},
      {"byte-swapped magic", with_short(0, 0x1A01)},
      {"more booleans than the standard", with_short(4, 45)},
      {"more numbers than the standard", with_short(6, 40)},
      {"more strings than the standard", with_short(8, 415)},
      {"negative names size", with_short(2, -3)},
      {"negative table size", with_short(10, -1)},
      {"table larger than the file", with_short(10, 0x7FFF)},
  };
  for (const Case& c : cases) {
    report::terminal::TerminfoParse parsed = report::terminal::parse_terminfo(c.bytes);
    EXPECT_FALSE(parsed.description) << c.what;
    EXPECT_FALSE(parsed.error.empty()) << c.what;
  }
}

TEST(TerminfoParse, RejectsTruncationsExceptOfAMissingExtendedHeader) {
  if (!have_tic()) {
    GTEST_SKIP() << "tic is not installed";
  }
  testsupport::TempDir dir("terminfo_test");
  Bytes bytes = compile_with_tic(dir, "tcolour",
                                 std::string(colour_source) + "\tTc, U8#1, XT=\\E[%p1%dX,\n", "-x");
  ASSERT_TRUE(report::terminal::parse_terminfo(bytes).description);
  // Reads a little-endian short from the header, to work out where the standard part ends
  // independently of the parser under test.
  auto field = [&](std::size_t at) {
    return std::size_t{bytes[at]} | std::size_t{bytes[at + 1]} << 8;
  };
  std::size_t names_and_booleans = field(2) + field(4);
  std::size_t standard_end =
      12 + names_and_booleans + names_and_booleans % 2 + field(6) * 2 + field(8) * 2 + field(10);
  // Makes sure that a whole extended header and more follows the standard part; otherwise the loop
  // would never reach a cut inside the extended data.
  ASSERT_LT(standard_end + 10, bytes.size());

  // Tries each proper prefix, starting with no bytes at all. If the standard part ended at 101,
  // sizes 101 to 111 would parse: one pad byte and up to nine bytes of the ten-byte extended
  // header. From 112 on the header is whole but its data is cut short, so the entry is rejected.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    report::terminal::TerminfoParse parsed =
        report::terminal::parse_terminfo(std::span<const unsigned char>(bytes.data(), size));
    // Less than a whole extended header reads as an entry without extended capabilities.
    bool usable = size >= standard_end && size < standard_end + standard_end % 2 + 10;
    EXPECT_EQ(parsed.description.has_value(), usable) << "size " << size;
    if (parsed.description) {
      // An accepted prefix must keep the standard strings intact and must not pick up anything
      // from the partial extended part.
      EXPECT_FALSE(parsed.description->booleans.contains("Tc"));
      EXPECT_EQ(parsed.description->strings.at("sgr0"), "\x1b[m");
    }
  }
}

// --- Expanding parameterised strings ---

struct ExpandCase {
  const char* cap;
  std::vector<Param> params;
  std::string expected;
};

void expect_expansions(const std::vector<ExpandCase>& cases) {
  for (const ExpandCase& c : cases) {
    // Each case gets its own variables, so a value stored by one string cannot reach the next.
    ExpandVariables variables;
    ExpandResult result = report::terminal::expand(c.cap, c.params, variables);
    EXPECT_TRUE(result.ok) << c.cap << ": " << result.error;
    EXPECT_EQ(result.bytes, c.expected) << c.cap;
  }
}

// Flags '-' and '+' need a colon before them, because bare %- and %+ are arithmetic operators. A
// %c of 0 gives the byte 0x80, since a NUL would end a C string. %x treats -1 as unsigned 32-bit.
// Parameters that were not passed read as 0, and only the first nine can be addressed.
TEST(TerminfoExpand, PrintsLikePrintf) {
  expect_expansions({
      {"a%%b", {}, "a%b"},
      {"%p1%c", {65}, "A"},
      {"%p1%c", {0}, "\x80"},
      {"%p1%s", {std::string("text")}, "text"},
      {"%p1%d", {-42}, "-42"},
      {"%p1%o", {8}, "10"},
      {"%p1%x|%p1%X", {255}, "ff|FF"},
      {"%p1%x", {-1}, "ffffffff"},
      {"%p1%3d|%p1%03d|%p1%.3d|%p1%5.3d", {7}, "  7|007|007|  007"},
      {"%p1%:-4d|%p1%:+d|%p1% d", {7}, "7   |+7| 7"},
      {"%p1%:+d|%p1% d", {-7}, "-7|-7"},
      {"%p1%#x|%p1%#X|%p1%#o|%p1%#6x|%p1%#06x", {10}, "0xa|0XA|012|   0xa|0x000a"},
      {"%p1%#x|%p1%#o|%p1%.0d|", {0}, "0|0||"},
      {"%p1%5s|%p1%:-5s|%p1%.2s", {std::string("abc")}, "  abc|abc  |ab"},
      {"%p1%d %p2%d %p9%d", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "1 2 9"},
      {"%p3%d%p9%d", {1}, "00"},
      {"%p1%d", {std::numeric_limits<std::int32_t>::min()}, "-2147483648"},
  });
}

// The value pushed last is the right operand, so 7 then 2 with %- gives 5. Division truncates
// towards zero, which makes -7 / 2 give -3 with remainder -1, and dividing by zero gives 0.
// Overflow wraps: the minimum minus 1 is 2147483647, and the minimum divided by -1 stays the
// minimum.
TEST(TerminfoExpand, ComputesWithTheStack) {
  constexpr std::int32_t min = std::numeric_limits<std::int32_t>::min();
  // The later rows cover the edges of the stack and of the syntax. The constant 4294967297 is 2^32
  // + 1 and wraps to 1, an empty stack prints 0 for %d and nothing for %s, a variable that was
  // never set reads as 0, and a lone % at the very end is dropped without an error.
  expect_expansions({
      {"%{7}%{2}%+%d %{7}%{2}%-%d %{7}%{2}%*%d %{7}%{2}%/%d %{7}%{2}%m%d", {}, "9 5 14 3 1"},
      {"%{7}%{0}%/%d %{7}%{0}%m%d", {}, "0 0"},
      {"%{0}%{7}%-%{2}%/%d %{0}%{7}%-%{2}%m%d", {}, "-3 -1"},
      {"%p1%{1}%-%d", {min}, "2147483647"},
      {"%p1%p2%/%d %p1%p2%m%d %p1%p2%*%d", {min, -1}, "-2147483648 0 -2147483648"},
      {"%{12}%{10}%&%d %{12}%{10}%|%d %{12}%{10}%^%d %{5}%~%d", {}, "8 14 6 -6"},
      {"%{3}%{3}%=%d%{3}%{4}%=%d %{4}%{3}%>%d%{3}%{4}%>%d %{3}%{4}%<%d%{4}%{3}%<%d",
       {},
       "10 10 10"},
      {"%{2}%{3}%A%d%{2}%{0}%A%d %{0}%{3}%O%d%{0}%{0}%O%d %{0}%!%d%{5}%!%d", {}, "10 10 10"},
      {"%'A'%d %'%'%c %{65}%c %{4294967297}%d", {}, "65 % A 1"},
      {"%p1%l%d", {std::string("hello")}, "5"},
      {"%p1%Pa%ga%ga%+%d %gb%d", {3}, "6 0"},
      {"%d|%s|%+%d", {}, "0||0"},
      {"\x1b[m%", {}, "\x1b[m"},
  });
}

// A second %i has no further effect, so 1 becomes 2 and not 3. The third parameter is never
// raised, and a string parameter is left alone while the number beside it still goes from 5 to 6.
TEST(TerminfoExpand, IncrementsTheFirstTwoNumberParametersOnce) {
  expect_expansions({
      {"%i%p1%d;%p2%d;%p3%d", {1, 2, 3}, "2;3;3"},
      {"%i%i%p1%d", {1}, "2"},
      {"%i%p1%s%p2%d", {std::string("x"), 5}, "x6"},
  });
}

TEST(TerminfoExpand, ChoosesBranches) {
  // A condition after %e works as an else-if without a nested %?. For 2 the first test fails,
  // skipping goes on to %e, and the second test selects "two".
  const char* chain = "%?%p1%{1}%=%tone%e%p1%{2}%=%ttwo%eother%;.";
  // When the outer condition is false, skipping has to step over the whole inner conditional.
  // Stopping at the inner %e would give "B" for {0, 1} where "C" is expected.
  const char* nested = "%?%p1%t%?%p2%tA%eB%;%eC%;.";
  // xterm-256color's setaf.
  const char* setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  // In the row with "%%;" the skipped branch holds an escaped percent sign followed by a
  // semicolon. Skipping must consume "%%" as a pair, or it would mistake the rest for the closing
  // "%;". A false branch that is never closed runs to the end of the string and is no error.
  expect_expansions({
      {"%?%p1%tyes%;.", {1}, "yes."},
      {"%?%p1%tyes%;.", {0}, "."},
      {"%?%p1%tyes%eno%;.", {0}, "no."},
      {chain, {1}, "one."},
      {chain, {2}, "two."},
      {chain, {3}, "other."},
      {nested, {1, 1}, "A."},
      {nested, {1, 0}, "B."},
      {nested, {0, 1}, "C."},
      {"%?%p1%t%%;%e%?%p2%tx%;y%;.", {0, 1}, "xy."},
      {"%?%{0}%tunterminated", {}, ""},
      {setaf, {1}, "\x1b[31m"},
      {setaf, {9}, "\x1b[91m"},
      {setaf, {200}, "\x1b[38;5;200m"},
  });
}

// Upper-case variables live in the ExpandVariables object that the caller passes, so A is still 7
// in the second call. Lower-case ones last for a single expansion, so a reads as 0 again. A new
// object starts with everything at 0.
TEST(TerminfoExpand, KeepsStaticVariablesBetweenExpansions) {
  ExpandVariables variables;
  const Param seven[] = {7};
  ASSERT_TRUE(report::terminal::expand("%p1%PA%p1%Pa", seven, variables).ok);
  ExpandResult result = report::terminal::expand("%gA%d,%ga%d", {}, variables);
  EXPECT_EQ(result.bytes, "7,0");
  ExpandVariables fresh;
  EXPECT_EQ(report::terminal::expand("%gA%d", {}, fresh).bytes, "0");
}

// Covers unknown operators, strings that end inside an operator, parameter and variable names
// outside their ranges, oversized widths and precisions, and values of the wrong type. Unlike
// missing operands, which read as 0, a number given to %s or %l is an error, and so is a string
// given to %d.
TEST(TerminfoExpand, ReportsMalformedStrings) {
  const std::pair<const char*, std::vector<Param>> cases[] = {
      {"%z", {}},       {"%p0%d", {}},  {"%p", {}},
      {"%P1", {}},      {"%g", {}},     {"%'a", {}},
      {"%{12", {}},     {"%{}%d", {}},  {"%5", {}},
      {"%5c", {}},      {"%#q", {}},    {"%99999d", {}},
      {"%.99999d", {}}, {"%p1%s", {1}}, {"%p1%d", {std::string("x")}},
      {"%p1%l", {1}},
  };
  for (const auto& [cap, params] : cases) {
    ExpandVariables variables;
    ExpandResult result = report::terminal::expand(cap, params, variables);
    EXPECT_FALSE(result.ok) << cap;
    EXPECT_FALSE(result.error.empty()) << cap;
  }
}

// --- Finding the entry ---

using Values = std::map<std::string, std::string>;

// An environment of the given variables only.
report::terminal::EnvLookup environment(Values values) {
  // The lambda owns the map, so the lookup stays valid after the argument is gone. A missing
  // variable gives nullopt and an empty one gives "", a difference that the search depends on.
  return [values = std::move(values)](const std::string& name) -> std::optional<std::string> {
    auto found = values.find(name);
    return found == values.end() ? std::nullopt : std::optional(found->second);
  };
}

// Stands for a user without a home directory in the password database, so that no entry from a
// real home can affect a test.
report::terminal::HomeLookup no_password_home() {
  return [] { return std::optional<std::string>(); };
}

std::vector<fs::path> paths(std::initializer_list<const char*> items) {
  return std::vector<fs::path>(items.begin(), items.end());
}

// TERMINFO comes first, then .terminfo in the home directory, then the fixed directories. An empty
// HOME counts as unset and gives way to the password home.
TEST(TerminfoSearch, ListsTheDirectoriesToSearch) {
  auto directories = [](Values values, const report::terminal::HomeLookup& password_home) {
    return report::terminal::terminfo_directories(environment(std::move(values)), password_home);
  };
  auto password_home = [] { return std::optional<std::string>("/home/pw"); };
  EXPECT_EQ(directories({{"TERMINFO", "/t"}, {"HOME", "/home/u"}}, password_home),
            paths({"/t", "/home/u/.terminfo", "/etc/terminfo", "/lib/terminfo",
                   "/usr/share/terminfo", "/boot/system/data/terminfo"}));
  EXPECT_EQ(directories({{"HOME", ""}}, password_home),
            paths({"/home/pw/.terminfo", "/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo",
                   "/boot/system/data/terminfo"}));
  EXPECT_EQ(directories({}, no_password_home()),
            paths({"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo",
                   "/boot/system/data/terminfo"}));
  // Once TERMINFO_DIRS is set, it replaces the home directory and the fixed list, while TERMINFO
  // still comes first. Each empty item stands for /usr/share/terminfo, so "/a::/b:" yields it
  // twice, and an empty value, being one empty item, yields it once. Repeated directories are
  // kept.
  EXPECT_EQ(directories({{"TERMINFO", "/t"}, {"TERMINFO_DIRS", ":/d"}, {"HOME", "/home/u"}},
                        password_home),
            paths({"/t", "/usr/share/terminfo", "/d"}));
  EXPECT_EQ(directories({{"TERMINFO_DIRS", "/a::/b:"}}, password_home),
            paths({"/a", "/usr/share/terminfo", "/b", "/usr/share/terminfo"}));
  EXPECT_EQ(directories({{"TERMINFO_DIRS", ""}}, password_home), paths({"/usr/share/terminfo"}));
}

class TerminfoSearchTree : public ::testing::Test {
 protected:
  // Installs an entry under the test's root; its second name is its path there, to tell which
  // file the search found.
  void install(const std::string& file, bool usable = true) {
    std::string name = fs::path(file).filename().string();
    // The unusable variant is a single byte, too short even for the magic number. It exists as a
    // file but cannot be parsed.
    write_file(root_.path() / file, usable ? simple_entry(name + "|" + file, {}, {}) : Bytes{'n'});
  }

  // Only builds the path and creates nothing, so tests also use it to name directories that do not
  // exist.
  std::string dir(const std::string& name) const { return (root_.path() / name).string(); }

  // The path of the entry found, or "none"; the built-in description shows as "cygwin".
  std::string found(const Values& values,
                    const report::terminal::HomeLookup& password_home = no_password_home()) const {
    // Goes through the same loading function as real use, so the search, the parser and the
    // fallback are all exercised together.
    std::optional<TerminalDescription> description =
        report::terminal::load_terminal_description(environment(values), password_home);
    if (!description) {
      return "none";
    }
    return description->names.back();
  }

  testsupport::TempDir root_{"terminfo_test"};
};

// Directory order is decided before the choice of subdirectory, and a missing directory is passed
// over. Within one directory the letter is tried before the hexadecimal code, so xboth comes from
// x and not from 78. The code is that of the whole character: U+03A9 is looked up under 3a9, not
// under its first UTF-8 byte.
TEST_F(TerminfoSearchTree, TakesTheFirstExistingFileInSearchOrder) {
  install("one/t/tfirst");
  install("two/t/tfirst");
  install("two/t/tsecond");
  install("two/x/xboth");
  install("two/78/xboth");
  install("two/78/xhex");
  install("two/3a9/\u03a9hex");
  install("two/\u03a9/\u03a9letter");
  auto in_dirs = [&](const std::string& term) {
    return found({{"TERM", term},
                  {"TERMINFO", dir("one")},
                  {"TERMINFO_DIRS", dir("missing") + ":" + dir("two")}});
  };
  EXPECT_EQ(in_dirs("tfirst"), "one/t/tfirst");
  EXPECT_EQ(in_dirs("tsecond"), "two/t/tsecond");
  EXPECT_EQ(in_dirs("xboth"), "two/x/xboth");
  EXPECT_EQ(in_dirs("xhex"), "two/78/xhex");
  EXPECT_EQ(in_dirs("\u03a9hex"), "two/3a9/\u03a9hex");
  EXPECT_EQ(in_dirs("\u03a9letter"), "two/\u03a9/\u03a9letter");
  EXPECT_EQ(in_dirs("tmissing"), "none");
}

// The entry has an unusual name because the system's own directories are searched as well and must
// not hold a match. The last check shows that even an empty TERMINFO_DIRS switches off the home
// directory.
TEST_F(TerminfoSearchTree, SearchesTheHomeDirectory) {
  install("home/.terminfo/t/thome-terminfo-test");
  install("pw/.terminfo/t/thome-terminfo-test");
  std::string home = dir("home");
  std::string pw = dir("pw");
  auto password_home = [pw] { return std::optional<std::string>(pw); };
  EXPECT_EQ(found({{"TERM", "thome-terminfo-test"}, {"HOME", home}}, password_home),
            "home/.terminfo/t/thome-terminfo-test");
  EXPECT_EQ(found({{"TERM", "thome-terminfo-test"}}, password_home),
            "pw/.terminfo/t/thome-terminfo-test");
  EXPECT_EQ(found({{"TERM", "thome-terminfo-test"}, {"HOME", home}, {"TERMINFO_DIRS", ""}}),
            "none");
}

// The usable copy in the second directory must not be reached: the first file that exists settles
// the search. The built-in description can still step in afterwards, when MSYSCON names mintty.
TEST_F(TerminfoSearchTree, StopsAtTheFirstFileEvenWhenItIsUnusable) {
  install("one/t/tbroken", false);
  install("two/t/tbroken");
  Values values{{"TERM", "tbroken"}, {"TERMINFO", dir("one")}, {"TERMINFO_DIRS", dir("two")}};
  EXPECT_EQ(found(values), "none");
  values["MSYSCON"] = "mintty.exe";
  EXPECT_EQ(found(values), "cygwin");
}

TEST_F(TerminfoSearchTree, FallsBackToMinttyOnlyWhenTermIsSet) {
  // This directory is never created. Setting TERMINFO_DIRS to it also keeps the home and system
  // directories out of the search.
  std::string dirs = dir("empty");
  struct Case {
    Values values;
    std::string expected;
  };
  // A TERM that is not valid UTF-8 behaves like an unset one and blocks the fallback, whereas an
  // empty TERM counts as set and allows it. MSYSCON has to name mintty; cmd.exe does not qualify.
  const Case cases[] = {
      {{{"TERMINFO_DIRS", dirs}, {"MSYSCON", "mintty.exe"}}, "none"},
      {{{"TERM", "\xff"}, {"TERMINFO_DIRS", dirs}, {"MSYSCON", "mintty.exe"}}, "none"},
      {{{"TERM", ""}, {"TERMINFO_DIRS", dirs}}, "none"},
      {{{"TERM", ""}, {"TERMINFO_DIRS", dirs}, {"MSYSCON", "mintty.exe"}}, "cygwin"},
      {{{"TERM", "tnowhere"}, {"TERMINFO_DIRS", dirs}, {"MSYSCON", "mintty.exe"}}, "cygwin"},
      {{{"TERM", "tnowhere"}, {"TERMINFO_DIRS", dirs}, {"MSYSCON", "cmd.exe"}}, "none"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(found(c.values), c.expected) << "case " << &c - cases;
  }
}

// --- The colour terminal ---

TerminalDescription description(std::map<std::string, std::uint32_t, std::less<>> numbers,
                                std::map<std::string, std::string, std::less<>> strings) {
  TerminalDescription d;
  d.names = {"test"};
  d.numbers = std::move(numbers);
  d.strings = std::move(strings);
  return d;
}

// Three ranges give three forms: 1 becomes 31, 15 becomes 97 because 15 - 8 = 7 follows the 9, and
// 200 becomes 38;5;200. One string thus shows which colour number reached the expansion.
const char* const setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
const char* const setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";

// Flattens the three possible outcomes into one string for comparison: an error, no sequence, or
// the bytes. The error check comes first because value() is meant for successful results.
std::string sequence(runner::data::IoResult<std::optional<std::string>> result) {
  if (!result.ok()) {
    return "error: " + result.error().custom_kind + ": " + result.error().custom_text;
  }
  return result.value().value_or("nothing");
}

// The number of colours and both strings are required; if one of them is missing the count is 0,
// even though only the foreground string is ever expanded in these tests.
TEST(ColorTerminal, CountsColoursOnlyWithBothColourStrings) {
  EXPECT_EQ(
      ColorTerminal(description({{"colors", 16}}, {{"setaf", setaf}, {"setab", setab}})).colours(),
      16u);
  EXPECT_EQ(ColorTerminal(description({{"colors", 16}}, {{"setaf", setaf}})).colours(), 0u);
  EXPECT_EQ(ColorTerminal(description({}, {{"setaf", setaf}, {"setab", setab}})).colours(), 0u);
}

TEST(ColorTerminal, SetsTheForegroundWithinItsColours) {
  // With eight colours, the bright ones 8 to 15 fold onto 0 to 7, so 9 gives the same sequence as
  // 1. Colour 16 has no such counterpart and gives nothing.
  ColorTerminal eight(report::terminal::mintty_fallback_description());
  EXPECT_EQ(eight.colours(), 8u);
  EXPECT_EQ(sequence(eight.foreground_sequence(1)), "\x1b[31m");
  EXPECT_EQ(sequence(eight.foreground_sequence(9)), "\x1b[31m");
  EXPECT_EQ(sequence(eight.foreground_sequence(8)), "\x1b[30m");
  EXPECT_EQ(sequence(eight.foreground_sequence(16)), "nothing");

  // With sixteen colours the bright ones are sent as they are, and the first number past the count
  // gives nothing.
  ColorTerminal sixteen(description({{"colors", 16}}, {{"setaf", setaf}, {"setab", setab}}));
  EXPECT_EQ(sequence(sixteen.foreground_sequence(9)), "\x1b[91m");
  EXPECT_EQ(sequence(sixteen.foreground_sequence(15)), "\x1b[97m");
  EXPECT_EQ(sequence(sixteen.foreground_sequence(16)), "nothing");

  // Without setab the terminal counts as having no colours, yet its reset string still works:
  // resetting does not depend on the colour count.
  ColorTerminal none(description({{"colors", 8}}, {{"setaf", setaf}, {"sgr0", "\x1b[m"}}));
  EXPECT_EQ(sequence(none.foreground_sequence(1)), "nothing");
  EXPECT_EQ(sequence(none.reset_sequence()), "\x1b[m");
}

// The order of preference is sgr0, sgr, op. The conditions in sgr see parameters of 0, so only its
// plain "0" part remains. A terminal that has none of the three sends nothing, whatever colour
// strings it has.
TEST(ColorTerminal, ResetsWithTheFirstResetStringItHas) {
  const char* sgr = "\x1b[0%?%p1%t;7%;%?%p2%t;4%;m";
  auto reset = [](std::map<std::string, std::string, std::less<>> strings) {
    return sequence(ColorTerminal(description({}, std::move(strings))).reset_sequence());
  };
  EXPECT_EQ(reset({{"sgr0", "\x1b[m"}, {"sgr", sgr}, {"op", "\x1b[39;49m"}}), "\x1b[m");
  EXPECT_EQ(reset({{"sgr", sgr}, {"op", "\x1b[39;49m"}}), "\x1b[0m");
  EXPECT_EQ(reset({{"op", "\x1b[39;49m"}}), "\x1b[39;49m");
  EXPECT_EQ(reset({{"setaf", setaf}}), "nothing");
}

TEST(ColorTerminal, ReportsAStringThatDoesNotExpandAsInvalidData) {
  ColorTerminal terminal(
      description({{"colors", 8}}, {{"setaf", "\x1b[3%p1%zm"}, {"setab", setab}, {"sgr0", "%{1"}}));
  // Searching backwards from position 0 can only match at the start, so this tests the prefix and
  // leaves the wording after it open.
  EXPECT_EQ(sequence(terminal.foreground_sequence(1)).rfind("error: InvalidData: ", 0), 0u);
  EXPECT_EQ(sequence(terminal.reset_sequence()).rfind("error: InvalidData: ", 0), 0u);
}

TEST(ColorTerminal, DropsPaddingMarksFromWhatItSends) {
  ColorTerminal padded(
      description({{"colors", 8}}, {{"setaf", "\x1b[3%p1%dm$<2>"}, {"setab", setab}}));
  EXPECT_EQ(sequence(padded.foreground_sequence(1)), "\x1b[31m");

  // A padding mark needs a number between "$<" and ">", optionally with a decimal part and the
  // flags '*' and '/'. Marks are removed wherever they stand in the string, without joining or
  // losing the text around them.
  const std::pair<const char*, const char*> resets[] = {
      {"$<5*/>\x1b[m$<1.5>", "\x1b[m"},
      {"a$<10/>b$<3*>c", "abc"},
      // Not padding: sent as they are.
      {"$<>", "$<>"},
      {"$<x>", "$<x>"},
      {"$<*>", "$<*>"},
      {"$<2", "$<2"},
      {"$2>", "$2>"},
      {"10$", "10$"},
  };
  for (const auto& [sgr0, sent] : resets) {
    EXPECT_EQ(sequence(ColorTerminal(description({}, {{"sgr0", sgr0}})).reset_sequence()), sent)
        << sgr0;
  }
}

TEST_F(TerminfoSearchTree, OpensTheTerminalThatTermNames) {
  // Writes a complete entry to disk so that open() runs the whole chain from TERM through the
  // search and parser to the finished sequences.
  write_file(root_.path() / "db/t/tcolour",
             simple_entry("tcolour", {{"colors", 256}},
                          {{"setaf", setaf}, {"setab", setab}, {"sgr0", "\x1b(B\x1b[m"}}));
  std::optional<ColorTerminal> terminal =
      ColorTerminal::open(environment({{"TERM", "tcolour"}, {"TERMINFO_DIRS", dir("db")}}));
  ASSERT_TRUE(terminal);
  EXPECT_EQ(terminal->colours(), 256u);
  EXPECT_EQ(sequence(terminal->foreground_sequence(6)), "\x1b[36m");
  EXPECT_EQ(sequence(terminal->reset_sequence()), "\x1b(B\x1b[m");

  // Without TERM nothing is opened, even though MSYSCON names mintty.
  EXPECT_FALSE(ColorTerminal::open(environment({{"MSYSCON", "mintty.exe"}})));
}

}  // namespace
