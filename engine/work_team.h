// Threads for the stages of one reduction run. Every stage that splits its
// work starts its own threads and joins them before it returns, so no thread
// outlives the stage, nothing is shared between runs, and a nested run that
// the host starts while this one waits gets threads of its own.
//
// Every split is chosen so that the result does not depend on how many
// threads there are: parts add integers whose order cannot matter, or write
// disjoint memory, or wait for exactly the inputs a single thread would have
// had. Helper threads never call the host.
//
// A thread of the program is owned in one of two ways: the parts of a split
// stage by RunParts, which joins them all before it returns; a single worker
// that runs beside its owner (the background 32-bit conversion, the GIF
// coder, the PNG slice compressors) by a std::jthread member, which its owner
// joins before taking the result and which joins on its own on every other
// way out.
#pragma once

#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace korvane {

// A wake-up point for threads that wait on a counter another thread raises.
// Waiters spin briefly, then sleep; raising a counter wakes sleepers only
// when there are any, so the common case costs one atomic store.
class TProgressSignal {
 public:
  // Waits until counter reaches at least target or the run is cancelled;
  // returns the counter's value then (below target only when cancelled).
  int64_t WaitFor(const std::atomic<int64_t>& counter, int64_t target);
  // Stores value into counter and wakes whoever waits on the signal.
  void Raise(std::atomic<int64_t>& counter, int64_t value);
  // Makes every present and future wait return at once.
  void Cancel();
  bool Cancelled() const { return cancelled_.load(std::memory_order_acquire); }

 private:
  void WakeSleepers();

  std::atomic<bool> cancelled_{false};
  std::atomic<int> sleepers_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
};

// Runs job(part, parts) for part 0 .. parts - 1, part 0 on the calling
// thread and each other part on a thread of its own; returns when all have
// ended. parts is at most the number asked for: when the system refuses a
// thread, the team goes ahead with the threads it has, so a job must take
// parts from its argument. The first exception by part number is rethrown
// once every thread has been joined; a part that throws cancels the signal,
// if one is given, so that parts waiting on it give up.
void RunParts(int wanted, const std::function<void(int part, int parts)>& job,
              TProgressSignal* signal = nullptr);

}  // namespace korvane
