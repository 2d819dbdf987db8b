#include "runner/process/thread.h"

#include <cxxabi.h>
#include <limits.h>
#include <setjmp.h>
#include <unistd.h>

#include <sys/mman.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "runner/capture/output_capture.h"
#include "runner/process/environment.h"
#include "runner/process/fatal_signals.h"
#include "runner/process/number_parse.h"

// The C library's registration of a cancellation point, what pthread_cleanup_push expands to in
// C: an unwinding thread end (pthread_exit, cancellation) that reaches the registering frame
// jumps back into it instead of ending the thread.
extern "C" void __pthread_register_cancel(__pthread_unwind_buf_t* buffer);
extern "C" void __pthread_unregister_cancel(__pthread_unwind_buf_t* buffer);

namespace runner::process {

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

// The memory of a runner thread, mapped once and used again by the threads that follow: from
// low to high, a guard page, the stack, a guard page and the alternate signal stack, so that a
// stack that overflows runs into its guard, never into the signal stack its report needs.
struct ThreadMemory {
  void* base = nullptr;
  std::size_t size = 0;
  void* stack = nullptr;
  std::size_t stack_size = 0;
  KnownStack known;
};

// ThreadSanitizer needs more room on a thread's stack than a small one leaves, and warns on
// every thread whose stack it cannot enlarge: under it the system allocates the stacks.
#if defined(__SANITIZE_THREAD__)
constexpr bool stacks_of_our_own = false;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool stacks_of_our_own = false;
#else
constexpr bool stacks_of_our_own = true;
#endif
#else
constexpr bool stacks_of_our_own = true;
#endif

std::size_t page_size() {
  return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

std::size_t round_to_pages(std::size_t bytes) {
  std::size_t page = page_size();
  if (bytes % page != 0 && bytes <= SIZE_MAX - page)
    bytes += page - bytes % page;
  return bytes;
}

std::optional<ThreadMemory> map_thread_memory(std::size_t stack_size) {
  const std::size_t page = page_size();
  // Far more than the fault handler needs, and above what the system asks for a signal stack.
  const long minimum = SIGSTKSZ;
  const std::size_t alt_size =
      round_to_pages(static_cast<std::size_t>(std::max<long>(minimum, 64 * 1024)));
  if (stack_size > SIZE_MAX - alt_size - 2 * page)
    return std::nullopt;
  const std::size_t size = page + stack_size + page + alt_size;
  void* base =
      mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (base == MAP_FAILED)
    return std::nullopt;
  auto* bytes = static_cast<char*>(base);
  char* alt_guard = bytes + page + stack_size;
  if (mprotect(bytes, page, PROT_NONE) != 0 || mprotect(alt_guard, page, PROT_NONE) != 0) {
    munmap(base, size);
    return std::nullopt;
  }
  ThreadMemory memory;
  memory.base = base;
  memory.size = size;
  memory.stack = bytes + page;
  memory.stack_size = stack_size;
  memory.known.alt_stack = alt_guard + page;
  memory.known.alt_size = alt_size;
  // The guard page below the stack, and the stack's lowest page for faults just above it.
  const auto guard = reinterpret_cast<std::uintptr_t>(bytes);
  memory.known.guard_start = guard;
  memory.known.guard_end = guard + 2 * page;
  return memory;
}

}  // namespace

// Everything a runner thread needs, made once and used again by later threads.
struct ThreadSlot {
  ThreadMemory memory;
  pthread_t handle{};
  std::string name;
  std::function<void()> body;
  capture::CaptureRef capture;
  ThreadEnd end;
  bool restore_mask = false;
  bool on_own_stack = true;  // false: on a stack the system allocated
  cpu_set_t mask{};
};

namespace {

// Slots of joined threads. Slots of threads that were detached stay with them.
class SlotPool {
 public:
  std::unique_ptr<ThreadSlot> take(std::size_t stack_size) {
    {
      std::lock_guard lock(mutex_);
      while (!free_.empty()) {
        std::unique_ptr<ThreadSlot> slot = std::move(free_.back());
        free_.pop_back();
        if (slot->memory.stack_size == stack_size)
          return slot;
        munmap(slot->memory.base, slot->memory.size);
      }
    }
    auto memory = map_thread_memory(stack_size);
    if (!memory)
      return nullptr;
    auto slot = std::make_unique<ThreadSlot>();
    slot->memory = *memory;
    return slot;
  }

  // Kept, so that the slot stays reachable, but never used again.
  void keep_detached(ThreadSlot* slot) {
    std::lock_guard lock(mutex_);
    detached_.emplace_back(slot);
  }

  void give(std::unique_ptr<ThreadSlot> slot) {
    slot->body = nullptr;
    slot->capture = nullptr;
    slot->end = ThreadEnd{};
    std::lock_guard lock(mutex_);
    free_.push_back(std::move(slot));
  }

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<ThreadSlot>> free_;
  std::vector<std::unique_ptr<ThreadSlot>> detached_;
};

// Never destroyed: detached threads may still be ending while the process exits.
SlotPool& slot_pool() {
  static SlotPool* pool = new SlotPool;
  return *pool;
}

void* thread_main(void* arg) {
  ThreadSlot& slot = *static_cast<ThreadSlot*>(arg);
  if (slot.restore_mask)
    sched_setaffinity(0, sizeof slot.mask, &slot.mask);
  char os_name[16];
  const std::size_t os_size = std::min<std::size_t>(slot.name.size(), 15);
  std::memcpy(os_name, slot.name.data(), os_size);
  os_name[os_size] = '\0';
  pthread_setname_np(pthread_self(), os_name);
  report::failure::set_current_thread_name(slot.name);
  std::optional<StackOverflowGuard> overflow_guard;
  if (slot.on_own_stack)
    overflow_guard.emplace(slot.memory.known, slot.name);
  else
    overflow_guard.emplace();
  capture::install_capture(std::move(slot.capture));
  ThreadEnd end;
  try {
    slot.body();
  } catch (...) {
    if (handling_thread_exit()) {
      capture::install_capture(nullptr);
      throw;
    }
    end.failed = true;
    end.payload = report::failure::payload_of_current_exception();
  }
  capture::install_capture(nullptr);
  slot.end = std::move(end);
  return nullptr;
}

}  // namespace

CpuPin::CpuPin(bool pin_now) {
  if (sched_getaffinity(0, sizeof former_, &former_) != 0)
    return;
  // A thread that may run on one CPU only starts its threads there anyway.
  usable_ = CPU_COUNT(&former_) >= 2;
  if (pin_now)
    resume();
}

CpuPin::~CpuPin() {
  pause();
}

void CpuPin::resume() {
  const int cpu = usable_ ? sched_getcpu() : -1;
  if (cpu < 0 || cpu >= CPU_SETSIZE)
    return;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(static_cast<std::size_t>(cpu), &one);
  active_ = sched_setaffinity(0, sizeof one, &one) == 0;
}

void CpuPin::pause() {
  if (active_)
    sched_setaffinity(0, sizeof former_, &former_);
  active_ = false;
}

TestThread::TestThread(TestThread&& other) noexcept : slot_(std::exchange(other.slot_, nullptr)) {}

TestThread& TestThread::operator=(TestThread&& other) noexcept {
  if (this != &other) {
    detach();
    slot_ = std::exchange(other.slot_, nullptr);
  }
  return *this;
}

TestThread::~TestThread() {
  detach();
}

void TestThread::detach() {
  if (slot_ == nullptr)
    return;
  // The slot is the thread's until it ends, which nobody learns of now.
  pthread_detach(slot_->handle);
  slot_pool().keep_detached(std::exchange(slot_, nullptr));
}

ThreadEnd TestThread::join() {
  if (slot_ == nullptr)
    return {};
  if (pthread_join(slot_->handle, nullptr) != 0)
    return abandon();
  return release();
}

std::optional<ThreadEnd> TestThread::try_join() {
  if (slot_ == nullptr)
    return ThreadEnd{};
  const int rc = pthread_tryjoin_np(slot_->handle, nullptr);
  if (rc == EBUSY)
    return std::nullopt;
  if (rc != 0)
    return abandon();
  return release();
}

std::optional<ThreadEnd> TestThread::join_until(std::chrono::steady_clock::time_point deadline) {
  if (slot_ == nullptr)
    return ThreadEnd{};
  // The timed join waits on the system clock (the one the sanitizers know of); a jump of that
  // clock only makes this wait shorter or longer.
  const auto left = std::max(deadline - std::chrono::steady_clock::now(),
                             std::chrono::steady_clock::duration::zero());
  const auto until = std::chrono::system_clock::now().time_since_epoch() +
                     std::chrono::duration_cast<std::chrono::system_clock::duration>(left);
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(until);
  timespec when{};
  when.tv_sec = static_cast<time_t>(seconds.count());
  when.tv_nsec = static_cast<long>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(until - seconds).count());
  const int rc = pthread_timedjoin_np(slot_->handle, nullptr, &when);
  if (rc == ETIMEDOUT)
    return std::nullopt;
  if (rc != 0)
    return abandon();
  return release();
}

// A thread that detached itself cannot be joined: nobody learns when it ends, so its slot is
// never used again, and what its body left in it is not read.
ThreadEnd TestThread::abandon() {
  slot_pool().keep_detached(std::exchange(slot_, nullptr));
  return {};
}

ThreadEnd TestThread::release() {
  std::unique_ptr<ThreadSlot> slot(std::exchange(slot_, nullptr));
  ThreadEnd end = std::move(slot->end);
  slot_pool().give(std::move(slot));
  return end;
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

std::variant<TestThread, int> spawn_named_thread(std::string_view name, std::function<void()> body,
                                                 const CpuPin* pin) {
  // Never below what the runner needs or the system accepts; whole pages, as the system expects.
  const std::size_t stack = round_to_pages(std::max(
      {runner_stack_size(), runner_stack_floor, static_cast<std::size_t>(PTHREAD_STACK_MIN)}));
  std::unique_ptr<ThreadSlot> slot = slot_pool().take(stack);
  if (!slot)
    return EAGAIN;
  slot->name.assign(name);
  slot->body = std::move(body);
  slot->capture = capture::current_capture();
  slot->restore_mask = pin != nullptr && pin->active();
  if (slot->restore_mask)
    slot->mask = pin->former_mask();
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = EINVAL;
  if (stacks_of_our_own) {
    slot->on_own_stack = true;
    rc = pthread_attr_setstack(&attr, slot->memory.stack, slot->memory.stack_size);
    if (rc == 0)
      rc = pthread_create(&slot->handle, &attr, &thread_main, slot.get());
  }
  pthread_attr_destroy(&attr);
  if (rc == EINVAL) {
    // Where a stack of our own is refused, the system allocates one.
    pthread_attr_init(&attr);
    slot->on_own_stack = false;
    rc = pthread_attr_setstacksize(&attr, slot->memory.stack_size);
    if (rc == 0)
      rc = pthread_create(&slot->handle, &attr, &thread_main, slot.get());
    pthread_attr_destroy(&attr);
  }
  if (rc != 0) {
    slot_pool().give(std::move(slot));
    return rc;
  }
  return TestThread(slot.release());
}

}  // namespace runner::process
