#include "tools/notarex/midi/note_text_pipeline.h"

#include <algorithm>

namespace notarex::midi {

namespace {

// Text without notes goes to the sink in pieces of about this size.
constexpr std::size_t kTextPieceSize = 1 << 16;

}  // namespace

NoteTextPipeline::NoteTextPipeline(ByteSink& sink, NoteNameStyle style, unsigned helpers,
                                   std::size_t notesPerPiece)
    : notesPerPiece_(std::max<std::size_t>(notesPerPiece, 1)), style_(style), ownLines_(style) {
  helpers = std::min(helpers, kMaxHelpers);
  // One being filled, one a thread writing, and as many again queued so that no thread
  // waits for the other's next piece.
  const std::size_t count = helpers == 0 ? 1 : 2 * (std::size_t{helpers} + 1) + 1;
  pieces_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    pieces_.push_back(std::make_unique<Piece>(sink));
    if (helpers > 0) {
      pieces_.back()->notes.reserve(notesPerPiece_);  // no growing while threads share them
    }
    free_.push_back(pieces_.back().get());
  }
  current_ = free_.back();
  free_.pop_back();
  // Threads of the run's pool; fewer when the system gives no more: those, and the
  // calling thread, do it.
  if (helpers > 0) {
    helpers_ = ThreadPool::Shared().Lend(helpers, [this] { Work(); });
    lent_ = helpers_->threads() > 0;
  }
}

NoteTextPipeline::~NoteTextPipeline() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  if (helpers_) {
    helpers_->End();
  }
}

MusText& NoteTextPipeline::Text() {
  if (!current_->notes.empty()) {
    Submit();  // the text comes after those notes
  }
  return current_->text;
}

bool NoteTextPipeline::TextWhenFull() {
  if (current_->notes.empty() && current_->text.length() >= kTextPieceSize) {
    Submit();
  }
  return !failed_;
}

void NoteTextPipeline::UseMap(const TimingMap& map) {
  map_ = &map;
}

void NoteTextPipeline::NextPiece() {
  if (!current_->notes.empty()) {
    Submit();
  }
  current_->map = map_;
}

bool NoteTextPipeline::Finish() {
  Submit();
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    HandWritten(lock);
    if (inOrder_.empty() && !handing_) {
      break;
    }
    WriteWaitingOrWait(lock);
  }
  return !failed_;
}

void NoteTextPipeline::Submit() {
  Piece* piece = current_;
  std::unique_lock<std::mutex> lock(mutex_);
  piece->written = piece->notes.empty();
  inOrder_.push_back(piece);
  if (!piece->written) {
    toWrite_.push_back(piece);
    // A helper is woken only when the busy ones will not take the piece next: each takes
    // the oldest waiting piece as it finishes its own, without sleeping.
    if (idle_ > 0 && toWrite_.size() > busy_) {
      work_.notify_one();
    }
  }
  current_ = FreePiece(lock);
}

NoteTextPipeline::Piece* NoteTextPipeline::FreePiece(std::unique_lock<std::mutex>& lock) {
  for (;;) {
    // With helpers the calling thread leaves the sink to them: its reading and pairing of
    // notes is what the others wait for, and a helper that finishes a piece hands it and
    // every written piece after it. It hands them only when no helper will: none is
    // writing and none is to be written.
    if (!lent_ || (busy_ == 0 && toWrite_.empty())) {
      HandWritten(lock);
    }
    if (!free_.empty()) {
      Piece* piece = free_.back();
      free_.pop_back();
      return piece;
    }
    WriteWaitingOrWait(lock);
  }
}

void NoteTextPipeline::WriteWaitingOrWait(std::unique_lock<std::mutex>& lock) {
  if (toWrite_.empty()) {
    callerWaits_ = true;
    progress_.wait(lock);
    callerWaits_ = false;
    return;
  }
  Piece& piece = *toWrite_.front();
  toWrite_.pop_front();
  WriteTaken(piece, ownLines_, lock);
}

void NoteTextPipeline::HandWritten(std::unique_lock<std::mutex>& lock) {
  if (handing_) {
    return;  // that thread hands these too before it stops
  }
  handing_ = true;
  while (!inOrder_.empty() && inOrder_.front()->written) {
    Piece* piece = inOrder_.front();
    inOrder_.pop_front();
    lock.unlock();
    if (!failed_ && !piece->text.FlushAll()) {
      failed_ = true;  // the calling thread learns it from Add, TextWhenFull or Finish
    }
    piece->text.Clear();
    piece->notes.clear();
    piece->map = nullptr;
    lock.lock();
    free_.push_back(piece);
  }
  handing_ = false;
  if (callerWaits_) {
    progress_.notify_one();
  }
}

void NoteTextPipeline::WriteTaken(Piece& piece, NoteLines& lines,
                                  std::unique_lock<std::mutex>& lock) {
  lock.unlock();
  lines.Restart();
  piece.notes.ForEach(
      [&](const NoteDurations::Note& note) { lines.Write(piece.text, *piece.map, note); });
  lock.lock();
  piece.written = true;
}

void NoteTextPipeline::Work() {
  NoteLines lines(style_);
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    while (!stopping_ && toWrite_.empty()) {
      ++idle_;
      work_.wait(lock);
      --idle_;
    }
    if (stopping_) {
      return;
    }
    Piece& piece = *toWrite_.front();
    toWrite_.pop_front();
    ++busy_;
    WriteTaken(piece, lines, lock);
    --busy_;
    HandWritten(lock);
  }
}

}  // namespace notarex::midi
