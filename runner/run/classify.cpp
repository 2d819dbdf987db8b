/*
 * Judges a finished test in two stages: first its failure expectation against the payload, then
 * its time against the limit, so a test that already failed is never reported as too slow. A test
 * that skipped itself takes a separate path that checks neither.
 */
#include "runner/run/classify.h"

#include <utility>

#include "report/failure/render_debug.h"

namespace runner::run {

data::TestOutcome classify(const data::TestDescription& test,
                           const report::failure::FailurePayload* payload,
                           const std::optional<data::TimingOptions>& timing,
                           const std::optional<data::Duration>& exec_time) {
  const data::PanicExpectation& expected = test.failure_expectation;
  if (expected.kind == data::PanicExpectation::Kind::None) {
    if (payload != nullptr)
      return data::TestOutcome::failed();
  } else if (payload == nullptr) {
    return data::TestOutcome::failed_with_message("test did not panic as expected");
  } else if (expected.kind == data::PanicExpectation::Kind::WithSubstring) {
    auto text = report::failure::payload_text(*payload);
    if (!text) {
      // A payload without text must hold this alternative, else std::get throws.
      const auto& opaque = std::get<report::failure::OpaquePayload>(*payload);
      return data::TestOutcome::failed_with_message(
          "expected panic with string value,\n found non-string value: `" + opaque.type_name +
          "`\n     expected substring: `" + report::failure::render_debug(expected.expected.str()) +
          "`");
    }
    // The text may stand anywhere in the message, case counts, and an empty expectation matches
    // every text payload.
    if (text->find(expected.expected) == std::string_view::npos) {
      return data::TestOutcome::failed_with_message(
          "panic did not contain expected string\n      panic message: `" +
          report::failure::render_debug(*text) + "`,\n expected substring: `" +
          report::failure::render_debug(expected.expected.str()) + "`");
    }
  }
  // Reaching the critical limit already fails: at a limit of 100 ms, 100 fails and 99 passes.
  if (timing && exec_time && timing->enforce &&
      *exec_time >= time_limit(*timing, test.kind).critical) {
    return data::TestOutcome::time_failed();
  }
  return data::TestOutcome::ok();
}

data::TestOutcome classify_skip(data::TestDescription& test, const data::TestSkipped& skip) {
  // Changes the caller's description; without a reason, an earlier message is cleared so it isn't
  // shown for this skip.
  if (skip.reason())
    test.ignore_message = *skip.reason();
  else
    test.ignore_message.reset();
  return data::TestOutcome::ignored();
}

}  // namespace runner::run
