/*
 * Looks up the limits for a test's kind and grades its execution time against them.
 */
#include "runner/data/time_limit.h"

namespace runner::data {

TimeLimit time_limit(const TimingOptions& timing, TestKind kind) {
  switch (kind) {
    case TestKind::Unit:
      return timing.unit;
    case TestKind::Integration:
      return timing.integration;
    case TestKind::Doc:
      return timing.doc;
    case TestKind::Unknown:
      break;
  }
  // Fixed at 60 s and 120 s, whatever the timing options say.
  return {warning_time, Duration{warning_time.secs * 2, 0}};
}

LimitState limit_state(const TimingOptions& timing, const TestDescription& test,
                       Duration exec_time) {
  TimeLimit limit = time_limit(timing, test.kind);
  // Reaching a limit counts, and critical is tested first because such a time also reaches warn:
  // by the default unit limits, 100 ms is Critical and 99 ms Warn.
  if (exec_time >= limit.critical)
    return LimitState::Critical;
  if (exec_time >= limit.warn)
    return LimitState::Warn;
  return LimitState::Normal;
}

}  // namespace runner::data
