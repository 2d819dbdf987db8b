// GTEST_COUNT (default 10,000) trivial passing tests registered at run time with
// testing::RegisterTest, run by GoogleTest's own main loop.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

class Trivial : public testing::Test {
 public:
  void TestBody() override {}
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const char* count_text = std::getenv("GTEST_COUNT");
  const std::size_t count = count_text ? std::strtoul(count_text, nullptr, 10) : 10000;
  char name[32];
  for (std::size_t i = 0; i < count; ++i) {
    std::snprintf(name, sizeof name, "t%06zu", i);
    testing::RegisterTest("tests", name, nullptr, nullptr, __FILE__, __LINE__,
                          []() -> testing::Test* { return new Trivial; });
  }
  return RUN_ALL_TESTS();
}
