#include "runner/data/captured_output.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>
#include <utility>

namespace runner::data {

namespace {

constexpr std::size_t header = sizeof(OutputChunk);
constexpr std::size_t min_chunk = 4096;

// Room for `needed` bytes, with the chunk sizes growing with the output so far: a small output
// takes one small chunk, a large one chunks of the largest size.
std::size_t chunk_capacity(std::size_t needed, std::size_t size_so_far) {
  std::size_t total = std::clamp(size_so_far, min_chunk, OutputChunks::max_chunk);
  std::size_t capacity = std::bit_floor(total) - header;
  return std::max(capacity, needed);
}

// Chunks from this size on are mappings of their own: memory the process gives back as soon as
// the output is dropped, counted against its address-space limit as it grows, and, from the
// largest size on, backed by huge pages where the system offers them, so that filling a chunk
// costs one fault instead of hundreds.
constexpr std::size_t min_mapped = 64 * 1024;

std::size_t round_up(std::size_t value, std::size_t unit) {
  return (value + unit - 1) / unit * unit;
}

OutputChunk* new_chunk(std::size_t capacity) noexcept {
  std::size_t total = header + capacity;
  void* memory = nullptr;
  std::size_t mapped = 0;
  if (total >= min_mapped) {
    mapped = round_up(total, static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
    memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
      return nullptr;
    if (mapped >= OutputChunks::max_chunk)
      madvise(memory, mapped, MADV_HUGEPAGE);
    capacity = mapped - header;
  } else {
    memory = std::malloc(total);
    if (memory == nullptr)
      return nullptr;
  }
  auto* chunk = new (memory) OutputChunk;
  chunk->capacity = capacity;
  chunk->mapped = mapped;
  return chunk;
}

void delete_chunk(OutputChunk* chunk) noexcept {
  std::size_t mapped = chunk->mapped;
  chunk->~OutputChunk();
  if (mapped != 0)
    munmap(chunk, mapped);
  else
    std::free(chunk);
}

}  // namespace

OutputChunks::OutputChunks(OutputChunks&& other) noexcept
    : head_(other.head_.exchange(nullptr, std::memory_order_relaxed)),
      tail_(std::exchange(other.tail_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

OutputChunks& OutputChunks::operator=(OutputChunks&& other) noexcept {
  if (this != &other) {
    OutputChunks old(std::move(*this));
    // Released: a reader that finds the new chain sees it whole.
    head_.store(other.head_.exchange(nullptr, std::memory_order_relaxed),
                std::memory_order_release);
    tail_ = std::exchange(other.tail_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

OutputChunks::~OutputChunks() {
  OutputChunk* chunk = head_.load(std::memory_order_relaxed);
  while (chunk != nullptr) {
    OutputChunk* next = chunk->next.load(std::memory_order_relaxed);
    delete_chunk(chunk);
    chunk = next;
  }
}

bool OutputChunks::append(std::string_view bytes) noexcept {
  if (bytes.empty())
    return true;
  std::size_t used = tail_ != nullptr ? tail_->used.load(std::memory_order_relaxed) : 0;
  std::size_t spare = tail_ != nullptr ? tail_->capacity - used : 0;
  OutputChunk* added = nullptr;
  // Whatever needs a new chunk gets it first, so that a failure leaves everything as it was.
  if (bytes.size() > spare) {
    added = new_chunk(chunk_capacity(bytes.size() - spare, size_ + bytes.size()));
    if (added == nullptr)
      return false;
  }
  std::size_t here = std::min(spare, bytes.size());
  if (here != 0) {
    std::memcpy(tail_->data() + used, bytes.data(), here);
    tail_->used.store(used + here, std::memory_order_release);
  }
  if (added != nullptr) {
    std::size_t rest = bytes.size() - here;
    std::memcpy(added->data(), bytes.data() + here, rest);
    added->used.store(rest, std::memory_order_relaxed);
    // The link publishes the chunk with its bytes.
    if (tail_ != nullptr)
      tail_->next.store(added, std::memory_order_release);
    else
      head_.store(added, std::memory_order_release);
    tail_ = added;
  }
  size_ += bytes.size();
  return true;
}

void OutputChunks::remove_suffix(std::size_t count) noexcept {
  std::size_t keep = size_ - std::min(count, size_);
  std::size_t seen = 0;
  for (OutputChunk* chunk = head_.load(std::memory_order_relaxed); chunk != nullptr;
       chunk = chunk->next.load(std::memory_order_relaxed)) {
    std::size_t used = chunk->used.load(std::memory_order_relaxed);
    std::size_t kept_here = std::min(used, keep - std::min(keep, seen));
    seen += used;
    chunk->used.store(kept_here, std::memory_order_release);
  }
  size_ = keep;
}

CapturedOutput::CapturedOutput(OutputChunks chunks) noexcept {
  if (chunks.empty())
    return;
  try {
    chunks_ = std::make_shared<OutputChunks>(std::move(chunks));
  } catch (const std::bad_alloc&) {
    // The chunks are freed with the argument; the output is lost with them.
  }
}

std::string CapturedOutput::str() const {
  std::string bytes;
  bytes.reserve(size());
  for_each_piece([&](std::string_view piece) { bytes.append(piece); });
  return bytes;
}

bool operator==(const CapturedOutput& output, std::string_view bytes) noexcept {
  if (output.size() != bytes.size())
    return false;
  bool equal = true;
  output.for_each_piece([&](std::string_view piece) {
    equal = equal && bytes.starts_with(piece);
    bytes.remove_prefix(std::min(piece.size(), bytes.size()));
  });
  return equal;
}

std::ostream& operator<<(std::ostream& out, const CapturedOutput& output) {
  output.for_each_piece([&](std::string_view piece) {
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
  });
  return out;
}

}  // namespace runner::data
