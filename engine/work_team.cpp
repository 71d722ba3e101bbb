#include "work_team.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace korvane {

namespace {

// About a few microseconds of polling before a waiter goes to sleep: long
// enough to ride over the short gaps of a wavefront, short enough not to
// steal a core from a thread that was descheduled.
constexpr int kSpins = 500;

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

// Joins every started thread on the way out, whatever happened.
class TThreadGroup {
 public:
  TThreadGroup() = default;
  TThreadGroup(const TThreadGroup&) = delete;
  TThreadGroup& operator=(const TThreadGroup&) = delete;
  ~TThreadGroup() {
    for (std::thread& t : threads_) {
      if (t.joinable()) t.join();
    }
  }
  std::vector<std::thread>& Threads() { return threads_; }

 private:
  std::vector<std::thread> threads_;
};

// Holds the started threads until the team's size is known.
class TStartGate {
 public:
  void Open(int parts) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      parts_ = parts;
    }
    opened_.notify_all();
  }
  int Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    opened_.wait(lock, [&] { return parts_ > 0; });
    return parts_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  int parts_ = 0;
};

}  // namespace

int64_t TProgressSignal::WaitFor(const std::atomic<int64_t>& counter, int64_t target) {
  for (int i = 0; i < kSpins; ++i) {
    const int64_t value = counter.load(std::memory_order_acquire);
    if (value >= target || Cancelled()) return value;
    Pause();
  }
  std::unique_lock<std::mutex> lock(mutex_);
  // Announcing the sleeper before the last look, both sequentially
  // consistent, pairs with Raise storing before it looks for sleepers: one
  // of the two always sees the other.
  sleepers_.fetch_add(1, std::memory_order_seq_cst);
  int64_t value = counter.load(std::memory_order_seq_cst);
  while (value < target && !cancelled_.load(std::memory_order_seq_cst)) {
    wake_.wait(lock);
    value = counter.load(std::memory_order_seq_cst);
  }
  sleepers_.fetch_sub(1, std::memory_order_relaxed);
  return value;
}

void TProgressSignal::Raise(std::atomic<int64_t>& counter, int64_t value) {
  counter.store(value, std::memory_order_seq_cst);
  if (sleepers_.load(std::memory_order_seq_cst) > 0) WakeSleepers();
}

void TProgressSignal::Cancel() {
  cancelled_.store(true, std::memory_order_seq_cst);
  WakeSleepers();
}

void TProgressSignal::WakeSleepers() {
  // Taking the lock orders the wake-up after a sleeper's last look.
  { std::lock_guard<std::mutex> lock(mutex_); }
  wake_.notify_all();
}

void RunParts(int wanted, const std::function<void(int part, int parts)>& job,
              TProgressSignal* signal) {
  if (wanted <= 1) {
    job(0, 1);
    return;
  }
  std::vector<std::exception_ptr> errors(wanted);
  const auto guarded = [&](int part, int parts) {
    try {
      job(part, parts);
    } catch (...) {
      errors[part] = std::current_exception();
      if (signal) signal->Cancel();
    }
  };
  {
    TStartGate gate;
    TThreadGroup group;
    group.Threads().reserve(wanted - 1);
    for (int part = 1; part < wanted; ++part) {
      try {
        group.Threads().emplace_back([&, part] {
          const int parts = gate.Wait();
          if (part < parts) guarded(part, parts);
        });
      } catch (...) {
        // No more threads to be had (std::system_error, or no memory for
        // one): the threads started share the work, with the same result.
        break;
      }
    }
    const int parts = static_cast<int>(group.Threads().size()) + 1;
    gate.Open(parts);
    guarded(0, parts);
  }
  for (const std::exception_ptr& error : errors) {
    if (error) std::rethrow_exception(error);
  }
}

}  // namespace korvane
