// How Catch2 test cases are laid out: sections and scenarios, fixtures, templates, generators
// and the special tags. Built against the real Catch2 and against the front end.
#define CATCH_CONFIG_MAIN
#include <catch2/catch.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <list>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

// The body runs from the top for each leaf, so v is {1, 2, 3} again each time. There are three
// passes: push and pop, push and clear, then pop alone.
TEST_CASE("Sections run one leaf per pass", "[sections]") {
  std::vector<int> v{1, 2, 3};
  SECTION("push") {
    v.push_back(4);
    // Checked on two passes, once on the way to each nested section.
    REQUIRE(v.size() == 4u);
    SECTION("and pop") {
      v.pop_back();
      CHECK(v.size() == 3u);
    }
    SECTION("and clear") {
      v.clear();
      CHECK(v.empty());
    }
  }
  SECTION("pop") {
    v.pop_back();
    CHECK(v.size() == 2u);
  }
}

TEST_CASE("A failing section does not stop the others", "[sections][fails]") {
  // Starts at 0 on each pass, so both sections see 1 after the increment: the first fails on 1 ==
  // 2, the second holds.
  int passes = 0;
  SECTION("first fails") {
    ++passes;
    REQUIRE(passes == 2);
  }
  SECTION("second passes") {
    ++passes;
    CHECK(passes == 1);
  }
}

SCENARIO("Scenarios with given, when and then", "[bdd]") {
  // Gives three passes: doubled and two, doubled and even, negated. The negation starts from 1,
  // not from the doubled value.
  GIVEN("a number") {
    int n = 1;
    WHEN("it is doubled") {
      n *= 2;
      THEN("it is two") {
        CHECK(n == 2);
      }
      AND_THEN("it is even") {
        CHECK(n % 2 == 0);
      }
    }
    AND_WHEN("it is negated") {
      n = -n;
      THEN("it is minus one") {
        CHECK(n == -1);
      }
    }
  }
}

namespace {

struct Counter {
  int count = 10;
  int bump() { return ++count; }
};

template <class T>
struct Holder {
  T value{};
};

}  // namespace

// The test case becomes a member of a class derived from Counter, with a new object for each pass,
// so count starts at 10 and bump() gives 11.
TEST_CASE_METHOD(Counter, "Fixtures give members to the test case", "[fixture]") {
  CHECK(bump() == 11);
  CHECK(count == 11);
}

TEMPLATE_TEST_CASE("Template test cases", "[template]", int, double, std::string) {
  // The braces value-initialise: without them an int or double would hold an indeterminate value
  // and the comparison would mean nothing.
  TestType value{};
  CHECK(value == TestType{});
}

// Each template is combined with each argument, which gives four test cases: vector<int>,
// vector<char>, list<int> and list<char>.
TEMPLATE_PRODUCT_TEST_CASE("Template product test cases", "[template]", (std::vector, std::list),
                           (int, char)) {
  TestType container;
  CHECK(container.empty());
}

using ListedTypes = std::tuple<int, float, long>;
TEMPLATE_LIST_TEST_CASE("Template list test cases", "[template]", ListedTypes) {
  CHECK(sizeof(TestType) >= 4u);
}

TEMPLATE_TEST_CASE_METHOD(Holder, "Template fixtures", "[template][fixture]", int, char) {
  // The base class depends on the template parameter, so its member is found only through this->.
  CHECK(this->value == TestType{});
}

TEST_CASE("Generated values", "[generate]") {
  const int a = GENERATE(1, 2, 3);
  // The end of a range is left out, so b is 10 or 11. With three values of a that makes six
  // passes, and the smallest sum is 11.
  const int b = GENERATE(range(10, 12));
  CHECK(a < b);
  CHECK(a + b > 10);
}

TEST_CASE("Generators with sections", "[generate]") {
  // Two values times two sections make four passes.
  const int n = GENERATE(values({2, 4}));
  SECTION("even") {
    CHECK(n % 2 == 0);
  }
  SECTION("positive") {
    CHECK(n > 0);
  }
}

// The generators nest, so every combination runs: 3 x 3 x 2 x 2 x 2 x 2 x 2 = 288 passes.
TEST_CASE("Generator adapters", "[generate]") {
  using namespace Catch::Generators;
  const int taken = GENERATE(take(3, range(1, 100)));
  CHECK(taken <= 3);
  // The range yields 1 to 6, of which 2, 4 and 6 pass the filter.
  const int even = GENERATE(filter([](int i) { return i % 2 == 0; }, range(1, 7)));
  CHECK(even % 2 == 0);
  const std::string mapped = GENERATE(map([](int i) { return std::to_string(i); }, values({7, 8})));
  CHECK(mapped.size() == 1u);
  const auto row = GENERATE(table<int, std::string>({{1, "one"}, {3, "three"}}));
  CHECK(static_cast<std::size_t>(std::get<0>(row)) <= std::get<1>(row).size());
  const std::vector<int> limits{5, 6};
  // GENERATE captures no local variables; the _REF form is needed to reach limits.
  const int from = GENERATE_REF(from_range(limits));
  CHECK(from >= 5);
  // Yields {1, 2} and then {3, 4}.
  const auto pair = GENERATE(chunk(2, values({1, 2, 3, 4})));
  CHECK(pair.size() == 2u);
  const int repeated = GENERATE(repeat(2, value(9)));
  CHECK(repeated == 9);
}

TEST_CASE("A generated value that fails", "[generate][fails]") {
  // Only the pass with 2 fails; the value 3 still gets its turn.
  const int n = GENERATE(1, 2, 3);
  CHECK(n != 2);
}

TEST_CASE(
    "A test case whose name is long enough that the listing of Catch2 wraps it over two lines or "
    "more, at blanks",
    "[long][tags-that-go-on][and-on][and-on-and-on][until-they-too-wrap][over-the-console-width]") {
  CHECK(true);
}

TEST_CASE("Hidden by a dot", "[.][hidden]") {
  CHECK(true);
}

// Short for the two tags [.] and [hidden].
TEST_CASE("Hidden and tagged", "[.hidden]") {
  FAIL("hidden test cases run only when named");
}

TEST_CASE("Hidden by the hide tag", "[!hide][hidden]") {
  CHECK(true);
}

// The tag turns the outcome round: the failed check makes the test case count as passed.
TEST_CASE("Should fail and fails", "[!shouldfail]") {
  CHECK(1 == 2);
}

// With no failure recorded, the tag makes this test case count as failed.
TEST_CASE("Should fail but passes", "[!shouldfail][fails]") {
  CHECK(1 == 1);
}

// Failures are reported but tolerated, whether from a CHECK that goes on or a REQUIRE that stops.
TEST_CASE("May fail and fails", "[!mayfail]") {
  CHECK(1 == 2);
  REQUIRE(false);
}

TEST_CASE("May fail and passes", "[!mayfail]") {
  CHECK(1 == 1);
}

// The tag marks a test case that throws even when it passes, so a run with --nothrow leaves it
// out.
TEST_CASE("Throws tag", "[!throws]") {
  CHECK_THROWS(throw 1);
}

namespace {

// Two test cases that would collide on a shared resource: the exclusive group keeps them apart.
std::atomic<int> inside_shared_file{0};

void use_shared_file() {
  // The previous value is 0 when the caller is alone. If two callers overlap, the later one gets 1
  // and fails; the sleep keeps the window wide enough for an overlap to show.
  const int others = inside_shared_file.fetch_add(1);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  inside_shared_file.fetch_sub(1);
  CHECK(others == 0);
}

}  // namespace

TEST_CASE("Shared file one", "[exclusive:shared_file]") {
  use_shared_file();
}

TEST_CASE("Shared file two", "[exclusive:shared_file]") {
  use_shared_file();
}

// Crashes only when asked to, since a filter of exclusions alone selects hidden test cases too.
TEST_CASE("A crash", "[.crash]") {
  if (std::getenv("CATCH2_FIXTURE_CRASH") != nullptr)
    std::raise(SIGSEGV);
}
