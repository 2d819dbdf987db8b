// Generator points among sections: which values and sections each pass of a body sees.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "report/failure/failure.h"
#include "runner/sections.h"

namespace {

using runner::detail::GeneratorState;

// The values first .. last, one after the other.
class Counting : public GeneratorState {
 public:
  Counting(int first, int last) : value_(first), last_(last) {}
  // Steps before it compares, so the value given at construction counts as the first one. For {1,
  // 3}, value() reads 1 before any call, next() is true at 2 and 3, and false at 4.
  bool next() override { return ++value_ <= last_; }
  int value() const { return value_; }

 private:
  int value_;
  int last_;
};

struct Bounds {
  int first;
  int last;
};

// The context is the Bounds in generate's frame; both numbers are copied out, so the state keeps
// no pointer to it.
std::unique_ptr<GeneratorState> make_counting(const void* context) {
  const auto* bounds = static_cast<const Bounds*>(context);
  return std::make_unique<Counting>(bounds->first, bounds->last);
}

int generate(std::string_view key, Bounds bounds) {
  // The cast relies on make_counting being the factory behind the point, since it creates a
  // Counting.
  return static_cast<Counting&>(runner::detail::generator_point(key, &make_counting, &bounds))
      .value();
}

// The passes of a body, each as the text it wrote.
template <class Body>
std::vector<std::string> passes_of(Body body) {
  // run_sections takes a plain function and a void pointer, so the lambda below captures nothing
  // and reaches the body and the results through this struct.
  struct Context {
    Body& body;
    std::vector<std::string> passes;
  } context{body, {}};
  runner::detail::run_sections(
      [](void* c) {
        auto& ctx = *static_cast<Context*>(c);
        std::string pass;
        ctx.body(pass);
        // Reached only when the body returns; a pass that throws leaves no text.
        ctx.passes.push_back(pass);
      },
      &context);
  return context.passes;
}

TEST(SectionGenerators, NestedPointsRunEveryCombinationInOrder) {
  const auto passes = passes_of([](std::string& pass) {
    pass += std::to_string(generate("a", {1, 2}));
    // The later point moves fastest: 7, 8 and 9 all run under 1 before the first point moves to 2.
    pass += std::to_string(generate("b", {7, 9}));
  });
  EXPECT_EQ(passes, (std::vector<std::string>{"17", "18", "19", "27", "28", "29"}));
}

TEST(SectionGenerators, SectionsAfterAPointRunForEachValue) {
  const auto passes = passes_of([](std::string& pass) {
    pass += std::to_string(generate("n", {1, 2}));
    if (runner::detail::SectionScope s{"x"}; s.entered())
      pass += "x";
    if (runner::detail::SectionScope s{"y"}; s.entered())
      pass += "y";
  });
  EXPECT_EQ(passes, (std::vector<std::string>{"1x", "1y", "2x", "2y"}));
}

TEST(SectionGenerators, APointInsideASectionBelongsToIt) {
  const auto passes = passes_of([](std::string& pass) {
    if (runner::detail::SectionScope s{"outer"}; s.entered()) {
      pass += "o" + std::to_string(generate("n", {1, 3}));
    }
    // Runs in a pass of its own once "outer" has used up its three values, so "a" appears once and
    // never beside an "o".
    if (runner::detail::SectionScope s{"after"}; s.entered())
      pass += "a";
  });
  EXPECT_EQ(passes, (std::vector<std::string>{"o1", "o2", "o3", "a"}));
}

TEST(SectionGenerators, AFailureMovesThePointToItsNextValue) {
  std::vector<int> seen;
  bool failed = false;
  try {
    passes_of([&](std::string&) {
      const int n = generate("n", {1, 3});
      // Recorded before the throw and outside the pass text, so the failing value 2 is seen too.
      seen.push_back(n);
      if (n == 2)
        throw report::failure::Failure(std::string("two"), {"f.cpp", 1, 1});
    });
  } catch (const report::failure::Failure&) {
    // Since 3 was also seen, the failure leaves run_sections only after the remaining value has
    // run.
    failed = true;
  }
  EXPECT_TRUE(failed);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST(SectionGenerators, PlainSectionsStillRunOneLeafPerPass) {
  const auto passes = passes_of([](std::string& pass) {
    if (runner::detail::SectionScope s{"a"}; s.entered()) {
      pass += "a";
      // "a" is entered again for its second leaf, which is why both passes start with "a".
      if (runner::detail::SectionScope s1{"a1"}; s1.entered())
        pass += "1";
      if (runner::detail::SectionScope s2{"a2"}; s2.entered())
        pass += "2";
    }
    if (runner::detail::SectionScope s{"b"}; s.entered())
      pass += "b";
  });
  EXPECT_EQ(passes, (std::vector<std::string>{"a1", "a2", "b"}));
}

}  // namespace
