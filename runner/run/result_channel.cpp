#include "runner/run/result_channel.h"

#include <algorithm>
#include <new>

#include "runner/process/process_exit.h"

namespace runner::run {

ResultChannel::Sender ResultChannel::sender() const {
  std::lock_guard lock(state_->mutex);
  std::vector<data::FinishedTest>& queue = state_->queue;
  const std::size_t needed = queue.size() + state_->reserved + 1;
  if (queue.capacity() < needed)
    queue.reserve(std::max(needed, 2 * queue.capacity()));
  ++state_->reserved;
  return Sender(state_);
}

ResultChannel::Sender& ResultChannel::Sender::operator=(Sender&& other) noexcept {
  if (this != &other) {
    give_back_room();
    state_ = std::move(other.state_);
    holds_room_ = std::exchange(other.holds_room_, false);
  }
  return *this;
}

void ResultChannel::Sender::give_back_room() noexcept {
  if (!holds_room_)
    return;
  holds_room_ = false;
  std::lock_guard lock(state_->mutex);
  --state_->reserved;
}

bool ResultChannel::Sender::send(data::FinishedTest finished) {
  {
    std::lock_guard lock(state_->mutex);
    if (std::exchange(holds_room_, false))
      --state_->reserved;
    if (state_->receiver_gone)
      return false;
    // A first send goes into the room its sender held: no memory is needed.
    state_->queue.push_back(std::move(finished));
  }
  // Outside the lock, so that the woken receiver does not wait for it at once.
  state_->ready.notify_one();
  return true;
}

ResultChannel::~ResultChannel() {
  std::lock_guard lock(state_->mutex);
  state_->receiver_gone = true;
  state_->queue.clear();
}

data::FinishedTest ResultChannel::receive() {
  std::unique_lock lock(state_->mutex);
  state_->ready.wait(lock, [&] { return !state_->queue.empty(); });
  data::FinishedTest finished = std::move(state_->queue.front());
  state_->queue.erase(state_->queue.begin());
  return finished;
}

std::optional<data::FinishedTest> ResultChannel::receive_until(
    std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(state_->mutex);
  if (!state_->ready.wait_until(lock, deadline, [&] { return !state_->queue.empty(); })) {
    return std::nullopt;
  }
  data::FinishedTest finished = std::move(state_->queue.front());
  state_->queue.erase(state_->queue.begin());
  return finished;
}

bool ResultChannel::receive_all(std::optional<std::chrono::steady_clock::time_point> deadline,
                                std::vector<data::FinishedTest>& into) {
  std::unique_lock lock(state_->mutex);
  // Room for every result that can arrive, made before they do: a test that leaves no memory
  // must not keep the others from being taken in. A run that cannot make it cannot go on.
  const std::size_t can_arrive = into.size() + state_->queue.size() + state_->reserved;
  if (into.capacity() < can_arrive) {
    try {
      into.reserve(can_arrive);
    } catch (const std::bad_alloc&) {
      process::end_out_of_memory();
    }
  }
  auto ready = [&] { return !state_->queue.empty(); };
  if (!deadline)
    state_->ready.wait(lock, ready);
  else if (!state_->ready.wait_until(lock, *deadline, ready))
    return false;
  for (data::FinishedTest& finished : state_->queue)
    into.push_back(std::move(finished));
  state_->queue.clear();
  return true;
}

}  // namespace runner::run
