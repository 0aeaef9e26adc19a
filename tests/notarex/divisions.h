#pragma once

#include "tools/notarex/midi/midi_file.h"

// The divisions a header may give, for tests that build timing maps without a file.

namespace notarex::testing {

inline midi::Division Metrical(int ticksPerQuarter) {
  midi::Division d;
  d.ticksPerQuarter = ticksPerQuarter;
  return d;
}

inline midi::Division Smpte(int framesPerSecond, int ticksPerFrame) {
  midi::Division d;
  d.smpte = true;
  d.framesPerSecond = framesPerSecond;
  d.ticksPerFrame = ticksPerFrame;
  return d;
}

}  // namespace notarex::testing
