#include "tools/notarex/midi/timing_map.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/notarex/divisions.h"

namespace notarex::midi {
namespace {

using testing::Metrical;
using testing::Smpte;

std::string Where(const TimingMap& map, std::uint64_t tick) {
  const Position p = map.PositionAt(tick);
  return std::to_string(p.bar) + ":" + std::to_string(p.beat) + ":" + std::to_string(p.tick);
}

TEST(TimingMap, Defaults120BpmAndFourFour) {
  const TimingMap map(Metrical(96), {}, {});
  EXPECT_EQ(map.MillisecondsAt(96), 500U);
  EXPECT_EQ(map.MillisecondsAt(1), 5U);   // 5.208 ms
  EXPECT_EQ(map.MillisecondsAt(3), 16U);  // 15.625 ms rounds up
  EXPECT_EQ(Where(map, 383), "1:4:95");
  EXPECT_EQ(Where(map, 384), "2:1:0");
  ASSERT_EQ(map.tempos().size(), 1U);
  EXPECT_EQ(map.tempos()[0].microsecondsPerQuarter, 500000U);
}

TEST(TimingMap, FollowsTempoChangesInTickOrderAndTheLastOneAtATick) {
  // Given out of order, as they come from several tracks.
  const TimingMap map(Metrical(480), {{960, 250000}, {0, 1000000}, {960, 500000}, {1920, 2000000}},
                      {});
  ASSERT_EQ(map.tempos().size(), 3U);
  EXPECT_EQ(map.tempos()[1].microsecondsPerQuarter, 500000U);
  EXPECT_EQ(map.MillisecondsAt(960), 2000U);   // 2 quarters at 1 s
  EXPECT_EQ(map.MillisecondsAt(1440), 2500U);  // + 1 quarter at 0.5 s
  EXPECT_EQ(map.MillisecondsAt(1920), 3000U);
  EXPECT_EQ(map.MillisecondsAt(2400), 5000U);  // + 1 quarter at 2 s
}

TEST(TimingMap, CountsBarsAndBeatsInTheTimeSignaturesDenominator) {
  // 6/8 from tick 0: a beat is an eighth (240 ticks), a bar six of them.
  const TimingMap map(Metrical(480), {}, {{0, 6, 3}});
  EXPECT_EQ(Where(map, 240), "1:2:0");
  EXPECT_EQ(Where(map, 1439), "1:6:239");
  EXPECT_EQ(Where(map, 1440), "2:1:0");
}

TEST(TimingMap, AChangeInsideABarStartsTheNextBar) {
  // 4/4, then 3/4 at tick 480, in the middle of bar 1; then 2/2 on the bar line 1920.
  const TimingMap map(Metrical(480), {}, {{0, 4, 2}, {480, 3, 2}, {480 + 1440, 2, 1}});
  EXPECT_EQ(Where(map, 479), "1:1:479");
  EXPECT_EQ(Where(map, 480), "2:1:0");
  EXPECT_EQ(Where(map, 480 + 1439), "2:3:479");
  EXPECT_EQ(Where(map, 1920), "3:1:0");
  EXPECT_EQ(Where(map, 1920 + 960), "3:2:0");  // half-note beats
  EXPECT_EQ(Where(map, 1920 + 1920), "4:1:0");
}

TEST(TimingMap, KeepsABeatOfAtLeastOneTick) {
  // A 1/64 beat at 4 ticks per quarter would be a sixteenth of a tick.
  const TimingMap map(Metrical(4), {}, {{0, 3, 6}});
  EXPECT_EQ(Where(map, 2), "1:3:0");
  EXPECT_EQ(Where(map, 3), "2:1:0");
}

TEST(TimingMap, SmpteTimeIgnoresTempoAndCountsFrames) {
  const TimingMap map(Smpte(25, 40), {{0, 100}}, {});
  EXPECT_EQ(map.MillisecondsAt(1000), 1000U);  // 25 * 40 ticks per second
  EXPECT_EQ(map.MillisecondsAt(1), 1U);
  EXPECT_EQ(Where(map, 85), "2:0:5");  // frame 2, tick 5
  EXPECT_TRUE(map.smpte());
}

TEST(TimingMap, Smpte29MeansDropFrameRate) {
  const TimingMap map(Smpte(29, 1), {}, {});
  EXPECT_EQ(map.MillisecondsAt(30000), 1001000U);  // 30000 frames at 29.97 per second
  const TimingMap thirty(Smpte(30, 1), {}, {});
  EXPECT_EQ(thirty.MillisecondsAt(30000), 1000000U);
}

TEST(TimingMapBuilder, TakesTempoAndTimeSignatureEventsOnly) {
  TimingMapBuilder builder;
  const std::uint8_t tempo[] = {0x07, 0xA1, 0x20};
  const std::uint8_t shortTempo[] = {0x07, 0xA1};
  const std::uint8_t zeroTempo[] = {0, 0, 0};
  const std::uint8_t meter[] = {0, 3, 24, 8};  // numerator 0 is kept as the file holds it
  MidiEvent e;
  e.kind = EventKind::Meta;
  e.tick = 10;
  e.metaType = meta::kTempo;
  e.payload = tempo;
  builder.Add(e);
  e.payload = shortTempo;
  builder.Add(e);
  e.payload = zeroTempo;
  builder.Add(e);
  e.metaType = meta::kTimeSignature;
  e.payload = meter;
  builder.Add(e);
  e.kind = EventKind::SysEx;
  e.payload = tempo;
  builder.Add(e);
  ASSERT_EQ(builder.tempos.size(), 1U);
  EXPECT_EQ(builder.tempos[0].microsecondsPerQuarter, 500000U);
  EXPECT_EQ(builder.tempos[0].tick, 10U);
  ASSERT_EQ(builder.meters.size(), 1U);
  EXPECT_EQ(builder.meters[0].numerator, 0);
  EXPECT_EQ(builder.meters[0].denominatorPower, 3);
}

}  // namespace
}  // namespace notarex::midi
