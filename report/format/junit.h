// The JUnit report: an XML document of the whole run, written on one line when the run ends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/format/console_output.h"
#include "report/format/report_writer.h"

namespace report::format {

// One finished test as the report keeps it until the end of the run.
struct JunitResult {
  runner::data::TestDescription desc;
  runner::data::TestOutcome outcome;
  runner::data::Duration exec_time;     // zero when the test carried none
  runner::data::CapturedOutput output;  // captured bytes, shared with the finished test
};

// Writes the XML declaration at run start and collects every result; the suite element carries
// totals, so the rest of the document is written only at run end, one write per piece. A listing
// in this format is a pretty listing, so the listing operations write nothing.
class JunitWriter final : public ReportWriter {
 public:
  JunitWriter(ConsoleOutput output, WriterSettings settings)
      : output_(std::move(output)), show_output_(settings.show_output) {}

  runner::data::IoStatus run_start(const RunStarted& start) override;
  runner::data::IoStatus test_result(const runner::data::FinishedTest& finished) override;
  runner::data::IoResult<bool> run_end(const runner::data::RunState& state) override;
  runner::data::IoStatus flush() override { return output_.flush(); }

 private:
  ConsoleOutput output_;
  bool show_output_;
  std::vector<JunitResult> results_;
};

// Class name of a unit test whose name has no module path: the program's top-level module.
inline constexpr std::string_view root_class_name = "root";

struct JunitNames {
  std::string class_name;
  std::string name;
};

// The class name and name of a test, by its kind.
JunitNames junit_names(const runner::data::TestDescription& test);

// The pieces of the document, none of them holding a newline.
inline constexpr std::string_view junit_declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
std::string junit_testsuite_start(const runner::data::RunState& state);
// The testcase element of one result; empty for an ignored test, which is only counted.
std::string junit_testcase(const JunitResult& result, bool show_output);

}  // namespace report::format
