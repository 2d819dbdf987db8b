// Test descriptions and finished tests for unit tests of the writers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "runner/data/finished.h"
#include "runner/data/record.h"

namespace testsupport {

// A description with only its name (and kind) set.
inline runner::data::TestDescription named(
    std::string name, runner::data::TestKind kind = runner::data::TestKind::Unknown) {
  runner::data::TestDescription desc;
  desc.name = std::move(name);
  desc.kind = kind;
  return desc;
}

// A finished test as the run loop hands it to the writers.
inline runner::data::FinishedTest finished(
    runner::data::TestDescription desc, runner::data::TestOutcome outcome,
    std::optional<runner::data::Duration> exec_time = std::nullopt,
    runner::data::CapturedOutput output = {}) {
  runner::data::FinishedTest test;
  test.desc = std::move(desc);
  test.outcome = std::move(outcome);
  test.exec_time = exec_time;
  test.output = std::move(output);
  return test;
}

// An output as a capture hands it over: its bytes in chunks of the capture's own sizes, filled a
// thousand bytes at a time, so that chunk ends fall inside characters; and then its last `tail`
// bytes appended to the taken output, as the note of a failure message is.
inline runner::data::CapturedOutput in_pieces(std::string_view bytes, std::size_t tail) {
  runner::data::OutputChunks chunks;
  std::string_view body = bytes.substr(0, bytes.size() - tail);
  for (std::size_t at = 0; at < body.size(); at += 1000)
    chunks.append(body.substr(at, 1000));
  runner::data::CapturedOutput output(std::move(chunks));
  output.append(bytes.substr(bytes.size() - tail));
  return output;
}

// Bytes that characters of every length and invalid sequences fill densely: a long run of
// three-byte characters, which chunk ends cut, then characters of every length and invalid
// sequences. The last `dense_tail` bytes begin with the last byte of a character that starts
// before them.
inline constexpr std::size_t dense_tail = 14;
inline std::string dense_utf8() {
  std::string bytes;
  for (int i = 0; i < 3000; ++i)
    bytes += "\xE2\x82\xAC";
  for (int i = 0; i < 800; ++i)
    bytes += "\xE2\x82\xAC\xC3\xA9\xE2\x82x\xF0\x9F\x98\x80\x80";
  return bytes + "\xE2\x82\xAC and the note";
}

}  // namespace testsupport
