// The Catch2 v2 single header on the runner: every macro, matcher and generator. One file of the
// program defines CATCH_CONFIG_MAIN before including it to get main(), or CATCH_CONFIG_RUNNER
// and a main of its own that runs Catch::Session().run(argc, argv).
#pragma once

#include "catch2/internal/catch_front_end.hpp"

// Catch2 v2 gives Approx to test files without a namespace.
using Catch::Detail::Approx;

#if defined(CATCH_CONFIG_MAIN)
int main(int argc, char* argv[]) {
  return Catch::Session().run(argc, argv);
}
#endif
