/*
 * Compares the text that NoteName gives for MIDI notes with a table of expected spellings in
 * Italian, English and German. The table drives the broad check: its rows are walked once, and
 * each is put to the three styles. Smaller tests beside it pin a few well-known notes by hand,
 * check that a style gives twelve different pitch class names, and fix which number stands for
 * which style. The tests share no changing state, so they can run in any order or alone.
 */
#include "tools/notarex/midi/note_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace notarex::midi {
namespace {

// One expected row: the MIDI note number and its full spelling, octave included, in the three
// styles. The number is passed to NoteName as it stands, so a row does not depend on its place in
// the table.
struct NoteRow {
  int note;
  const char* italian;
  const char* english;
  const char* german;
};

// All 128 MIDI notes, written out: scientific octaves, MIDI note 60 = C4.
constexpr NoteRow kNotes[] = {
    {0, "Do-1", "C-1", "C-1"},     {1, "Do#-1", "C#-1", "Cis-1"}, {2, "Re-1", "D-1", "D-1"},
    {3, "Re#-1", "D#-1", "Dis-1"}, {4, "Mi-1", "E-1", "E-1"},     {5, "Fa-1", "F-1", "F-1"},
    {6, "Fa#-1", "F#-1", "Fis-1"}, {7, "Sol-1", "G-1", "G-1"},    {8, "Sol#-1", "G#-1", "Gis-1"},
    {9, "La-1", "A-1", "A-1"},     {10, "La#-1", "A#-1", "B-1"},  {11, "Si-1", "B-1", "H-1"},
    {12, "Do0", "C0", "C0"},       {13, "Do#0", "C#0", "Cis0"},   {14, "Re0", "D0", "D0"},
    {15, "Re#0", "D#0", "Dis0"},   {16, "Mi0", "E0", "E0"},       {17, "Fa0", "F0", "F0"},
    {18, "Fa#0", "F#0", "Fis0"},   {19, "Sol0", "G0", "G0"},      {20, "Sol#0", "G#0", "Gis0"},
    {21, "La0", "A0", "A0"},       {22, "La#0", "A#0", "B0"},     {23, "Si0", "B0", "H0"},
    {24, "Do1", "C1", "C1"},       {25, "Do#1", "C#1", "Cis1"},   {26, "Re1", "D1", "D1"},
    {27, "Re#1", "D#1", "Dis1"},   {28, "Mi1", "E1", "E1"},       {29, "Fa1", "F1", "F1"},
    {30, "Fa#1", "F#1", "Fis1"},   {31, "Sol1", "G1", "G1"},      {32, "Sol#1", "G#1", "Gis1"},
    {33, "La1", "A1", "A1"},       {34, "La#1", "A#1", "B1"},     {35, "Si1", "B1", "H1"},
    {36, "Do2", "C2", "C2"},       {37, "Do#2", "C#2", "Cis2"},   {38, "Re2", "D2", "D2"},
    {39, "Re#2", "D#2", "Dis2"},   {40, "Mi2", "E2", "E2"},       {41, "Fa2", "F2", "F2"},
    {42, "Fa#2", "F#2", "Fis2"},   {43, "Sol2", "G2", "G2"},      {44, "Sol#2", "G#2", "Gis2"},
    {45, "La2", "A2", "A2"},       {46, "La#2", "A#2", "B2"},     {47, "Si2", "B2", "H2"},
    {48, "Do3", "C3", "C3"},       {49, "Do#3", "C#3", "Cis3"},   {50, "Re3", "D3", "D3"},
    {51, "Re#3", "D#3", "Dis3"},   {52, "Mi3", "E3", "E3"},       {53, "Fa3", "F3", "F3"},
    {54, "Fa#3", "F#3", "Fis3"},   {55, "Sol3", "G3", "G3"},      {56, "Sol#3", "G#3", "Gis3"},
    {57, "La3", "A3", "A3"},       {58, "La#3", "A#3", "B3"},     {59, "Si3", "B3", "H3"},
    {60, "Do4", "C4", "C4"},       {61, "Do#4", "C#4", "Cis4"},   {62, "Re4", "D4", "D4"},
    {63, "Re#4", "D#4", "Dis4"},   {64, "Mi4", "E4", "E4"},       {65, "Fa4", "F4", "F4"},
    {66, "Fa#4", "F#4", "Fis4"},   {67, "Sol4", "G4", "G4"},      {68, "Sol#4", "G#4", "Gis4"},
    {69, "La4", "A4", "A4"},       {70, "La#4", "A#4", "B4"},     {71, "Si4", "B4", "H4"},
    {72, "Do5", "C5", "C5"},       {73, "Do#5", "C#5", "Cis5"},   {74, "Re5", "D5", "D5"},
    {75, "Re#5", "D#5", "Dis5"},   {76, "Mi5", "E5", "E5"},       {77, "Fa5", "F5", "F5"},
    {78, "Fa#5", "F#5", "Fis5"},   {79, "Sol5", "G5", "G5"},      {80, "Sol#5", "G#5", "Gis5"},
    {81, "La5", "A5", "A5"},       {82, "La#5", "A#5", "B5"},     {83, "Si5", "B5", "H5"},
    {84, "Do6", "C6", "C6"},       {85, "Do#6", "C#6", "Cis6"},   {86, "Re6", "D6", "D6"},
    {87, "Re#6", "D#6", "Dis6"},   {88, "Mi6", "E6", "E6"},       {89, "Fa6", "F6", "F6"},
    {90, "Fa#6", "F#6", "Fis6"},   {91, "Sol6", "G6", "G6"},      {92, "Sol#6", "G#6", "Gis6"},
    {93, "La6", "A6", "A6"},       {94, "La#6", "A#6", "B6"},     {95, "Si6", "B6", "H6"},
    {96, "Do7", "C7", "C7"},       {97, "Do#7", "C#7", "Cis7"},   {98, "Re7", "D7", "D7"},
    {99, "Re#7", "D#7", "Dis7"},   {100, "Mi7", "E7", "E7"},      {101, "Fa7", "F7", "F7"},
    {102, "Fa#7", "F#7", "Fis7"},  {103, "Sol7", "G7", "G7"},     {104, "Sol#7", "G#7", "Gis7"},
    {105, "La7", "A7", "A7"},      {106, "La#7", "A#7", "B7"},    {107, "Si7", "B7", "H7"},
    {108, "Do8", "C8", "C8"},      {109, "Do#8", "C#8", "Cis8"},  {110, "Re8", "D8", "D8"},
    {111, "Re#8", "D#8", "Dis8"},  {112, "Mi8", "E8", "E8"},      {113, "Fa8", "F8", "F8"},
    {114, "Fa#8", "F#8", "Fis8"},  {115, "Sol8", "G8", "G8"},     {116, "Sol#8", "G#8", "Gis8"},
    {117, "La8", "A8", "A8"},      {118, "La#8", "A#8", "B8"},    {119, "Si8", "B8", "H8"},
    {120, "Do9", "C9", "C9"},      {121, "Do#9", "C#9", "Cis9"},  {122, "Re9", "D9", "D9"},
    {123, "Re#9", "D#9", "Dis9"},  {124, "Mi9", "E9", "E9"},      {125, "Fa9", "F9", "F9"},
    {126, "Fa#9", "F#9", "Fis9"},  {127, "Sol9", "G9", "G9"},
};

// The octave in a name is the note number divided by 12, less 1, and the remainder picks the pitch
// class. Note 61 gives 5 - 1 = 4 and remainder 1, so C#4; note 127 gives 10 - 1 = 9 and remainder
// 7, so G9. Notes 0 to 11 land in octave -1, where the minus sign becomes part of the name.
TEST(NoteNames, AllNotesInAllThreeStyles) {
  // Guards against a row dropped from the table: the loop below would still pass with fewer rows,
  // and a note would go untested.
  ASSERT_EQ(std::size(kNotes), 128U);
  for (const NoteRow& row : kNotes) {
    // Adds the note number to the failures in this pass of the loop, which would otherwise show
    // just the two spellings.
    SCOPED_TRACE(row.note);
    EXPECT_EQ(NoteName(row.note, NoteNameStyle::Italian), row.italian);
    EXPECT_EQ(NoteName(row.note, NoteNameStyle::English), row.english);
    EXPECT_EQ(NoteName(row.note, NoteNameStyle::German), row.german);
  }
}

// Anchors the numbering outside the table, so a table and a NoteName shifted by the same octave
// would still be caught here. Note 69 is nine semitones above 60, hence A in the same octave.
TEST(NoteNames, MiddleCAndConcertA) {
  EXPECT_EQ(NoteName(60, NoteNameStyle::Italian), "Do4");
  EXPECT_EQ(NoteName(60, NoteNameStyle::English), "C4");
  EXPECT_EQ(NoteName(69, NoteNameStyle::English), "A4");
  // German B is B-flat, H is B natural.
  EXPECT_EQ(NoteName(70, NoteNameStyle::German), "B4");
  EXPECT_EQ(NoteName(71, NoteNameStyle::German), "H4");
}

// Works on pitch classes 0 to 11, without an octave. A style that used one name twice would make
// two notes of the same octave read alike. German is the likeliest to slip, since its B is pitch
// class 10 and its H is 11.
TEST(NoteNames, EveryStyleNamesTheTwelvePitchClassesApart) {
  for (const auto style : {NoteNameStyle::Italian, NoteNameStyle::English, NoteNameStyle::German}) {
    // A set drops repeats, so its size counts the different names: two classes sharing a name
    // would leave 11. It holds views, not copies, so the characters behind a name must outlive the
    // call that returned it.
    std::set<std::string_view> names;
    for (int pc = 0; pc < 12; ++pc) {
      names.insert(PitchClassName(pc, style));
    }
    // The style's name goes into the message because the loop runs the same check for three
    // styles.
    EXPECT_EQ(names.size(), 12U) << StyleName(style);
  }
}

// The casts start from plain numbers on purpose: reordering the enumerators would leave code that
// uses their names working, but would change the style that 0, 1 or 2 selects.
TEST(NoteNames, StyleNamesFollowTheSwitchDigits) {
  EXPECT_EQ(StyleName(static_cast<NoteNameStyle>(0)), "Italian");
  EXPECT_EQ(StyleName(static_cast<NoteNameStyle>(1)), "English");
  EXPECT_EQ(StyleName(static_cast<NoteNameStyle>(2)), "German");
}

}  // namespace
}  // namespace notarex::midi
