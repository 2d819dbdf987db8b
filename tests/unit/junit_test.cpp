/*
 * Checks the JUnit XML report at three levels: how names are split and text is escaped, the single
 * tags built from them, and whole documents that a JunitWriter prints during a run. The document
 * tests go through write_run, which redirects stdout, feeds the writer one result after another,
 * keeps the tallies that end up in the suite tag and returns the captured text. Many expectations
 * are exact strings, so even a changed space breaks them. The last two tests instead hand the
 * document to xmllint and compare what a parser reads back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "report/format/junit.h"
#include "report/text/xml_escape.h"
#include "tests/support/records.h"
#include "tests/support/scratch.h"
#include "tests/support/stdout_redirect.h"

namespace {

using runner::data::Duration;
using runner::data::TestDescription;
using runner::data::TestKind;
using runner::data::TestOutcome;

using testsupport::finished;
using testsupport::named;

// The name is given no kind, so such results appear under the class name "unknown" in the expected
// tags.
report::format::JunitResult result_of(std::string name, TestOutcome outcome, Duration time = {},
                                      std::string output = "") {
  return {named(std::move(name)), std::move(outcome), time, std::move(output)};
}

bool have_xmllint() {
  // The shell exits with 0 only when it can resolve the command, so a missing tool gives false
  // here and the calling test skips itself.
  return std::system("command -v xmllint >/dev/null 2>&1") == 0;
}

// The string value of an XPath expression over the document; xmllint ends it with a newline.
std::optional<std::string> xpath_string(const std::string& document, const std::string& path) {
  // The path stands between single quotes in the command, so it must not contain one; the final
  // dash makes xmllint read the document from standard input.
  auto out = testsupport::pipe_through("xmllint --xpath 'string(" + path + ")' -", document);
  // Takes off a single newline, not a run of them: a value "x\n" arrives as "x\n\n" and must come
  // back as "x\n".
  if (out && !out->empty() && out->back() == '\n')
    out->pop_back();
  return out;
}

// Drives a writer through a run the way the run driver does and returns what it wrote.
struct RunDocument {
  std::string text;
  // Stays false when run_end reports an error, so a failed write cannot pass for a successful run.
  bool succeeded = false;
};

// Sends the events in the order start, then per test start, timeout notice and result, then end.
// The counts are kept here because the suite tag is built from the RunState given to run_end, not
// from the results seen before.
RunDocument write_run(const std::vector<report::format::JunitResult>& results,
                      bool show_output = false) {
  runner::data::RunState state;
  state.total = results.size();
  // Declared before the writer, so stdout is already redirected when the writer is set up and
  // stays so until the writer is destroyed.
  testsupport::StdoutRedirect capture;
  report::format::WriterSettings settings;
  settings.show_output = show_output;
  report::format::JunitWriter writer(report::format::ConsoleOutput::for_run(), settings);
  EXPECT_FALSE(writer.run_start({state.total, std::nullopt}));
  for (const report::format::JunitResult& r : results) {
    EXPECT_FALSE(writer.test_start(r.desc));
    // Sent for every test, even quick ones: the expected documents hold no trace of it, which
    // shows that a timeout notice adds nothing to the report.
    EXPECT_FALSE(writer.test_timeout(r.desc));
    // A zero duration is passed on as no time at all; the expected documents then show time="0".
    const std::optional<Duration> time =
        r.exec_time == Duration{} ? std::nullopt : std::optional(r.exec_time);
    EXPECT_FALSE(writer.test_result(finished(r.desc, r.outcome, time, r.output)));
    // Plain failures, failures with a message and timeouts all fall to the default branch. In the
    // mixed run below this gives 2 passed, 1 ignored, 1 measured and 2 failed, which add up to the
    // total of 6.
    switch (r.outcome.kind) {
      case TestOutcome::Kind::Ok:
        ++state.passed;
        break;
      case TestOutcome::Kind::Ignored:
        ++state.ignored;
        break;
      case TestOutcome::Kind::Bench:
        ++state.measured;
        break;
      default:
        ++state.failed;
        break;
    }
  }
  state.exec_time = Duration{};
  const auto succeeded = writer.run_end(state);
  // Read while the writer still exists, so the document has to be complete once run_end returns
  // and cannot depend on the writer's destructor.
  RunDocument document{capture.contents()};
  // An ASSERT macro would not compile in a function that returns a value, hence the second test of
  // ok() before value() is read.
  EXPECT_TRUE(succeeded.ok());
  if (succeeded.ok())
    document.succeeded = succeeded.value();
  return document;
}

// No newline follows the declaration: the suite tag comes directly after it.
constexpr std::string_view declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// Ends every document, with empty output elements for the suite itself; its newline is the only
// one in the text.
constexpr std::string_view closing = "<system-out/><system-err/></testsuite></testsuites>\n";

TEST(JunitNamesTest, ClassNameAndNameByKind) {
  struct Case {
    std::string name;
    TestKind kind;
    std::string class_name;
    std::string test_name;
  };
  // Unit names are cut at the last separator, with separators matched from the left: in "a:::b"
  // the first two colons match, which leaves ":b". Doc names are cut at the last " - ", so "my -
  // dir/lib.rs - item" keeps its first dash in the class, and both halves lose surrounding white
  // space, Unicode spaces included. Without a separator the whole name is kept and the class falls
  // back to a fixed name. The other two kinds are not cut at all.
  const std::vector<Case> cases = {
      {"tests::simple_option", TestKind::Unit, "tests", "simple_option"},
      {"a::b::c", TestKind::Unit, "a::b", "c"},
      {"lonely", TestKind::Unit, std::string(report::format::root_class_name), "lonely"},
      {"a:::b", TestKind::Unit, "a", ":b"},
      {"a::", TestKind::Unit, "a", ""},
      {"src/lib.rs - item (line 3)", TestKind::Doc, "src/lib.rs", "item (line 3)"},
      {"  src/lib.rs\t -  item  ", TestKind::Doc, "src/lib.rs", "item"},
      {"\xC2\xA0src/lib.rs\xE3\x80\x80 - \xE2\x80\x83item\xE2\x80\xA8", TestKind::Doc, "src/lib.rs",
       "item"},
      {"my - dir/lib.rs - item", TestKind::Doc, "my - dir/lib.rs", "item"},
      {"no separator", TestKind::Doc, "doc", "no separator"},
      {"tests::it", TestKind::Integration, "integration", "tests::it"},
      {"tests::simple_option", TestKind::Unknown, "unknown", "tests::simple_option"},
  };
  for (const Case& c : cases) {
    const report::format::JunitNames names = report::format::junit_names(named(c.name, c.kind));
    EXPECT_EQ(names.class_name, c.class_name) << c.name;
    EXPECT_EQ(names.name, c.test_name) << c.name;
  }
}

TEST(XmlEscapeTest, AttributeText) {
  struct Case {
    std::string input;
    std::string expected;
  };
  // Tab, line feed and carriage return become character references, because a parser would turn
  // the raw characters into spaces. Characters that XML forbids and bytes that are not valid UTF-8
  // become U+FFFD one by one: "\xFF\xC3(" gives two of them and keeps the bracket. Input counts as
  // raw text, so "&amp;" is escaped again. The explicit length of 6 keeps the NUL in its string.
  const std::vector<Case> cases = {
      {"", ""},
      {"plain", "plain"},
      {"a \"b\" & <c> 'd'", "a &quot;b&quot; &amp; &lt;c&gt; 'd'"},
      {"one\ntwo\nthree", "one&#xA;two&#xA;three"},
      {"cr\r\ntab\t", "cr&#xD;&#xA;tab&#x9;"},
      {"\x1b[31mred\x1b[0m", "\xEF\xBF\xBD[31mred\xEF\xBF\xBD[0m"},
      {std::string("nul\0\x01\x1f", 6), "nul\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"del\x7f caf\xC3\xA9 \xF0\x9F\x98\x80", "del\x7f caf\xC3\xA9 \xF0\x9F\x98\x80"},
      {"bad\xFF\xC3(", "bad\xEF\xBF\xBD\xEF\xBF\xBD("},
      {"&amp;", "&amp;amp;"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(report::text::xml_attribute_text(c.input), c.expected) << c.input;
}

TEST(XmlEscapeTest, CharacterData) {
  struct Case {
    std::string input;
    std::string expected;
  };
  // A line feed is written as a reference between two CDATA sections, since references are not
  // recognised inside one; neighbouring line feeds share one gap, as in "x\n\ny". The terminator
  // "]]>" is split after its brackets, so "a]]>b" becomes the sections "a]]" and ">b", and "<?" is
  // split between its two characters. Carriage returns, tabs and DEL stay as they are.
  const std::vector<Case> cases = {
      {"", "<![CDATA[]]>"},
      {"plain <b>&amp;</b>", "<![CDATA[plain <b>&amp;</b>]]>"},
      {"a]]>b", "<![CDATA[a]]]]><![CDATA[>b]]>"},
      {"x\ny", "<![CDATA[x]]>&#xA;<![CDATA[y]]>"},
      {"x\n", "<![CDATA[x]]>&#xA;<![CDATA[]]>"},
      {"x\n\ny", "<![CDATA[x]]>&#xA;&#xA;<![CDATA[y]]>"},
      {"\n", "<![CDATA[]]>&#xA;<![CDATA[]]>"},
      {"<?xml?>", "<![CDATA[<]]><![CDATA[?xml?>]]>"},
      {"]]>\n", "<![CDATA[]]]]><![CDATA[>]]>&#xA;<![CDATA[]]>"},
      {"cr\r\n", "<![CDATA[cr\r]]>&#xA;<![CDATA[]]>"},
      {"\x1b[1mbold\x1b[0m\x7f\t", "<![CDATA[\xEF\xBF\xBD[1mbold\xEF\xBF\xBD[0m\x7f\t]]>"},
      {"\xEF\xBF\xBF bad\xC3(", "<![CDATA[\xEF\xBF\xBD bad\xEF\xBF\xBD(]]>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(report::text::xml_character_data(c.input), c.expected) << c.input;
}

TEST(JunitPiecesTest, TestsuiteStart) {
  runner::data::RunState state;
  state.failed = 2;
  state.total = 7;
  state.ignored = 1;
  state.filtered_out = 5;
  state.measured = 1;
  // The filtered and measured counts are set to values other than zero to show that neither has a
  // place in the tag, and that tests="7" is the plain total, with nothing added or subtracted.
  EXPECT_EQ(report::format::junit_testsuite_start(state),
            "<testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"0\" failures=\"2\" "
            "tests=\"7\" skipped=\"1\" >");
}

TEST(JunitPiecesTest, TestcaseByOutcome) {
  bench::BenchResult bench_result;
  // A benchmark has no run time of its own in the tag; the sum of its summary is printed as the
  // time.
  bench_result.summary.sum = 1234.5;
  report::format::JunitResult unit_bench{
      named("benches::sort", TestKind::Unit), TestOutcome::measured(bench_result), {}, "dropped"};
  // Stops just before the time value, so each case supplies the time and the rest of the tag.
  const std::string open = "<testcase classname=\"unknown\" name=\"t\" time=\"";
  struct Case {
    const char* what;
    report::format::JunitResult result;
    bool show_output;
    std::string expected;
  };
  // Output of a passing test needs show_output, that of a failed one is written regardless, and
  // timeouts, ignored tests and benchmarks drop theirs even when it is requested. An ignored test
  // yields an empty string. Times join seconds and nanoseconds without trailing zeros: {1,
  // 500'000'000} prints 1.5 and {0, 123'000} prints 0.000123.
  const std::vector<Case> cases = {
      {"ok", result_of("t", TestOutcome::ok()), true, open + "0\"/>"},
      {"ok output hidden", result_of("t", TestOutcome::ok(), {1, 500'000'000}, "out"), false,
       open + "1.5\"/>"},
      {"ok output shown", result_of("t", TestOutcome::ok(), {}, "out\n"), true,
       open + "0\"><system-out><![CDATA[out]]>&#xA;<![CDATA[]]></system-out></testcase>"},
      {"failed", result_of("t", TestOutcome::failed(), {0, 123'000}), false,
       open + "0.000123\"><failure type=\"assert\"/></testcase>"},
      {"failed with output", result_of("t", TestOutcome::failed(), {}, "a]]>b"), false,
       open + "0\"><failure type=\"assert\"/><system-out><![CDATA[a]]]]><![CDATA[>b]]>"
              "</system-out></testcase>"},
      {"failed with message",
       result_of("t", TestOutcome::failed_with_message("expected \"x\"\n  got <y> & z\nend")),
       false,
       open + "0\"><failure message=\"expected &quot;x&quot;&#xA;  got &lt;y&gt; &amp; "
              "z&#xA;end\" type=\"assert\"/></testcase>"},
      {"time failed keeps no output", result_of("t", TestOutcome::time_failed(), {2, 0}, "out"),
       true, open + "2\"><failure type=\"timeout\"/></testcase>"},
      {"ignored", result_of("t", TestOutcome::ignored(), {}, "out"), true, ""},
      {"bench", unit_bench, true,
       "<testcase classname=\"benchmark::benches\" name=\"sort\" time=\"1234.5\" />"},
      {"names escaped",
       {named("a<b>::\"c\"&d", TestKind::Unit), TestOutcome::ok(), {}, ""},
       false,
       "<testcase classname=\"a&lt;b&gt;\" name=\"&quot;c&quot;&amp;d\" time=\"0\"/>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(report::format::junit_testcase(c.result, c.show_output), c.expected) << c.what;
  }
}

TEST(JunitWriterTest, EmptyRun) {
  // A run without tests still gives a complete document and counts as a success.
  const RunDocument document = write_run({});
  EXPECT_TRUE(document.succeeded);
  EXPECT_EQ(document.text,
            std::string(declaration) +
                "<testsuites><testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"0\" "
                "failures=\"0\" tests=\"0\" skipped=\"0\" >" +
                std::string(closing));
}

TEST(JunitWriterTest, MixedRunDocument) {
  bench::BenchResult bench_result;
  bench_result.summary.sum = 42;
  // The ignored test has no testcase element but is counted in both tests="6" and skipped="1". The
  // outputs "quiet" and "late" must be absent: the first belongs to a passing test with
  // show_output off, the second to a timeout.
  const RunDocument document = write_run({
      result_of("tests::layered_option", TestOutcome::ok(), {0, 1'000'000}, "quiet"),
      result_of("tests::broken", TestOutcome::failed_with_message("a\nb"), {}, "said\n"),
      result_of("tests::skipped", TestOutcome::ignored()),
      result_of("tests::slow", TestOutcome::time_failed(), {3, 0}, "late"),
      result_of("benches::b", TestOutcome::measured(bench_result)),
      result_of("tests::simple_option", TestOutcome::ok()),
  });
  EXPECT_FALSE(document.succeeded);
  EXPECT_EQ(document.text,
            std::string(declaration) +
                "<testsuites><testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"0\" "
                "failures=\"2\" tests=\"6\" skipped=\"1\" >"
                "<testcase classname=\"unknown\" name=\"tests::layered_option\" time=\"0.001\"/>"
                "<testcase classname=\"unknown\" name=\"tests::broken\" time=\"0\">"
                "<failure message=\"a&#xA;b\" type=\"assert\"/>"
                "<system-out><![CDATA[said]]>&#xA;<![CDATA[]]></system-out></testcase>"
                "<testcase classname=\"unknown\" name=\"tests::slow\" time=\"3\">"
                "<failure type=\"timeout\"/></testcase>"
                "<testcase classname=\"benchmark::unknown\" name=\"benches::b\" time=\"42\" />"
                "<testcase classname=\"unknown\" name=\"tests::simple_option\" time=\"0\"/>" +
                std::string(closing));
}

TEST(JunitWriterTest, PassingRunSucceedsAndShowsOutputOnRequest) {
  const RunDocument document = write_run({result_of("t", TestOutcome::ok(), {}, "hi")}, true);
  EXPECT_TRUE(document.succeeded);
  EXPECT_NE(document.text.find("<system-out><![CDATA[hi]]></system-out></testcase>"),
            std::string::npos);
}

// A listing in this format is written by the pretty writer; the document has no listing form.
TEST(JunitWriterTest, ListingWritesNothing) {
  // Lives outside the inner block, so the check also covers anything that the writer might print
  // while it is destroyed.
  testsupport::StdoutRedirect capture;
  {
    report::format::JunitWriter writer(report::format::ConsoleOutput::for_run(), {});
    EXPECT_FALSE(writer.listing_start());
    EXPECT_FALSE(writer.listed_test({named("t"), "test"}));
    EXPECT_FALSE(writer.listing_end({}));
  }
  EXPECT_EQ(capture.contents(), "");
}

TEST(JunitWriterTest, AdversarialDocumentIsWellFormedAndReadsBack) {
  if (!have_xmllint())
    GTEST_SKIP() << "xmllint is not installed";
  std::string nasty;
  // Starts at 1, so NUL is left out here; the attribute cases above cover it.
  for (int c = 1; c < 0x80; ++c)
    nasty += static_cast<char>(c);
  // Adds the sequences that could end or open markup, text that looks like a reference but must
  // stay literal, the forbidden character U+FFFF and a stray byte.
  nasty += "]]> <? <![CDATA[ ]]]]> &#xA; &amp; caf\xC3\xA9 \xEF\xBF\xBF \xFF";
  // What a parser reads back: controls that XML forbids and invalid bytes as U+FFFD.
  std::string readable;
  for (int c = 1; c < 0x80; ++c) {
    const bool forbidden = c < 0x20 && c != '\t' && c != '\n' && c != '\r';
    readable += forbidden ? std::string("\xEF\xBF\xBD") : std::string(1, static_cast<char>(c));
  }
  readable += "]]> <? <![CDATA[ ]]]]> &#xA; &amp; caf\xC3\xA9 \xEF\xBF\xBD \xEF\xBF\xBD";

  // The name is split back into two equal halves only because the text holds no "::" itself: its
  // one run of ASCII has a single colon, followed by a semicolon.
  report::format::JunitResult unit{named(nasty + "::" + nasty, TestKind::Unit),
                                   TestOutcome::failed_with_message(nasty),
                                   {},
                                   nasty + "\n\n" + nasty};
  const RunDocument document = write_run(
      {
          unit,
          result_of(nasty, TestOutcome::ok(), {}, nasty + "\n"),
          result_of(nasty, TestOutcome::time_failed(), {}, nasty),
          result_of(nasty, TestOutcome::measured({})),
      },
      true);
  // Every line feed in names, messages and output has to be written as a reference, so the first
  // raw one is the last character of the document.
  ASSERT_EQ(document.text.find('\n'), document.text.size() - 1);
  ASSERT_TRUE(testsupport::pipe_through("xmllint --noout -", document.text)) << document.text;

  // Attributes keep even the carriage return, since it was written as a reference and is not
  // normalised.
  EXPECT_EQ(xpath_string(document.text, "//testcase[1]/@classname"), readable);
  EXPECT_EQ(xpath_string(document.text, "//testcase[1]/@name"), readable);
  EXPECT_EQ(xpath_string(document.text, "//testcase[1]/failure/@message"), readable);
  // Parsers turn a carriage return in character data into a line feed.
  std::string normalised;
  // One character maps to one because the carriage return is followed by 0x0E here; a parser would
  // fold a CR LF pair into a single line feed.
  for (char c : readable)
    normalised += c == '\r' ? '\n' : c;
  EXPECT_EQ(xpath_string(document.text, "//testcase[1]/system-out"),
            normalised + "\n\n" + normalised);
  EXPECT_EQ(xpath_string(document.text, "//testcase[2]/system-out"), normalised + "\n");
  // Counts the elements, since the string value of a missing element and of an empty one would
  // look the same.
  EXPECT_EQ(xpath_string(document.text, "count(//testcase[3]/system-out)"), "0");
  EXPECT_EQ(xpath_string(document.text, "//testcase[4]/@classname"), "benchmark::unknown");
}

// Output larger than a parser takes in one text node: one long line (of characters of several
// bytes, so that some node boundary falls inside one), and as much in short lines. Each document
// reads back whole under libxml2's default limits, whether CDATA is kept as such or read as text.
TEST(JunitWriterTest, LongOutputReadsBackWithinTextNodeLimits) {
  if (!have_xmllint())
    GTEST_SKIP() << "xmllint is not installed";
  std::string euros;
  // Three bytes per character make 10'500'000 bytes, as many as the plain line of x.
  for (int i = 0; i < 3'500'000; ++i)
    euros += "\xE2\x82\xAC";
  std::string lines;
  // Each line has 17 bytes, so the loop stops after 617'648 lines, at 10'500'016 bytes.
  while (lines.size() < 10'500'000)
    lines += "a line of output\n";
  // The outcome is a failure so that the output is written without show_output.
  for (const std::string& output : {std::string(10'500'000, 'x'), euros + "\n", lines}) {
    const RunDocument document = write_run({result_of("t", TestOutcome::failed(), {}, output)});
    // With --nocdata the sections are read as ordinary text, which may join with the text around
    // them into larger nodes.
    for (const char* mode : {"", " --nocdata"}) {
      EXPECT_TRUE(
          testsupport::pipe_through(std::string("xmllint --noout") + mode + " -", document.text))
          << output.size() << mode;
    }
    const std::optional<std::string> text = xpath_string(document.text, "//system-out");
    ASSERT_TRUE(text) << output.size();
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts, over ten megabytes
    // each, on a mismatch.
    EXPECT_TRUE(*text == output) << output.size() << ": read back " << text->size() << " bytes";
  }
}

}  // namespace
