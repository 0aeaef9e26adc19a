#include "tools/notarex/midi/thread_pool.h"

#include <algorithm>
#include <system_error>

namespace notarex::midi {

ThreadPool& ThreadPool::Shared() {
  // Never destroyed: its threads sleep until the process ends.
  static ThreadPool* const pool = new ThreadPool;
  return *pool;
}

ThreadPool::~ThreadPool() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  for (std::thread& thread : threads_) {
    thread.join();
  }
}

std::unique_ptr<Lending> ThreadPool::Lend(std::size_t count, std::function<void()> work) {
  std::unique_ptr<Lending> lending(new Lending(*this, std::move(work)));
  if (count == 0) {
    lending->ended_ = true;
    return lending;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  // The idle threads not yet promised to runs of other lendings, then new ones.
  const std::size_t spare = idle_ > untaken_ ? idle_ - untaken_ : 0;
  std::size_t kept = std::min(count, spare);
  try {
    while (kept < count) {
      threads_.emplace_back([this] { Serve(); });
      started_.fetch_add(1, std::memory_order_relaxed);
      ++idle_;  // counted as idle from the start, so that no other lending takes it
      ++kept;
    }
  } catch (const std::system_error&) {
    // The threads started serve the runs; the lender does the rest.
  }
  lending->count_ = kept;
  if (kept == 0) {
    lending->ended_ = true;
    return lending;
  }
  waiting_.push_back(lending.get());
  untaken_ += kept;
  lent_.fetch_add(kept, std::memory_order_relaxed);
  lock.unlock();
  if (kept == 1) {
    work_.notify_one();
  } else {
    work_.notify_all();
  }
  return lending;
}

void ThreadPool::Serve() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // A new thread is counted idle by Lend before it runs; an old one counts itself.
    work_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (waiting_.empty()) {
      --idle_;
      return;  // stopping
    }
    Lending& lending = *waiting_.front();
    if (++lending.taken_ == lending.count_) {
      waiting_.pop_front();
    }
    --untaken_;
    --idle_;
    lock.unlock();
    lending.work_();
    lock.lock();
    ++lending.finished_;
    ++idle_;
    done_.notify_all();
  }
}

void Lending::End() {
  if (!ended_) {
    pool_.End(*this);
  }
}

void ThreadPool::End(Lending& lending) {
  std::unique_lock<std::mutex> lock(mutex_);
  const auto waiting = std::find(waiting_.begin(), waiting_.end(), &lending);
  if (waiting != waiting_.end()) {
    untaken_ -= lending.count_ - lending.taken_;
    waiting_.erase(waiting);
  }
  lending.count_ = lending.taken_;
  done_.wait(lock, [&lending] { return lending.finished_ == lending.taken_; });
  lending.ended_ = true;
}

}  // namespace notarex::midi
