// The burn workload under GoogleTest: GTEST_COUNT (default 500) tests of 1 ms of CPU time each,
// serial within a process; run.sh starts one shard process per processor.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "../workloads/burn_cpu.h"

namespace {

class Burn : public testing::Test {
 public:
  void TestBody() override { perf::burn_cpu(1'000'000); }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const char* count_text = std::getenv("GTEST_COUNT");
  const std::size_t count = count_text ? std::strtoul(count_text, nullptr, 10) : 500;
  char name[32];
  for (std::size_t i = 0; i < count; ++i) {
    std::snprintf(name, sizeof name, "t%06zu", i);
    testing::RegisterTest("burn", name, nullptr, nullptr, __FILE__, __LINE__,
                          []() -> testing::Test* { return new Burn; });
  }
  return RUN_ALL_TESTS();
}
