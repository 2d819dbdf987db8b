// Golden files: expected outputs of the end-to-end tests, kept in tests/e2e/expected/.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// Whether `actual` equals the golden file `name` (a path below tests/e2e/expected/). With
// UPDATE_EXPECTED=1 in the environment the file is rewritten with `actual` instead, and the
// check passes.
testing::AssertionResult matches_expected(const std::string& name, const std::string& actual);

}  // namespace testsupport
