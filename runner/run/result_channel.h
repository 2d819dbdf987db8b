// The unbounded channel on which finished tests travel from their threads to the run loop.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "runner/data/finished.h"

namespace runner::run {

class ResultChannel {
  struct State {
    std::mutex mutex;
    std::condition_variable ready;
    std::vector<data::FinishedTest> queue;  // a vector keeps its room from test to test
    bool receiver_gone = false;
  };

 public:
  // One end for sending; any number exist, each used by one test.
  class Sender {
   public:
    // False when the run loop has abandoned the run; the result is then dropped quietly,
    // since nobody is left to report it.
    bool send(data::FinishedTest finished) const;

   private:
    friend class ResultChannel;
    explicit Sender(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
  };

  ResultChannel() : state_(std::make_shared<State>()) {}
  ResultChannel(const ResultChannel&) = delete;
  ResultChannel& operator=(const ResultChannel&) = delete;
  ~ResultChannel();

  Sender sender() const { return Sender(state_); }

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
