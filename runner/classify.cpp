#include "runner/classify.h"

#include "report/failure/render_debug.h"
#include "runner/environment.h"
#include "runner/number_parse.h"

namespace runner {

TestOutcome classify(const TestDescription& test, const report::failure::FailurePayload* payload,
                     const std::optional<TimingOptions>& timing,
                     const std::optional<Duration>& exec_time) {
  const PanicExpectation& expected = test.failure_expectation;
  if (expected.kind == PanicExpectation::Kind::None) {
    if (payload != nullptr)
      return TestOutcome::failed();
  } else if (payload == nullptr) {
    return TestOutcome::failed_with_message("test did not panic as expected");
  } else if (expected.kind == PanicExpectation::Kind::WithSubstring) {
    auto text = report::failure::payload_text(*payload);
    if (!text) {
      const auto& opaque = std::get<report::failure::OpaquePayload>(*payload);
      return TestOutcome::failed_with_message(
          "expected panic with string value,\n found non-string value: `" + opaque.type_name +
          "`\n     expected substring: `" + report::failure::render_debug(expected.expected) + "`");
    }
    if (text->find(expected.expected) == std::string_view::npos) {
      return TestOutcome::failed_with_message(
          "panic did not contain expected string\n      panic message: `" +
          report::failure::render_debug(*text) + "`,\n expected substring: `" +
          report::failure::render_debug(expected.expected) + "`");
    }
  }
  if (timing && exec_time && timing->enforce &&
      *exec_time >= time_limit(*timing, test.kind).critical) {
    return TestOutcome::time_failed();
  }
  return TestOutcome::ok();
}

std::optional<TimeLimit> limits_from_environment(const char* name) {
  auto value = env_var(name);
  if (!value)
    return std::nullopt;
  auto fail = [](std::string message) {
    report::failure::raise_failure(std::move(message), {__FILE__, __LINE__, 1});
  };
  std::size_t comma = value->find(',');
  if (comma == std::string::npos) {
    fail(std::string("Duration variable ") + name +
         " expected to have 2 numbers separated by comma, but got " + *value);
  }
  std::string parts[2] = {value->substr(0, comma), value->substr(comma + 1)};
  std::uint64_t millis[2] = {};
  for (int i = 0; i < 2; ++i) {
    auto parsed = parse_u64(parts[i]);
    if (!parsed.value) {
      fail(std::string("Duration value in variable ") + name +
           " is expected to be a number, but got " + parts[i]);
    }
    millis[i] = *parsed.value;
  }
  if (millis[0] > millis[1]) {
    fail("Test execution warn time should be less or equal to the critical time");
  }
  return TimeLimit{Duration::from_millis(millis[0]), Duration::from_millis(millis[1])};
}

TimingOptions timing_from_environment(bool enforce) {
  TimingOptions timing;
  timing.enforce = enforce;
  if (auto limit = limits_from_environment("TEST_TIME_UNIT"))
    timing.unit = *limit;
  if (auto limit = limits_from_environment("TEST_TIME_INTEGRATION"))
    timing.integration = *limit;
  if (auto limit = limits_from_environment("TEST_TIME_DOCTEST"))
    timing.doc = *limit;
  return timing;
}

}  // namespace runner
