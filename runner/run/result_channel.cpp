#include "runner/run/result_channel.h"

namespace runner::run {

bool ResultChannel::Sender::send(data::FinishedTest finished) const {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->receiver_gone)
      return false;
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
