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
#include "tests/support/stdout_redirect.h"

namespace {

using report::failure::Failure;

TEST(Capture, PrintsGoIntoTheInstalledBufferOnly) {
  testsupport::StdoutRedirect redirect;
  auto buffer = std::make_shared<runner::CaptureBuffer>();
  runner::install_capture(buffer);
  std::cout << "to the buffer " << 42 << '\n';
  std::cerr << "err ";
  std::clog << "log\n";
  auto previous = runner::install_capture(nullptr);
  EXPECT_EQ(previous, buffer);
  std::cout << "to the terminal\n";
  EXPECT_EQ(buffer->take(), "to the buffer 42\nerr log\n");
  EXPECT_EQ(redirect.contents(), "to the terminal\n");
}

// Both libraries write into one buffer unbuffered, so their pieces keep the order they were
// written in; without a capture, C stdio reaches the descriptor.
TEST(Capture, CStdioIsCapturedInOrderWithTheStreams) {
  testsupport::StdoutRedirect redirect;
  auto buffer = std::make_shared<runner::CaptureBuffer>();
  runner::install_capture(buffer);
  std::printf("printf %d, ", 1);
  std::cout << "cout, ";
  std::fputs("fputs, ", stdout);
  std::fwrite("fwrite, ", 1, 8, stdout);
  std::putchar('c');
  std::fprintf(stderr, ", stderr");
  std::puts(" and puts");
  runner::install_capture(nullptr);
  std::printf("printf to the terminal, ");
  std::fflush(stdout);
  std::cout << "cout to the terminal\n";
  EXPECT_EQ(buffer->take(), "printf 1, cout, fputs, fwrite, c, stderr and puts\n");
  EXPECT_EQ(redirect.contents(), "printf to the terminal, cout to the terminal\n");
}

TEST(Capture, ABufferThatCannotGrowIsCutWithANote) {
  auto buffer = std::make_shared<runner::CaptureBuffer>();
  buffer->limit = 10;
  runner::install_capture(buffer);
  std::cout << "12345678";
  std::cout << "abc";  // does not fit: the output is cut here
  std::printf("%s", "de");
  std::cout << "f";  // would fit, but comes after the cut
  bool still_good = std::cout.good();
  runner::install_capture(nullptr);
  EXPECT_TRUE(still_good);
  EXPECT_EQ(buffer->take(), "12345678\n[output cut: 6 bytes dropped: out of memory]\n");
  EXPECT_EQ(buffer->take(), "") << "taking starts the buffer over";
  buffer->append("12");
  EXPECT_EQ(buffer->take(), "12");
}

// The captured bytes move from the buffer into the output, and copies of the output share them.
TEST(Capture, TakingAndCopyingTheOutputCopiesNoBytes) {
  auto buffer = std::make_shared<runner::CaptureBuffer>();
  for (int i = 0; i < 300; ++i)
    buffer->append(std::string(10000, static_cast<char>('a' + i % 26)));
  std::vector<const char*> stored;
  buffer->bytes.for_each_piece([&](std::string_view piece) { stored.push_back(piece.data()); });
  runner::CapturedOutput taken = buffer->take();
  runner::CapturedOutput copy = taken;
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
  auto buffer = std::make_shared<runner::CaptureBuffer>();
  runner::install_capture(buffer);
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
  runner::install_capture(nullptr);
  std::string bytes = buffer->take().str();
  ASSERT_TRUE(bytes.starts_with("from the helper\n")) << bytes;
  bytes.erase(0, 16);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'x'), 4000);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'y'), 4000);
  EXPECT_EQ(bytes.size(), 8000u);
}

// join rethrows the helper's failure, which was reported into the capture when it was raised
// and is not reported again.
TEST(Capture, JoiningAFailedHelperRethrowsItsFailure) {
  auto buffer = std::make_shared<runner::CaptureBuffer>();
  runner::install_capture(buffer);
  auto helper = runner::spawn_with_capture([] {
    report::failure::raise_failure(std::string_view("helper failed"), {"helper.cpp", 3, 4});
  });
  EXPECT_TRUE(helper.joinable());
  EXPECT_NE(helper.get_id(), std::this_thread::get_id());
  std::optional<Failure> caught;
  try {
    helper.join();
  } catch (Failure& failure) {
    caught.emplace(std::move(failure));
  }
  runner::install_capture(nullptr);
  EXPECT_FALSE(helper.joinable());
  ASSERT_TRUE(caught);
  EXPECT_EQ(report::failure::payload_text(caught->payload()), "helper failed");
  EXPECT_EQ(caught->location().file, "helper.cpp");
  EXPECT_EQ(caught->location().line, 3u);
  std::string bytes = buffer->take().str();
  EXPECT_TRUE(bytes.starts_with("thread '<unnamed>' panicked at helper.cpp:3:4:\nhelper failed\n"))
      << bytes;
  EXPECT_EQ(bytes.find("panicked", bytes.find("panicked") + 1), std::string::npos)
      << "reported twice: " << bytes;
  EXPECT_EQ(buffer->take_helper_failure(), std::nullopt) << "join answered for it";
}

// Without a join to answer for it, the failure waits in the buffer for the test to fail with,
// whether the helper failed before or after it was let go.
TEST(Capture, AFailedHelperNobodyJoinsFailsTheTest) {
  enum class LetGo { BeforeTheFailure, AfterTheFailure, AsStdThread };
  for (LetGo how : {LetGo::BeforeTheFailure, LetGo::AfterTheFailure, LetGo::AsStdThread}) {
    SCOPED_TRACE(static_cast<int>(how));
    auto buffer = std::make_shared<runner::CaptureBuffer>();
    runner::install_capture(buffer);
    std::atomic<bool> go{false};
    std::atomic<bool> ended{false};
    // The body is destroyed after the helper has handed its failure on.
    auto on_end = std::shared_ptr<int>(new int, [&](int* p) {
      delete p;
      ended.store(true);
    });
    auto helper = runner::spawn_with_capture([&go, on_end = std::move(on_end)] {
      while (!go.load())
        std::this_thread::yield();
      report::failure::raise_failure(std::string_view("nobody joins"), {"helper.cpp", 1, 1});
    });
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
    runner::install_capture(nullptr);
    auto payload = buffer->take_helper_failure();
    ASSERT_TRUE(payload);
    EXPECT_EQ(report::failure::payload_text(*payload), "nobody joins");
    EXPECT_EQ(buffer->take_helper_failure(), std::nullopt) << "taken once";
  }
}

TEST(Capture, OnlyTheFirstHelperFailureIsKept) {
  runner::CaptureBuffer buffer;
  buffer.keep_helper_failure({std::string("first"), {"a.cpp", 1, 1}});
  buffer.keep_helper_failure({std::string("second"), {"a.cpp", 2, 1}});
  auto payload = buffer.take_helper_failure();
  ASSERT_TRUE(payload);
  EXPECT_EQ(report::failure::payload_text(*payload), "first");
}

TEST(Capture, TheHelperTakesMoveOnlyCallables) {
  auto value = std::make_unique<int>(7);
  int seen = 0;
  runner::spawn_with_capture([value = std::move(value), &seen] { seen = *value; }).join();
  EXPECT_EQ(seen, 7);
}

}  // namespace
