// A program with a main of its own, as many GoogleTest programs have: it reads its own flag after
// InitGoogleTest took GoogleTest's and the runner's. Every test passes (or is disabled).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

std::string greeting = "hello";

}  // namespace

TEST(Plain, greets) {
  EXPECT_FALSE(greeting.empty());
}

TEST(Plain, DISABLED_later) {
  FAIL();
}

class Numbers : public testing::TestWithParam<int> {};

TEST_P(Numbers, positive) {
  EXPECT_GT(GetParam(), 0);
}

INSTANTIATE_TEST_SUITE_P(Few, Numbers, testing::Values(1, 2));

template <class T>
class Typed : public testing::Test {};
using TypedTypes = testing::Types<int, long>;
TYPED_TEST_SUITE(Typed, TypedTypes);

TYPED_TEST(Typed, constructs) {
  TypeParam value{};
  EXPECT_EQ(value, TypeParam{});
}

// The runner's exclusive group, a member that means nothing to GoogleTest: its tests never run
// at the same time.
class Files : public testing::Test {
 public:
  static constexpr const char* testrunner_exclusive_group = "files";

 protected:
  void SetUp() override { EXPECT_EQ(++inside, 1) << "another test of the group is running"; }
  void TearDown() override { --inside; }
  void hold() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

  static std::atomic<int> inside;
};
std::atomic<int> Files::inside{0};

TEST_F(Files, one) {
  hold();
}

TEST_F(Files, two) {
  hold();
}

TEST_F(Files, three) {
  hold();
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--greeting=", 11) == 0)
      greeting = argv[i] + 11;
    else
      std::printf("left for main: %s\n", argv[i]);
  }
  return RUN_ALL_TESTS();
}
