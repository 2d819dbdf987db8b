// Output capture: what a thread prints goes into its buffer, threads it starts inherit it.
#include <gtest/gtest.h>

#include <iostream>

#include "report/failure/failure.h"
#include "runner/capture.h"
#include "tests/support/stdout_redirect.h"

namespace {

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
  EXPECT_EQ(buffer->copy(), "to the buffer 42\nerr log\n");
  EXPECT_EQ(redirect.contents(), "to the terminal\n");
}

TEST(Capture, ThreadsStartedWithTheHelperInheritTheCapture) {
  auto buffer = std::make_shared<runner::CaptureBuffer>();
  runner::install_capture(buffer);
  runner::spawn_with_capture([] { std::cout << "from the helper\n"; }).join();
  runner::install_capture(nullptr);
  EXPECT_EQ(buffer->copy(), "from the helper\n");
}

TEST(Capture, ConcurrentWritersKeepEveryByte) {
  auto buffer = std::make_shared<runner::CaptureBuffer>();
  runner::install_capture(buffer);
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.push_back(runner::spawn_with_capture([] {
      for (int j = 0; j < 1000; ++j)
        std::cout << "x";
    }));
  }
  for (auto& t : threads)
    t.join();
  runner::install_capture(nullptr);
  EXPECT_EQ(buffer->copy(), std::string(4000, 'x'));
}

}  // namespace

namespace {

TEST(Capture, AFailureInAHelperThreadIsReportedIntoTheTestsOutput) {
  auto buffer = std::make_shared<runner::CaptureBuffer>();
  runner::install_capture(buffer);
  runner::spawn_with_capture([] {
    report::failure::raise_failure(std::string_view("helper failed"), {"helper.cpp", 3, 4});
  }).join();
  runner::install_capture(nullptr);
  EXPECT_NE(buffer->copy().find("thread '<unnamed>' panicked at helper.cpp:3:4:\nhelper failed\n"),
            std::string::npos)
      << buffer->copy();
}

}  // namespace
