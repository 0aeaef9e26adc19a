#include "tools/notarex/program/ordered_conversions.h"

#include <algorithm>
#include <unordered_set>

#include "core/text/path_rules.h"
#include "tools/notarex/midi/note_text_pipeline.h"
#include "tools/notarex/program/output_claims.h"
#include "tools/notarex/program/output_key.h"
#include "tools/notarex/program/program_io.h"

namespace notarex::program {

using midi::NoteNameStyle;
using midi::ThreadPool;

unsigned DefaultWorkerCount() {
  return UsableCores();
}

OrderedConversions::OrderedConversions(const std::vector<std::string>& inputs, NoteNameStyle style,
                                       unsigned workers,
                                       std::function<void(std::size_t)> workerStarts)
    : inputs_(inputs), style_(style), workerStarts_(std::move(workerStarts)) {
  if (workers == 0) {
    workers = DefaultWorkerCount();
  }
  if (workers <= 1 || MemoryIsLimited()) {
    return;
  }
  // Until files go to workers; more helpers than the writer can use would only wait.
  helpers_ = std::min(workers - 1, kMaxHelpersPerFile);
  if (inputs.size() <= 1 || std::any_of(inputs.begin(), inputs.end(), MayBeAnOutput)) {
    return;
  }
  // No conversion changes an input, so the claims come out as the program's own later.
  OutputClaims claims;
  std::unordered_set<std::string> keys;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const std::string outputName = OutputNameOf(inputs[i]);
    if (claims.Claim(inputs[i], outputName)) {
      continue;  // refused by the program
    }
    if (keys.insert(OutputKey(outputName)).second) {
      jobs_.push_back(i);
    }
  }
  const std::size_t count = std::min<std::size_t>(workers, jobs_.size());
  if (count <= 1) {
    jobs_.clear();
    return;
  }
  converters_ = count;
  // Each written output holds a file open until it is placed, and each worker one more.
  const std::size_t spare = SpareOpenFiles();
  batchMost_ = std::max<std::size_t>(
      1, std::min(kBatchMost, spare > 2 * count ? spare - 2 * count : std::size_t{0}));
  // The workers beyond one a file are shared out among the files.
  helpers_ = std::min(static_cast<unsigned>((workers - count) / count), kMaxHelpersPerFile);
  // A thread of the pool to convert for each worker; fewer when the system gives no
  // more: those do the work.
  workers_ = ThreadPool::Shared().Lend(count, [this] { Work(); });
  if (workers_->threads() == 0) {
    jobs_.clear();
  }
}

OrderedConversions::~OrderedConversions() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (workers_) {
    workers_->End();
  }
}

void OrderedConversions::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // Only the inputs of jobs_: the others are the program's own to convert, or to refuse.
    changed_.wait(lock, [this] {
      return stopping_ || next_ >= jobs_.size() ||
             (outstanding_ < batchMost_ + kResultsPerWorker * converters_ &&
              converting_ < converters_);
    });
    if (stopping_ || next_ >= jobs_.size()) {
      return;
    }
    const std::size_t index = jobs_[next_++];
    ++outstanding_;
    ++converting_;
    lock.unlock();
    if (workerStarts_) {
      workerStarts_(index);
    }
    UnplacedConversion conversion = ConvertUnplaced(inputs_[index], style_, helpers_);
    lock.lock();
    --converting_;
    done_.emplace(index, std::move(conversion));
    changed_.notify_all();
  }
}

ConvertResult OrderedConversions::Take(std::size_t index) {
  if (!std::binary_search(jobs_.begin(), jobs_.end(), index)) {
    return ConvertFile(inputs_[index], style_, helpers_);
  }
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this, index] { return done_.count(index) != 0; });
  auto found = done_.find(index);
  if (found->second.output) {
    // This output and the written ones after it, in input order, go in place together.
    // Each is in done_ until taken, and only this thread takes them: they stay where
    // they are while the lock is released.
    std::vector<UnplacedConversion*> batch;
    auto job = std::lower_bound(jobs_.begin(), jobs_.end(), index);
    for (; job != jobs_.end() && batch.size() < batchMost_; ++job) {
      const auto written = done_.find(*job);
      if (written == done_.end()) {
        break;
      }
      if (written->second.output) {
        batch.push_back(&written->second);
      }
    }
    lock.unlock();
    PlaceOutputs(batch);
    lock.lock();
    found = done_.find(index);
  }
  ConvertResult result = std::move(found->second.result);
  done_.erase(found);
  --outstanding_;
  lock.unlock();
  changed_.notify_all();
  return result;
}

}  // namespace notarex::program
