// Compares the terminfo reader and expander with ncurses, entry by entry, over the system's
// terminfo database.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "report/terminfo.h"
#include "report/terminfo_expand.h"

// Last: ncurses defines a macro for every capability's long name.
#include <term.h>

namespace {

namespace fs = std::filesystem;

struct SystemEntry {
  fs::path root;
  std::string name;
  std::vector<unsigned char> bytes;
};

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
        if (!file.is_regular_file(error)) {
          continue;
        }
        std::ifstream in(file.path(), std::ios::binary);
        entries.push_back(
            {root, file.path().filename().string(), {std::istreambuf_iterator<char>(in), {}}});
      }
    }
  }
  return entries;
}

// Loads an entry into ncurses from its own database root, and unloads it again.
class NcursesTerminal {
 public:
  explicit NcursesTerminal(const SystemEntry& entry) {
    setenv("TERMINFO", entry.root.c_str(), 1);
    unsetenv("TERMINFO_DIRS");
    // ncurses refuses hardcopy terminals but still reads their entries (status 1).
    int status = 0;
    setupterm(entry.name.c_str(), -1, &status);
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

class NcursesComparison : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { entries_ = new std::vector<SystemEntry>(system_entries()); }
  static void TearDownTestSuite() {
    delete entries_;
    entries_ = nullptr;
  }
  void SetUp() override {
    if (entries_->empty()) {
      GTEST_SKIP() << "no terminfo database on this system";
    }
  }
  static std::vector<SystemEntry>* entries_;
};

std::vector<SystemEntry>* NcursesComparison::entries_ = nullptr;

TEST_F(NcursesComparison, ReadsEveryStandardCapabilityAsNcursesDoes) {
  std::size_t compared = 0;
  for (const SystemEntry& entry : *entries_) {
    SCOPED_TRACE(entry.root / entry.name);
    report::TerminfoParse parsed = report::parse_terminfo(entry.bytes);
    ASSERT_TRUE(parsed.description) << parsed.error;
    NcursesTerminal terminal(entry);
    if (!terminal.loaded()) {
      continue;
    }
    ++compared;
    const report::TerminalDescription& ours = *parsed.description;
    for (std::string_view name : report::standard_boolean_names) {
      std::string key(name);
      EXPECT_EQ(tigetflag(key.c_str()) > 0, ours.booleans.contains(key)) << key;
    }
    for (std::string_view name : report::standard_number_names) {
      std::string key(name);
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
    for (std::string_view name : report::standard_string_names) {
      std::string key(name);
      const char* theirs = tigetstr(key.c_str());
      auto found = ours.strings.find(key);
      if (!is_string(theirs)) {
        EXPECT_EQ(found, ours.strings.end()) << key;
      } else {
        ASSERT_NE(found, ours.strings.end()) << key;
        EXPECT_EQ(found->second, theirs) << key;
      }
    }
    for (const auto& [key, value] : ours.strings) {
      const char* theirs = tigetstr(key.c_str());
      ASSERT_TRUE(is_string(theirs)) << key;
      EXPECT_EQ(value, theirs) << key;
    }
  }
  EXPECT_GT(compared, 0u);
}

TEST_F(NcursesComparison, ExpandsColourStringsAsNcursesDoes) {
  std::size_t compared = 0;
  for (const SystemEntry& entry : *entries_) {
    SCOPED_TRACE(entry.root / entry.name);
    report::TerminfoParse parsed = report::parse_terminfo(entry.bytes);
    ASSERT_TRUE(parsed.description) << parsed.error;
    NcursesTerminal terminal(entry);
    const auto& strings = parsed.description->strings;
    report::ExpandVariables variables;
    for (const char* key : {"setaf", "setab", "setf", "setb"}) {
      auto found = strings.find(key);
      if (found == strings.end()) {
        continue;
      }
      for (std::int32_t colour = 0; colour < 256; ++colour) {
        const report::Param params[] = {colour};
        report::ExpandResult ours = report::expand(found->second, params, variables);
        const char* theirs = tiparm(found->second.c_str(), colour);
        ASSERT_TRUE(ours.ok) << key << " " << colour << ": " << ours.error;
        ASSERT_NE(theirs, nullptr) << key << " " << colour;
        // ncurses returns a C string, which ends at a NUL that %c produced.
        ASSERT_EQ(ours.bytes.c_str(), std::string(theirs)) << key << " " << colour;
        ++compared;
      }
    }
    for (const char* key : {"sgr0", "op", "sgr"}) {
      auto found = strings.find(key);
      if (found == strings.end()) {
        continue;
      }
      report::ExpandResult ours = report::expand(found->second, {}, variables);
      const char* theirs = tiparm(found->second.c_str(), 0, 0, 0, 0, 0, 0, 0, 0, 0);
      ASSERT_TRUE(ours.ok) << key << ": " << ours.error;
      ASSERT_NE(theirs, nullptr) << key;
      EXPECT_EQ(ours.bytes, theirs) << key;
      ++compared;
    }
  }
  EXPECT_GT(compared, 0u);
}

}  // namespace
