// Output capture: what a thread prints through either library goes into its buffer, a buffer
// that finds no memory is cut with a note, and threads started with the helper inherit the
// capture and hand their failures to whoever answers for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "report/failure/failure.h"
#include "runner/capture.h"
#include "runner/capture/output_capture.h"
#include "tests/support/stdout_redirect.h"

namespace {

using report::failure::Failure;

TEST(Capture, PrintsGoIntoTheInstalledBufferOnly) {
  testsupport::StdoutRedirect redirect;
  auto buffer = std::make_shared<runner::capture::CaptureBuffer>();
  runner::capture::install_capture(buffer);
  std::cout << "to the buffer " << 42 << '\n';
  std::cerr << "err ";
  std::clog << "log\n";
  auto previous = runner::capture::install_capture(nullptr);
  EXPECT_EQ(previous, buffer);
  std::cout << "to the terminal\n";
  EXPECT_EQ(buffer->take(), "to the buffer 42\nerr log\n");
  EXPECT_EQ(redirect.contents(), "to the terminal\n");
}

// Both libraries write into one buffer unbuffered, so their pieces keep the order they were
// written in; without a capture, C stdio reaches the descriptor.
TEST(Capture, CStdioIsCapturedInOrderWithTheStreams) {
  testsupport::StdoutRedirect redirect;
  auto buffer = std::make_shared<runner::capture::CaptureBuffer>();
  runner::capture::install_capture(buffer);
  std::printf("printf %d, ", 1);
  std::cout << "cout, ";
  std::fputs("fputs, ", stdout);
  std::fwrite("fwrite, ", 1, 8, stdout);
  std::putchar('c');
  std::fprintf(stderr, ", stderr");
  std::puts(" and puts");
  runner::capture::install_capture(nullptr);
  std::printf("printf to the terminal, ");
  std::fflush(stdout);
  std::cout << "cout to the terminal\n";
  EXPECT_EQ(buffer->take(), "printf 1, cout, fputs, fwrite, c, stderr and puts\n");
  EXPECT_EQ(redirect.contents(), "printf to the terminal, cout to the terminal\n");
}

TEST(Capture, ABufferThatCannotGrowIsCutWithANote) {
  auto buffer = std::make_shared<runner::capture::CaptureBuffer>();
  buffer->limit = 10;
  runner::capture::install_capture(buffer);
  std::cout << "12345678";
  std::cout << "abc";  // does not fit: the output is cut here
  std::printf("%s", "de");
  std::cout << "f";  // would fit, but comes after the cut
  bool still_good = std::cout.good();
  runner::capture::install_capture(nullptr);
  EXPECT_TRUE(still_good);
  EXPECT_EQ(buffer->take(), "12345678\n[output cut: 6 bytes dropped: out of memory]\n");
  EXPECT_EQ(buffer->take(), "") << "taking starts the buffer over";
  buffer->append("12");
  EXPECT_EQ(buffer->take(), "12");
}

// Where two strings first differ, for messages that do not print megabytes.
std::string first_difference(const std::string& got, const std::string& expected) {
  std::size_t at = 0;
  while (at < got.size() && at < expected.size() && got[at] == expected[at])
    ++at;
  if (at == got.size() && at == expected.size())
    return "";
  return "at byte " + std::to_string(at) + " of " + std::to_string(got.size()) + ": \"" +
         got.substr(at, 40) + "\" instead of \"" + expected.substr(at, 40) + "\"";
}

// Many times the room a thread collects its prints in, through both libraries, with writes that
// flush and writes larger than that room: every byte arrives, in the order written.
TEST(Capture, AnOutputOfManyBuffersKeepsEveryWriteInOrder) {
  auto buffer = std::make_shared<runner::capture::CaptureBuffer>();
  runner::capture::install_capture(buffer);
  std::string expected;
  for (int i = 0; i < 40000; ++i) {
    std::string line = "line " + std::to_string(i) + ": " +
                       std::string(static_cast<std::size_t>(i % 97), 'x') + "\n";
    if (i % 10000 == 5000)
      line = std::string(100 * 1024, static_cast<char>('a' + i / 10000)) + "\n";
    switch (i % 4) {
      case 0:
        std::cout << line;
        break;
      case 1:
        std::fwrite(line.data(), 1, line.size(), stdout);
        break;
      case 2:
        std::cerr << line;  // flushes
        break;
      default:
        std::printf("%s", line.c_str());
        if (i % 1000 == 3)
          std::fflush(stdout);
    }
    expected += line;
  }
  runner::capture::install_capture(nullptr);
  runner::data::CapturedOutput output = buffer->take();
  EXPECT_EQ(output.size(), expected.size());
  EXPECT_EQ(first_difference(output.str(), expected), "");
}

// One write of one thread is never torn by another thread's writes, whether it fits the room
// the thread collects its prints in, only fits after that room was handed over, or is larger.
// The two threads take turns, so that each hands its room over between two of the other's.
TEST(Capture, WritesOfTwoThreadsStayWholeAndInOrder) {
  auto buffer = std::make_shared<runner::capture::CaptureBuffer>();
  runner::capture::install_capture(buffer);
  constexpr int writes = 1000;
  auto size_of = [](int k) { return k % 100 == 7 ? 70000 + k : (k * 37) % 3000; };
  std::atomic<int> turn{0};
  auto writer = [&](char name) {
    const int id = name - 'A';
    for (int k = 0; k < writes; ++k) {
      while (turn.load() != 2 * k + id)
        std::this_thread::yield();
      std::string record = "[" + std::string(1, name) + " " + std::to_string(k) + " " +
                           std::to_string(size_of(k)) + "]" +
                           std::string(static_cast<std::size_t>(size_of(k)), name) + "\n";
      if (name == 'A')
        std::cout << record;
      else
        std::fwrite(record.data(), 1, record.size(), stdout);
      if (k % 300 == 0)
        std::cout << std::flush;
      turn.fetch_add(1);
    }
  };
  auto a = runner::spawn_with_capture([&] { writer('A'); });
  auto b = runner::spawn_with_capture([&] { writer('B'); });
  a.join();
  b.join();
  runner::capture::install_capture(nullptr);
  const std::string bytes = buffer->take().str();
  int next[2] = {0, 0};
  std::size_t at = 0;
  while (at < bytes.size()) {
    char name = 0;
    int k = 0;
    int size = 0;
    int used = 0;
    ASSERT_EQ(std::sscanf(bytes.c_str() + at, "[%c %d %d]%n", &name, &k, &size, &used), 3)
        << "a torn record at byte " << at << ": " << bytes.substr(at, 40);
    ASSERT_TRUE(name == 'A' || name == 'B') << at;
    int& expected = next[name - 'A'];
    ASSERT_EQ(k, expected) << name << " out of order at byte " << at;
    ASSERT_EQ(size, size_of(k));
    at += static_cast<std::size_t>(used);
    ASSERT_EQ(bytes.substr(at, static_cast<std::size_t>(size) + 1),
              std::string(static_cast<std::size_t>(size), name) + "\n")
        << "record " << name << " " << k << " torn at byte " << at;
    at += static_cast<std::size_t>(size) + 1;
    ++expected;
  }
  EXPECT_EQ(next[0], writes);
  EXPECT_EQ(next[1], writes);
}

// A failure report lands in the buffer at once, after everything the thread printed before it,
// flushed or not.
TEST(Capture, AFailureReportComesAfterWhatWasPrintedBeforeIt) {
  auto buffer = std::make_shared<runner::capture::CaptureBuffer>();
  runner::capture::install_capture(buffer);
  std::cout << "printed";
  std::printf(" before");
  try {
    report::failure::raise_failure(std::string_view("it failed"), {"report.cpp", 5, 6});
  } catch (const Failure&) {
  }
  std::string in_buffer;
  buffer->bytes.for_each_piece([&](std::string_view piece) { in_buffer += piece; });
  runner::capture::install_capture(nullptr);
  EXPECT_TRUE(
      in_buffer.starts_with("printed beforethread 'main' panicked at report.cpp:5:6:\n"
                            "it failed\n"))
      << in_buffer;
  EXPECT_EQ(buffer->take(), in_buffer);
}

// What a helper printed without flushing reaches its test's output when the helper ends, before
// what the test prints after the join; and, while the helper still runs, when the test's output
// is taken.
TEST(Capture, AHelpersPrintsReachTheTestWhenTheHelperEndsOrTheTestTakesItsOutput) {
  auto buffer = std::make_shared<runner::capture::CaptureBuffer>();
  runner::capture::install_capture(buffer);
  runner::spawn_with_capture([] { std::cout << "joined helper\n"; }).join();
  std::cout << "after the join\n" << std::flush;
  std::atomic<bool> printed{false};
  std::atomic<bool> go_on{false};
  auto running = runner::spawn_with_capture([&] {
    std::cout << "running helper";
    std::printf(", still running\n");
    printed.store(true);
    while (!go_on.load())
      std::this_thread::yield();
    std::cout << "after the output was taken\n";
  });
  while (!printed.load())
    std::this_thread::yield();
  runner::capture::install_capture(nullptr);
  EXPECT_EQ(buffer->take(), "joined helper\nafter the join\nrunning helper, still running\n");
  go_on.store(true);
  running.join();
  EXPECT_EQ(buffer->take(), "after the output was taken\n");
}

// What a thread wrote before it flushed comes before what another thread writes once it has seen
// the flush done, by every way of flushing.
TEST(Capture, AFlushOrdersTheBytesBeforeItBeforeWhatOthersWriteAfterIt) {
  struct Case {
    const char* how;
    void (*write_and_flush)();
    const char* written;
  };
  const Case cases[] = {
      {"std::flush", [] { std::cout << "first" << std::flush; }, "first"},
      {"std::endl", [] { std::cout << "first" << std::endl; }, "first\n"},
      {"std::cerr", [] { std::cerr << "first"; }, "first"},
      {"fflush(stdout)",
       [] {
         std::printf("first");
         std::fflush(stdout);
       },
       "first"},
      {"fflush(stderr)",
       [] {
         std::cout << "first";
         std::fflush(stderr);
       },
       "first"},
      {"fflush(nullptr)",
       [] {
         std::fputs("first", stdout);
         std::fflush(nullptr);
       },
       "first"},
  };
  for (const Case& c : cases) {
    auto buffer = std::make_shared<runner::capture::CaptureBuffer>();
    runner::capture::install_capture(buffer);
    std::atomic<int> step{0};
    auto a = runner::spawn_with_capture([&] {
      c.write_and_flush();
      step.store(1);
      while (step.load() != 2)
        std::this_thread::yield();
    });
    auto b = runner::spawn_with_capture([&] {
      while (step.load() != 1)
        std::this_thread::yield();
      std::cout << "second" << std::flush;
      step.store(2);
    });
    b.join();
    a.join();
    runner::capture::install_capture(nullptr);
    EXPECT_EQ(buffer->take(), std::string(c.written) + "second") << c.how;
  }
}

// The captured bytes move from the buffer into the output, and copies of the output share them.
TEST(Capture, TakingAndCopyingTheOutputCopiesNoBytes) {
  auto buffer = std::make_shared<runner::capture::CaptureBuffer>();
  for (int i = 0; i < 300; ++i)
    buffer->append(std::string(10000, static_cast<char>('a' + i % 26)));
  std::vector<const char*> stored;
  buffer->bytes.for_each_piece([&](std::string_view piece) { stored.push_back(piece.data()); });
  runner::data::CapturedOutput taken = buffer->take();
  runner::data::CapturedOutput copy = taken;
  copy.append("note: appended to the copy only");
  std::vector<const char*> in_taken;
  taken.for_each_piece([&](std::string_view piece) { in_taken.push_back(piece.data()); });
  std::vector<const char*> in_copy;
  copy.for_each_piece([&](std::string_view piece) { in_copy.push_back(piece.data()); });
  EXPECT_GT(stored.size(), 1u);
  EXPECT_EQ(in_taken, stored);
  ASSERT_EQ(in_copy.size(), stored.size() + 1);
  in_copy.pop_back();
  EXPECT_EQ(in_copy, stored);
  EXPECT_EQ(taken.size(), 3000000u);
  EXPECT_EQ(copy.size(), 3000000u + 31);
}

TEST(Capture, ThreadsStartedWithTheHelperInheritTheCapture) {
  auto buffer = std::make_shared<runner::capture::CaptureBuffer>();
  runner::capture::install_capture(buffer);
  runner::spawn_with_capture([] { std::cout << "from the helper\n"; }).join();
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.push_back(runner::spawn_with_capture([] {
      for (int j = 0; j < 1000; ++j) {
        std::cout << "x";
        std::printf("y");
      }
    }));
  }
  for (auto& t : threads)
    t.join();
  runner::capture::install_capture(nullptr);
  std::string bytes = buffer->take().str();
  ASSERT_TRUE(bytes.starts_with("from the helper\n")) << bytes;
  bytes.erase(0, 16);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'x'), 4000);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'y'), 4000);
  EXPECT_EQ(bytes.size(), 8000u);
}

// join rethrows the helper's failure, which was reported into the capture and counted for the
// test when it was raised, and is neither reported nor counted again.
TEST(Capture, JoiningAFailedHelperRethrowsItsFailure) {
  auto buffer = std::make_shared<runner::capture::CaptureBuffer>();
  runner::capture::install_capture(buffer);
  std::optional<Failure> caught;
  {
    const report::failure::TestFailuresScope counting(runner::capture::failures_of(buffer));
    auto helper = runner::spawn_with_capture([] {
      report::failure::raise_failure(std::string_view("helper failed"), {"helper.cpp", 3, 4});
    });
    EXPECT_TRUE(helper.joinable());
    EXPECT_NE(helper.get_id(), std::this_thread::get_id());
    try {
      helper.join();
    } catch (Failure& failure) {
      caught.emplace(std::move(failure));
    }
    EXPECT_FALSE(helper.joinable());
  }
  runner::capture::install_capture(nullptr);
  ASSERT_TRUE(caught);
  EXPECT_EQ(report::failure::payload_text(caught->payload()), "helper failed");
  EXPECT_EQ(caught->location().file, "helper.cpp");
  EXPECT_EQ(caught->location().line, 3u);
  std::string bytes = buffer->take().str();
  EXPECT_TRUE(bytes.starts_with("thread '<unnamed>' panicked at helper.cpp:3:4:\nhelper failed\n"))
      << bytes;
  EXPECT_EQ(bytes.find("panicked", bytes.find("panicked") + 1), std::string::npos)
      << "reported twice: " << bytes;
  auto verdict = report::failure::end_test(buffer->failures, "test");
  ASSERT_TRUE(verdict.first);
  EXPECT_EQ(report::failure::payload_text(*verdict.first), "helper failed");
}

// Without a join to answer for it, the failure ends the helper only; it counted for the test
// when it was raised, whether the helper was let go before or after.
TEST(Capture, AFailedHelperNobodyJoinsFailsTheTest) {
  enum class LetGo { BeforeTheFailure, AfterTheFailure, AsStdThread };
  for (LetGo how : {LetGo::BeforeTheFailure, LetGo::AfterTheFailure, LetGo::AsStdThread}) {
    SCOPED_TRACE(static_cast<int>(how));
    auto buffer = std::make_shared<runner::capture::CaptureBuffer>();
    runner::capture::install_capture(buffer);
    std::atomic<bool> go{false};
    std::atomic<bool> ended{false};
    // The body is destroyed after the helper has handed its failure on.
    auto on_end = std::shared_ptr<int>(new int, [&](int* p) {
      delete p;
      ended.store(true);
    });
    std::optional<report::failure::TestFailuresScope> counting(
        std::in_place, runner::capture::failures_of(buffer));
    auto helper = runner::spawn_with_capture([&go, on_end = std::move(on_end)] {
      while (!go.load())
        std::this_thread::yield();
      report::failure::raise_failure(std::string_view("nobody joins"), {"helper.cpp", 1, 1});
    });
    counting.reset();
    std::thread as_std_thread;
    switch (how) {
      case LetGo::BeforeTheFailure:
        helper.detach();
        go.store(true);
        break;
      case LetGo::AfterTheFailure:
        go.store(true);
        while (!ended.load())
          std::this_thread::yield();
        helper.detach();
        break;
      case LetGo::AsStdThread:
        as_std_thread = std::move(helper);
        go.store(true);
        as_std_thread.join();
        break;
    }
    while (!ended.load())
      std::this_thread::yield();
    runner::capture::install_capture(nullptr);
    auto verdict = report::failure::end_test(buffer->failures, "test");
    ASSERT_TRUE(verdict.first);
    EXPECT_EQ(report::failure::payload_text(*verdict.first), "nobody joins");
  }
}

TEST(Capture, TheHelperTakesMoveOnlyCallables) {
  auto value = std::make_unique<int>(7);
  int seen = 0;
  runner::spawn_with_capture([value = std::move(value), &seen] { seen = *value; }).join();
  EXPECT_EQ(seen, 7);
}

}  // namespace
