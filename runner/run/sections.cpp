#include <cxxabi.h>

#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "report/failure/failure.h"
#include "runner/capture/output_capture.h"
#include "runner/sections.h"

namespace runner::detail {

namespace {

// The sections a body has shown so far, as a tree that grows pass by pass.
struct SectionNode {
  std::string name;
  SectionNode* parent = nullptr;
  std::vector<std::unique_ptr<SectionNode>> children;
  bool done = false;
  // Whether a child of this node was entered in the current pass: one leaf per pass.
  bool entered_child = false;
  // A generator point rather than a section: its values, the current one first.
  std::unique_ptr<GeneratorState> generator;
};

struct SectionRun {
  SectionNode root;
  SectionNode* current = &root;
  bool progress = false;         // a section was finished in this pass
  bool cycle_completed = false;  // a section was left in this pass: no other one is entered
  std::string failing_path;      // the innermost section a failure of this pass left
};

// The run of the body the calling thread is in; none outside run_sections.
thread_local SectionRun* active_run = nullptr;

SectionNode& child_named(SectionNode& parent, std::string_view name) {
  for (auto& child : parent.children) {
    if (child->name == name)
      return *child;
  }
  auto child = std::make_unique<SectionNode>();
  child->name = std::string(name);
  child->parent = &parent;
  parent.children.push_back(std::move(child));
  return *parent.children.back();
}

bool all_done(const SectionNode& node) {
  for (const auto& child : node.children) {
    if (!child->done)
      return false;
  }
  return true;
}

void reset_pass(SectionNode& node) {
  node.entered_child = false;
  for (auto& child : node.children)
    reset_pass(*child);
}

std::string path_of(const SectionNode& node) {
  if (node.parent == nullptr)
    return {};
  std::string above = path_of(*node.parent);
  if (node.generator)
    return above;
  return above.empty() ? node.name : above + " / " + node.name;
}

// Leaves a generator point at the end of its scope: once everything after it is done for its
// value it moves to the next value, with that part of the tree to be walked afresh, or is done
// after its last one.
void close_generator(SectionRun& run, SectionNode& node) {
  if (all_done(node)) {
    if (node.generator->next())
      node.children.clear();
    else
      node.done = true;
    run.progress = true;
  }
  run.current = node.parent != nullptr ? node.parent : &run.root;
}

// Leaves the generator points still open in the innermost section (or the body).
void close_open_generators(SectionRun& run) {
  while (run.current->generator)
    close_generator(run, *run.current);
}

// Where a generator made outside a sectioned body lives until the thread's next one.
thread_local std::unique_ptr<GeneratorState> loose_generator;

// The first failure of the passes, kept as its payload: a raised failure that is still alive
// would make the later passes' reports look like failures raised while another propagates.
struct KeptFailure {
  report::failure::FailurePayload payload;
  report::failure::SourceLocation location;
};
using FirstFailure = std::variant<std::monostate, KeptFailure, std::exception_ptr>;

// Inside a catch handler: keeps the exception being handled unless a failure is kept already.
void keep_first(FirstFailure& first) {
  const bool none_yet = std::holds_alternative<std::monostate>(first);
  try {
    throw;
  } catch (report::failure::Failure& failure) {
    if (none_yet)
      first = KeptFailure{failure.take_payload(), failure.location()};
  } catch (...) {
    if (none_yet)
      first = std::current_exception();
  }
}

}  // namespace

SectionScope::SectionScope(std::string_view name) {
  SectionRun* run = active_run;
  if (run == nullptr) {
    // Outside a sectioned body (a helper thread, say), a section simply runs.
    entered_ = true;
    return;
  }
  SectionNode& parent = *run->current;
  SectionNode& node = child_named(parent, name);
  if (node.done || parent.entered_child || run->cycle_completed)
    return;
  parent.entered_child = true;
  run->current = &node;
  entered_ = true;
}

SectionScope::~SectionScope() {
  SectionRun* run = active_run;
  if (!entered_ || run == nullptr)
    return;
  close_open_generators(*run);
  SectionNode& node = *run->current;
  // Done once every section found inside it is done. The innermost section a failure leaves is
  // done as well, so that it does not run again; the sections around it are not, so that the
  // next pass finds the sections that follow it.
  bool failed_here = false;
  if (std::uncaught_exceptions() > 0 && run->failing_path.empty()) {
    run->failing_path = path_of(node);
    failed_here = true;
  }
  if (!node.done && (all_done(node) || failed_here)) {
    node.done = true;
    run->progress = true;
  }
  run->cycle_completed = true;
  run->current = node.parent != nullptr ? node.parent : &run->root;
}

GeneratorState& generator_point(std::string_view key, MakeGenerator make, const void* context) {
  SectionRun* run = active_run;
  if (run == nullptr) {
    loose_generator = make(context);
    return *loose_generator;
  }
  SectionNode& node = child_named(*run->current, key);
  if (!node.generator)
    node.generator = make(context);
  run->current = &node;
  return *node.generator;
}

void run_sections(void (*body)(void*), void* context) {
  SectionRun run;
  SectionRun* outer = std::exchange(active_run, &run);
  FirstFailure first_failure;
  for (;;) {
    reset_pass(run.root);
    run.current = &run.root;
    run.progress = false;
    run.cycle_completed = false;
    run.failing_path.clear();
    try {
      body(context);
      close_open_generators(run);
    } catch (abi::__forced_unwind&) {
      // The thread is ending (pthread_exit): nothing more of the body may run.
      active_run = outer;
      throw;
    } catch (...) {
      // A body without sections fails as it always has, with nothing in between.
      if (run.root.children.empty()) {
        active_run = outer;
        throw;
      }
      keep_first(first_failure);
      close_open_generators(run);
      if (!run.failing_path.empty()) {
        const std::string line = "in section: " + run.failing_path + "\n";
        capture::write_through_capture(capture::StdStream::Out, line);
      }
    }
    // A pass that finished no section would repeat itself: the code around the sections
    // failed before reaching them, or a section is no longer reached.
    if (run.root.children.empty() || all_done(run.root) || !run.progress)
      break;
  }
  active_run = outer;
  if (auto* failure = std::get_if<KeptFailure>(&first_failure))
    throw report::failure::Failure(std::move(failure->payload), failure->location);
  if (auto* other = std::get_if<std::exception_ptr>(&first_failure))
    std::rethrow_exception(*other);
}

}  // namespace runner::detail
