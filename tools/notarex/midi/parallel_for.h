#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>

#include "tools/notarex/midi/thread_pool.h"

// Running a task for each index on the calling thread and threads of the run's pool.

namespace notarex::midi {

// Runs a task for each index, on the calling thread and up to `helpers` threads of the
// pool (ThreadPool::Shared) beside it, each taking the next index not yet taken.
// Returns once every task has ended. The tasks must not throw.
template <typename Task>
void ForEachIndex(std::size_t count, unsigned helpers, const Task& task) {
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i = next++; i < count; i = next++) {
      task(i);
    }
  };
  const std::size_t lent = count > 1 ? std::min<std::size_t>(helpers, count - 1) : 0;
  if (lent == 0) {
    work();
    return;
  }
  const std::unique_ptr<Lending> lending = ThreadPool::Shared().Lend(lent, work);
  work();
  lending->End();
}

}  // namespace notarex::midi
