// The main of a doctest program that has none of its own (CMake: testrunner::doctest_main).
#include "doctest/doctest.h"

int main(int argc, char** argv) {
  return doctest::Context(argc, argv).run();
}
