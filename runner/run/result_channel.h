// The unbounded channel on which finished tests travel from their threads to the run loop.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "runner/data/finished.h"

namespace runner::run {

class ResultChannel {
  struct State {
    std::mutex mutex;
    std::condition_variable ready;
    std::vector<data::FinishedTest> queue;  // a vector keeps its room from test to test
    std::size_t reserved = 0;  // room in the queue beyond its entries that senders hold
    bool receiver_gone = false;
  };

 public:
  // One end for sending, used by one test. From its making until it sends, it holds room for one
  // result in the channel, so that sending that result needs no memory: a test that leaves none
  // still gets its result through.
  class Sender {
   public:
    Sender(Sender&& other) noexcept
        : state_(std::move(other.state_)), holds_room_(std::exchange(other.holds_room_, false)) {}
    Sender& operator=(Sender&& other) noexcept;
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;
    ~Sender() { give_back_room(); }

    // False when the run loop has abandoned the run; the result is then dropped quietly,
    // since nobody is left to report it. Only the first send uses the room held for it.
    bool send(data::FinishedTest finished);

   private:
    friend class ResultChannel;
    explicit Sender(std::shared_ptr<State> state) : state_(std::move(state)), holds_room_(true) {}
    void give_back_room() noexcept;
    std::shared_ptr<State> state_;
    bool holds_room_ = false;
  };

  ResultChannel() : state_(std::make_shared<State>()) {}
  ResultChannel(const ResultChannel&) = delete;
  ResultChannel& operator=(const ResultChannel&) = delete;
  ~ResultChannel();

  // Makes room for the sender's result first, which may need memory.
  Sender sender() const;

  data::FinishedTest receive();
  // Waits until the deadline; nothing when it passed first.
  std::optional<data::FinishedTest> receive_until(std::chrono::steady_clock::time_point deadline);
  // Waits until something arrived or the deadline (none: without limit) passed; appends
  // everything that arrived, in order, and gives whether there was anything.
  bool receive_all(std::optional<std::chrono::steady_clock::time_point> deadline,
                   std::vector<data::FinishedTest>& into);

 private:
  std::shared_ptr<State> state_;
};

}  // namespace runner::run
