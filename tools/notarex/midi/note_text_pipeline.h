#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "tools/notarex/midi/byte_sink.h"
#include "tools/notarex/midi/mus_text.h"
#include "tools/notarex/midi/note_durations.h"
#include "tools/notarex/midi/note_lines.h"
#include "tools/notarex/midi/packed_notes.h"
#include "tools/notarex/midi/thread_pool.h"
#include "tools/notarex/midi/timing_map.h"

// The .mus text of one file in pieces, its note lines written by several threads and
// handed to the sink in order, by one thread at a time.
//
// The calling thread writes the text that is not notes (Text()) and adds the notes in
// their order (Add). Notes collect in pieces of `notesPerPiece`; a full piece waits for a
// helper thread to write its lines while the calling thread goes on. The thread that
// finds the piece at the front written hands it, and the written pieces after it, to the
// sink, unless another thread is doing so; the calling thread, whose reading and pairing
// of notes the others wait for, hands pieces only when no helper is writing one or has
// one to write. It writes a waiting piece itself when it needs a fresh one and none is
// free. So the bytes are those of one
// thread writing everything in order, whatever the number of helpers, and the memory is
// that of a few pieces (about 1.6 MB each, 2 * helpers + 3 of them). Pieces this large
// keep the hand-overs few (a few hundred for 60 MB of MIDI), so that a thread seldom
// waits or wakes another.

namespace notarex::midi {

class NoteTextPipeline {
 public:
  static constexpr std::size_t kDefaultNotesPerPiece = 16384;
  // Beyond this the helpers would only wait on the calling thread's reading: measured on
  // 60 MB of MIDI, 4 and 8 cores give the same time with 3 helpers as with 7, in less
  // memory (bench/notarex_vs_midicsv.py --cores).
  static constexpr unsigned kMaxHelpers = 3;

  // `helpers` 0: the calling thread writes everything. `notesPerPiece` (at least 1):
  // tests make it small.
  NoteTextPipeline(ByteSink& sink, NoteNameStyle style, unsigned helpers,
                   std::size_t notesPerPiece = kDefaultNotesPerPiece);
  NoteTextPipeline(const NoteTextPipeline&) = delete;
  NoteTextPipeline& operator=(const NoteTextPipeline&) = delete;
  // Stops the helpers; what is not handed to the sink yet is dropped.
  ~NoteTextPipeline();

  // Where the text that follows everything given so far is written.
  MusText& Text();
  // Hands the text to the sink in a piece of its own once it is large; false once the
  // sink has failed.
  bool TextWhenFull();
  // The notes added from now on are placed with `map`.
  void UseMap(const TimingMap& map);
  // Adds the next note line; false once the sink has failed.
  bool Add(const NoteDurations::Note& note) {
    if (current_->notes.size() >= notesPerPiece_ || current_->map != map_) [[unlikely]] {
      NextPiece();
    }
    current_->notes.push_back(note);
    return !failed_.load(std::memory_order_relaxed);
  }
  // Hands everything to the sink, in order; false when the sink has failed.
  bool Finish();

 private:
  // Each piece on cache lines of its own: a thread writing one must not slow down the
  // thread filling the next (two lines, as processors fetch lines in pairs).
  struct alignas(128) Piece {
    explicit Piece(ByteSink& sink) : text(sink) {}
    MusText text;  // the text before the notes, then their lines once written
    PackedNotes notes;
    const TimingMap* map = nullptr;
    bool written = false;  // the note lines are in `text` (under the lock once queued)
  };

  // Before a note that does not fit in the current piece.
  void NextPiece();
  // Queues the current piece and takes a fresh one.
  void Submit();
  // Hands the written pieces at the front to the sink and returns a free piece, writing
  // a waiting piece itself or waiting for a helper when there is none.
  Piece* FreePiece(std::unique_lock<std::mutex>& lock);
  // The calling thread's turn while it waits for pieces: it writes the oldest waiting
  // piece itself, or, when a helper has taken them all, waits for a change.
  void WriteWaitingOrWait(std::unique_lock<std::mutex>& lock);
  // Hands the written pieces at the front to the sink, unless another thread is.
  void HandWritten(std::unique_lock<std::mutex>& lock);
  // Writes the note lines of a piece taken from the queue, without the lock.
  void WriteTaken(Piece& piece, NoteLines& lines, std::unique_lock<std::mutex>& lock);
  void Work();

  const std::size_t notesPerPiece_;
  NoteNameStyle style_;
  std::vector<std::unique_ptr<Piece>> pieces_;
  NoteLines ownLines_;  // the calling thread's
  const TimingMap* map_ = nullptr;
  Piece* current_ = nullptr;         // being filled by the calling thread
  std::atomic<bool> failed_{false};  // the sink failed: what follows is dropped

  // What the threads change under the lock, on lines apart from what the calling thread
  // reads for every note (two lines, as processors fetch lines in pairs).
  // Each thread is woken only when there is something for it: a helper when a piece
  // waits to be written and it is idle, the calling thread when it waits and a piece
  // was written or freed.
  alignas(128) std::mutex mutex_;
  std::condition_variable work_;      // helpers wait here for a piece to write
  std::condition_variable progress_;  // the calling thread waits here
  unsigned idle_ = 0;                 // helpers waiting on work_
  unsigned busy_ = 0;                 // helpers writing a piece's lines
  bool lent_ = false;                 // helpers_ has threads
  bool callerWaits_ = false;          // the calling thread waits on progress_
  std::vector<Piece*> free_;
  std::deque<Piece*> inOrder_;  // queued, not yet handed to the sink, oldest first
  std::deque<Piece*> toWrite_;  // queued, not yet taken by a thread
  bool handing_ = false;        // a thread is handing pieces to the sink
  bool stopping_ = false;
  std::unique_ptr<Lending> helpers_;  // the pool's threads running Work
};

}  // namespace notarex::midi
