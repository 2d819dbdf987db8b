/*
 * Turns variables holding a warn and a critical time in milliseconds, such as "50,100", into time
 * limits. One function parses a single variable, and the other applies it to three in turn. A
 * malformed value yields a message instead of limits.
 */
#include "runner/settings/timing_environment.h"

#include <cstdint>
#include <utility>

#include "runner/process/number_parse.h"

namespace runner::settings {

std::variant<std::optional<data::TimeLimit>, RefusedLimits> limits_from_environment(
    std::string_view name, const process::EnvLookup& env) {
  auto value = env(name);
  if (!value)
    return std::nullopt;
  std::size_t comma = value->find(',');
  if (comma == std::string::npos) {
    return RefusedLimits{"Duration variable " + std::string(name) +
                         " expected to have 2 numbers separated by comma, but got " + *value};
  }
  // Only the first comma splits, so "1,2,3" gives "1" and "2,3"; an empty side also goes to the
  // parser.
  std::string parts[2] = {value->substr(0, comma), value->substr(comma + 1)};
  std::uint64_t millis[2] = {};
  for (int i = 0; i < 2; ++i) {
    auto parsed = process::parse_u64(parts[i]);
    if (!parsed.value) {
      return RefusedLimits{"Duration value in variable " + std::string(name) +
                           " is expected to be a number, but got " + parts[i]};
    }
    millis[i] = *parsed.value;
  }
  // Equal times pass: "100,100" is accepted, "200,100" refused.
  if (millis[0] > millis[1])
    return RefusedLimits{"Test execution warn time should be less or equal to the critical time"};
  return data::TimeLimit{data::Duration::from_millis(millis[0]),
                         data::Duration::from_millis(millis[1])};
}

std::variant<data::TimingOptions, RefusedLimits> timing_from_environment(
    bool enforce, const process::EnvLookup& env) {
  data::TimingOptions timing;
  timing.enforce = enforce;
  // The pointers lead into the local timing, so writes through them reach the returned value.
  const std::pair<std::string_view, data::TimeLimit*> variables[] = {
      {"TEST_TIME_UNIT", &timing.unit},
      {"TEST_TIME_INTEGRATION", &timing.integration},
      {"TEST_TIME_DOCTEST", &timing.doc},
  };
  for (const auto& [name, limit] : variables) {
    auto read = limits_from_environment(name, env);
    if (auto* refused = std::get_if<RefusedLimits>(&read))
      return std::move(*refused);
    // An absent variable gives an empty optional, which leaves that limit at its TimingOptions
    // default.
    if (const auto& given = std::get<std::optional<data::TimeLimit>>(read))
      *limit = *given;
  }
  return timing;
}

}  // namespace runner::settings
