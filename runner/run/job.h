// Running one test: ignored at once, measured as a benchmark on the calling thread, or run on a
// thread of its own with its output captured and its failure caught.
#pragma once

#include <optional>

#include "runner/data/finished.h"
#include "runner/data/record.h"
#include "runner/process/thread.h"
#include "runner/run/result_channel.h"
#include "runner/settings/run_options.h"

namespace runner::run {

// Sends exactly one FinishedTest for the test: before returning when no thread is returned,
// else from the started thread, once the test's failures are all counted (the thread then only
// ends). With a pin, the thread starts on the pinned CPU.
std::optional<process::TestThread> start_test(const settings::RunOptions& options,
                                              bool treat_as_ignored, data::TestNumber number,
                                              data::TestRecord test, ResultChannel::Sender sender,
                                              process::CpuPin* pin = nullptr);

// Waits for the test's thread, if any; a thread that failed after reporting success turns the
// test into a failure.
void join_test(std::optional<process::TestThread> thread, data::FinishedTest& finished);

// The part of join_test that decides, given how the thread ended.
void apply_thread_end(const process::ThreadEnd& end, data::FinishedTest& finished);

}  // namespace runner::run
