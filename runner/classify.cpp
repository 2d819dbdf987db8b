/*
 * Settles a test's outcome in two stages: first whether it failed the way its description expects,
 * then, only if that went well, whether it ran too long. The limits for the second stage are read
 * from environment variables, each holding a warn and a critical number of milliseconds separated
 * by a comma. A value that can't be used travels back as a RefusedLimits message instead of being
 * thrown.
 */
#include "runner/classify.h"

#include <utility>

#include "report/failure/render_debug.h"
#include "runner/number_parse.h"

namespace runner {

TestOutcome classify(const TestDescription& test, const report::failure::FailurePayload* payload,
                     const std::optional<TimingOptions>& timing,
                     const std::optional<Duration>& exec_time) {
  const PanicExpectation& expected = test.failure_expectation;
  // An expected panic without a substring matches no branch here once a payload exists, so it goes
  // on to the time check like a plain success.
  if (expected.kind == PanicExpectation::Kind::None) {
    if (payload != nullptr)
      return TestOutcome::failed();
  } else if (payload == nullptr) {
    return TestOutcome::failed_with_message("test did not panic as expected");
  } else if (expected.kind == PanicExpectation::Kind::WithSubstring) {
    auto text = report::failure::payload_text(*payload);
    if (!text) {
      // std::get throws on any other alternative, so payload_text may come back empty only for an
      // OpaquePayload.
      const auto& opaque = std::get<report::failure::OpaquePayload>(*payload);
      return TestOutcome::failed_with_message(
          "expected panic with string value,\n found non-string value: `" + opaque.type_name +
          "`\n     expected substring: `" + report::failure::render_debug(expected.expected.str()) +
          "`");
    }
    if (text->find(expected.expected) == std::string_view::npos) {
      return TestOutcome::failed_with_message(
          "panic did not contain expected string\n      panic message: `" +
          report::failure::render_debug(*text) + "`,\n expected substring: `" +
          report::failure::render_debug(expected.expected.str()) + "`");
    }
  }
  // Reaching the critical limit exactly already counts as too slow. Without enforce, or without a
  // measured time, the duration never changes the outcome.
  if (timing && exec_time && timing->enforce &&
      *exec_time >= time_limit(*timing, test.kind).critical) {
    return TestOutcome::time_failed();
  }
  return TestOutcome::ok();
}

std::variant<std::optional<TimeLimit>, RefusedLimits> limits_from_environment(
    std::string_view name, const EnvLookup& env) {
  auto value = env(name);
  if (!value)
    return std::nullopt;
  std::size_t comma = value->find(',');
  if (comma == std::string::npos) {
    return RefusedLimits{"Duration variable " + std::string(name) +
                         " expected to have 2 numbers separated by comma, but got " + *value};
  }
  // Only the first comma splits: "100,200" gives "100" and "200", while "1,2,3" gives "1" and
  // "2,3", which parse_u64 gets whole.
  std::string parts[2] = {value->substr(0, comma), value->substr(comma + 1)};
  std::uint64_t millis[2] = {};
  for (int i = 0; i < 2; ++i) {
    auto parsed = parse_u64(parts[i]);
    if (!parsed.value) {
      return RefusedLimits{"Duration value in variable " + std::string(name) +
                           " is expected to be a number, but got " + parts[i]};
    }
    millis[i] = *parsed.value;
  }
  // Equal limits such as "500,500" are accepted.
  if (millis[0] > millis[1])
    return RefusedLimits{"Test execution warn time should be less or equal to the critical time"};
  return TimeLimit{Duration::from_millis(millis[0]), Duration::from_millis(millis[1])};
}

std::variant<TimingOptions, RefusedLimits> timing_from_environment(bool enforce,
                                                                   const EnvLookup& env) {
  TimingOptions timing;
  timing.enforce = enforce;
  const std::pair<std::string_view, TimeLimit*> variables[] = {
      {"TEST_TIME_UNIT", &timing.unit},
      {"TEST_TIME_INTEGRATION", &timing.integration},
      {"TEST_TIME_DOCTEST", &timing.doc},
  };
  for (const auto& [name, limit] : variables) {
    auto read = limits_from_environment(name, env);
    if (auto* refused = std::get_if<RefusedLimits>(&read))
      return std::move(*refused);
    // An absent variable leaves the limit that TimingOptions started with.
    if (const auto& given = std::get<std::optional<TimeLimit>>(read))
      *limit = *given;
  }
  return timing;
}

}  // namespace runner
