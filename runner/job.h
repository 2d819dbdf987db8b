// Running one test: ignored at once, measured as a benchmark on the calling thread, or run on a
// thread of its own with its output captured and its failure caught.
#pragma once

#include <optional>

#include "runner/finished.h"
#include "runner/record.h"
#include "runner/result_channel.h"
#include "runner/run_options.h"
#include "runner/thread.h"

namespace runner {

// Sends exactly one FinishedTest for the test: before returning when no thread is returned,
// else from the started thread, once the test's failures are all counted (the thread then only
// ends). With a pin, the thread starts on the pinned CPU.
std::optional<TestThread> start_test(const RunOptions& options, bool treat_as_ignored,
                                     TestNumber number, TestRecord test,
                                     ResultChannel::Sender sender, CpuPin* pin = nullptr);

// Waits for the test's thread, if any; a thread that failed after reporting success turns the
// test into a failure.
void join_test(std::optional<TestThread> thread, FinishedTest& finished);

// The part of join_test that decides, given how the thread ended.
void apply_thread_end(const ThreadEnd& end, FinishedTest& finished);

}  // namespace runner
