#include "tools/notarex/program/ordered_conversions.h"

#include <algorithm>
#include <unordered_set>

#include "core/text/path_rules.h"
#include "tools/notarex/midi/note_text_pipeline.h"
#include "tools/notarex/midi/parallel_for.h"
#include "tools/notarex/program/output_claims.h"
#include "tools/notarex/program/output_key.h"
#include "tools/notarex/program/program_io.h"

namespace notarex::midi {

unsigned DefaultWorkerCount() {
  return UsableCores();
}

OrderedConversions::OrderedConversions(const std::vector<std::string>& inputs, NoteNameStyle style,
                                       unsigned workers)
    : inputs_(inputs), style_(style) {
  if (workers == 0) {
    workers = DefaultWorkerCount();
  }
  if (workers <= 1 || MemoryIsLimited()) {
    return;
  }
  // Until files go to workers; more helpers than the writer can use would only wait.
  helpers_ = std::min(workers - 1, NoteTextPipeline::kMaxHelpers);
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
  // The workers beyond one a file are shared out among the files.
  helpers_ =
      std::min(static_cast<unsigned>((workers - count) / count), NoteTextPipeline::kMaxHelpers);
  // A thread to convert and one to flush a worker; fewer when the system gives no more:
  // the ones started do the work.
  threads_ = StartThreads(2 * count, [this] { Work(); });
  if (threads_.empty()) {
    jobs_.clear();
  }
}

OrderedConversions::~OrderedConversions() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) {
    thread.join();
  }
}

void OrderedConversions::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // Only the inputs of jobs_: the others are the program's own to convert, or to refuse.
    changed_.wait(lock, [this] {
      return stopping_ || next_ >= jobs_.size() ||
             (outstanding_ < kResultsPerWorker * converters_ && converting_ < converters_);
    });
    if (stopping_ || next_ >= jobs_.size()) {
      return;
    }
    const std::size_t index = jobs_[next_++];
    ++outstanding_;
    ++converting_;
    lock.unlock();
    // The turn to convert ends once the text is written (or the conversion failed):
    // the flush to disk leaves it to the next file.
    bool turnEnded = false;
    const auto endTurn = [this, &turnEnded] {
      if (!turnEnded) {
        turnEnded = true;
        {
          const std::lock_guard<std::mutex> guard(mutex_);
          --converting_;
        }
        changed_.notify_all();
      }
    };
    ConvertResult result = ConvertFile(inputs_[index], style_, helpers_, endTurn);
    endTurn();
    lock.lock();
    done_.emplace(index, std::move(result));
    changed_.notify_all();
  }
}

ConvertResult OrderedConversions::Take(std::size_t index) {
  if (!std::binary_search(jobs_.begin(), jobs_.end(), index)) {
    return ConvertFile(inputs_[index], style_, helpers_);
  }
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this, index] { return done_.count(index) != 0; });
  const auto found = done_.find(index);
  ConvertResult result = std::move(found->second);
  done_.erase(found);
  --outstanding_;
  lock.unlock();
  changed_.notify_all();
  return result;
}

}  // namespace notarex::midi
