// Threads that a test starts itself, with std::thread, std::jthread, std::async or
// pthread_create, inherit its output capture and count their failures for it like the runner's
// own threads, and get an
// alternate signal stack so that their stack overflow is reported. This file defines
// pthread_create for the whole program: the executable's definition takes precedence over the C
// library's and a sanitizer's, also for the calls from libstdc++, and forwards to the next one
// with the start routine wrapped. Programs opt in by linking testrunner::thread_capture; a
// fully static program cannot, as it has no other pthread_create to forward to.
#include <dlfcn.h>
#include <pthread.h>

#include <cerrno>
#include <memory>
#include <new>
#include <utility>

#include "report/failure/failure.h"
#include "runner/capture/output_capture.h"
#include "runner/process/fatal_signals.h"

// A sanitizer runtime intercepts pthread_create under this name. Linked into the executable
// (clang's default), its own pthread_create is weak and loses to ours, so ours calls the
// interceptor, or the sanitizer would not know the thread.
extern "C" int __interceptor_pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*),
                                            void*) __attribute__((weak));

namespace runner::process {

namespace {

using StartRoutine = void* (*)(void*);
using CreateThread = int (*)(pthread_t*, const pthread_attr_t*, StartRoutine, void*);

CreateThread next_pthread_create() {
  static const CreateThread next = [] {
    if (__interceptor_pthread_create)
      return &__interceptor_pthread_create;
    return reinterpret_cast<CreateThread>(dlsym(RTLD_NEXT, "pthread_create"));
  }();
  return next;
}

struct Start {
  StartRoutine routine;
  void* arg;
  capture::CaptureRef capture;
  std::shared_ptr<report::failure::TestFailures> test;
};

// The capture slot is thread-local, so the thread drops the inherited reference when it ends,
// whether the routine returns, calls pthread_exit or is cancelled; the test's failures are held
// by a scope on the thread's stack, unwound in each of those cases. A failure counts for the
// test when it is raised (after the test has ended, it fails the run), so one that would leave
// the routine, where nothing could catch it and the process would abort, just ends the thread.
void* start_with_capture(void* raw) {
  std::unique_ptr<Start> start(static_cast<Start*>(raw));
  StartRoutine routine = start->routine;
  void* arg = start->arg;
  capture::install_capture(std::move(start->capture));
  const report::failure::TestFailuresScope counting(std::move(start->test));
  start.reset();
  StackOverflowGuard overflow_guard;
  try {
    return routine(arg);
  } catch (report::failure::Failure&) {
    if (!counting.failures())
      throw;
    return nullptr;
  }
}

}  // namespace

}  // namespace runner::process

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr,
                              void* (*routine)(void*), void* arg) noexcept {
  // A fully static program has no pthread_create of the C library to forward to.
  runner::process::CreateThread next = runner::process::next_pthread_create();
  if (!next)
    return ENOSYS;
  runner::capture::CaptureRef capture = runner::capture::current_capture();
  auto test = report::failure::current_test_failures();
  // A thread outside a test starts its threads exactly as the C library would.
  if (!capture && !test)
    return next(thread, attr, routine, arg);
  std::unique_ptr<runner::process::Start> start(
      new (std::nothrow) runner::process::Start{routine, arg, std::move(capture), std::move(test)});
  if (!start)
    return EAGAIN;
  int rc = next(thread, attr, &runner::process::start_with_capture, start.get());
  if (rc == 0)
    start.release();  // the new thread owns it now
  return rc;
}
