// Sections: parts of one test body that each run in a pass of their own.
//
//   TR_TEST(stack, grows_and_shrinks) {
//     std::vector<int> stack{1, 2};
//     TR_SECTION("push") {
//       stack.push_back(3);
//       TR_ASSERT_EQ(stack.size(), 3u);
//     }
//     TR_SECTION("pop") {
//       stack.pop_back();
//       TR_ASSERT_EQ(stack.size(), 1u);
//     }
//   }
//
// The body runs once for each leaf section (a section without sections inside), entering that
// leaf and the sections around it and no other: the code outside the sections runs in every
// pass, so each leaf starts from the same set-up. Sections nest. A failure ends its pass; the
// other passes still run, and the test fails with the first failure, its section path ("push",
// "outer / inner") printed into the test's output after the failure report. A body without
// sections runs once, as always.
#pragma once

#include <memory>
#include <string_view>

namespace runner {

// TR_SECTION(name) { statements }: a section named by a string literal or any text.
#define TR_SECTION(name) TR_DETAIL_SECTION(name, TR_DETAIL_SECTION_ID(__COUNTER__))

#define TR_DETAIL_SECTION_ID(counter) TR_DETAIL_SECTION_JOIN(tr_detail_section_, counter)
#define TR_DETAIL_SECTION_JOIN(prefix, counter) prefix##counter
#define TR_DETAIL_SECTION(name, scope) \
  if (::runner::detail::SectionScope scope{(name)}; scope.entered())

namespace detail {

// Enters the section when this pass is the one that runs it, and leaves it at the end of its
// scope, also when a failure unwinds through it.
class SectionScope {
 public:
  explicit SectionScope(std::string_view name);
  SectionScope(const SectionScope&) = delete;
  SectionScope& operator=(const SectionScope&) = delete;
  ~SectionScope();

  bool entered() const noexcept { return entered_; }

 private:
  bool entered_ = false;
};

// The values of a generator point: a sequence that the passes walk through, one value at a
// time, with the sections that follow the point in its scope run in full for each value.
class GeneratorState {
 public:
  GeneratorState() = default;
  GeneratorState(const GeneratorState&) = delete;
  GeneratorState& operator=(const GeneratorState&) = delete;
  virtual ~GeneratorState() = default;
  // Moves to the next value; false when there is none.
  virtual bool next() = 0;
};

using MakeGenerator = std::unique_ptr<GeneratorState> (*)(const void* context);

// The generator point `key` of the running body, at its current value: made by `make` when the
// point is first reached. What follows the point in the enclosing section (or body) belongs to
// the point and runs again for each of its values, in the order the points nest; a point moves
// on once everything after it is done for its value, also after a failure there. Outside a
// sectioned body a fresh generator is made each time, kept until the thread's next point.
GeneratorState& generator_point(std::string_view key, MakeGenerator make, const void* context);

// Runs the body in passes until each of its leaf sections has run once, on the calling thread.
// A failure raised in a pass is rethrown after the last pass; the first one counts.
void run_sections(void (*body)(void*), void* context);

}  // namespace detail

}  // namespace runner
