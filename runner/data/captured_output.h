// The bytes a test printed, as its capture collects them and its FinishedTest carries them: a
// chain of chunks that is filled in place and never copied to grow, and that moves from the
// capture into the result and on to the report without being copied either.
#pragma once

#include <atomic>
#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace runner::data {

// One piece of storage; its bytes follow the header. `used` and `next` are published with
// release stores, so a reader that races with the writer (the last words of a dying process)
// sees whole bytes only.
struct OutputChunk {
  std::atomic<std::size_t> used{0};
  std::atomic<OutputChunk*> next{nullptr};
  std::size_t capacity = 0;
  std::size_t mapped = 0;  // the size of its own mapping, for a large chunk; 0 when allocated

  char* data() noexcept { return reinterpret_cast<char*>(this + 1); }
  const char* data() const noexcept { return reinterpret_cast<const char*>(this + 1); }
};

// A growing chain of chunks with one owner. Chunks grow with the output up to a fixed size, so
// the room allocated and not yet used is never more than one chunk.
class OutputChunks {
 public:
  // The largest chunk allocated for small appends; a larger single append gets a chunk its size.
  static constexpr std::size_t max_chunk = std::size_t{2} << 20;

  OutputChunks() noexcept = default;
  OutputChunks(OutputChunks&& other) noexcept;
  OutputChunks& operator=(OutputChunks&& other) noexcept;
  OutputChunks(const OutputChunks&) = delete;
  OutputChunks& operator=(const OutputChunks&) = delete;
  ~OutputChunks();

  // Appends the bytes whole, or nothing at all and false when they find no memory.
  bool append(std::string_view bytes) noexcept;
  // Removes the last `count` bytes (all of them when there are fewer); the room stays allocated.
  void remove_suffix(std::size_t count) noexcept;

  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }

  // The owner's view: every non-empty chunk's bytes, in order.
  template <class Visit>
  void for_each_piece(Visit&& visit) const {
    for (const OutputChunk* chunk = head_.load(std::memory_order_relaxed); chunk != nullptr;
         chunk = chunk->next.load(std::memory_order_relaxed)) {
      std::size_t used = chunk->used.load(std::memory_order_relaxed);
      if (used != 0)
        visit(std::string_view(chunk->data(), used));
    }
  }

  // The view of a reader on another thread, or in a signal handler, while the owner may be
  // appending: lock-free and allocation-free, it sees the bytes published so far.
  template <class Visit>
  void for_each_published_piece(Visit&& visit) const {
    for (const OutputChunk* chunk = head_.load(std::memory_order_acquire); chunk != nullptr;
         chunk = chunk->next.load(std::memory_order_acquire)) {
      std::size_t used = chunk->used.load(std::memory_order_acquire);
      if (used != 0)
        visit(std::string_view(chunk->data(), used));
    }
  }

 private:
  std::atomic<OutputChunk*> head_{nullptr};
  OutputChunk* tail_ = nullptr;
  std::size_t size_ = 0;
};

// A test's captured output: the chunks taken from its capture, shared and never changed, and
// what was appended to it afterwards (the note of a failure message). Copies share the chunks,
// so handing the output on costs no copy of its bytes. Not necessarily valid UTF-8.
class CapturedOutput {
 public:
  CapturedOutput() = default;
  CapturedOutput(std::string text) : tail_(std::move(text)) {}
  CapturedOutput(const char* text) : tail_(text) {}
  // Empty when no memory is left even for the few bytes that share the chunks.
  explicit CapturedOutput(OutputChunks chunks) noexcept;

  std::size_t size() const noexcept { return (chunks_ ? chunks_->size() : 0) + tail_.size(); }
  bool empty() const noexcept { return size() == 0; }

  // The bytes in order, in pieces; never an empty piece.
  template <class Visit>
  void for_each_piece(Visit&& visit) const {
    if (chunks_)
      chunks_->for_each_piece(visit);
    if (!tail_.empty())
      visit(std::string_view(tail_));
  }

  // The bytes in one string: a copy, for the places that need them in one piece.
  std::string str() const;

  // Appends bytes of this output's own; the shared chunks stay as they are.
  void append(std::string_view more) { tail_.append(more); }

  friend bool operator==(const CapturedOutput& output, std::string_view bytes) noexcept;

 private:
  std::shared_ptr<const OutputChunks> chunks_;
  std::string tail_;
};

std::ostream& operator<<(std::ostream& out, const CapturedOutput& output);

}  // namespace runner::data
