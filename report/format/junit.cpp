#include "report/format/junit.h"

#include "report/text/number_format.h"
#include "report/text/xml_escape.h"

namespace report::format {

namespace {

// The characters of Unicode's White_Space property, in UTF-8: names are UTF-8 text, so a doc
// test's parts are trimmed of every kind of blank, not only the ASCII ones.
constexpr std::string_view white_space[] = {
    "\t",           "\n",           "\v",           "\f",           "\r",           " ",
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
    "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
    "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
    "\xE3\x80\x80",
};

std::string_view trim(std::string_view text) {
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    for (std::string_view blank : white_space) {
      if (text.starts_with(blank)) {
        text.remove_prefix(blank.size());
        trimmed = true;
      }
      if (text.ends_with(blank)) {
        text.remove_suffix(blank.size());
        trimmed = true;
      }
    }
  }
  return text;
}

// Splits at every "::" from the left, as a module path is read, so "a:::b" is "a" and ":b".
JunitNames unit_names(std::string_view test_name) {
  constexpr std::string_view separator = "::";
  std::size_t last = std::string_view::npos;
  for (std::size_t found = test_name.find(separator); found != std::string_view::npos;
       found = test_name.find(separator, found + separator.size())) {
    last = found;
  }
  if (last == std::string_view::npos) {
    return {std::string(root_class_name), std::string(test_name)};
  }
  return {std::string(test_name.substr(0, last)),
          std::string(test_name.substr(last + separator.size()))};
}

// A doc test is named "<file> - <item>". The item part cannot hold " - " but a file path can,
// so the split is at the last one; a name without any keeps the fixed class name "doc".
JunitNames doc_names(std::string_view test_name) {
  constexpr std::string_view separator = " - ";
  const std::size_t at = test_name.rfind(separator);
  if (at == std::string_view::npos)
    return {"doc", std::string(test_name)};
  return {std::string(trim(test_name.substr(0, at))),
          std::string(trim(test_name.substr(at + separator.size())))};
}

std::string testcase_start(std::string_view class_prefix, const JunitNames& names, double seconds) {
  return "<testcase classname=\"" + std::string(class_prefix) +
         text::xml_attribute_text(names.class_name) + "\" name=\"" +
         text::xml_attribute_text(names.name) + "\" time=\"" + text::shortest_decimal(seconds) +
         "\"";
}

// XML parsers cap the size of one text node (libxml2 refuses 10,000,000 bytes or more with its
// default limits), and libxml2 joins adjacent CDATA sections into one node; a reader that takes
// CDATA as text joins all the character data between two pieces of other markup. So after so
// many bytes of character data, an empty comment ends the node: between two characters of a
// section, which is closed before it and opened again after it, or between two sections. A
// comment is no part of the element's text, so readers get every byte back.
constexpr std::size_t text_node_budget = 1'000'000;

bool is_utf8_continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// `converted` is a sequence of CDATA sections and line feed references, as the character data
// conversion writes it.
std::string split_text_nodes(std::string converted) {
  if (converted.size() <= text_node_budget)
    return converted;
  constexpr std::string_view open = "<![CDATA[";
  constexpr std::string_view close = "]]>";
  constexpr std::string_view line_feed = "&#xA;";
  constexpr std::string_view comment = "<!---->";
  std::string out;
  out.reserve(converted.size() + converted.size() / text_node_budget * 32);
  std::size_t since_comment = 0;  // bytes of character data since the last comment
  std::string_view rest = converted;
  while (!rest.empty()) {
    if (since_comment >= text_node_budget) {
      out += comment;
      since_comment = 0;
    }
    if (rest.starts_with(line_feed)) {
      out += line_feed;
      ++since_comment;
      rest.remove_prefix(line_feed.size());
      continue;
    }
    rest.remove_prefix(open.size());
    const std::size_t end = rest.find(close);
    std::string_view content = rest.substr(0, end);
    rest.remove_prefix(end + close.size());
    out += open;
    for (;;) {
      const std::size_t room = text_node_budget - since_comment;
      if (content.size() <= room) {
        out += content;
        since_comment += content.size();
        break;
      }
      // Never inside a character: each section holds whole ones.
      std::size_t cut = room;
      while (cut < content.size() && is_utf8_continuation(content[cut]))
        ++cut;
      out += content.substr(0, cut);
      content.remove_prefix(cut);
      if (content.empty()) {
        since_comment += cut;
        break;
      }
      out += close;
      out += comment;
      out += open;
      since_comment = 0;
    }
    out += close;
  }
  return out;
}

// The conversion works on the text in one piece.
std::string system_out(const runner::data::CapturedOutput& output) {
  return "<system-out>" + split_text_nodes(text::xml_character_data(output.str())) +
         "</system-out>";
}

}  // namespace

JunitNames junit_names(const runner::data::TestDescription& test) {
  switch (test.kind) {
    case runner::data::TestKind::Unit:
      return unit_names(test.name);
    case runner::data::TestKind::Doc:
      return doc_names(test.name);
    case runner::data::TestKind::Integration:
      return {"integration", test.name.str()};
    case runner::data::TestKind::Unknown:
      break;
  }
  return {"unknown", test.name.str()};
}

std::string junit_testsuite_start(const runner::data::RunState& state) {
  return "<testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"0\" failures=\"" +
         std::to_string(state.failed) + "\" tests=\"" + std::to_string(state.total) +
         "\" skipped=\"" + std::to_string(state.ignored) + "\" >";
}

std::string junit_testcase(const JunitResult& result, bool show_output) {
  using Kind = runner::data::TestOutcome::Kind;
  const runner::data::TestOutcome& outcome = result.outcome;
  if (outcome.kind == Kind::Ignored)
    return {};

  const JunitNames names = junit_names(result.desc);
  if (outcome.kind == Kind::Bench) {
    return testcase_start("benchmark::", names, outcome.bench.summary.sum) + " />";
  }
  std::string element = testcase_start("", names, result.exec_time.as_secs_f64());
  switch (outcome.kind) {
    case Kind::Ok:
      if (result.output.empty() || !show_output)
        return element + "/>";
      return element + ">" + system_out(result.output) + "</testcase>";
    case Kind::TimeFailed:
      return element + "><failure type=\"timeout\"/></testcase>";
    case Kind::FailedWithMessage:
      element += "><failure message=\"" + text::xml_attribute_text(outcome.message) +
                 "\" type=\"assert\"/>";
      break;
    default:
      element += "><failure type=\"assert\"/>";
      break;
  }
  if (!result.output.empty())
    element += system_out(result.output);
  return element + "</testcase>";
}

runner::data::IoStatus JunitWriter::run_start(const RunStarted&) {
  return output_.write(junit_declaration);
}

// Ignored tests are only counted, a passed test's output appears only on request and a
// benchmark's never: none of that is kept until the end.
runner::data::IoStatus JunitWriter::test_result(const runner::data::FinishedTest& finished) {
  using Kind = runner::data::TestOutcome::Kind;
  if (finished.outcome.kind == Kind::Ignored)
    return std::nullopt;
  const bool output_shown =
      finished.outcome.kind == Kind::Ok ? show_output_ : finished.outcome.kind != Kind::Bench;
  results_.push_back({finished.desc, finished.outcome,
                      finished.exec_time.value_or(runner::data::Duration{}),
                      output_shown ? finished.output : runner::data::CapturedOutput()});
  return std::nullopt;
}

runner::data::IoResult<bool> JunitWriter::run_end(const runner::data::RunState& state) {
  std::vector<JunitResult> results = std::exchange(results_, {});
  if (auto error = output_.write("<testsuites>"))
    return *std::move(error);
  if (auto error = output_.write(junit_testsuite_start(state)))
    return *std::move(error);
  for (const JunitResult& result : results) {
    const std::string element = junit_testcase(result, show_output_);
    if (element.empty())
      continue;
    if (auto error = output_.write(element))
      return *std::move(error);
  }
  for (std::string_view piece :
       {"<system-out/>", "<system-err/>", "</testsuite>", "</testsuites>", "\n"}) {
    if (auto error = output_.write(piece))
      return *std::move(error);
  }
  if (auto error = output_.flush())
    return *std::move(error);
  return state.failed == 0;
}

}  // namespace report::format
