// Terminal colours as a user sees them: which bytes the programs send for the terminal that TERM
// names, on a terminal and into a pipe.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/golden.h"
#include "tests/support/pty.h"
#include "tests/support/spawn.h"

namespace {

namespace fs = std::filesystem;
using Env = std::map<std::string, std::string>;
using testsupport::normalize_times;

// Entries whose colour strings are readable marks, so that the expected output shows which
// capability produced which bytes. tnosetab lacks setab and so has no usable colours.
const char* const mark_entries =
    "tmarks|colour marks for tests,\n"
    "\tcolors#8, setaf=[fg%p1%d], setab=[bg%p1%d], sgr0=[/],\n"
    "tnosetab|colours without setab,\n"
    "\tcolors#8, setaf=[fg%p1%d], sgr0=[/],\n"
    "xmarks|colour marks under a hexadecimal directory,\n"
    "\tuse=tmarks,\n";

// A compiled database of the mark entries for the whole suite: db holds them under their first
// letters, hexdb holds xmarks under 78 only, fifodb a FIFO where an entry would be, and empty
// holds nothing.
class Databases {
 public:
  Databases() {
    // mkdtemp replaces the six X characters in place, so the string must be writable and holds the
    // real directory name afterwards. A throw here leaves nothing behind to remove, which matters
    // because the destructor does not run for a constructor that throws.
    std::string pattern = (fs::temp_directory_path() / "colours_test.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot create a temporary directory");
    }
    root_ = pattern;
    fs::create_directories(root_ / "empty");
    // The stream is a temporary that closes at the end of this statement, so the entries are
    // flushed to disk before tic reads them.
    std::ofstream(root_ / "marks.src") << mark_entries;
    std::string command = "tic -x -o '" + db().string() + "' '" + (root_ / "marks.src").string() +
                          "' >/dev/null 2>&1";
    // A missing tic makes the shell return a non-zero status, just as a failing one does. Both
    // leave compiled_ false, and the tests are skipped instead of failing.
    compiled_ = std::system(command.c_str()) == 0;
    if (compiled_) {
      // 78 is the hexadecimal code of "x", the first letter of xmarks. Nothing is stored under a
      // plain x in hexdb, so the entry can be found there only by a lookup that tries the
      // hexadecimal name.
      fs::create_directories(hexdb() / "78");
      fs::copy_file(db() / "x" / "xmarks", hexdb() / "78" / "xmarks");
      fs::create_directories(fifodb() / "f");
      // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here,
      // so a program that opens it carelessly would hang. If the FIFO cannot be made, the whole
      // database counts as not compiled.
      compiled_ = mkfifo((fifodb() / "f" / "fifoterm").c_str(), 0600) == 0;
    }
  }
  ~Databases() {
    // The overload with an error code reports failure without throwing, which a destructor must
    // not do.
    std::error_code error;
    fs::remove_all(root_, error);
  }
  Databases(const Databases&) = delete;
  Databases& operator=(const Databases&) = delete;

  bool compiled() const { return compiled_; }
  fs::path db() const { return root_ / "db"; }
  fs::path hexdb() const { return root_ / "hexdb"; }
  fs::path empty() const { return root_ / "empty"; }
  // Holds fifoterm, a FIFO in the place of an entry.
  fs::path fifodb() const { return root_ / "fifodb"; }

 private:
  fs::path root_;
  bool compiled_ = false;
};

// Compiling takes a call to tic, so the suite shares one set of databases, which the tests only
// read. It is made before the first test and removed after the last.
class Colours : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { databases_ = std::make_unique<Databases>(); }
  static void TearDownTestSuite() { databases_.reset(); }
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, so the bodies may use the databases
    // without checking them again.
    if (!databases_->compiled()) {
      GTEST_SKIP() << "tic is not installed or failed";
    }
  }

  // TERM names tmarks, found through TERMINFO; no other database is searched.
  static Env marks_env(const Env& extra = {}) {
    Env env = testsupport::clean_env();
    env["TERM"] = "tmarks";
    env["TERMINFO"] = databases_->db().string();
    env["TERMINFO_DIRS"] = databases_->empty().string();
    // The extra variables are applied last, so a caller can replace TERM or a database path as
    // well as add something new.
    for (const auto& [name, value] : extra) {
      env[name] = value;
    }
    return env;
  }

  static testsupport::SpawnResult in_pipe(const std::string& program, std::vector<std::string> args,
                                          Env env) {
    testsupport::SpawnOptions options;
    options.args = std::move(args);
    options.env = std::move(env);
    return testsupport::spawn(program, options);
  }

  static testsupport::TerminalResult on_terminal(const std::string& program,
                                                 std::vector<std::string> args, Env env) {
    testsupport::TerminalOptions options;
    options.args = std::move(args);
    options.env = std::move(env);
    return testsupport::spawn_on_terminal(program, options);
  }

  static std::unique_ptr<Databases> databases_;
};

std::unique_ptr<Databases> Colours::databases_;

// first is taken by value, so shared lists such as passes_alone stay unchanged when options are
// added to them. The order of both lists is kept and repeats are not removed.
std::vector<std::string> concat(std::vector<std::string> first,
                                const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

const std::vector<std::string> passes_alone = {"--test-threads", "1", "--exact", "colour::passes"};

// The output of a serial run of colour::passes alone, with these bytes around both "ok".
std::string passes_output(const std::string& on, const std::string& off) {
  // The same pair of strings goes around the result and the final verdict; "[fg2]" and "[/]" would
  // give "[fg2]ok[/]" twice. The count of 5 filtered out follows from the fixture's six tests, so
  // adding one there changes this text.
  return "\nrunning 1 test\ntest colour::passes ... " + on + "ok" + off + "\n\ntest result: " + on +
         "ok" + off +
         ". 1 passed; 0 failed; 0 ignored; 0 measured; 5 filtered out; finished in X.XXs\n\n";
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // The search resumes one character after each hit, so overlapping hits count too: "aa" occurs
  // twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// What ncurses' tput sends for a capability of the terminal that TERM names; nothing when the
// terminal or tput is unknown.
std::optional<std::string> tput(const std::string& term, const std::string& capability) {
  testsupport::SpawnOptions options;
  // The shell splits the capability into words, so "setaf 2" reaches tput as a name and its
  // parameter. It also turns a missing tput into an ordinary non-zero exit status.
  options.args = {"-c", "tput " + capability};
  options.env = testsupport::clean_env();
  options.env["TERM"] = term;
  testsupport::SpawnResult result = testsupport::spawn("/bin/sh", options);
  if (result.exit_code != 0) {
    return std::nullopt;
  }
  return result.out;
}

TEST_F(Colours, AlwaysWritesTheSequencesOfTheSystemEntryIntoAPipe) {
  // The expected bytes are asked from the system's own entry instead of being written out here, so
  // the test holds whatever that entry contains. For this reason it uses the clean environment and
  // not marks_env.
  std::optional<std::string> green = tput("xterm-256color", "setaf 2");
  std::optional<std::string> reset = tput("xterm-256color", "sgr0");
  if (!green || !reset) {
    GTEST_SKIP() << "tput or the xterm-256color entry is missing";
  }
  Env env = testsupport::clean_env();
  env["TERM"] = "xterm-256color";

  testsupport::SpawnResult r =
      in_pipe(COLOUR_FIXTURE_PATH, concat(passes_alone, {"--color", "always"}), env);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(normalize_times(r.out), passes_output(*green, *reset));

  // A second program is run to show that the colours do not depend on the fixture. Only one of its
  // result lines is compared.
  testsupport::SpawnResult program =
      in_pipe(MAYBES2_PATH, {"--color", "always", "--test-threads", "1"}, env);
  EXPECT_EQ(program.exit_code, 0) << program.err;
  EXPECT_NE(program.out.find("test tests::simple_option ... " + *green + "ok" + *reset + "\n"),
            std::string::npos)
      << program.out;
}

TEST_F(Colours, ColourChoiceAndTerminalDecideWhetherColourIsSent) {
  struct Case {
    bool terminal;
    std::vector<std::string> args;
    Env env;
    bool coloured;
  };
  // Without an option, or with auto, colour needs a terminal and an active capture: --nocapture or
  // TEST_NOCAPTURE=1 turns it off. An explicit always or never decides alone, whether on a
  // terminal or into a pipe.
  const Case cases[] = {
      {true, {}, {}, true},
      {true, {"--color", "auto"}, {}, true},
      {true, {"--color", "auto", "--nocapture"}, {}, false},
      {true, {}, {{"TEST_NOCAPTURE", "1"}}, false},
      {true, {"--color", "never"}, {}, false},
      {false, {}, {}, false},
      {false, {"--color", "always"}, {}, true},
      {false, {"--color", "always", "--nocapture"}, {}, true},
      {false, {"--color", "never"}, {}, false},
  };
  // c must remain a reference, because its address gives the index of the case in the failure
  // message.
  for (const Case& c : cases) {
    std::vector<std::string> args = concat(passes_alone, c.args);
    Env env = marks_env(c.env);
    std::string out;
    if (c.terminal) {
      testsupport::TerminalResult r = on_terminal(COLOUR_FIXTURE_PATH, args, env);
      EXPECT_EQ(r.exit_code, 0);
      out = r.out;
    } else {
      testsupport::SpawnResult r = in_pipe(COLOUR_FIXTURE_PATH, args, env);
      EXPECT_EQ(r.exit_code, 0) << r.err;
      out = r.out;
    }
    // Terminal and pipe share the same two expected files, so colour is the only difference
    // allowed between any two cases.
    EXPECT_TRUE(testsupport::matches_expected(
        c.coloured ? "colours/passes_marks.txt" : "colours/passes_plain.txt", normalize_times(out)))
        << "case " << &c - cases << (c.terminal ? " on a terminal" : " into a pipe");
  }
}

TEST_F(Colours, TermNamesTheEntryWhoseSequencesAreSent) {
  struct Case {
    const char* what;
    Env env;
    const char* golden;
  };
  std::string db = databases_->db().string();
  std::string empty = databases_->empty().string();
  // The first and third cases together show that MSYSCON brings in the built-in description only
  // when TERM is set. In the hexadecimal case the path list begins with an empty element before
  // the colon, and the search has to go on past it to reach hexdb.
  const Case cases[] = {
      {"TERM unset", {{"MSYSCON", "mintty.exe"}}, "colours/passes_plain.txt"},
      {"no entry", {{"TERM", "colour-test-unknown"}}, "colours/passes_plain.txt"},
      // The built-in 8-colour description.
      {"no entry on mintty",
       {{"TERM", "colour-test-unknown"}, {"MSYSCON", "mintty.exe"}},
       "colours/passes_builtin_colours.txt"},
      {"entry in TERMINFO", {{"TERM", "tmarks"}, {"TERMINFO", db}}, "colours/passes_marks.txt"},
      {"entry under the hexadecimal directory",
       {{"TERM", "xmarks"}, {"TERMINFO_DIRS", ":" + databases_->hexdb().string()}},
       "colours/passes_marks.txt"},
      // No colour is set, but the reset still follows the text.
      {"entry without setab",
       {{"TERM", "tnosetab"}, {"TERMINFO", db}},
       "colours/passes_reset_only.txt"},
      // Neither blocks nor reads what is not a regular entry file.
      {"entry that is a FIFO",
       {{"TERM", "fifoterm"}, {"TERMINFO", databases_->fifodb().string()}},
       "colours/passes_plain.txt"},
      // A name with a slash is no terminal name, even when it leads to an entry.
      {"TERM with a slash",
       {{"TERM", "../db/t/tmarks"}, {"TERMINFO", empty}},
       "colours/passes_plain.txt"},
  };
  for (const Case& c : cases) {
    Env env = testsupport::clean_env();
    // This is set before the case's own variables, so that the hexadecimal case can replace it
    // while the others find nothing beyond what they name.
    env["TERMINFO_DIRS"] = empty;
    for (const auto& [name, value] : c.env) {
      env[name] = value;
    }
    testsupport::SpawnOptions options;
    options.args = concat(passes_alone, {"--color", "always"});
    options.env = std::move(env);
    // Bounds the FIFO case: a program blocked on opening the entry would otherwise hold up the
    // whole suite.
    options.timeout_seconds = 20;
    testsupport::SpawnResult r = testsupport::spawn(COLOUR_FIXTURE_PATH, options);
    EXPECT_EQ(r.exit_code, 0) << c.what << ": " << r.err;
    EXPECT_TRUE(testsupport::matches_expected(c.golden, normalize_times(r.out))) << c.what;
  }
}

TEST_F(Colours, ListingIsNeverColoured) {
  // Even an explicit always leaves a listing plain, and the piped and the terminal listing must
  // match the same expected file.
  testsupport::SpawnResult piped =
      in_pipe(COLOUR_FIXTURE_PATH, {"--list", "--color", "always"}, marks_env());
  EXPECT_TRUE(testsupport::matches_expected("colours/listing.txt", piped.out));
  testsupport::TerminalResult terse =
      on_terminal(COLOUR_FIXTURE_PATH, {"--list", "-q", "--color", "always"}, marks_env());
  EXPECT_TRUE(testsupport::matches_expected("colours/listing_terse.txt", terse.out));
  testsupport::TerminalResult automatic = on_terminal(COLOUR_FIXTURE_PATH, {"--list"}, marks_env());
  EXPECT_TRUE(testsupport::matches_expected("colours/listing.txt", automatic.out));
}

// A serial coloured run of one test per outcome other than bench.
const std::vector<std::string> four_outcomes =
    concat({"--test-threads", "1", "--color", "always", "--exact"},
           {"colour::fails", "colour::ignored", "colour::ignored_with_message", "colour::passes"});

TEST_F(Colours, EachOutcomeHasItsColourAndNothingElseIsColoured) {
  testsupport::SpawnResult r = in_pipe(COLOUR_FIXTURE_PATH, four_outcomes, marks_env());
  EXPECT_EQ(r.exit_code, 101);
  std::string out = normalize_times(r.out);
  // The two parts enclose the captured output of the failing test, which is not compared. Both
  // ignored results share fg3, and the message is coloured together with the word.
  for (const char* part : {
           "\nrunning 4 tests\n"
           "test colour::fails ... [fg1]FAILED[/]\n"
           "test colour::ignored ... [fg3]ignored[/]\n"
           "test colour::ignored_with_message ... [fg3]ignored, not today[/]\n"
           "test colour::passes ... [fg2]ok[/]\n"
           "\nfailures:\n\n---- colour::fails stdout ----\n",
           "\n\nfailures:\n    colour::fails\n"
           "\ntest result: [fg1]FAILED[/]. 1 passed; 1 failed; 2 ignored; 0 measured; 2 filtered "
           "out; finished in X.XXs\n\n",
       }) {
    EXPECT_NE(out.find(part), std::string::npos) << part << "\n" << out;
  }
  // Labels, the failures section and the counters stay plain.
  EXPECT_EQ(occurrences(out, "[fg"), 5u) << out;
  // Four results and the final verdict make five coloured pieces: fg1, fg3, fg3, fg2 and fg1. An
  // equal number of resets means that no colour is left open.
  EXPECT_EQ(occurrences(out, "[/]"), 5u) << out;

  testsupport::SpawnResult bench =
      in_pipe(COLOUR_FIXTURE_PATH, {"--bench", "--color", "always", "--exact", "colour::bench"},
              marks_env());
  EXPECT_EQ(bench.exit_code, 0) << bench.err;
  // The search text stops after the colon because the measured figures that follow vary. The colon
  // itself lies outside the coloured word.
  EXPECT_NE(bench.out.find("\ntest colour::bench ... [fg6]bench[/]: "), std::string::npos)
      << bench.out;
  EXPECT_NE(bench.out.find("\ntest result: [fg2]ok[/]. 0 passed; 0 failed; 0 ignored; 1 measured"),
            std::string::npos)
      << bench.out;
}

TEST_F(Colours, TerseCharactersAreColoured) {
  testsupport::SpawnResult r =
      in_pipe(COLOUR_FIXTURE_PATH, concat({"-q"}, four_outcomes), marks_env());
  EXPECT_EQ(r.exit_code, 101);
  std::string out = normalize_times(r.out);
  // Each character carries its own colour and reset, and the two neighbouring fg3 characters are
  // not merged into one coloured run.
  EXPECT_TRUE(out.starts_with(
      "\nrunning 4 tests\n[fg1]F[/][fg3]i[/][fg3]i[/][fg2].[/]\nfailures:\n\n---- colour::fails"))
      << out;
  EXPECT_TRUE(
      out.ends_with("\ntest result: [fg1]FAILED[/]. 1 passed; 1 failed; 2 ignored; 0 "
                    "measured; 2 filtered out; finished in X.XXs\n\n"))
      << out;

  testsupport::SpawnResult bench =
      in_pipe(COLOUR_FIXTURE_PATH,
              {"-q", "--bench", "--color", "always", "--exact", "colour::bench"}, marks_env());
  EXPECT_EQ(bench.exit_code, 0) << bench.err;
  // A benchmark has no single character even in terse output: it gets its full label and the
  // coloured word.
  EXPECT_NE(bench.out.find("\ntest colour::bench ... [fg6]bench[/]: "), std::string::npos)
      << bench.out;
}

TEST_F(Colours, TimesAreColouredByTheirLimits) {
  struct Case {
    const char* unit_limits;  // TEST_TIME_UNIT: warn and critical milliseconds
    std::vector<std::string> args;
    std::string sleeper;  // the result of the unit test, which sleeps for 20 ms
    std::string passes;   // of unknown kind: its time is plain below 60 seconds
  };
  const std::string passes = "[fg2]ok[/] <X.XXXs>";
  // The sleeper takes at least 20 ms. With limits of 1 and 2 it passes the critical one and its
  // time is fg1; with 1 and 600000 it passes only the warning and is fg3; with 600000 twice it
  // stays plain. Under --ensure-time, passing the critical limit also turns the result into a
  // failure.
  const Case cases[] = {
      {"1,2", {"--color", "always"}, "[fg2]ok[/][fg1] <X.XXXs>[/]", passes},
      {"1,600000", {"--color", "always"}, "[fg2]ok[/][fg3] <X.XXXs>[/]", passes},
      {"600000,600000", {"--color", "always"}, "[fg2]ok[/] <X.XXXs>", passes},
      {"1,2",
       {"--color", "always", "--ensure-time"},
       "[fg1]FAILED (time limit exceeded)[/][fg1] <X.XXXs>[/]",
       passes},
      {"1,2", {"--color", "never"}, "ok <X.XXXs>", "ok <X.XXXs>"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args =
        concat({"--test-threads", "1", "-Zunstable-options", "--report-time", "--exact",
                "colour::passes", "colour::sleeps_unit"},
               c.args);
    // The exit code is not compared, since the --ensure-time case has a failing test and the
    // others do not. Fixing the sleep at 20 ms keeps it far from both the small limits and the ten
    // minutes of the large one.
    testsupport::SpawnResult r = in_pipe(COLOUR_FIXTURE_PATH, args,
                                         marks_env({{"UNSTABLE_BOOTSTRAP", ""},
                                                    {"COLOUR_SLEEP_MS", "20"},
                                                    {"TEST_TIME_UNIT", c.unit_limits}}));
    EXPECT_EQ(r.err, "");
    // The space before the time belongs to its coloured part, so it follows the colour sequence.
    // Finding both lines in one search also fixes their order and rules out anything between them.
    EXPECT_NE(normalize_times(r.out).find("\ntest colour::passes ... " + c.passes +
                                          "\ntest colour::sleeps_unit ... " + c.sleeper + "\n"),
              std::string::npos)
        << c.unit_limits << " " << &c - cases << "\n"
        << r.out;
  }
}

}  // namespace
