#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The threads of a run of the converter: one pool for the process, whose threads are
// started when work first needs them and then kept, sleeping while they have nothing to
// do, and lent to the work of the run: the folder's workers, a big file's helpers (its
// parts read at once, its tracks surveyed, its note lines written). No other part of
// the conversion starts threads, so that a run starts as many as it uses at once, once.
//
// Work is lent as a number of runs of one function (Lend), each run on a thread of its
// own. Idle threads take them first; new ones are started for the rest, as many as the
// system gives. A lending ends (Lending::End) once every run that a thread took has
// returned; the runs no thread took by then are withdrawn, so a lender that does the
// work itself as well never waits for a thread the system did not give.

namespace notarex::midi {

class ThreadPool;

// The runs of one function lent to the pool.
class Lending {
 public:
  Lending(const Lending&) = delete;
  Lending& operator=(const Lending&) = delete;
  // Ends the lending.
  ~Lending() { End(); }

  // The runs that threads are kept for: each is taken by a thread of its own.
  std::size_t threads() const { return count_; }
  // Withdraws the runs no thread has taken yet and waits for the others to return.
  void End();

 private:
  friend class ThreadPool;
  Lending(ThreadPool& pool, std::function<void()> work) : pool_(pool), work_(std::move(work)) {}

  ThreadPool& pool_;
  std::function<void()> work_;
  std::size_t count_ = 0;     // runs lent
  std::size_t taken_ = 0;     // by threads (under the pool's lock)
  std::size_t finished_ = 0;  // of those taken (under the pool's lock)
  bool ended_ = false;
};

class ThreadPool {
 public:
  // The process's pool.
  static ThreadPool& Shared();

  ThreadPool() = default;
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;
  // Stops the threads; every lending must have ended.
  ~ThreadPool();

  // Lends `count` runs of `work`, each to a thread of its own: idle threads, then new
  // ones, fewer when the system gives no more (Lending::threads). `work` must not throw.
  std::unique_ptr<Lending> Lend(std::size_t count, std::function<void()> work);

  // The threads that the pools of this process have started, and the runs lent to them:
  // tests read them to see that a conversion used no thread but the caller's.
  static std::size_t ThreadsStarted() { return started_.load(std::memory_order_relaxed); }
  static std::size_t RunsLent() { return lent_.load(std::memory_order_relaxed); }

 private:
  friend class Lending;
  void Serve();
  void End(Lending& lending);

  std::mutex mutex_;
  std::condition_variable work_;  // idle threads wait here for runs
  std::condition_variable done_;  // lenders wait here for their runs to return
  std::deque<Lending*> waiting_;  // lendings with runs not taken yet, oldest first
  std::size_t idle_ = 0;          // threads waiting for runs
  std::size_t untaken_ = 0;       // runs of waiting_ not taken yet
  bool stopping_ = false;
  std::vector<std::thread> threads_;
  static inline std::atomic<std::size_t> started_{0};
  static inline std::atomic<std::size_t> lent_{0};
};

}  // namespace notarex::midi
