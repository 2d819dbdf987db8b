#include "runner/process/in_flight.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>

#include "report/format/fd_write.h"

namespace runner::process {

namespace {

enum SlotState : std::uint32_t { Free, Claimed, Live };

// One test in flight. The owner thread writes the fields between claiming the slot and
// publishing it; a reader takes them only while the generation stays the same, which a removal
// changes first.
struct alignas(64) Slot {
  std::atomic<std::uint32_t> state{Free};
  std::atomic<std::uint32_t> generation{0};
  std::atomic<const char*> name{nullptr};
  std::atomic<std::size_t> name_size{0};
  std::atomic<const capture::CaptureBuffer*> buffer{nullptr};
  std::atomic<bool> output_shown{false};
};

std::array<Slot, in_flight_capacity> slots;

// Initial-exec keeps every access a plain load, which a signal handler may do.
[[gnu::tls_model("initial-exec")]] thread_local int current_slot = -1;
[[gnu::tls_model("initial-exec")]] thread_local bool writing_last_words = false;

constexpr int nobody = -1;
std::atomic<int> last_words_owner{nobody};  // the signal of the thread that writes them

// Set by the thread whose turn the last words are, before it reads the table. A test that ends
// after it waits for the end of the process instead, so that the output the last words read
// stays in place. An ending test bumps its slot's generation before it looks here, and a reader
// looks at the generation again after it has read a slot, all in one sequentially consistent
// order: either the reader sees the slot go, or the ending test sees that it must wait.
std::atomic<bool> dying{false};

struct Entry {
  int index = -1;
  std::string_view name;
  const capture::CaptureBuffer* buffer = nullptr;
  bool output_shown = false;
};

// A consistent view of slot `index`, if it holds a test.
bool read_entry(int index, Entry& entry) {
  const Slot& slot = slots[static_cast<std::size_t>(index)];
  std::uint32_t generation = slot.generation.load(std::memory_order_acquire);
  if (slot.state.load(std::memory_order_acquire) != Live)
    return false;
  // Acquiring loads keep the second look at the generation after them.
  const char* name = slot.name.load(std::memory_order_acquire);
  std::size_t size = slot.name_size.load(std::memory_order_acquire);
  const capture::CaptureBuffer* buffer = slot.buffer.load(std::memory_order_acquire);
  bool shown = slot.output_shown.load(std::memory_order_acquire);
  if (slot.generation.load(std::memory_order_seq_cst) != generation || name == nullptr)
    return false;
  entry = Entry{index, std::string_view(name, size), buffer, shown};
  return true;
}

bool comes_before(const Entry& a, const Entry& b) {
  return a.name < b.name || (a.name == b.name && a.index < b.index);
}

// Visits the tests in flight in the order of their names, without allocating: each round
// picks the smallest entry after the previous one.
template <class Visit>
void for_each_in_order(Visit visit) {
  Entry previous;
  bool first = true;
  for (;;) {
    Entry next;
    bool found = false;
    for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
      Entry entry;
      if (!read_entry(i, entry))
        continue;
      if (!first && !comes_before(previous, entry))
        continue;
      if (!found || comes_before(entry, next)) {
        next = entry;
        found = true;
      }
    }
    if (!found)
      return;
    visit(next);
    previous = next;
    first = false;
  }
}

void write_number(RawWriter write, std::uint64_t value) {
  char digits[20];
  std::size_t at = sizeof digits;
  do {
    digits[--at] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  write(std::string_view(digits + at, sizeof digits - at));
}

void write_names(RawWriter write) {
  bool first = true;
  for_each_in_order([&](const Entry& entry) {
    if (!first)
      write(", ");
    write(entry.name);
    first = false;
  });
}

// Another thread may be appending to a buffer while it is read here: the bytes are taken as
// they are published, and no more than this many of them, the last ones.
constexpr std::size_t output_limit = 64 * 1024;

void count_piece(void* context, std::string_view piece) {
  *static_cast<std::size_t*>(context) += piece.size();
}

// Writes the pieces after the first `skip` bytes, no more than `left` of them.
struct PieceWriter {
  RawWriter write;
  std::size_t skip;
  std::size_t left;
  char last = '\n';
};

void write_piece(void* context, std::string_view piece) {
  auto& writer = *static_cast<PieceWriter*>(context);
  if (writer.skip >= piece.size()) {
    writer.skip -= piece.size();
    return;
  }
  piece.remove_prefix(writer.skip);
  writer.skip = 0;
  piece = piece.substr(0, writer.left);
  if (piece.empty())
    return;
  writer.left -= piece.size();
  writer.write(piece);
  writer.last = piece.back();
}

void write_outputs(RawWriter write) {
  for_each_in_order([&](const Entry& entry) {
    if (entry.buffer == nullptr || entry.output_shown)
      return;
    std::size_t size = 0;
    capture::visit_captured_now(*entry.buffer, &count_piece, &size);
    if (size == 0)
      return;
    write("---- ");
    write(entry.name);
    write(" stdout ----\n");
    std::size_t skip = 0;
    if (size > output_limit) {
      skip = size - output_limit;
      write("(the first ");
      write_number(write, skip);
      write(" bytes are left out)\n");
    }
    PieceWriter writer{write, skip, size - skip};
    capture::visit_captured_now(*entry.buffer, &write_piece, &writer);
    if (writer.last != '\n')
      write("\n");
  });
}

// The last words are composed here and go out in one write: written piece by piece, they would
// let what other threads write be spliced in. Static, since a signal handler may not allocate
// and runs on a small stack. A longer text (the outputs of many tests) goes out in further
// writes of this size, and a write larger than a pipe's buffer reaches the reader in parts; the
// report writers are stopped by then, so nothing of theirs comes between.
constexpr std::size_t words_capacity = 1024 * 1024;

struct Words {
  RawWriter out = nullptr;
  std::size_t size = 0;
  char bytes[words_capacity];
};

Words words;

void flush_words() {
  if (words.size > 0 && words.out != nullptr)
    words.out(std::string_view(words.bytes, words.size));
  words.size = 0;
}

void add_words(std::string_view text) {
  while (!text.empty()) {
    if (words.size == words_capacity)
      flush_words();
    const std::size_t n = std::min(text.size(), words_capacity - words.size);
    std::memcpy(words.bytes + words.size, text.data(), n);
    words.size += n;
    text.remove_prefix(n);
  }
}

// Composes the last words with `compose`, then writes them.
template <class Compose>
void write_words(RawWriter out, Compose compose) {
  words.out = out;
  words.size = 0;
  compose(&add_words);
  flush_words();
}

bool current_entry(Entry& entry) {
  return current_slot >= 0 && read_entry(current_slot, entry);
}

bool others_in_flight() {
  bool others = false;
  for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
    Entry entry;
    if (i != current_slot && read_entry(i, entry))
      others = true;
  }
  return others;
}

bool any_in_flight() {
  Entry entry;
  for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
    if (read_entry(i, entry))
      return true;
  }
  return false;
}

}  // namespace

std::string_view signal_name(int signal) {
  switch (signal) {
    case SIGABRT:
      return "SIGABRT";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    case SIGHUP:
      return "SIGHUP";
    case SIGILL:
      return "SIGILL";
    case SIGINT:
      return "SIGINT";
    case SIGSEGV:
      return "SIGSEGV";
    case SIGTERM:
      return "SIGTERM";
    default:
      return "unnamed";
  }
}

InFlightTest::InFlightTest(std::string_view name, const capture::CaptureRef& capture)
    : routed_(capture) {
  for (std::size_t i = 0; i < slots.size(); ++i) {
    Slot& slot = slots[i];
    std::uint32_t expected = Free;
    if (slot.state.load(std::memory_order_relaxed) != Free ||
        !slot.state.compare_exchange_strong(expected, Claimed, std::memory_order_acquire))
      continue;
    // Released, so a reader that sees one of them sees the removal before them too.
    slot.name.store(name.data(), std::memory_order_release);
    slot.name_size.store(name.size(), std::memory_order_release);
    slot.buffer.store(capture.get(), std::memory_order_release);
    slot.output_shown.store(false, std::memory_order_release);
    slot.state.store(Live, std::memory_order_release);
    slot_ = static_cast<int>(i);
    current_slot = slot_;
    return;
  }
}

void InFlightTest::end() {
  routed_.end();
  if (slot_ < 0)
    return;
  Slot& slot = slots[static_cast<std::size_t>(slot_)];
  slot.generation.fetch_add(1, std::memory_order_seq_cst);
  if (dying.load(std::memory_order_seq_cst)) {
    // The thread writing the last words ends the process.
    for (;;)
      pause();
  }
  slot.state.store(Free, std::memory_order_release);
  if (current_slot == slot_)
    current_slot = -1;
  slot_ = -1;
}

void mark_output_shown(const capture::CaptureBuffer* buffer) {
  if (buffer == nullptr)
    return;
  for (Slot& slot : slots) {
    if (slot.state.load(std::memory_order_acquire) == Live &&
        slot.buffer.load(std::memory_order_relaxed) == buffer)
      slot.output_shown.store(true, std::memory_order_relaxed);
  }
}

bool current_thread_runs_test() {
  return current_slot >= 0;
}

std::string_view current_test_name() {
  Entry entry;
  if (!current_entry(entry))
    return {};
  return entry.name;
}

void write_signal_last_words(RawWriter out, int signal, bool caused_by_this_thread) {
  if (!any_in_flight())
    return;
  write_words(out, [&](RawWriter write) {
    Entry culprit;
    if (caused_by_this_thread && current_entry(culprit)) {
      write("error: test ");
      write(culprit.name);
      write(" got signal ");
    } else {
      write("error: the process got signal ");
    }
    write_number(write, static_cast<std::uint64_t>(signal));
    write(" (");
    write(signal_name(signal));
    write(") while tests were running: ");
    write_names(write);
    write("\n");
    write_outputs(write);
  });
}

void write_exit_last_words(RawWriter out, std::string_view call) {
  write_words(out, [&](RawWriter write) {
    Entry caller;
    if (current_entry(caller)) {
      write("error: test ");
      write(caller.name);
      write(" called ");
      write(call);
      write(" while the run was in progress");
    } else {
      write("error: ");
      write(call);
      write(" was called while the run was in progress");
    }
    if (others_in_flight()) {
      write(", tests in flight: ");
      write_names(write);
    }
    write("\n");
    write_outputs(write);
  });
}

void flush_last_words() {
  flush_words();
}

LastWordsTurn take_last_words_turn(int signal) {
  if (writing_last_words)
    return LastWordsTurn::TakenHere;
  int expected = nobody;
  if (!last_words_owner.compare_exchange_strong(expected, signal))
    return LastWordsTurn::TakenElsewhere;
  writing_last_words = true;
  dying.store(true, std::memory_order_seq_cst);
  report::format::stop_writes();
  return LastWordsTurn::Mine;
}

int last_words_signal() {
  return last_words_owner.load();
}

}  // namespace runner::process
