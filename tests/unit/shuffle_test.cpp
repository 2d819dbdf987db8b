/*
 * Checks the hasher behind the seeded test order, first against known results and then for
 * independence from how its input is cut up, and after that the order itself. Lists of numbered
 * tests are built from names, shuffled in place and read back as names or as original numbers. The
 * expected orders are fixed, so the same seed and the same list must give the same order on every
 * run.
 */
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "runner/run/selection.h"
#include "runner/run/siphash.h"

namespace runner::run {
namespace {

// The published SipHash-2-4 vectors: key 00..0f, message 00..len-1. They cover an empty
// message, partial tails and whole words, which is where SipHash implementations go wrong.
TEST(SipHash, MatchesPublishedSipHash24Vectors) {
  const std::vector<std::uint64_t> expected = {
      0x726fdb47dd0e0e31, 0x74f839c593dc67fd, 0x0d6c8009d9a94f5a, 0x85676696d7fb7e2d,
      0xcf2794e0277187b7, 0x18765564cd99a68d, 0xcbc9466e58fee3ce, 0xab0200f58b01d137,
      0x93f5f5799a932462, 0x9e0082df0ba9e4b0, 0x7a5dbbc594ddb9f3, 0xf4b32f46226bada7,
      0x751e8fbc860ee5fb, 0x14ea5627c0843d90, 0xf723ca908e7af2ee, 0xa129ca6149be45e5,
      0x3f2acc7f57c29bdb,
  };
  std::string message;
  for (std::size_t len = 0; len < expected.size(); ++len) {
    // The key bytes 00 to 0f as two little-endian words: bytes 00 to 07 form the first argument,
    // with 00 as its lowest byte.
    SipHasher24 hasher(0x0706050403020100, 0x0f0e0d0c0b0a0908);
    hasher.write(message);
    EXPECT_EQ(hasher.finish(), expected[len]) << "message length " << len;
    // Appended after the check, so round len hashes exactly len bytes; at length 3 the message is
    // 00 01 02.
    message.push_back(static_cast<char>(len));
  }
}

TEST(SipHash, SplitWritesEqualOneWrite) {
  SipHasher13 whole;
  whole.write(std::string_view("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\xff", 11));
  // Begins after 11 bytes, so the value straddles two 8-byte words and the hasher has to join it
  // to a partly filled one.
  whole.write_le64(0x1122334455667788);

  SipHasher13 pieces;
  pieces.write("\x01\x02\x03");
  pieces.write("\x04\x05\x06\x07\x08\x09\x0a");
  pieces.write_byte(0xff);
  // The same integer written lowest byte first. The pieces hold 3 + 7 + 1 + 8 = 19 bytes, as many
  // as the 11 + 8 above.
  pieces.write("\x88\x77\x66\x55\x44\x33\x22\x11");

  EXPECT_EQ(whole.finish(), pieces.finish());
}

// The records live as long as the test program, as a selection's do while it runs.
std::vector<NumberedTest> numbered(const std::vector<std::string>& names) {
  // A deque, because adding at its end leaves existing elements in place. In a vector, growth
  // would move the records and break the pointers held by earlier lists.
  static std::deque<data::TestRecord> records;
  std::vector<NumberedTest> tests;
  for (const auto& name : names) {
    data::TestRecord& record = records.emplace_back();
    record.desc.name = name;
    // The size before the insertion is the number, so the tests are numbered from 0 in the order
    // of the names.
    tests.emplace_back(tests.size(), &record);
  }
  return tests;
}

std::vector<std::string> names_of(const std::vector<NumberedTest>& tests) {
  std::vector<std::string> names;
  for (const auto& [number, record] : tests) {
    names.push_back(record->desc.name.str());
  }
  return names;
}

const std::vector<std::string> tallies4 = {"tests::factorial_of_0", "tests::factorial_of_1",
                                           "tests::factorial_of_2", "tests::factorial_of_4"};
const std::vector<std::string> maybes2 = {"tests::layered_option", "tests::simple_option"};

TEST(ShuffleOrder, FollowsTheSeededPermutation) {
  struct Case {
    std::uint64_t seed;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {0,
       {"tests::factorial_of_1", "tests::factorial_of_0", "tests::factorial_of_2",
        "tests::factorial_of_4"}},
      {1,
       {"tests::factorial_of_1", "tests::factorial_of_2", "tests::factorial_of_0",
        "tests::factorial_of_4"}},
      {42,
       {"tests::factorial_of_4", "tests::factorial_of_1", "tests::factorial_of_2",
        "tests::factorial_of_0"}},
  };
  for (const auto& c : cases) {
    // Rebuilt for each seed, because shuffling an already shuffled list would give a different
    // order.
    auto tests = numbered(tallies4);
    shuffle_order(c.seed, tests);
    EXPECT_EQ(names_of(tests), c.expected) << "seed " << c.seed;
  }
}

TEST(ShuffleOrder, TwoTestsSwapFirstAtSeedSeven) {
  for (std::uint64_t seed = 0; seed <= 7; ++seed) {
    auto tests = numbered(maybes2);
    shuffle_order(seed, tests);
    // Seeds 0 to 6 leave the pair as it is and 7 is the first to swap it, so both possible
    // outcomes are covered.
    const std::vector<std::string> expected =
        seed < 7 ? maybes2 : std::vector<std::string>{maybes2[1], maybes2[0]};
    EXPECT_EQ(names_of(tests), expected) << "seed " << seed;
  }
}

TEST(ShuffleOrder, NumbersTravelWithTheirTests) {
  auto tests = numbered(tallies4);
  shuffle_order(42, tests);
  for (const auto& [number, record] : tests) {
    // The number is the index the name had before the shuffle. At seed 42 the first entry is
    // "tests::factorial_of_4", which must still carry 3.
    EXPECT_EQ(record->desc.name, tallies4[number]);
  }
}

TEST(ShuffleOrder, SingleTestAndEmptyListStay) {
  for (std::uint64_t seed : {0ull, 7ull, ~0ull}) {
    auto one = numbered({"tests::simple_option"});
    shuffle_order(seed, one);
    EXPECT_EQ(names_of(one), std::vector<std::string>{"tests::simple_option"});

    std::vector<NumberedTest> none;
    shuffle_order(seed, none);
    EXPECT_TRUE(none.empty());
  }
}

// Takes the list by value, so the caller's order stays the same for the next seed. The result
// lists original numbers in their new order: seed 1 on tallies4 gives 1, 2, 0, 3.
std::vector<data::TestNumber> permutation(std::uint64_t seed, std::vector<NumberedTest> tests) {
  shuffle_order(seed, tests);
  std::vector<data::TestNumber> numbers;
  for (const auto& [number, record] : tests) {
    numbers.push_back(number);
  }
  return numbers;
}

// With the names out of the hash, every list of the same length would be permuted alike; a
// different filter result must give a different order for the same seed.
TEST(ShuffleOrder, DependsOnNamesAndAlignment) {
  const auto filtered = numbered({"tests::factorial_of_1", "tests::factorial_of_2",
                                  "tests::factorial_of_4", "tests::factorial_of_5"});
  auto aligned = numbered(tallies4);
  // Changes a record that belongs to this list alone, since each call of numbered makes new ones;
  // names and numbers still equal those of tallies4.
  aligned[2].second->desc.align_name = true;

  std::vector<std::vector<data::TestNumber>> by_tallies4, by_filtered, by_aligned;
  // Four tests have only 24 orders, so two different lists can agree at a single seed by chance.
  // The comparison is therefore over the orders of 20 seeds together.
  for (std::uint64_t seed = 0; seed < 20; ++seed) {
    by_tallies4.push_back(permutation(seed, numbered(tallies4)));
    by_filtered.push_back(permutation(seed, filtered));
    by_aligned.push_back(permutation(seed, aligned));
  }
  EXPECT_NE(by_tallies4, by_filtered);
  EXPECT_NE(by_tallies4, by_aligned);
  // New records with equal content give the same order again, so it does not depend on where the
  // records lie in memory or on earlier shuffles.
  EXPECT_EQ(permutation(5, numbered(tallies4)), by_tallies4[5]);
}

}  // namespace
}  // namespace runner::run
