/*
 * Checks the JSON report from the bottom up: escaping and number text, then the functions that
 * build one line per event, then the writer that sends such lines to standard output. The line
 * tests pin exact text, and a further one lets jq and iconv read the lines back. The writer tests
 * take the line functions as given and compare against them, so they cover the order, completeness
 * and delivery of the lines. For that they redirect standard output, which is shared by the whole
 * process.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "report/format/json.h"
#include "report/text/json_escape.h"
#include "report/text/number_format.h"
#include "tests/support/records.h"
#include "tests/support/scratch.h"
#include "tests/support/stdout_redirect.h"

namespace {

using runner::data::Duration;
using runner::data::TestDescription;
using runner::data::TestOutcome;

std::string escaped(std::string_view text) {
  std::string out;
  report::text::append_json_escaped(out, text);
  return out;
}

using testsupport::finished;
using testsupport::named;

// Fills in just the figures the bench line is built from; the deviation it reports is max minus
// min.
bench::BenchResult bench_with(double median, double min, double max, std::size_t mib) {
  bench::BenchResult result;
  result.summary.median = median;
  result.summary.min = min;
  result.summary.max = max;
  result.mib_per_second = mib;
  return result;
}

// The shell's `command -v` exits with 0 when it finds the program, and the redirections keep the
// probe silent.
bool have_jq() {
  return std::system("command -v jq >/dev/null 2>&1") == 0;
}

// Descriptor 1 as one end of a socket pair that keeps message boundaries, with standard output
// unbuffered: every write call that reaches the stream arrives as a message of its own.
class WriteCalls {
 public:
  WriteCalls() {
    // Text still buffered belongs to the old destination and has to leave before descriptor 1
    // changes.
    std::fflush(stdout);
    // On failure `saved_` stays -1, so ready() reports false and restore() does nothing.
    if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds_) != 0)
      return;
    saved_ = dup(1);
    // Nobody reads the other end while a test writes, so everything written has to fit into the
    // socket's buffer; otherwise a write would block.
    dup2(fds_[0], 1);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
  }
  WriteCalls(const WriteCalls&) = delete;
  WriteCalls& operator=(const WriteCalls&) = delete;
  ~WriteCalls() {
    // Does nothing if messages() has already restored. The receiving end is closed separately
    // because messages() still needs it after restoring.
    restore();
    if (fds_[1] >= 0)
      close(fds_[1]);
  }

  bool ready() const { return saved_ >= 0; }

  // The messages written so far, one per write call; standard output is restored.
  std::vector<std::string> messages() {
    // Restoring closes the last descriptors of the sending end. That lets recv return 0 once the
    // queued messages are read, instead of waiting for more.
    restore();
    std::vector<std::string> received;
    // A message longer than the buffer would be cut off on this type of socket, so a line must
    // stay within 1 MiB.
    std::vector<char> buffer(1 << 20);
    for (ssize_t n; (n = recv(fds_[1], buffer.data(), buffer.size(), 0)) > 0;)
      received.emplace_back(buffer.data(), static_cast<std::size_t>(n));
    return received;
  }

 private:
  void restore() {
    // `saved_` doubles as the mark that the redirection is active, which makes a second call
    // harmless.
    if (saved_ < 0)
      return;
    // dup2 closes the socket's copy on descriptor 1 while putting the original back; the spare
    // copy and the sending end are then closed.
    dup2(saved_, 1);
    close(saved_);
    close(fds_[0]);
    saved_ = -1;
    // The runner's programs make standard output line-buffered; the tests here do the same.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
  }

  int fds_[2] = {-1, -1};
  int saved_ = -1;
};

TEST(JsonEscapeTest, EscapesQuotesBackslashesAndControls) {
  struct Case {
    std::string input;
    std::string expected;
  };
  // DEL is escaped although JSON does not demand it, while the slash stays as it is. Bytes from
  // 0x80 up pass through even when they are not valid UTF-8; replacing those happens when a line
  // is built. The text with a zero byte needs an explicit length, or it would end at "a".
  const std::vector<Case> cases = {
      {"", ""},
      {"plain text", "plain text"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"C:\\path\\", "C:\\\\path\\\\"},
      {"\b\t\n\f\r", "\\b\\t\\n\\f\\r"},
      {"\x1b[31mred", "\\u001b[31mred"},
      {std::string("a\0b", 3), "a\\u0000b"},
      {"\x01\x0b\x0e\x1f", "\\u0001\\u000b\\u000e\\u001f"},
      {"del\x7f", "del\\u007f"},
      {"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80",
       "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"},
      {"\xFF\xC3", "\xFF\xC3"},
      {"'/<>&~", "'/<>&~"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(escaped(c.input), c.expected) << c.input;
}

TEST(JsonEscapeTest, EveryControlCharacterHasItsEscape) {
  for (int c = 0; c < 0x20; ++c) {
    std::string expected;
    switch (c) {
      case '\b':
        expected = "\\b";
        break;
      case '\t':
        expected = "\\t";
        break;
      case '\n':
        expected = "\\n";
        break;
      case '\f':
        expected = "\\f";
        break;
      case '\r':
        expected = "\\r";
        break;
      default: {
        // Six characters of escape and the terminating zero.
        char code[7];
        std::snprintf(code, sizeof code, "\\u%04x", c);
        expected = code;
      }
    }
    EXPECT_EQ(escaped(std::string(1, static_cast<char>(c))), expected) << c;
  }
}

TEST(JsonEscapeTest, AppendsToWhatIsThere) {
  std::string out = "{ ";
  // The text already in `out` must stay untouched, since a line is built up by appending.
  report::text::append_json_escaped(out, "a\"b");
  EXPECT_EQ(out, "{ a\\\"b");
}

TEST(NumberFormatTest, ShortestDecimalIsPlainAndRoundTrips) {
  struct Case {
    double value;
    const char* expected;
  };
  // The shortest text that reads back as the same double: 0.1 + 0.2 needs 17 digits, while 1.5
  // needs two. Very small and very large values are written out in full, without an exponent.
  const Case cases[] = {
      {0, "0"},
      {2, "2"},
      {1.5, "1.5"},
      {0.000123, "0.000123"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e-7, "0.0000001"},
      {1e21, "1000000000000000000000"},
      {Duration{1, 500'000'000}.as_secs_f64(), "1.5"},
      {Duration{0, 123'000}.as_secs_f64(), "0.000123"},
      {Duration{0, 1}.as_secs_f64(), "0.000000001"},
      {Duration{3600, 0}.as_secs_f64(), "3600"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(report::text::shortest_decimal(c.value), c.expected) << c.value;

  // The largest double has 309 digits before the point, and the smallest has over 300 zeros after
  // it, so a short fixed buffer would not do.
  const double extremes[] = {std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::denorm_min(), 123.456789e-300};
  for (double value : extremes) {
    const std::string text = report::text::shortest_decimal(value);
    EXPECT_EQ(text.find_first_of("eE"), std::string::npos);
    // Compared exactly, not approximately: reading the text back must give the identical value.
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
  }
}

TEST(NumberFormatTest, TruncationSaturatesAtBothEnds) {
  constexpr auto max = std::numeric_limits<std::uint64_t>::max();
  struct Case {
    double value;
    std::uint64_t expected;
  };
  // Converting a double outside the target's range is undefined in C++, so the limits have to be
  // tested before the cast. 18446744073709551616 is 2^64, the first value that does not fit; the
  // double just below it is 2048 smaller and still converts exactly. NaN and negative values give
  // 0.
  const Case cases[] = {
      {0, 0},
      {1234.9, 1234},
      {0.99, 0},
      {-0.5, 0},
      {-1e30, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {9007199254740992.0, 9007199254740992ULL},
      {18446744073709549568.0, 18446744073709549568ULL},
      {18446744073709551616.0, max},
      {1e300, max},
      {std::numeric_limits<double>::infinity(), max},
      {-std::numeric_limits<double>::infinity(), 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(report::text::truncate_to_u64(c.value), c.expected) << c.value;
}

TEST(JsonLinesTest, ListingEvents) {
  EXPECT_EQ(report::format::json_listing_start_line(),
            "{ \"type\": \"suite\", \"event\": \"discovery\" }\n");

  TestDescription desc = named("tests::simple_option");
  desc.source_file = "exercises/options/maybes2";
  desc.start_line = 10;
  desc.start_column = 4;
  desc.end_line = 10;
  desc.end_column = 17;
  // A listed test carries the full set of fields, even when the ignore message is empty.
  EXPECT_EQ(report::format::json_listed_test_line({desc, "test"}),
            "{ \"type\": \"test\", \"event\": \"discovered\", \"name\": \"tests::simple_option\", "
            "\"ignore\": false, \"ignore_message\": \"\", \"source_path\": "
            "\"exercises/options/maybes2\", \"start_line\": 10, \"start_col\": 4, \"end_line\": "
            "10, \"end_col\": 17 }\n");

  TestDescription ignored = named("b");
  ignored.ignore = true;
  ignored.ignore_message = "needs \"net\"";
  // The second member of the argument appears unchanged as the "type" value. Without a known
  // location the path is empty and the positions are 0.
  EXPECT_EQ(report::format::json_listed_test_line({ignored, "benchmark"}),
            "{ \"type\": \"benchmark\", \"event\": \"discovered\", \"name\": \"b\", \"ignore\": "
            "true, \"ignore_message\": \"needs \\\"net\\\"\", \"source_path\": \"\", "
            "\"start_line\": 0, \"start_col\": 0, \"end_line\": 0, \"end_col\": 0 }\n");

  // The total is 2 tests plus 1 benchmark. The ignored one is among those already counted and is
  // not added again.
  EXPECT_EQ(report::format::json_listing_end_line({2, 1, 1}),
            "{ \"type\": \"suite\", \"event\": \"completed\", \"tests\": 2, \"benchmarks\": 1, "
            "\"total\": 3, \"ignored\": 1 }\n");
}

TEST(JsonLinesTest, RunStartAndTestProgressEvents) {
  EXPECT_EQ(report::format::json_run_start_line({2, std::nullopt}),
            "{ \"type\": \"suite\", \"event\": \"started\", \"test_count\": 2 }\n");
  // The largest 64-bit seed must keep its digits; going through a double would round it up to
  // 18446744073709551616. Without a seed the field is left out, as in the case above.
  EXPECT_EQ(report::format::json_run_start_line({0, 18446744073709551615ULL}),
            "{ \"type\": \"suite\", \"event\": \"started\", \"test_count\": 0, \"shuffle_seed\": "
            "18446744073709551615 }\n");
  EXPECT_EQ(report::format::json_test_start_line(named("a::\"b\"")),
            "{ \"type\": \"test\", \"event\": \"started\", \"name\": \"a::\\\"b\\\"\" }\n");
  EXPECT_EQ(report::format::json_test_timeout_line(named("slow")),
            "{ \"type\": \"test\", \"event\": \"timeout\", \"name\": \"slow\" }\n");
}

// One table covers the rules for the optional fields. Output is left out when it is empty, or when
// the test passed and showing was not asked for; a failed or ignored test shows it regardless. A
// time is written whenever one is present, even if it is 0. The fields keep a fixed order, with
// "exec_time" before "stdout" and "message" last.
TEST(JsonLinesTest, TestResultByOutcome) {
  TestDescription ignored_with_message = named("t");
  ignored_with_message.ignore_message = "not \"today\"";
  struct Case {
    const char* what;
    TestDescription desc;
    TestOutcome outcome;
    std::optional<Duration> time;
    std::string output;
    bool show_output;
    std::string expected;
  };
  // The part that these cases have in common; each expected line continues with the event's value.
  const std::string prefix = "{ \"type\": \"test\", \"name\": \"t\", \"event\": ";
  const std::vector<Case> cases = {
      {"ok", named("t"), TestOutcome::ok(), std::nullopt, "", false, prefix + "\"ok\" }\n"},
      {"ok hides output", named("t"), TestOutcome::ok(), std::nullopt, "hi\n", false,
       prefix + "\"ok\" }\n"},
      {"ok shows output on request", named("t"), TestOutcome::ok(), std::nullopt, "hi\n", true,
       prefix + "\"ok\", \"stdout\": \"hi\\n\" }\n"},
      {"ok with time", named("t"), TestOutcome::ok(), Duration{2, 0}, "", false,
       prefix + "\"ok\", \"exec_time\": 2 }\n"},
      {"failed", named("t"), TestOutcome::failed(), std::nullopt, "", false,
       prefix + "\"failed\" }\n"},
      {"failed with output and time", named("t"), TestOutcome::failed(), Duration{0, 123'000},
       "boom\t\"x\"\n", false,
       prefix + "\"failed\", \"exec_time\": 0.000123, \"stdout\": \"boom\\t\\\"x\\\"\\n\" }\n"},
      {"failed with message", named("t"), TestOutcome::failed_with_message("line 1\nline 2"),
       Duration{1, 500'000'000}, "out", false,
       prefix + "\"failed\", \"exec_time\": 1.5, \"stdout\": \"out\", \"message\": \"line "
                "1\\nline 2\" }\n"},
      {"time failed", named("t"), TestOutcome::time_failed(), Duration{0, 0}, "", false,
       prefix + "\"failed\", \"exec_time\": 0, \"reason\": \"time limit exceeded\" }\n"},
      {"ignored without message", named("t"), TestOutcome::ignored(), std::nullopt, "", false,
       prefix + "\"ignored\" }\n"},
      {"ignored with message last", ignored_with_message, TestOutcome::ignored(), std::nullopt, "x",
       false, prefix + "\"ignored\", \"stdout\": \"x\", \"message\": \"not \\\"today\\\"\" }\n"},
      {"invalid output bytes become U+FFFD", named("t"), TestOutcome::failed(), std::nullopt,
       "a\xFF\xC3(\x1b\x7f", false,
       prefix + "\"failed\", \"stdout\": \"a\xEF\xBF\xBD\xEF\xBF\xBD(\\u001b\\u007f\" }\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(report::format::json_test_result_line(finished(c.desc, c.outcome, c.time, c.output),
                                                    c.show_output),
              c.expected)
        << c.what;
  }
}

// An output in chunks, with characters split between them, is the same "stdout" value as the
// same bytes in one piece.
TEST(JsonLinesTest, AnOutputInPiecesIsTheSameValueAsInOnePiece) {
  // The same bytes go in twice, once whole and once cut by in_pieces. A decoder that started
  // afresh with each piece would turn a split character into replacement characters.
  const std::string bytes = testsupport::dense_utf8();
  const std::string whole = report::format::json_test_result_line(
      finished(named("t"), TestOutcome::failed(), std::nullopt, bytes), false);
  const std::string in_pieces = report::format::json_test_result_line(
      finished(named("t"), TestOutcome::failed(), std::nullopt,
               testsupport::in_pieces(bytes, testsupport::dense_tail)),
      false);
  // Makes sure the value reaches its end, so that two equally shortened lines cannot pass as
  // equal.
  EXPECT_NE(whole.find("\xE2\x82\xAC and the note\" }"), std::string::npos);
  // Comparing inside EXPECT_TRUE keeps a failure from printing both texts.
  EXPECT_TRUE(in_pieces == whole);
}

TEST(JsonLinesTest, BenchResult) {
  const TestDescription desc = named("benches::sort");
  // The median 1234.9 is cut to 1234, and the deviation 1100.5 - 1000 = 100.5 to 100. A throughput
  // of 0 leaves its field out, and the output stays out although showing it was requested.
  EXPECT_EQ(report::format::json_test_result_line(
                finished(desc, TestOutcome::measured(bench_with(1234.9, 1000, 1100.5, 0)),
                         std::nullopt, "ignored output"),
                true),
            "{ \"type\": \"bench\", \"name\": \"benches::sort\", \"median\": 1234, \"deviation\": "
            "100 }\n");
  // Extreme figures follow the truncation rules: NaN becomes 0 and 1e30 becomes the largest 64-bit
  // value. The time passed in does not appear in a bench line.
  EXPECT_EQ(report::format::json_test_result_line(
                finished(desc,
                         TestOutcome::measured(
                             bench_with(std::numeric_limits<double>::quiet_NaN(), 0, 1e30, 812)),
                         Duration{1, 0}, ""),
                false),
            "{ \"type\": \"bench\", \"name\": \"benches::sort\", \"median\": 0, \"deviation\": "
            "18446744073709551615, \"mib_per_second\": 812 }\n");
}

TEST(JsonLinesTest, RunEnd) {
  runner::data::RunState state;
  state.passed = 3;
  state.ignored = 1;
  state.measured = 2;
  state.filtered_out = 4;
  // A million nanoseconds are 0.001 seconds.
  state.exec_time = Duration{0, 1'000'000};
  EXPECT_EQ(report::format::json_run_end_line(state),
            "{ \"type\": \"suite\", \"event\": \"ok\", \"passed\": 3, \"failed\": 0, \"ignored\": "
            "1, \"measured\": 2, \"filtered_out\": 4, \"exec_time\": 0.001 }\n");
  // A single failure turns the event to "failed", and without a time the field disappears.
  state.failed = 1;
  state.exec_time.reset();
  EXPECT_EQ(report::format::json_run_end_line(state),
            "{ \"type\": \"suite\", \"event\": \"failed\", \"passed\": 3, \"failed\": 1, "
            "\"ignored\": 1, \"measured\": 2, \"filtered_out\": 4 }\n");
}

TEST(JsonLinesTest, InvalidUtf8InAnyTextBecomesReplacementCharacters) {
  TestDescription desc = named("t\xFF");
  desc.ignore = true;
  // 0xC3 announces a second byte, but "(" cannot be one. Just the 0xC3 is replaced, and the
  // bracket survives.
  desc.ignore_message = "why\xC3(";
  desc.source_file = "src\x80.cpp";
  EXPECT_EQ(report::format::json_listed_test_line({desc, "test"}),
            "{ \"type\": \"test\", \"event\": \"discovered\", \"name\": \"t\xEF\xBF\xBD\", "
            "\"ignore\": true, \"ignore_message\": \"why\xEF\xBF\xBD(\", \"source_path\": "
            "\"src\xEF\xBF\xBD.cpp\", \"start_line\": 0, \"start_col\": 0, \"end_line\": 0, "
            "\"end_col\": 0 }\n");
  EXPECT_EQ(report::format::json_test_start_line(desc),
            "{ \"type\": \"test\", \"event\": \"started\", \"name\": \"t\xEF\xBF\xBD\" }\n");
  // An ignored test takes its message from the description; in the next check a failed test takes
  // it from the outcome.
  EXPECT_EQ(report::format::json_test_result_line(
                finished(desc, TestOutcome::ignored(), std::nullopt, ""), false),
            "{ \"type\": \"test\", \"name\": \"t\xEF\xBF\xBD\", \"event\": \"ignored\", "
            "\"message\": \"why\xEF\xBF\xBD(\" }\n");
  // These three bytes would encode a surrogate, which UTF-8 forbids. 0xA0 may not follow 0xED, so
  // the bytes count as three separate errors and give three replacement characters.
  EXPECT_EQ(
      report::format::json_test_result_line(
          finished(desc, TestOutcome::failed_with_message("no\xED\xA0\x80"), std::nullopt, ""),
          false),
      "{ \"type\": \"test\", \"name\": \"t\xEF\xBF\xBD\", \"event\": \"failed\", "
      "\"message\": \"no\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\" }\n");
}

TEST(JsonLinesTest, JqReadsBackEveryLineAndEveryText) {
  if (!have_jq())
    GTEST_SKIP() << "jq is not installed";
  std::string ascii;
  // Includes the zero byte, so the text has to be handled by length rather than as a C string.
  for (int c = 0; c < 0x80; ++c)
    ascii += static_cast<char>(c);
  // The backslash followed by u0041 is literal text and must come back as those six characters,
  // not as the letter A.
  ascii += "caf\xC3\xA9 \xF0\x9F\x98\x80 \\u0041 \\";
  // Every text carries a stray byte and a cut-off sequence; a reader gets U+FFFD for each.
  const std::string nasty = ascii + "\xFF\xE6\x97";
  // 0xFF gives one replacement character. 0xE6 0x97 is the valid start of a three-byte character,
  // so the two bytes together give just one more.
  const std::string decoded = ascii + "\xEF\xBF\xBD\xEF\xBF\xBD";

  TestDescription desc = named(nasty);
  desc.ignore_message = nasty;
  desc.source_file = nasty;
  runner::data::RunState state;
  state.exec_time = Duration{12, 345'678'901};
  // The checks below pick lines by index: 1 is the listed test, 4 the start, 5 the timeout, 6 the
  // failure with a message, 8 the ignored test, 9 the benchmark and 10 the end of the run.
  // Inserting a line shifts them.
  const std::vector<std::string> lines = {
      report::format::json_listing_start_line(),
      report::format::json_listed_test_line({desc, "test"}),
      report::format::json_listing_end_line({1, 2, 3}),
      report::format::json_run_start_line({1, 42}),
      report::format::json_test_start_line(desc),
      report::format::json_test_timeout_line(desc),
      report::format::json_test_result_line(
          finished(desc, TestOutcome::failed_with_message(nasty), Duration{0, 5}, nasty + "\xFF"),
          false),
      report::format::json_test_result_line(
          finished(desc, TestOutcome::time_failed(), Duration{1, 0}, nasty), true),
      report::format::json_test_result_line(
          finished(desc, TestOutcome::ignored(), std::nullopt, ""), false),
      report::format::json_test_result_line(
          finished(desc, TestOutcome::measured(bench_with(5, 1, 9, 7)), std::nullopt, ""), false),
      report::format::json_run_end_line(state),
  };
  for (const std::string& line : lines) {
    // The texts contain raw line feeds, so finding the first one at the end of the line shows that
    // the others were escaped.
    ASSERT_EQ(line.find('\n'), line.size() - 1);
    EXPECT_TRUE(testsupport::pipe_through("jq -e . >/dev/null", line)) << line;
    // jq itself reads invalid UTF-8 leniently, so iconv checks the encoding.
    EXPECT_TRUE(testsupport::pipe_through("iconv -f UTF-8 -t UTF-8 >/dev/null", line)) << line;
  }
  // With -j jq prints the bare string without a line feed, so the comparison can be exact.
  EXPECT_EQ(testsupport::pipe_through("jq -j .name", lines[1]), decoded);
  EXPECT_EQ(testsupport::pipe_through("jq -j .ignore_message", lines[1]), decoded);
  EXPECT_EQ(testsupport::pipe_through("jq -j .source_path", lines[1]), decoded);
  EXPECT_EQ(testsupport::pipe_through("jq -j .name", lines[4]), decoded);
  EXPECT_EQ(testsupport::pipe_through("jq -j .name", lines[5]), decoded);
  EXPECT_EQ(testsupport::pipe_through("jq -j .message", lines[6]), decoded);
  // The output had one more stray 0xFF at its end, hence the extra replacement character.
  EXPECT_EQ(testsupport::pipe_through("jq -j .stdout", lines[6]), decoded + "\xEF\xBF\xBD");
  EXPECT_EQ(testsupport::pipe_through("jq -j .message", lines[8]), decoded);
  EXPECT_EQ(testsupport::pipe_through("jq -j .name", lines[9]), decoded);
  // Five nanoseconds must survive as a number although the line writes them without an exponent.
  EXPECT_TRUE(testsupport::pipe_through("jq -e '.exec_time == 5e-9'", lines[6]));
  EXPECT_TRUE(testsupport::pipe_through("jq -e '.exec_time == 12.345678901'", lines[10]));
}

TEST(JsonWriterTest, WritesEachEventAsItsLine) {
  const TestDescription desc = named("tests::a");
  runner::data::RunState state;
  state.failed = 1;
  state.exec_time = Duration{};
  testsupport::StdoutRedirect capture;
  report::format::JsonWriter writer(report::format::ConsoleOutput::for_run(), {});
  // The event calls return something that tests false when nothing went wrong. run_end differs:
  // ok() tells whether writing worked, and the value whether the run passed, so a failed run is
  // ok() with the value false.
  EXPECT_FALSE(writer.run_start({1, std::nullopt}));
  EXPECT_FALSE(writer.test_start(desc));
  EXPECT_FALSE(writer.test_timeout(desc));
  EXPECT_FALSE(writer.test_result(finished(desc, TestOutcome::failed(), std::nullopt, "out")));
  const auto succeeded = writer.run_end(state);
  // The writer is still alive and flush() was not called, so the lines must be out once run_end
  // has returned.
  const std::string text = capture.contents();
  ASSERT_TRUE(succeeded.ok());
  EXPECT_FALSE(succeeded.value());
  EXPECT_EQ(text, report::format::json_run_start_line({1, std::nullopt}) +
                      report::format::json_test_start_line(desc) +
                      report::format::json_test_timeout_line(desc) +
                      report::format::json_test_result_line(
                          finished(desc, TestOutcome::failed(), std::nullopt, "out"), false) +
                      report::format::json_run_end_line(state));
}

// A line sent in several writes could be broken up by other writers to the same stream, so the
// messages are compared one by one rather than joined.
TEST(JsonWriterTest, EachLineIsOneWriteCall) {
  TestDescription desc = named("tests::a");
  desc.ignore_message = "m";
  runner::data::RunState state;
  state.exec_time = Duration{1, 0};
  // Longer than a typical stdio buffer, so this line would be split if it went out in buffer-sized
  // parts.
  const std::string long_output(50'000, 'x');
  WriteCalls calls;
  // Without the socket pair the messages could not be counted, so the test stops here.
  ASSERT_TRUE(calls.ready());
  {
    // Flushed after every event, as the run loop does when it waits after each.
    report::format::JsonWriter writer(report::format::ConsoleOutput::for_run(), {});
    EXPECT_FALSE(writer.run_start({2, 7}));
    EXPECT_FALSE(writer.flush());
    EXPECT_FALSE(writer.test_start(desc));
    EXPECT_FALSE(writer.flush());
    EXPECT_FALSE(writer.test_timeout(desc));
    EXPECT_FALSE(writer.flush());
    EXPECT_FALSE(writer.test_result(
        finished(desc, TestOutcome::failed_with_message("why"), Duration{0, 5}, long_output)));
    EXPECT_FALSE(writer.flush());
    EXPECT_FALSE(writer.test_result(finished(desc, TestOutcome::ignored(), std::nullopt, "")));
    EXPECT_FALSE(writer.flush());
    // No flush follows, because ending the run has to send its line without one.
    EXPECT_TRUE(writer.run_end(state).ok());
  }
  {
    report::format::JsonWriter writer(report::format::ConsoleOutput::for_listing(), {});
    EXPECT_FALSE(writer.listing_start());
    EXPECT_FALSE(writer.flush());
    EXPECT_FALSE(writer.listed_test({desc, "test"}));
    EXPECT_FALSE(writer.flush());
    // The block ends right after this call, so the last line has to be out by the time the writer
    // is destroyed.
    EXPECT_FALSE(writer.listing_end({1, 0, 0}));
  }
  const std::vector<std::string> expected = {
      report::format::json_run_start_line({2, 7}),
      report::format::json_test_start_line(desc),
      report::format::json_test_timeout_line(desc),
      report::format::json_test_result_line(
          finished(desc, TestOutcome::failed_with_message("why"), Duration{0, 5}, long_output),
          false),
      report::format::json_test_result_line(
          finished(desc, TestOutcome::ignored(), std::nullopt, ""), false),
      report::format::json_run_end_line(state),
      report::format::json_listing_start_line(),
      report::format::json_listed_test_line({desc, "test"}),
      report::format::json_listing_end_line({1, 0, 0}),
  };
  // messages() restores standard output before the comparison is made, so a failure is reported to
  // the real output and not into the socket.
  EXPECT_EQ(calls.messages(), expected);
}

TEST(JsonWriterTest, ListsEachTestAsItsLine) {
  const TestDescription desc = named("tests::a");
  testsupport::StdoutRedirect capture;
  {
    // The block destroys the writer before the contents are read, so whatever it writes at its end
    // is included.
    report::format::JsonWriter writer(report::format::ConsoleOutput::for_listing(), {});
    EXPECT_FALSE(writer.listing_start());
    EXPECT_FALSE(writer.listed_test({desc, "test"}));
    EXPECT_FALSE(writer.listing_end({1, 0, 0}));
  }
  EXPECT_EQ(capture.contents(), report::format::json_listing_start_line() +
                                    report::format::json_listed_test_line({desc, "test"}) +
                                    report::format::json_listing_end_line({1, 0, 0}));
}

TEST(JsonWriterTest, RunWithoutFailuresSucceeds) {
  runner::data::RunState state;
  state.passed = 2;
  state.exec_time = Duration{};
  testsupport::StdoutRedirect capture;
  report::format::JsonWriter writer(report::format::ConsoleOutput::for_run(), {});
  // Two passed and none failed: the counterpart of the failed run above, with the value true this
  // time.
  const auto succeeded = writer.run_end(state);
  capture.contents();
  ASSERT_TRUE(succeeded.ok());
  EXPECT_TRUE(succeeded.value());
}

}  // namespace
