// Compares the terminfo reader, search and expander with ncurses: entry by entry over the
// system's terminfo database, and on entries compiled by tic for the test.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "report/terminal/terminfo.h"
#include "report/terminal/terminfo_expand.h"
#include "report/terminal/terminfo_search.h"
#include "tests/support/scratch.h"

// Last: ncurses defines a macro for every capability's long name.
#include <term.h>

namespace {

namespace fs = std::filesystem;

struct SystemEntry {
  fs::path root;
  std::string name;
  std::vector<unsigned char> bytes;
};

std::vector<unsigned char> read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<SystemEntry> system_entries() {
  std::vector<SystemEntry> entries;
  for (const char* root : {"/usr/share/terminfo", "/lib/terminfo", "/etc/terminfo"}) {
    std::error_code error;
    if (!fs::is_directory(root, error)) {
      continue;
    }
    for (const fs::directory_entry& letter : fs::directory_iterator(root, error)) {
      if (!letter.is_directory(error)) {
        continue;
      }
      for (const fs::directory_entry& file : fs::directory_iterator(letter.path(), error)) {
        if (file.is_regular_file(error)) {
          entries.push_back({root, file.path().filename().string(), read_bytes(file.path())});
        }
      }
    }
  }
  return entries;
}

// Loads an entry into ncurses from a database root of its own, and unloads it again.
class NcursesTerminal {
 public:
  NcursesTerminal(const fs::path& root, const std::string& name) {
    setenv("TERMINFO", root.c_str(), 1);
    unsetenv("TERMINFO_DIRS");
    // ncurses refuses hardcopy terminals but still reads their entries (status 1).
    int status = 0;
    setupterm(name.c_str(), -1, &status);
    loaded_ = status == 1 && cur_term != nullptr;
  }
  ~NcursesTerminal() {
    if (cur_term != nullptr) {
      del_curterm(cur_term);
    }
  }
  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;

  bool loaded() const { return loaded_; }

 private:
  bool loaded_ = false;
};

bool is_string(const char* value) {
  return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

// The names of one kind of capability that either side knows for the loaded entry: the standard
// ones, ncurses' extended ones and ours.
template <std::size_t N, class Map>
std::set<std::string> names_of(const std::array<std::string_view, N>& standard,
                               std::size_t extended_first, std::size_t extended_count,
                               const Map& ours) {
  std::set<std::string> names(standard.begin(), standard.end());
  for (std::size_t i = 0; i < extended_count; ++i) {
    names.insert(cur_term->type.ext_Names[extended_first + i]);
  }
  for (const auto& entry : ours) {
    names.insert(entry.first);
  }
  return names;
}

// Compares every capability with the entry that ncurses has loaded, extended ones included.
void expect_same_capabilities(const report::terminal::TerminalDescription& ours) {
  const TERMTYPE& type = cur_term->type;
  for (const std::string& key :
       names_of(report::terminal::standard_boolean_names, 0, type.ext_Booleans, ours.booleans)) {
    EXPECT_EQ(tigetflag(key.c_str()) > 0, ours.booleans.contains(key)) << key;
  }
  for (const std::string& key : names_of(report::terminal::standard_number_names, type.ext_Booleans,
                                         type.ext_Numbers, ours.numbers)) {
    // ncurses fills in the screen size from the environment or its defaults.
    if (key == "cols" || key == "lines") {
      continue;
    }
    int theirs = tigetnum(key.c_str());
    auto found = ours.numbers.find(key);
    if (theirs < 0) {
      EXPECT_EQ(found, ours.numbers.end()) << key;
    } else {
      ASSERT_NE(found, ours.numbers.end()) << key;
      EXPECT_EQ(found->second, static_cast<std::uint32_t>(theirs)) << key;
    }
  }
  for (const std::string& key :
       names_of(report::terminal::standard_string_names, type.ext_Booleans + type.ext_Numbers,
                type.ext_Strings, ours.strings)) {
    const char* theirs = tigetstr(key.c_str());
    auto found = ours.strings.find(key);
    if (!is_string(theirs)) {
      EXPECT_EQ(found, ours.strings.end()) << key;
    } else {
      ASSERT_NE(found, ours.strings.end()) << key;
      EXPECT_EQ(found->second, theirs) << key;
    }
  }
}

// Compares the expansions of the colour strings for the colours 0 to 255, and of the reset
// strings with all parameters 0; returns the number of expansions compared.
std::size_t expect_same_expansions(const report::terminal::TerminalDescription& ours) {
  std::size_t compared = 0;
  report::terminal::ExpandVariables variables;
  for (const char* key : {"setaf", "setab", "setf", "setb"}) {
    auto found = ours.strings.find(key);
    if (found == ours.strings.end()) {
      continue;
    }
    for (std::int32_t colour = 0; colour < 256; ++colour) {
      const report::terminal::Param params[] = {colour};
      report::terminal::ExpandResult expanded =
          report::terminal::expand(found->second, params, variables);
      const char* theirs = tiparm(found->second.c_str(), colour);
      EXPECT_TRUE(expanded.ok) << key << " " << colour << ": " << expanded.error;
      if (theirs == nullptr) {
        ADD_FAILURE() << key << " " << colour;
        continue;
      }
      // ncurses returns a C string, which ends at a NUL that %c produced.
      EXPECT_EQ(expanded.bytes.c_str(), std::string(theirs)) << key << " " << colour;
      ++compared;
    }
  }
  for (const char* key : {"sgr0", "sgr", "op"}) {
    auto found = ours.strings.find(key);
    if (found == ours.strings.end()) {
      continue;
    }
    report::terminal::ExpandResult expanded =
        report::terminal::expand(found->second, {}, variables);
    const char* theirs = tiparm(found->second.c_str(), 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(expanded.ok) << key << ": " << expanded.error;
    if (theirs == nullptr) {
      ADD_FAILURE() << key;
      continue;
    }
    EXPECT_EQ(expanded.bytes, theirs) << key;
    ++compared;
  }
  return compared;
}

class NcursesComparison : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    entries_ = std::make_unique<std::vector<SystemEntry>>(system_entries());
  }
  static void TearDownTestSuite() { entries_.reset(); }
  void SetUp() override {
    if (entries_->empty()) {
      GTEST_SKIP() << "no terminfo database on this system";
    }
  }
  static std::unique_ptr<std::vector<SystemEntry>> entries_;
};

std::unique_ptr<std::vector<SystemEntry>> NcursesComparison::entries_;

TEST_F(NcursesComparison, ReadsEveryEntryOfTheSystemDatabaseAsNcursesDoes) {
  for (const SystemEntry& entry : *entries_) {
    SCOPED_TRACE(entry.root / entry.name);
    report::terminal::TerminfoParse parsed = report::terminal::parse_terminfo(entry.bytes);
    ASSERT_TRUE(parsed.description) << parsed.error;
    NcursesTerminal terminal(entry.root, entry.name);
    if (terminal.loaded()) {
      expect_same_capabilities(*parsed.description);
    } else {
      // setupterm refuses only generic entries such as "unknown".
      EXPECT_TRUE(parsed.description->booleans.contains("gn"));
    }
  }
}

TEST_F(NcursesComparison, ExpandsTheColourStringsOfEverySystemEntryAsNcursesDoes) {
  std::size_t compared = 0;
  for (const SystemEntry& entry : *entries_) {
    SCOPED_TRACE(entry.root / entry.name);
    report::terminal::TerminfoParse parsed = report::terminal::parse_terminfo(entry.bytes);
    ASSERT_TRUE(parsed.description) << parsed.error;
    // The static variables live in the loaded terminal: each entry starts with fresh ones, as
    // each of our descriptions does.
    NcursesTerminal terminal(entry.root, entry.name);
    compared += expect_same_expansions(*parsed.description);
  }
  EXPECT_GT(compared, 0u);
}

TEST(NcursesBuiltEntries, AreFoundAndReadAsNcursesReadsThem) {
  if (std::system("command -v tic >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "tic is not installed";
  }
  struct Case {
    const char* name;
    const char* capabilities;
    unsigned char magic_low;  // 0x1A: 16-bit numbers; 0x1E: 32-bit numbers
    const char* subdirectory;
  };
  const Case cases[] = {
      {"tlegacy",
       "colors#256, pairs#32767, it#8, am, bce, Tc, U8#1, Ms@,\n"
       "\tsetaf=\\E[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m,\n"
       "\tsetab=\\E[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m,\n"
       "\tsgr0=\\E(B\\E[m, op=\\E[39;49m, bel@, Xs=\\E[%p1%d;%p2%:-5sX,",
       0x1A, "t"},
      {"twide",
       "colors#0x1000000, pairs#0x10000, RGB, CO#8, AX,\n"
       "\tsetaf=\\E[%?%p1%{8}%<%t3%p1%d%e38:2::%p1%{65536}%/%d:%p1%{256}%/%{255}%&%d:%p1%{255}"
       "%&%d%;m,\n"
       "\tsetab=\\E[%?%p1%{8}%<%t4%p1%d%e48:2::%p1%{65536}%/%d:%p1%{256}%/%{255}%&%d:%p1%{255}"
       "%&%d%;m,\n"
       "\top=\\E[39;49m,",
       0x1E, "t"},
      // ncurses looks only under the first letter; our search finds the entry under its code.
      {"xhexonly",
       "colors#8, setaf=\\E[3%p1%dm, setab=\\E[4%p1%dm, sgr=\\E[0%?%p1%t;7%;m, sgr0=\\E[0m$<2>,",
       0x1A, "78"},
  };
  testsupport::TempDir dir("terminfo_ncurses_test");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path source = dir.path() / (std::string(c.name) + ".src");
    std::ofstream(source) << c.name << "|entry built by the test,\n\t" << c.capabilities << "\n";
    fs::path ncurses_root = dir.path() / "ncurses";
    std::string command =
        "tic -x -o '" + ncurses_root.string() + "' '" + source.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    fs::path compiled = ncurses_root / std::string(1, c.name[0]) / c.name;
    std::vector<unsigned char> bytes = read_bytes(compiled);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], c.magic_low);

    fs::path ours_root = dir.path() / "ours";
    fs::create_directories(ours_root / c.subdirectory);
    fs::copy_file(compiled, ours_root / c.subdirectory / c.name);
    auto env = [&](const std::string& name) -> std::optional<std::string> {
      if (name == "TERM") {
        return c.name;
      }
      if (name == "TERMINFO") {
        return ours_root.string();
      }
      return std::nullopt;
    };
    std::optional<report::terminal::TerminalDescription> ours =
        report::terminal::load_terminal_description(env,
                                                    [] { return std::optional<std::string>(); });
    ASSERT_TRUE(ours);
    EXPECT_EQ(ours->names, (std::vector<std::string>{c.name, "entry built by the test"}));

    NcursesTerminal terminal(ncurses_root, c.name);
    ASSERT_TRUE(terminal.loaded());
    expect_same_capabilities(*ours);
    EXPECT_GT(expect_same_expansions(*ours), 0u);
  }
}

}  // namespace
