#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

// Starting threads, as many as the system gives, and running a task for each index on
// them and the calling thread.

namespace notarex::midi {

// The threads that StartThreads has started in this process: the conversion starts all
// of its threads there, so that tests can tell that a conversion started none.
inline std::atomic<std::size_t> g_threadsStarted{0};

// Up to `count` threads running `work`; fewer (none, even) when the system gives no more,
// which the caller's own thread makes up for.
template <typename Work>
std::vector<std::thread> StartThreads(std::size_t count, const Work& work) {
  std::vector<std::thread> threads;
  threads.reserve(count);
  try {
    while (threads.size() < count) {
      threads.emplace_back(work);
      g_threadsStarted.fetch_add(1, std::memory_order_relaxed);
    }
  } catch (const std::system_error&) {
    // The threads started do the work.
  }
  return threads;
}

// Runs a task for each index, on the calling thread and up to `helpers` threads more,
// each taking the next index not yet taken. Returns once every task has ended. The
// tasks must not throw.
template <typename Task>
void ForEachIndex(std::size_t count, unsigned helpers, const Task& task) {
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i = next++; i < count; i = next++) {
      task(i);
    }
  };
  std::vector<std::thread> threads =
      StartThreads(count > 1 ? std::min<std::size_t>(helpers, count - 1) : 0, work);
  work();
  for (std::thread& thread : threads) {
    thread.join();
  }
}

}  // namespace notarex::midi
