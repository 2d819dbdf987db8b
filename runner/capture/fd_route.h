// Descriptor 1 during a run. The report goes to a copy of descriptor 1 that the runner keeps for
// itself, so nothing a test does to descriptor 1 moves the report, and nothing written to
// descriptor 1 lands inside it: while output is captured, descriptor 1 is a pipe, read by a
// thread of the runner. What arrives there (raw writes, the output of child processes, C stdio
// that no capture took) goes into the capture of the test in flight when exactly one test is,
// and to standard error, as output of no test, otherwise.
#pragma once

#include <string_view>

#include "runner/capture/output_capture.h"

namespace runner::capture {

// One per run, on the driver's thread, for as long as the run's writers live.
class DescriptorRoute {
 public:
  // Takes the report's copy of descriptor 1; with `route_output`, points descriptor 1 at the
  // pipe and starts its reader. What the system refuses leaves the run writing to descriptor 1
  // as it is.
  explicit DescriptorRoute(bool route_output);
  DescriptorRoute(const DescriptorRoute&) = delete;
  DescriptorRoute& operator=(const DescriptorRoute&) = delete;
  // Descriptor 1 back as it was, what is in the pipe delivered, the reader stopped.
  ~DescriptorRoute();

  int report_fd() const { return report_fd_; }

 private:
  int report_fd_ = 1;
  bool routed_ = false;
};

// The descriptor the run's report goes to: the route's copy while there is one, else 1.
int report_descriptor() noexcept;

// Writes all of the bytes to the report's descriptor, unless it refuses them; for the way out of
// a process that is about to abort.
void write_to_report(std::string_view bytes) noexcept;

// While the test whose capture this is is the only one in flight, what reached descriptor 1 so
// far goes into the capture now: a failure report then comes after what the test wrote to the
// descriptor before it, and the output taken at the test's end holds all it wrote there.
void deliver_routed_output(const CaptureBuffer* capture);

// A test in flight, from construction to end(): while it is the only one, what reaches
// descriptor 1 goes into its capture. Does nothing while descriptor 1 is not routed.
class RoutedTest {
 public:
  explicit RoutedTest(const CaptureRef& capture);
  RoutedTest(const RoutedTest&) = delete;
  RoutedTest& operator=(const RoutedTest&) = delete;
  ~RoutedTest() { end(); }

  void end();

 private:
  CaptureRef capture_;
  bool registered_ = false;
};

}  // namespace runner::capture
