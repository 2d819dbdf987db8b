#include "runner/process/fatal_signals.h"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <string_view>

#include "report/failure/assertions.h"
#include "report/failure/failure.h"
#include "report/failure/raw_stderr.h"
#include "runner/capture/output_capture.h"
#include "runner/process/in_flight.h"
#include "runner/process/process_exit.h"

namespace runner::process {

namespace {

// What the fault handler needs to know about the calling thread, prepared up front: in the
// handler nothing may allocate or lock.
struct OverflowInfo {
  std::uintptr_t guard_start;
  std::uintptr_t guard_end;
  const char* name;  // none for a thread without a name
  std::size_t name_size;
};

// Initial-exec keeps every access a plain load, which a signal handler may do.
[[gnu::tls_model("initial-exec")]] thread_local OverflowInfo overflow_info{};

// Written once at start-up, before any other thread exists.
std::atomic<bool> handlers_are_ours{false};
std::string_view main_thread_name;

// A signal that someone sent rather than one that a fault raised, where the kernel says so.
bool was_sent(const siginfo_t& info) {
  return info.si_code <= 0;
}

bool in_guard(const siginfo_t& info) {
  const OverflowInfo& self = overflow_info;
  auto address = reinterpret_cast<std::uintptr_t>(info.si_addr);
  return self.guard_start <= address && address < self.guard_end;
}

[[noreturn]] void report_overflow() {
  const OverflowInfo& self = overflow_info;
  report::failure::write_stderr_raw("\nthread '");
  report::failure::write_stderr_raw(self.name ? std::string_view(self.name, self.name_size)
                                              : "<unknown>");
  report::failure::write_stderr_raw(
      "' has overflowed its stack\nfatal runtime error: stack overflow\n");
  die_of(SIGABRT);
}

// SIGSEGV, SIGBUS, SIGABRT, SIGFPE and SIGILL: an overflow of a guarded stack gets its report;
// everything else ends the process by its signal, after naming the tests in flight.
void on_fatal_signal(int signal, siginfo_t* info, void*) {
  // A child that a test forked dies as any process would: the tests and their output are the
  // parent's to report.
  if (in_forked_child())
    die_of(signal);
  bool sent = was_sent(*info);
  if (!sent && (signal == SIGSEGV || signal == SIGBUS) && in_guard(*info))
    report_overflow();
  switch (take_last_words_turn(signal)) {
    case LastWordsTurn::Mine: {
      // raise() and abort() signal the calling thread; a fault is the faulting thread's own.
      bool caused_here = !sent || (info->si_code == SI_TKILL && info->si_pid == getpid());
      write_signal_last_words(&report::failure::write_stderr_raw, signal, caused_here);
      break;
    }
    case LastWordsTurn::TakenHere:
      // Reading the output of a test failed; what was composed goes out, and the process ends
      // as it was going to.
      flush_last_words();
      if (last_words_signal() == 0)
        exit_now(101);
      die_of(last_words_signal());
    case LastWordsTurn::TakenElsewhere:
      // The thread writing the last words ends the process.
      for (;;)
        pause();
  }
  if (sent)
    die_of(signal);
  // A fault happens again on return, under the system's own action.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

std::size_t page_size() {
  return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

struct Range {
  std::uintptr_t start;
  std::uintptr_t end;
};

// The guard area at the low end of the calling thread's stack. glibc versions differ in whether
// the stack they report includes the guard, so a guard's size on either side counts. The main
// thread reports no guard: its stack faults just below the lowest address it may grow to.
std::optional<Range> stack_guard() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0)
    return std::nullopt;
  void* stack = nullptr;
  std::size_t size = 0;
  std::size_t guard = 0;
  bool known = pthread_attr_getstack(&attr, &stack, &size) == 0 &&
               pthread_attr_getguardsize(&attr, &guard) == 0;
  pthread_attr_destroy(&attr);
  if (!known)
    return std::nullopt;
  guard = std::max(guard, page_size());
  auto low = reinterpret_cast<std::uintptr_t>(stack);
  return Range{low - guard, low + guard};
}

bool has_alt_stack() {
  stack_t current{};
  return sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0;
}

struct Mapping {
  void* base;
  std::size_t size;
};

// Maps an alternate signal stack with a guard page of its own below it.
std::optional<Mapping> map_alt_stack() {
  std::size_t page = page_size();
  // Far more than the handler needs, and above what the system asks for any signal stack.
  long minimum = SIGSTKSZ;
  auto usable = static_cast<std::size_t>(std::max<long>(minimum, 64 * 1024));
  usable = (usable + page - 1) / page * page;
  std::size_t size = page + usable;
  void* base =
      mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (base == MAP_FAILED)
    return std::nullopt;
  if (mprotect(base, page, PROT_NONE) != 0) {
    munmap(base, size);
    return std::nullopt;
  }
  return Mapping{base, size};
}

bool install_alt_stack(const Mapping& mapping) {
  std::size_t page = page_size();
  stack_t stack{};
  stack.ss_sp = static_cast<char*>(mapping.base) + page;
  stack.ss_size = mapping.size - page;
  return sigaltstack(&stack, nullptr) == 0;
}

// Alternate stacks of threads that have ended, kept for the threads that start next: mapping
// one costs two system calls and unmapping it a TLB flush, at every test. Trivially
// destructible, so threads still ending while the process exits can use it.
class AltStackPool {
 public:
  std::optional<Mapping> take() {
    std::lock_guard lock(mutex_);
    if (count_ == 0)
      return std::nullopt;
    return free_[--count_];
  }
  void give(const Mapping& mapping) {
    {
      std::lock_guard lock(mutex_);
      if (count_ < free_.size()) {
        free_[count_++] = mapping;
        return;
      }
    }
    munmap(mapping.base, mapping.size);
  }

 private:
  std::mutex mutex_;
  std::array<Mapping, 64> free_{};
  std::size_t count_ = 0;
};

AltStackPool alt_stack_pool;

void register_guard(const char* name, std::size_t name_size) {
  if (auto guard = stack_guard())
    overflow_info = OverflowInfo{guard->start, guard->end, name, name_size};
}

bool has_default_action(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL;
}

[[noreturn]] void on_terminate() {
  // The exceptions in flight on this thread: the compiler ends one that must not propagate
  // either after marking it caught (then it is the current exception) or while it is still
  // uncaught. Two mean a destructor threw while another exception unwound.
  bool current = std::current_exception() != nullptr;
  int in_flight = std::uncaught_exceptions() + (current ? 1 : 0);
  if (current) {
    try {
      throw;
    } catch (const report::failure::Failure&) {
      // Reported when it was raised.
    } catch (...) {
      report::failure::report_foreign_failure(report::failure::payload_of_current_exception(),
                                              TR_DETAIL_HERE());
    }
  }
  bool during_cleanup = in_flight >= 2;
  // The capture's flush writes this thread's output out before the abort.
  mark_output_shown(capture::current_capture().get());
  std::string_view message = in_flight == 0   ? "terminate called without an active exception"
                             : during_cleanup ? "panic in a destructor during cleanup"
                                              : "panic in a function that cannot unwind";
  report::failure::raise_failure(message, TR_DETAIL_HERE(), /*can_propagate=*/false,
                                 /*no_backtrace=*/during_cleanup);
}

}  // namespace

[[noreturn]] void die_of(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signal);
  // Not reached while the signal's default action ends the process.
  exit_now(128 + signal);
}

bool install_fatal_signal_handlers(std::string_view name) {
  bool ours = false;
  for (int signal : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL}) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0 || !has_default_action(current))
      continue;
    struct sigaction action {};
    action.sa_sigaction = &on_fatal_signal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    if (sigaction(signal, &action, nullptr) == 0 && (signal == SIGSEGV || signal == SIGBUS))
      ours = true;
  }
  if (!ours)
    return true;
  handlers_are_ours.store(true, std::memory_order_relaxed);
  // The main thread's alternate stack lives as long as the process.
  if (!has_alt_stack()) {
    auto mapping = map_alt_stack();
    if (!mapping || !install_alt_stack(*mapping))
      return false;
  }
  main_thread_name = name;
  return true;
}

void guard_main_thread_stack() {
  if (!handlers_are_ours.load(std::memory_order_relaxed) || overflow_info.guard_end != 0)
    return;
  register_guard(main_thread_name.data(), main_thread_name.size());
}

void install_terminate_handler() {
  std::set_terminate(&on_terminate);
}

StackOverflowGuard::StackOverflowGuard() {
  if (!handlers_are_ours.load(std::memory_order_relaxed))
    return;
  if (!has_alt_stack()) {
    // Without one the thread still runs; an overflow then ends it as the system does.
    auto mapping = alt_stack_pool.take();
    if (!mapping)
      mapping = map_alt_stack();
    if (!mapping)
      return;
    if (!install_alt_stack(*mapping)) {
      alt_stack_pool.give(*mapping);
      return;
    }
    alt_stack_ = mapping->base;
    alt_size_ = mapping->size;
  }
  if (report::failure::current_thread_has_name()) {
    name_ = std::string(report::failure::current_thread_name());
    register_guard(name_.data(), name_.size());
  } else {
    register_guard(nullptr, 0);
  }
}

StackOverflowGuard::StackOverflowGuard(const KnownStack& stack, std::string_view name) {
  if (!handlers_are_ours.load(std::memory_order_relaxed))
    return;
  stack_t alternate{};
  alternate.ss_sp = stack.alt_stack;
  alternate.ss_size = stack.alt_size;
  if (sigaltstack(&alternate, nullptr) != 0)
    return;
  overflow_info = OverflowInfo{stack.guard_start, stack.guard_end, name.data(), name.size()};
}

StackOverflowGuard::~StackOverflowGuard() {
  overflow_info = OverflowInfo{};
  if (alt_stack_ == nullptr)
    return;
  stack_t disable{};
  disable.ss_flags = SS_DISABLE;
  sigaltstack(&disable, nullptr);
  alt_stack_pool.give(Mapping{alt_stack_, alt_size_});
}

}  // namespace runner::process
