#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tools/notarex/midi/thread_pool.h"
#include "tools/notarex/program/convert_file.h"

// The conversions of one run, several at once, handed out in input order.
//
// Workers convert the inputs ahead of the one the program is at, in input order; the
// program takes each result in input order (Take) and writes its lines then, so that
// everything it writes comes out as in a run of one file after another. Which inputs
// go to the workers is decided when the run starts: the inputs that a sequential run
// would convert (those whose output name no earlier input holds, and the same file
// again), less each input whose output may name the file of an earlier one's (the
// same OutputKey): that one is converted when the program comes to it, after every
// earlier conversion has ended. A run whose inputs a conversion could replace
// (MayBeAnOutput), or that runs under a memory limit (MemoryIsLimited), has one worker:
// the program itself.
//
// Each worker is a thread of the run's pool (ThreadPool::Shared) that converts: it writes an output
// into its temporary file (its input's memory given back) and goes on with the next input. The
// outputs are put in place by the program, a batch at a time, when it takes the first of them: all
// the written outputs that follow in input order, up to kBatchMost, are made durable with one wait
// for the device and renamed, and their folder flushed once (PlaceOutputs), so that the cost of
// durable outputs is paid once a batch, while the workers go on converting. At most as many files
// as workers are read and written at once, and at most kBatchMost written outputs (each an open
// file and a few lines of messages) and three results a worker besides wait to be taken, so that
// memory holds one input per worker, whatever the number of inputs.
//
// Workers left without a file of their own help convert the files being converted
// (ConvertFile's helpers, at most kMaxHelpersPerFile a file, and none for a file under
// kHelpersPayFrom): a run of one large file uses every worker on it. Not under a memory
// limit, where each thread's stack counts.

namespace notarex::program {

class OrderedConversions {
 public:
  // `workers` 0: one a core. 1: no thread; Take converts. `workerStarts`, when given, is
  // called by a worker with the index of each input it is about to convert (tests hold
  // workers there and see which inputs they take).
  OrderedConversions(const std::vector<std::string>& inputs, midi::NoteNameStyle style,
                     unsigned workers, std::function<void(std::size_t)> workerStarts = nullptr);
  OrderedConversions(const OrderedConversions&) = delete;
  OrderedConversions& operator=(const OrderedConversions&) = delete;
  // Lets the running conversions end and stops the workers.
  ~OrderedConversions();

  // The conversion of input `index`: a worker's, waited for, or done now. Called in
  // increasing order of `index`, for the inputs that the program converts.
  ConvertResult Take(std::size_t index);

  // The number of files read and written at once by the threads (0 when the program
  // converts alone).
  std::size_t converters() const { return threads() == 0 ? 0 : converters_; }
  // The pool's threads that convert them (one each; fewer when the system gives no more).
  std::size_t threads() const { return workers_ ? workers_->threads() : 0; }
  // The helper threads asked for each conversion.
  unsigned helpersPerFile() const { return helpers_; }

 private:
  void Work();

  // Results under way or waiting to be taken, at most, for each file converted at once,
  // beyond the written outputs of a batch.
  static constexpr std::size_t kResultsPerWorker = 3;
  // The written outputs put in place together, at most (fewer when the process may
  // hold fewer files open).
  static constexpr std::size_t kBatchMost = 256;

  const std::vector<std::string>& inputs_;
  midi::NoteNameStyle style_;
  std::function<void(std::size_t)> workerStarts_;
  unsigned helpers_ = 0;  // of each conversion
  // The inputs that go to the workers, decided at the start, in input order.
  std::vector<std::size_t> jobs_;
  std::size_t converters_ = 0;  // files read and written at once
  std::size_t batchMost_ = 1;   // written outputs put in place together, at most

  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t next_ = 0;         // in jobs_: the next input a worker may start
  std::size_t outstanding_ = 0;  // started by a worker, not yet taken
  std::size_t converting_ = 0;   // started by a worker, its text not yet written
  bool stopping_ = false;
  std::map<std::size_t, UnplacedConversion> done_;  // by input index
  std::unique_ptr<midi::Lending> workers_;          // the pool's threads running Work
};

// The number of workers when none is asked for: one for each core the process may run
// on (UsableCores), at least 1.
unsigned DefaultWorkerCount();

}  // namespace notarex::program
