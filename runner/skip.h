// Skipping a test from its body, when it finds at run time that it cannot run here:
//
//   TR_TEST(network, resolves_names) {
//     if (std::getenv("OFFLINE") != nullptr)
//       TR_SKIP("no network");
//     ...
//   }
//
// Part of runner/testing.h, which includes it. See docs/writing-tests.md.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "runner/data/outcome.h"
#include "runner/testing.h"

// TR_SKIP("why") or TR_SKIP(): ends the test where it stands; the test is reported as ignored,
// with the reason as an ignore mark's is shown, and counted as ignored. Checks that failed before
// it still fail the test. Only on the test's own thread.
#define TR_SKIP(...) ::runner::skip_test(__VA_ARGS__)

namespace runner {

using data::TestSkipped;

// What TR_SKIP calls: throws TestSkipped, which the runner catches at the test's boundary.
[[noreturn]] inline void skip_test() {
  throw TestSkipped(std::nullopt);
}
[[noreturn]] inline void skip_test(std::string reason) {
  throw TestSkipped(std::move(reason));
}

}  // namespace runner
