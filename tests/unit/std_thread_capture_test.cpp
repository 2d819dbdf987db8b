// Threads that a test starts without the runner's helpers inherit its capture: every standard
// way of starting one, threads of threads, the runner's own threads, and threads that end by
// pthread_exit or cancellation.
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

#include "report/failure/failure.h"
#include "runner/capture.h"
#include "runner/capture/output_capture.h"
#include "runner/process/thread.h"
#include "tests/support/stdout_redirect.h"

namespace {

using Body = std::function<void()>;

void* run_body(void* body) {
  (*static_cast<Body*>(body))();
  return nullptr;
}

void start_pthread(const Body& body) {
  Body copy = body;
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, nullptr, &run_body, &copy), 0);
  pthread_join(thread, nullptr);
}

struct Starter {
  const char* name;
  void (*start_and_wait)(const Body&);
};

const Starter starters[] = {
    {"std::thread", [](const Body& body) { std::thread(body).join(); }},
    {"std::jthread", [](const Body& body) { std::jthread{body}; }},
    {"std::async", [](const Body& body) { std::async(std::launch::async, body).get(); }},
    {"pthread_create", &start_pthread},
};

TEST(StdThreadCapture, EveryWayOfStartingAThreadInheritsTheCapture) {
  for (const Starter& starter : starters) {
    SCOPED_TRACE(starter.name);
    auto buffer = std::make_shared<runner::capture::CaptureBuffer>();
    runner::capture::install_capture(buffer);
    starter.start_and_wait([&] {
      std::cout << "from " << starter.name << '\n';
      std::cerr << "err\n";
    });
    runner::capture::install_capture(nullptr);
    EXPECT_EQ(buffer->take(), std::string("from ") + starter.name + "\nerr\n");
    EXPECT_EQ(buffer.use_count(), 1) << "the ended thread still holds the buffer";
  }
}

// A thread's prints that nothing flushed reach the capture when the thread ends, before what
// its starter prints after the join.
TEST(StdThreadCapture, AThreadsPrintsReachTheCaptureWhenItEnds) {
  for (const Starter& starter : starters) {
    SCOPED_TRACE(starter.name);
    auto buffer = std::make_shared<runner::capture::CaptureBuffer>();
    runner::capture::install_capture(buffer);
    starter.start_and_wait([&] { std::cout << "from " << starter.name << '\n'; });
    std::cout << "after the thread\n" << std::flush;
    runner::capture::install_capture(nullptr);
    EXPECT_EQ(buffer->take(), std::string("from ") + starter.name + "\nafter the thread\n");
  }
}

TEST(StdThreadCapture, ThreadsStartedByAStartedThreadInheritItToo) {
  auto buffer = std::make_shared<runner::capture::CaptureBuffer>();
  runner::capture::install_capture(buffer);
  std::thread([] {
    std::cout << "child\n";
    std::async(std::launch::async, [] { std::cout << "grandchild\n"; }).get();
  }).join();
  runner::capture::install_capture(nullptr);
  EXPECT_EQ(buffer->take(), "child\ngrandchild\n");
  EXPECT_EQ(buffer.use_count(), 1);
}

// The capture and the test's failures are the starter's at the moment the thread starts; a
// helper that fails reports into the capture under the name of a thread that has none, and
// counts for the test, also when it catches its failure. A failure that leaves the thread,
// which would abort the process, ends the thread only.
TEST(StdThreadCapture, AFailureInAStartedThreadIsReportedIntoTheCapture) {
  auto raise = [] {
    report::failure::raise_failure(std::string_view("helper failed"), {"helper.cpp", 3, 4});
  };
  struct Case {
    const char* label;
    Body body;
    const Starter& starter;
  };
  const Case cases[] = {
      {"caught in a std::thread",
       [&] {
         try {
           raise();
         } catch (const report::failure::Failure&) {
         }
       },
       starters[0]},
      {"leaves a std::thread", raise, starters[0]},
      {"leaves a pthread", raise, starters[3]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto buffer = std::make_shared<runner::capture::CaptureBuffer>();
    runner::capture::install_capture(buffer);
    {
      const report::failure::TestFailuresScope counting(runner::capture::failures_of(buffer));
      c.starter.start_and_wait(c.body);
    }
    runner::capture::install_capture(nullptr);
    std::string bytes = buffer->take().str();
    EXPECT_TRUE(
        bytes.starts_with("thread '<unnamed>' panicked at helper.cpp:3:4:\nhelper failed\n"))
        << bytes;
    auto verdict = report::failure::end_test(buffer->failures, "test");
    ASSERT_TRUE(verdict.first);
    EXPECT_EQ(report::failure::payload_text(*verdict.first), "helper failed");
  }
}

TEST(StdThreadCapture, AThreadStartedWithoutACaptureHasNone) {
  runner::capture::install_capture(std::make_shared<runner::capture::CaptureBuffer>());
  runner::capture::install_capture(
      nullptr);  // capture is now in use in the process, not on this thread
  testsupport::StdoutRedirect redirect;
  bool had_capture = true;
  Body body = [&] {
    had_capture = runner::capture::current_capture() != nullptr;
    std::cout << "to the terminal\n";
  };
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, nullptr, &run_body, &body), 0);
  pthread_join(thread, nullptr);
  EXPECT_FALSE(had_capture);
  EXPECT_EQ(redirect.contents(), "to the terminal\n");
}

void* print_and_exit(void*) {
  std::cout << "before pthread_exit\n";
  pthread_exit(nullptr);
}

void* print_and_wait_for_cancellation(void* started) {
  std::cout << "waiting\n";
  static_cast<std::atomic<bool>*>(started)->store(true);
  for (;;)
    pause();
}

TEST(StdThreadCapture, PthreadExitAndCancellationDropTheInheritedReference) {
  auto buffer = std::make_shared<runner::capture::CaptureBuffer>();
  runner::capture::install_capture(buffer);
  pthread_t exiting;
  ASSERT_EQ(pthread_create(&exiting, nullptr, &print_and_exit, nullptr), 0);
  pthread_join(exiting, nullptr);
  EXPECT_EQ(buffer.use_count(), 2) << "after pthread_exit: held by `buffer` and this thread only";

  std::atomic<bool> started{false};
  pthread_t cancelled;
  ASSERT_EQ(pthread_create(&cancelled, nullptr, &print_and_wait_for_cancellation, &started), 0);
  while (!started.load())
    std::this_thread::yield();
  pthread_cancel(cancelled);
  void* result = nullptr;
  pthread_join(cancelled, &result);
  runner::capture::install_capture(nullptr);
  EXPECT_EQ(result, PTHREAD_CANCELED);
  EXPECT_EQ(buffer.use_count(), 1) << "after cancellation";
  EXPECT_EQ(buffer->take(), "before pthread_exit\nwaiting\n");
}

// The runner's threads pass the capture on themselves; going through the same pthread_create
// must not leave a reference behind or write anything twice.
TEST(StdThreadCapture, RunnerThreadsStartedUnderACaptureWriteIntoItOnce) {
  auto buffer = std::make_shared<runner::capture::CaptureBuffer>();
  runner::capture::install_capture(buffer);
  auto started = runner::process::spawn_named_thread("helper", [] {
    std::cout << "from thread '" << report::failure::current_thread_name() << "'\n";
  });
  runner::capture::install_capture(nullptr);
  ASSERT_TRUE(std::holds_alternative<runner::process::TestThread>(started));
  EXPECT_FALSE(std::get<runner::process::TestThread>(started).join().failed);
  EXPECT_EQ(buffer->take(), "from thread 'helper'\n");
  EXPECT_EQ(buffer.use_count(), 1);
}

}  // namespace
