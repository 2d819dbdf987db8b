#include "runner/thread.h"

#include <cxxabi.h>
#include <limits.h>
#include <setjmp.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "runner/capture.h"
#include "runner/environment.h"
#include "runner/fatal_signals.h"
#include "runner/number_parse.h"

// The C library's registration of a cancellation point, what pthread_cleanup_push expands to in
// C: an unwinding thread end (pthread_exit, cancellation) that reaches the registering frame
// jumps back into it instead of ending the thread.
extern "C" void __pthread_register_cancel(__pthread_unwind_buf_t* buffer);
extern "C" void __pthread_unregister_cancel(__pthread_unwind_buf_t* buffer);

namespace runner {

namespace {

// The C++ runtime's per-thread exception state, as the Itanium C++ ABI lays it out. Handlers
// that rethrow the unwinding of a thread end count it as uncaught once more each time, and
// nothing counts it down on a thread that goes on.
struct ExceptionGlobals {
  void* caught_exceptions;
  unsigned int uncaught_exceptions;
};

ExceptionGlobals& exception_globals() {
  return *reinterpret_cast<ExceptionGlobals*>(abi::__cxa_get_globals());
}

struct Start {
  std::string name;
  std::function<void()> body;
  CaptureRef capture;
  std::shared_ptr<ThreadEnd> slot;
};

void* thread_main(void* arg) {
  std::unique_ptr<Start> start(static_cast<Start*>(arg));
  std::string os_name = start->name.substr(0, 15);
  pthread_setname_np(pthread_self(), os_name.c_str());
  report::failure::set_current_thread_name(std::move(start->name));
  StackOverflowGuard overflow_guard;
  install_capture(std::move(start->capture));
  ThreadEnd end;
  try {
    start->body();
  } catch (...) {
    if (handling_thread_exit()) {
      install_capture(nullptr);
      throw;
    }
    end.failed = true;
    end.payload = report::failure::payload_of_current_exception();
  }
  install_capture(nullptr);
  *start->slot = std::move(end);
  return nullptr;
}

}  // namespace

TestThread::TestThread(TestThread&& other) noexcept
    : handle_(other.handle_),
      slot_(std::move(other.slot_)),
      joinable_(std::exchange(other.joinable_, false)) {}

TestThread& TestThread::operator=(TestThread&& other) noexcept {
  if (this != &other) {
    if (joinable_)
      pthread_detach(handle_);
    handle_ = other.handle_;
    slot_ = std::move(other.slot_);
    joinable_ = std::exchange(other.joinable_, false);
  }
  return *this;
}

TestThread::~TestThread() {
  if (joinable_)
    pthread_detach(handle_);
}

ThreadEnd TestThread::join() {
  if (joinable_) {
    pthread_join(handle_, nullptr);
    joinable_ = false;
  }
  return std::move(*slot_);
}

bool run_surviving_thread_end(void (*body)(void*), void* context) {
  __pthread_unwind_buf_t buffer;
  const ExceptionGlobals saved = exception_globals();
  if (__sigsetjmp(reinterpret_cast<__jmp_buf_tag*>(buffer.__cancel_jmp_buf), 0) != 0) {
    __pthread_unregister_cancel(&buffer);
    exception_globals() = saved;
    return true;
  }
  __pthread_register_cancel(&buffer);
  body(context);
  __pthread_unregister_cancel(&buffer);
  return false;
}

bool handling_thread_exit() {
  return abi::__cxa_current_exception_type() == nullptr;
}

std::size_t runner_stack_size() {
  static const std::size_t size = [] {
    std::size_t bytes = 2 * 1024 * 1024;
    if (auto value = env_var("MIN_STACK")) {
      if (auto parsed = parse_u64(*value).value)
        bytes = static_cast<std::size_t>(*parsed);
    }
    return bytes;
  }();
  return size;
}

std::variant<TestThread, int> spawn_named_thread(std::string name, std::function<void()> body) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // Never below what the runner needs or the system accepts; whole pages, as the system expects.
  std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  std::size_t stack = std::max(
      {runner_stack_size(), runner_stack_floor, static_cast<std::size_t>(PTHREAD_STACK_MIN)});
  if (stack % page != 0 && stack <= SIZE_MAX - page)
    stack += page - stack % page;
  int rc = pthread_attr_setstacksize(&attr, stack);
  auto slot = std::make_shared<ThreadEnd>();
  auto start =
      std::make_unique<Start>(Start{std::move(name), std::move(body), current_capture(), slot});
  pthread_t handle{};
  if (rc == 0)
    rc = pthread_create(&handle, &attr, &thread_main, start.get());
  pthread_attr_destroy(&attr);
  if (rc != 0)
    return rc;
  start.release();  // owned by the new thread now
  return TestThread(handle, std::move(slot));
}

}  // namespace runner
