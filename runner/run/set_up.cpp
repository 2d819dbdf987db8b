#include "runner/run/set_up.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "report/failure/failure.h"
#include "runner/set_up.h"

// The registrations' entries, gathered by the linker as the tests' are (runner/run/registry.cpp).
extern "C" {
extern const runner::detail::SharedSetUp* const __start_testrunner_suites[]
    __attribute__((weak, visibility("hidden")));
extern const runner::detail::SharedSetUp* const __stop_testrunner_suites[]
    __attribute__((weak, visibility("hidden")));
extern const runner::detail::SharedSetUp* const __start_testrunner_environments[]
    __attribute__((weak, visibility("hidden")));
extern const runner::detail::SharedSetUp* const __stop_testrunner_environments[]
    __attribute__((weak, visibility("hidden")));
}

namespace runner::run {

namespace {

using ::runner::detail::SharedSetUp;

std::span<const SharedSetUp* const> entries(const SharedSetUp* const* start,
                                            const SharedSetUp* const* stop) {
  if (start == nullptr || stop == nullptr)
    return {};
  return {start, stop};
}

// One shared set-up during a run. Its mutex is held while it sets up or tears down, so that the
// tests that need it wait until it is ready.
struct Shared {
  // What to run: a linked registration's functions, or a run-time one's.
  std::function<void()> set_up;
  std::function<void()> tear_down;
  std::string source_file;
  std::uint32_t line = 0;
  std::string what;  // "suite Database", "environment Server"
  std::mutex mutex;
  enum class Phase { Pending, Ready, Failed, TornDown } phase = Phase::Pending;
  std::string failure;        // why the set-up failed
  std::size_t remaining = 0;  // tests of the run that need it and have not left it yet
};

struct Plan {
  std::vector<std::unique_ptr<Shared>> environments;  // linked ones by name, then run-time ones
  std::vector<std::unique_ptr<Shared>> suites;
  std::map<std::string, Shared*, std::less<>> suite_of_test;
};

// Made before the first test starts and only read while tests run. Never destroyed: a test
// thread abandoned after an output error may still use it while the process ends.
Plan& plan() {
  static Plan* shared = new Plan;
  return *shared;
}

// What front ends registered at run time, on the main thread before their runs.
struct RunTimeRegistrations {
  std::vector<RunTimeSetUp> environments;
  std::map<std::string, std::shared_ptr<const RunTimeSetUp>, std::less<>> suite_of_test;
};

RunTimeRegistrations& run_time() {
  static RunTimeRegistrations* registered = new RunTimeRegistrations;
  return *registered;
}

// A linked registration (function pointers, null for none) or a run-time one; a null pointer
// makes an empty function.
template <class Registration>
std::unique_ptr<Shared> shared_of(const Registration& entry, std::string what) {
  auto state = std::make_unique<Shared>();
  state->set_up = entry.set_up;
  state->tear_down = entry.tear_down;
  state->source_file = entry.source_file;
  state->line = entry.line;
  state->what = std::move(what);
  return state;
}

report::failure::SourceLocation place_of(const data::TestDescription& test) {
  return {test.source_file, static_cast<std::uint32_t>(test.start_line),
          static_cast<std::uint32_t>(test.start_column)};
}

// A failure raised with the runner's raise has been reported already; anything else thrown is
// raised here as the failure of the step, with its text.
[[noreturn]] void raise_step_failure(const std::string& step, const Shared& shared,
                                     const data::TestDescription& test) {
  try {
    throw;
  } catch (report::failure::Failure&) {
    throw;
  } catch (...) {
    const auto payload = report::failure::payload_of_current_exception();
    const auto text = report::failure::payload_text(payload);
    report::failure::raise_failure(
        "the " + step + " of " + shared.what + " failed: " +
            (text ? std::string(*text)
                  : std::get<report::failure::OpaquePayload>(payload).type_name),
        place_of(test));
  }
}

std::string reason_of_current_exception() {
  const auto payload = report::failure::payload_of_current_exception();
  const auto text = report::failure::payload_text(payload);
  return text ? std::string(*text) : std::get<report::failure::OpaquePayload>(payload).type_name;
}

void enter(Shared& shared, const data::TestDescription& test) {
  std::unique_lock lock(shared.mutex);
  if (shared.phase == Shared::Phase::Failed) {
    const std::string message = "the set-up of " + shared.what + " failed: " + shared.failure;
    lock.unlock();
    report::failure::raise_failure(message, place_of(test));
  }
  if (shared.phase == Shared::Phase::Ready)
    return;
  if (shared.set_up) {
    try {
      shared.set_up();
    } catch (...) {
      shared.phase = Shared::Phase::Failed;
      shared.failure = reason_of_current_exception();
      lock.unlock();
      raise_step_failure("set-up", shared, test);
    }
  }
  shared.phase = Shared::Phase::Ready;
}

void leave(Shared& shared, const data::TestDescription& test) {
  std::unique_lock lock(shared.mutex);
  if (shared.remaining == 0 || --shared.remaining != 0 || shared.phase != Shared::Phase::Ready)
    return;
  shared.phase = Shared::Phase::TornDown;
  if (!shared.tear_down)
    return;
  try {
    shared.tear_down();
  } catch (...) {
    lock.unlock();
    raise_step_failure("tear-down", shared, test);
  }
}

Shared* suite_of(std::string_view test_name) {
  const auto& suites = plan().suite_of_test;
  const auto found = suites.find(test_name);
  return found == suites.end() ? nullptr : found->second;
}

}  // namespace

void plan_shared_set_ups(std::span<const data::TestDescription* const> runnable) {
  Plan& shared = plan();
  shared = {};
  std::vector<const SharedSetUp*> environments;
  for (const SharedSetUp* entry :
       entries(__start_testrunner_environments, __stop_testrunner_environments))
    environments.push_back(entry);
  std::sort(environments.begin(), environments.end(),
            [](const SharedSetUp* a, const SharedSetUp* b) {
              return std::string_view(a->name) < std::string_view(b->name);
            });
  if (!runnable.empty()) {
    for (const SharedSetUp* entry : environments) {
      shared.environments.push_back(shared_of(*entry, "environment " + std::string(entry->name)));
      shared.environments.back()->remaining = runnable.size();
    }
    for (const RunTimeSetUp& entry : run_time().environments) {
      shared.environments.push_back(shared_of(entry, "environment " + entry.name));
      shared.environments.back()->remaining = runnable.size();
    }
  }
  // The suites that set up or tear down, by name, and which of their tests run.
  std::map<std::string, const SharedSetUp*, std::less<>> suite_of_member;
  for (const SharedSetUp* entry : entries(__start_testrunner_suites, __stop_testrunner_suites)) {
    if (entry->set_up != nullptr || entry->tear_down != nullptr)
      suite_of_member.emplace(entry->test_name, entry);
  }
  std::map<std::string, Shared*, std::less<>> by_suite;
  std::map<const RunTimeSetUp*, Shared*> by_run_time_suite;
  const auto& run_time_members = run_time().suite_of_test;
  for (const data::TestDescription* test : runnable) {
    Shared* state = nullptr;
    if (const auto member = suite_of_member.find(test->name.view());
        member != suite_of_member.end()) {
      Shared*& linked = by_suite[member->second->name];
      if (linked == nullptr) {
        shared.suites.push_back(
            shared_of(*member->second, "suite " + std::string(member->second->name)));
        linked = shared.suites.back().get();
      }
      state = linked;
    } else if (const auto found = run_time_members.find(test->name.view());
               found != run_time_members.end()) {
      Shared*& made = by_run_time_suite[found->second.get()];
      if (made == nullptr) {
        shared.suites.push_back(shared_of(*found->second, "suite " + found->second->name));
        made = shared.suites.back().get();
      }
      state = made;
    } else {
      continue;
    }
    ++state->remaining;
    shared.suite_of_test.emplace(test->name.str(), state);
  }
}

void add_environment(RunTimeSetUp environment) {
  run_time().environments.push_back(std::move(environment));
}

void add_suite_member(std::string test_name, std::shared_ptr<const RunTimeSetUp> suite) {
  run_time().suite_of_test.insert_or_assign(std::move(test_name), std::move(suite));
}

void enter_shared_set_ups(const data::TestDescription& test) {
  for (auto& environment : plan().environments)
    enter(*environment, test);
  if (Shared* suite = suite_of(test.name.view()))
    enter(*suite, test);
}

void leave_shared_set_ups(const data::TestDescription& test) {
  std::exception_ptr first;
  auto left = [&](Shared& shared) {
    try {
      leave(shared, test);
    } catch (...) {
      if (!first)
        first = std::current_exception();
    }
  };
  if (Shared* suite = suite_of(test.name.view()))
    left(*suite);
  auto& environments = plan().environments;
  for (auto environment = environments.rbegin(); environment != environments.rend(); ++environment)
    left(**environment);
  if (first)
    std::rethrow_exception(first);
}

void finish_shared_set_ups() {
  Plan& shared = plan();
  std::vector<Shared*> in_order;
  for (auto& suite : shared.suites)
    in_order.push_back(suite.get());
  for (auto environment = shared.environments.rbegin(); environment != shared.environments.rend();
       ++environment)
    in_order.push_back(environment->get());
  for (Shared* state : in_order) {
    std::lock_guard lock(state->mutex);
    if (state->phase != Shared::Phase::Ready || !state->tear_down)
      continue;
    state->phase = Shared::Phase::TornDown;
    try {
      state->tear_down();
    } catch (report::failure::Failure&) {
      // Reported when it was raised.
    } catch (...) {
      report::failure::report_foreign_failure(report::failure::payload_of_current_exception(),
                                              {state->source_file, state->line, 1});
    }
  }
}

}  // namespace runner::run
