// The run loop, with a short warning time in place of the minute that users get, and the
// running of one test that it calls.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <chrono>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "report/failure/failure.h"
#include "runner/run/job.h"
#include "runner/run/schedule.h"
#include "tests/support/stdout_redirect.h"

namespace {

using namespace std::chrono_literals;
using runner::run::RunEvent;

// Makes a passing test that takes a chosen time. The lambda copies sleep because it runs after
// this function has returned.
runner::data::TestRecord sleeping_test(std::string name, std::chrono::milliseconds sleep) {
  runner::data::TestRecord record;
  record.desc.name = std::move(name);
  record.function = runner::data::TestFunction::owned([sleep] {
    std::this_thread::sleep_for(sleep);
    return runner::data::TestResult::success();
  });
  return record;
}

// Builds what the loop takes: the records, and two lists that point at them, tests and benchmarks
// apart. The records are moved in before any address is taken, and the vector must not grow
// afterwards, or the pointers in the lists would dangle. Numbers are given in record order across
// both lists.
runner::run::Selection selection_of(std::vector<runner::data::TestRecord> records) {
  runner::run::Selection selection;
  selection.records = std::move(records);
  // The reference matters: a copy in the loop variable would put the address of a temporary object
  // into the list.
  for (auto& record : selection.records) {
    auto& list = record.function.is_benchmark_kind() ? selection.benchmarks : selection.tests;
    list.emplace_back(selection.next_number++, &record);
  }
  return selection;
}

// Turns the events of a run into short strings that can be compared as a sequence. The handler
// keeps a pointer to this object, which must therefore outlive the run. Appending takes no lock,
// so the handler relies on being called by one thread at a time.
struct Recorder {
  std::vector<std::string> events;
  runner::run::EventHandler handler() {
    return [this](const RunEvent& event) -> runner::data::IoStatus {
      if (auto* s = std::get_if<runner::run::TestStarted>(&event))
        events.push_back("start " + s->test.name);
      if (auto* t = std::get_if<runner::run::TestTimedOut>(&event)) {
        events.push_back("timeout " + t->test.name);
      }
      if (auto* f = std::get_if<runner::run::TestFinished>(&event)) {
        events.push_back("result " + f->finished.desc.name);
      }
      // No error, so the run goes on. Events of other kinds also end up here and leave no trace in
      // the list.
      return std::nullopt;
    };
  }
};

// Runs the records with the given number of threads and warning time and returns the events. A run
// that reports an error fails the calling test here, so callers look only at the sequence.
std::vector<std::string> run(std::vector<runner::data::TestRecord> records, std::uint64_t threads,
                             std::chrono::milliseconds warning,
                             const runner::settings::RunOptions& options = {}) {
  Recorder recorder;
  auto selection = selection_of(std::move(records));
  EXPECT_EQ(runner::run::run_selection(options, selection, recorder.handler(),
                                       runner::run::LoopSettings{threads, warning}),
            std::nullopt);
  return recorder.events;
}

TEST(Schedule, SerialLoopRunsInOrderAndNeverWarns) {
  // The first test sleeps for 150 ms, far beyond the warning time of 20 ms. With two or more
  // threads that would bring a timeout event; with one thread none may appear.
  auto events = run({sleeping_test("a", 150ms), sleeping_test("b", 0ms)}, 1, 20ms);
  EXPECT_EQ(events, (std::vector<std::string>{"start a", "result a", "start b", "result b"}));
}

TEST(Schedule, ParallelLoopWarnsOnceAboutASlowTestBeforeItsResult) {
  // The slow test takes four times the warning time but is warned about once. The fast one ends
  // long before 100 ms and gets no warning.
  auto events = run({sleeping_test("fast", 0ms), sleeping_test("slow", 400ms)}, 2, 100ms);
  EXPECT_EQ(events, (std::vector<std::string>{"start fast", "start slow", "result fast",
                                              "timeout slow", "result slow"}));
}

TEST(Schedule, SlowTestsStartedTogetherAreWarnedInStartOrder) {
  // Both warnings fall due at about 100 ms, while b finishes before a. A warning order taken from
  // the finish, or from the time left to run, would put b first.
  auto events = run({sleeping_test("a", 400ms), sleeping_test("b", 300ms)}, 2, 100ms);
  // Three events for each of two tests: start, timeout and result. It is an ASSERT because the
  // next lines index into the list. The order of the results is left open.
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events[2], "timeout a");
  EXPECT_EQ(events[3], "timeout b");
}

TEST(Schedule, AtMostNTestsAreInFlight) {
  std::vector<runner::data::TestRecord> tests;
  for (char c : std::string("abcdef"))
    tests.push_back(sleeping_test(std::string(1, c), 50ms));
  // The warning time of 10 s is far above the 50 ms sleeps, so just starts and results occur, 12
  // events for six tests.
  auto events = run(std::move(tests), 4, 10s);
  ASSERT_EQ(events.size(), 12u);
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_TRUE(events[i].starts_with("start ")) << events[i];
  // With four tests started, the fifth event has to be a result: no further test may start until a
  // place is free.
  EXPECT_TRUE(events[4].starts_with("result ")) << events[4];
  // Results that arrived together are reported together, then their places are filled.
  int in_flight = 0;
  int most = 0;
  for (const auto& event : events) {
    // Whatever is not a start counts as an end. That holds because no timeout events are expected
    // in this run.
    in_flight += event.starts_with("start ") ? 1 : -1;
    most = std::max(most, in_flight);
  }
  // Equality checks both directions: more than 4 would break the limit, and fewer would mean that
  // the loop leaves places empty.
  EXPECT_EQ(most, 4);
}

// A serial run starts each test on the driver's CPU, but the test, the threads it starts and
// the driver after the run all see the process's own mask.
TEST(Schedule, SerialTestsAndTheirThreadsSeeTheProcessMask) {
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  // With a single CPU, a pinned thread and a free one have the same mask, so the comparison could
  // not tell them apart.
  if (CPU_COUNT(&before) < 2)
    GTEST_SKIP() << "one CPU: nothing is pinned";
  // check runs on the driver, on tests and on threads that tests start, so the shared list needs a
  // lock.
  std::mutex mutex;
  std::vector<std::string> mismatches;
  // The 0 passed to sched_getaffinity means the calling thread, so each caller compares its own
  // mask. Mismatches are collected with a name and judged once at the end.
  auto check = [&](const char* who) {
    cpu_set_t now;
    sched_getaffinity(0, sizeof now, &now);
    if (!CPU_EQUAL(&now, &before)) {
      std::lock_guard lock(mutex);
      mismatches.push_back(who);
    }
  };
  std::vector<runner::data::TestRecord> records;
  for (char c : std::string("abc")) {
    runner::data::TestRecord record;
    record.desc.name = std::string(1, c);
    // Capturing by reference works because run returns before check and the list it writes to go
    // out of scope.
    record.function = runner::data::TestFunction::owned([&] {
      check("test");
      // A new thread inherits the mask of the one that creates it, so a pin still in force in the
      // test would be passed on and seen here. Joining before the return makes sure the check is
      // finished by the end of the test.
      std::thread([&] { check("thread of a test"); }).join();
      return runner::data::TestResult::success();
    });
    records.push_back(std::move(record));
  }
  auto events = run(std::move(records), 1, 10s);
  EXPECT_EQ(events.size(), 6u);
  // Runs on the thread that drove the loop and shows whether its own mask was put back after the
  // last test.
  check("driver after the run");
  EXPECT_EQ(mismatches, std::vector<std::string>{});
}

TEST(Schedule, BenchmarksComeAfterEveryTestOneAtATime) {
  runner::data::TestRecord bench;
  bench.desc.name = "bench";
  bench.function = runner::data::TestFunction::owned_benchmark(
      [](bench::BenchTimer&) { return runner::data::TestResult::success(); });
  std::vector<runner::data::TestRecord> records;
  // The benchmark goes in first, so its place at the end of the events comes from the loop and not
  // from the order of the records.
  records.push_back(std::move(bench));
  records.push_back(sleeping_test("test", 50ms));
  auto events = run(std::move(records), 4, 10s);
  EXPECT_EQ(events,
            (std::vector<std::string>{"start test", "result test", "start bench", "result bench"}));
}

TEST(Schedule, TestsAreIgnoredInBenchmarkModeWithoutTests) {
  runner::settings::RunOptions options;
  // Turning tests off does not drop them from the run: the test still produces a finished event,
  // with the outcome Ignored.
  options.run_tests = false;
  Recorder recorder;
  std::vector<runner::data::TestRecord> records;
  records.push_back(sleeping_test("a", 0ms));
  auto selection = selection_of(std::move(records));
  std::vector<runner::data::TestOutcome::Kind> outcomes;
  auto handler = [&](const RunEvent& event) -> runner::data::IoStatus {
    if (auto* f = std::get_if<runner::run::TestFinished>(&event)) {
      outcomes.push_back(f->finished.outcome.kind);
    }
    return std::nullopt;
  };
  EXPECT_EQ(runner::run::run_selection(options, selection, handler, {2, 10s}), std::nullopt);
  EXPECT_EQ(outcomes, std::vector{runner::data::TestOutcome::Kind::Ignored});
}

TEST(Schedule, EmptySelectionGivesNoEvents) {
  // One thread and three threads are both tried, since a serial and a parallel run have to cope
  // with an empty selection alike.
  EXPECT_TRUE(run({}, 1, 10s).empty());
  EXPECT_TRUE(run({}, 3, 10s).empty());
}

TEST(Schedule, FirstHandlerErrorEndsTheRun) {
  // One thread runs the tests in turn, while three threads have all of them in flight when the
  // first result arrives. In both cases the handler must see no second result.
  for (std::uint64_t threads : {1u, 3u}) {
    std::vector<runner::data::TestRecord> records;
    for (char c : std::string("abc"))
      records.push_back(sleeping_test(std::string(1, c), 20ms));
    auto selection = selection_of(std::move(records));
    int results = 0;
    auto handler = [&](const RunEvent& event) -> runner::data::IoStatus {
      // The count goes up only for finished events, because && skips the increment for the rest.
      // The error is returned for the first result alone; a later one would be accepted but would
      // still raise the count checked below.
      if (std::holds_alternative<runner::run::TestFinished>(event) && ++results == 1) {
        return runner::data::IoError::os(EPIPE);
      }
      return std::nullopt;
    };
    auto status = runner::run::run_selection({}, selection, handler, {threads, 10s});
    // The status must hold a value before its code is read, so a failure here ends the test.
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, EPIPE);
    EXPECT_EQ(results, 1);
  }
}

TEST(JoinTest, LateFailureTurnsOnlyAPassIntoAFailure) {
  using Kind = runner::data::TestOutcome::Kind;
  struct Case {
    bool thread_failed;
    runner::data::TestOutcome before;
    Kind after;
  };
  // Only the first row changes its outcome: a pass followed by a failing thread becomes a failure
  // with a message. A failure already recorded keeps its kind, an ignored test stays ignored, and
  // a clean end leaves the pass alone.
  const Case cases[] = {
      {true, runner::data::TestOutcome::ok(), Kind::FailedWithMessage},
      {true, runner::data::TestOutcome::failed(), Kind::Failed},
      {true, runner::data::TestOutcome::ignored(), Kind::Ignored},
      {false, runner::data::TestOutcome::ok(), Kind::Ok},
  };
  for (const auto& c : cases) {
    runner::data::FinishedTest finished;
    finished.outcome = c.before;
    runner::process::ThreadEnd end;
    end.failed = c.thread_failed;
    runner::run::apply_thread_end(end, finished);
    EXPECT_EQ(finished.outcome.kind, c.after);
    // The message is compared only where apply_thread_end is expected to set one.
    if (c.after == Kind::FailedWithMessage) {
      EXPECT_EQ(finished.outcome.message, "panicked after reporting success");
    }
  }
}

// One test through start_test and join_test, as the loops run it.
struct Started {
  // Whether start_test returned a thread. An ignored test is reported without one.
  bool threaded = false;
  runner::data::FinishedTest finished;
};

// Does for a single record what a loop does for many: start it, take its result from the channel,
// then join. The number 7 is passed in so that a test can check that it comes back with the
// result.
Started start_one(const runner::settings::RunOptions& options, bool treat_as_ignored,
                  runner::data::TestRecord record) {
  runner::run::ResultChannel channel;
  auto thread =
      runner::run::start_test(options, treat_as_ignored, 7, std::move(record), channel.sender());
  // Values in braces are evaluated from left to right, and the thread is looked at before it is
  // moved away below. receive also returns for an ignored test, whose result is in the channel
  // although no thread was started.
  Started started{thread.has_value(), channel.receive()};
  // Comes after receive because join_test works on the finished result and may change its outcome
  // if the thread ended in failure.
  runner::run::join_test(std::move(thread), started.finished);
  return started;
}

TEST(StartTest, IgnoredTimedAndCapturedResults) {
  using Kind = runner::data::TestOutcome::Kind;
  runner::settings::RunOptions timed;
  timed.timing = runner::data::TimingOptions{};
  runner::settings::RunOptions untimed;
  runner::settings::RunOptions uncaptured;
  uncaptured.nocapture = true;
  // The options member is a reference to one of the three objects above, which must therefore stay
  // alive as long as the table.
  struct Case {
    const char* what;
    const runner::settings::RunOptions& options;
    bool ignore;
    bool treat_as_ignored;
    bool fail;
    bool threaded;
    Kind kind;
    bool has_time;
    const char* output;
    const char* on_stdout;
  };
  // Each row changes little from its neighbours. Both ways of being ignored give no thread, no
  // time and no output. A time needs timing options as well as a test that ran. Printed text goes
  // either into the captured output or to standard output, never to both.
  const Case cases[] = {
      {"marked ignored", timed, true, false, false, false, Kind::Ignored, false, "", ""},
      {"treated as ignored", timed, false, true, false, false, Kind::Ignored, false, "", ""},
      {"passes, timed", timed, false, false, false, true, Kind::Ok, true, "printed\n", ""},
      // A returned error is written into the output, where the failures section shows it.
      {"fails, timed", timed, false, false, true, true, Kind::Failed, true,
       "printed\nthe test returned an error: returned\n", ""},
      {"passes, untimed", untimed, false, false, false, true, Kind::Ok, false, "printed\n", ""},
      {"uncaptured", uncaptured, false, false, false, true, Kind::Ok, false, "", "printed\n"},
  };
  for (const auto& c : cases) {
    int calls = 0;
    runner::data::TestRecord record;
    record.desc.name = "unit::case";
    record.desc.ignore = c.ignore;
    // calls is captured by reference so that the count is visible out here, while fail is copied
    // from the row.
    record.function = runner::data::TestFunction::owned([&calls, fail = c.fail] {
      ++calls;
      std::cout << "printed\n";
      return fail ? runner::data::TestResult::error("returned")
                  : runner::data::TestResult::success();
    });
    // A new redirect for each row keeps the text of one case out of the next. It is in place
    // before the test starts, so text that escapes the capture is seen.
    testsupport::StdoutRedirect redirect;
    Started started = start_one(c.options, c.treat_as_ignored, std::move(record));
    EXPECT_EQ(redirect.contents(), c.on_stdout) << c.what;
    // An ignored test must not be called at all; the others run exactly once.
    EXPECT_EQ(calls, c.kind == Kind::Ignored ? 0 : 1) << c.what;
    EXPECT_EQ(started.threaded, c.threaded) << c.what;
    EXPECT_EQ(started.finished.number, 7u) << c.what;
    EXPECT_EQ(started.finished.desc.name, "unit::case") << c.what;
    EXPECT_EQ(started.finished.outcome.kind, c.kind) << c.what;
    EXPECT_EQ(started.finished.exec_time.has_value(), c.has_time) << c.what;
    EXPECT_EQ(started.finished.output, c.output) << c.what;
  }
}

TEST(StartTest, ThreadCarriesTheFullNameAndTheSystemItsFirst15Bytes) {
  std::string reported;
  // Larger than the 16 bytes, closing NUL included, that Linux keeps for a thread's name, so any
  // shortening seen below is not due to this buffer.
  char system_name[32] = {};
  runner::data::TestRecord record;
  record.desc.name = "unit::longer_than_fifteen_bytes";
  // The body writes to locals of this test from another thread. They are read after start_one has
  // joined that thread, so no lock is needed.
  record.function = runner::data::TestFunction::owned([&] {
    reported = report::failure::current_thread_name();
    pthread_getname_np(pthread_self(), system_name, sizeof system_name);
    return runner::data::TestResult::success();
  });
  Started started = start_one({}, false, std::move(record));
  EXPECT_TRUE(started.threaded);
  EXPECT_EQ(reported, "unit::longer_than_fifteen_bytes");
  // The first 15 bytes of the name: 6 for "unit::" and 9 for "longer_th". The library's own name
  // for the thread, checked above, is not cut.
  EXPECT_STREQ(system_name, "unit::longer_th");
}

}  // namespace
