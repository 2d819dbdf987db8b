#include "runner/capture/output_capture.h"

#include <pthread.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <streambuf>

#include "report/failure/raw_stderr.h"
#include "runner/capture/stdio_capture.h"

namespace runner::capture {

namespace {

// Set once the first capture is installed; until then printing never looks at the slot.
std::atomic<bool> capture_used{false};

// What one thread has written for a capture and not handed over yet. The slots live as long as
// the process, and so does the room of each, reused by the threads that take the slot later: a
// signal handler may read any of them at any moment.
//
// The owning thread appends at `committed` without a lock and publishes each write with a release
// store. Under the target's mutex, the owner hands [taken, committed) over and starts again at 0;
// another thread that takes the capture hands over what is committed and moves `taken` up to it,
// while the owner may go on writing behind.
struct alignas(64) PendingSlot {
  std::atomic<bool> claimed{false};
  std::atomic<const CaptureBuffer*> target{nullptr};  // changed under that buffer's mutex
  std::atomic<char*> data{nullptr};
  std::atomic<std::size_t> committed{0};
  std::atomic<std::size_t> taken{0};
};

constexpr std::size_t pending_capacity = 64 * 1024;
constexpr std::size_t pending_slot_count = 1024;
std::array<PendingSlot, pending_slot_count> pending_slots;

// Hands the slot's bytes to the buffer and empties the slot; the buffer's mutex is held.
void hand_over_locked(PendingSlot& slot, CaptureBuffer& buffer) noexcept {
  std::size_t committed = slot.committed.load(std::memory_order_relaxed);
  std::size_t taken = slot.taken.load(std::memory_order_relaxed);
  if (committed > taken)
    buffer.append_locked({slot.data.load(std::memory_order_relaxed) + taken, committed - taken});
  slot.committed.store(0, std::memory_order_release);
  slot.taken.store(0, std::memory_order_release);
}

// What other threads have committed for the buffer, taken while they may go on writing; the
// buffer's mutex is held.
void collect_writers_locked(CaptureBuffer& buffer) noexcept {
  std::size_t found = 0;
  for (PendingSlot& slot : pending_slots) {
    if (found == buffer.writers)
      return;
    if (slot.target.load(std::memory_order_relaxed) != &buffer)
      continue;
    ++found;
    std::size_t committed = slot.committed.load(std::memory_order_acquire);
    std::size_t taken = slot.taken.load(std::memory_order_relaxed);
    if (committed > taken) {
      buffer.append_locked({slot.data.load(std::memory_order_relaxed) + taken, committed - taken});
      slot.taken.store(committed, std::memory_order_release);
    }
  }
}

// A thread's capture: the buffer its prints go to and the slot it collects them in.
struct ThreadCapture {
  CaptureRef capture;
  PendingSlot* slot = nullptr;  // claimed at the first buffered write, kept until the thread ends
  bool busy = false;            // set by while_holding

  ~ThreadCapture();
};

thread_local ThreadCapture thread_capture;

// Works on the buffer with its mutex held. The thread is marked busy meanwhile, so whatever it
// prints from inside (an allocator that writes, say) goes to the real stream instead of waiting
// on the mutex it holds.
template <class Work>
void while_holding(ThreadCapture& self, CaptureBuffer& buffer, Work work) noexcept {
  self.busy = true;
  {
    std::lock_guard lock(buffer.mutex);
    work();
  }
  self.busy = false;
}

PendingSlot* claim_slot() noexcept {
  for (PendingSlot& slot : pending_slots) {
    bool expected = false;
    if (slot.claimed.load(std::memory_order_relaxed) ||
        !slot.claimed.compare_exchange_strong(expected, true, std::memory_order_acquire))
      continue;
    if (slot.data.load(std::memory_order_relaxed) == nullptr) {
      auto* room = static_cast<char*>(std::malloc(pending_capacity));
      if (room == nullptr) {
        slot.claimed.store(false, std::memory_order_release);
        return nullptr;
      }
      slot.data.store(room, std::memory_order_release);
    }
    return &slot;
  }
  return nullptr;
}

// The calling thread's slot, ready to collect bytes for `buffer`; none when the thread writes
// straight into the buffer: without memory or a free slot, and for a buffer with a limit, whose
// writes are each counted against it. The buffer's mutex is held.
PendingSlot* attach_locked(ThreadCapture& self, CaptureBuffer& buffer) noexcept {
  if (buffer.limit != SIZE_MAX)
    return nullptr;
  if (self.slot == nullptr)
    self.slot = claim_slot();
  PendingSlot* slot = self.slot;
  if (slot != nullptr && slot->target.load(std::memory_order_relaxed) != &buffer) {
    slot->target.store(&buffer, std::memory_order_release);
    ++buffer.writers;
  }
  return slot;
}

// Hands the thread's bytes over and lets go of their buffer, before the capture changes.
void detach(ThreadCapture& self) noexcept {
  PendingSlot* slot = self.slot;
  if (slot == nullptr)
    return;
  // The thread's capture holds the buffer for as long as the slot is attached to it.
  auto* buffer = const_cast<CaptureBuffer*>(slot->target.load(std::memory_order_relaxed));
  if (buffer == nullptr)
    return;
  while_holding(self, *buffer, [&] {
    hand_over_locked(*slot, *buffer);
    slot->target.store(nullptr, std::memory_order_release);
    --buffer->writers;
  });
}

ThreadCapture::~ThreadCapture() {
  detach(*this);
  if (slot != nullptr) {
    slot->claimed.store(false, std::memory_order_release);
    slot = nullptr;
  }
  // Left empty: anything printed later in the thread's end goes to the real streams.
  capture.reset();
}

// A write that does not fit the room left: the bytes held go over first, then the write goes
// into the emptied room, or straight into the buffer when it is larger than the room.
void write_slowly(ThreadCapture& self, CaptureBuffer& buffer, std::string_view bytes) noexcept {
  while_holding(self, buffer, [&] {
    PendingSlot* slot = attach_locked(self, buffer);
    if (slot != nullptr)
      hand_over_locked(*slot, buffer);
    if (slot != nullptr && bytes.size() < pending_capacity) {
      std::memcpy(slot->data.load(std::memory_order_relaxed), bytes.data(), bytes.size());
      slot->committed.store(bytes.size(), std::memory_order_release);
    } else {
      buffer.append_locked(bytes);
    }
  });
}

// Unbuffered stream buffer that hands every piece to write_through_capture, so the choice
// between capture and real stream is made per write on the writing thread; the thread's own
// buffer does the buffering. Flushing the stream hands that buffer over.
class DispatchBuf final : public std::streambuf {
 public:
  explicit DispatchBuf(StdStream stream) : stream_(stream) {}

 protected:
  int_type overflow(int_type ch) override {
    if (traits_type::eq_int_type(ch, traits_type::eof()))
      return traits_type::not_eof(ch);
    char c = traits_type::to_char_type(ch);
    return write_through_capture(stream_, {&c, 1}) ? ch : traits_type::eof();
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    return write_through_capture(stream_, {s, static_cast<std::size_t>(n)}) ? n : 0;
  }
  int sync() override {
    flush_thread_output();
    return std::fflush(stream_ == StdStream::Out ? stdout : stderr);
  }

 private:
  StdStream stream_;
};

// A failure report goes into the capture at once, after what the thread had printed before it.
void write_report_through_capture(std::string_view text) {
  ThreadCapture& self = thread_capture;
  CaptureBuffer* buffer = self.capture.get();
  if (buffer == nullptr || self.busy) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    return;
  }
  while_holding(self, *buffer, [&] {
    if (self.slot != nullptr && self.slot->target.load(std::memory_order_relaxed) == buffer)
      hand_over_locked(*self.slot, *buffer);
    buffer->append_locked(text);
  });
}

report::failure::FailureHook previous_hook = nullptr;

void capture_flush_hook(const report::failure::RaisedFailure& failure) {
  if (failure.can_propagate) {
    previous_hook(failure);
    return;
  }
  // Held for good: the process aborts after the report.
  flockfile(stderr);
  flockfile(stdout);
  if (CaptureRef capture = install_capture(nullptr)) {
    data::CapturedOutput bytes = capture->take();
    bytes.for_each_piece(
        [](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stdout); });
    std::fflush(stdout);
  }
  previous_hook(failure);
}

constexpr std::size_t max_cut_note = 80;

// The note must not need memory the output could not get: it takes the place of the output's
// last bytes when the buffer has no room left for it.
void append_cut_note(data::OutputChunks& bytes, std::size_t dropped) noexcept {
  char note[max_cut_note];
  auto format = [&] {
    return static_cast<std::size_t>(std::snprintf(
        note, sizeof note, "\n[output cut: %zu bytes dropped: out of memory]\n", dropped));
  };
  if (bytes.append({note, format()}))
    return;
  std::size_t removed = std::min(bytes.size(), max_cut_note);
  bytes.remove_suffix(removed);
  dropped += removed;
  // Only an output shorter than the note itself can fail here; it stays without one.
  bytes.append({note, format()});
}

// A child that a test forks is a process of its own, with the forking thread its only thread:
// the threads that held a capture's lock at the fork are gone, and what the parent captured is
// the parent's to report. So the child's thread lets go of its capture, without handing over the
// bytes it held or taking a lock, and the child prints to its own descriptors, as any other
// process does.
void let_go_of_capture_in_child() {
  ThreadCapture& self = thread_capture;
  if (self.slot != nullptr) {
    self.slot->target.store(nullptr, std::memory_order_relaxed);
    self.slot->committed.store(0, std::memory_order_relaxed);
    self.slot->taken.store(0, std::memory_order_relaxed);
  }
  self.busy = false;
  self.capture.reset();
}

}  // namespace

void CaptureBuffer::append(std::string_view more) noexcept {
  std::lock_guard lock(mutex);
  append_locked(more);
}

void CaptureBuffer::append_locked(std::string_view more) noexcept {
  if (dropped == 0 && bytes.size() + more.size() <= limit && bytes.append(more))
    return;
  // Cut here; this and what follows is counted.
  dropped += more.size();
}

data::CapturedOutput CaptureBuffer::take() noexcept {
  std::lock_guard lock(mutex);
  if (writers != 0)
    collect_writers_locked(*this);
  data::OutputChunks taken = std::move(bytes);
  if (dropped != 0)
    append_cut_note(taken, std::exchange(dropped, 0));
  return data::CapturedOutput(std::move(taken));
}

void route_standard_streams() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::cout.flush();
    // Never destroyed: threads that outlive their test may still print while the process ends.
    auto* out = new DispatchBuf(StdStream::Out);
    auto* err = new DispatchBuf(StdStream::Err);
    std::cout.rdbuf(out);
    std::cerr.rdbuf(err);
    std::clog.rdbuf(err);
    route_c_stdio();
    pthread_atfork(nullptr, nullptr, &let_go_of_capture_in_child);
  });
}

CaptureRef install_capture(CaptureRef buffer) {
  if (buffer && !capture_used.load(std::memory_order_relaxed)) {
    route_standard_streams();
    capture_used.store(true, std::memory_order_relaxed);
    report::failure::set_report_output(&write_report_through_capture);
  }
  ThreadCapture& self = thread_capture;
  detach(self);
  return std::exchange(self.capture, std::move(buffer));
}

void install_capture_flush_hook() {
  static std::once_flag once;
  std::call_once(once,
                 [] { previous_hook = report::failure::set_failure_hook(&capture_flush_hook); });
}

CaptureRef current_capture() {
  flush_thread_output();
  return thread_capture.capture;
}

bool write_into_capture(std::string_view bytes) noexcept {
  if (!capture_used.load(std::memory_order_relaxed))
    return false;
  ThreadCapture& self = thread_capture;
  CaptureBuffer* buffer = self.capture.get();
  if (buffer == nullptr || self.busy)
    return false;
  PendingSlot* slot = self.slot;
  if (slot != nullptr && slot->target.load(std::memory_order_relaxed) == buffer) {
    std::size_t used = slot->committed.load(std::memory_order_relaxed);
    if (bytes.size() <= pending_capacity - used) {
      std::memcpy(slot->data.load(std::memory_order_relaxed) + used, bytes.data(), bytes.size());
      slot->committed.store(used + bytes.size(), std::memory_order_release);
      return true;
    }
  }
  write_slowly(self, *buffer, bytes);
  return true;
}

void flush_thread_output() noexcept {
  if (!capture_used.load(std::memory_order_relaxed))
    return;
  ThreadCapture& self = thread_capture;
  PendingSlot* slot = self.slot;
  if (slot == nullptr || self.busy || slot->committed.load(std::memory_order_relaxed) == 0)
    return;
  auto* buffer = const_cast<CaptureBuffer*>(slot->target.load(std::memory_order_relaxed));
  if (buffer == nullptr)
    return;
  while_holding(self, *buffer, [&] { hand_over_locked(*slot, *buffer); });
}

void visit_captured_now(const CaptureBuffer& buffer, PieceVisitor visit, void* context) noexcept {
  buffer.bytes.for_each_published_piece([&](std::string_view piece) { visit(context, piece); });
  for (const PendingSlot& slot : pending_slots) {
    if (slot.target.load(std::memory_order_acquire) != &buffer)
      continue;
    std::size_t taken = slot.taken.load(std::memory_order_acquire);
    std::size_t committed = slot.committed.load(std::memory_order_acquire);
    const char* data = slot.data.load(std::memory_order_acquire);
    if (data != nullptr && committed > taken && committed <= pending_capacity)
      visit(context, std::string_view(data + taken, committed - taken));
  }
}

bool write_through_capture(StdStream stream, std::string_view bytes) noexcept {
  if (write_into_capture(bytes))
    return true;
  std::FILE* file = stream == StdStream::Out ? stdout : stderr;
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

}  // namespace runner::capture
