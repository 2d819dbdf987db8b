// The main of testrunner::gtest_main, for programs that link it instead of GoogleTest's.
#include "compat/gtest/main_init.h"
#include "gtest/gtest.h"

int main(int argc, char** argv) {
  testing::internal::init_from_main(&argc, argv);
  return RUN_ALL_TESTS();
}
