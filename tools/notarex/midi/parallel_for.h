#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

// Runs a task for each index, on the calling thread and up to `helpers` threads more,
// each taking the next index not yet taken. Returns once every task has ended. The
// tasks must not throw.

namespace notarex::midi {

template <typename Task>
void ForEachIndex(std::size_t count, unsigned helpers, const Task& task) {
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i = next++; i < count; i = next++) {
      task(i);
    }
  };
  std::vector<std::thread> threads;
  const std::size_t wanted = count > 1 ? std::min<std::size_t>(helpers, count - 1) : 0;
  threads.reserve(wanted);
  try {
    while (threads.size() < wanted) {
      threads.emplace_back(work);
    }
  } catch (const std::system_error&) {
    // The system gives no more threads: the ones started, and this one, do the work.
  }
  work();
  for (std::thread& thread : threads) {
    thread.join();
  }
}

}  // namespace notarex::midi
