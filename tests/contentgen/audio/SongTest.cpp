// Song sources: timing of notes on the timeline, ties, chords, repeats and
// drums, and the messages for sources that cannot be played.
#include <gtest/gtest.h>

#include "tools/contentgen/audio/Song.h"

using namespace Contentgen::Audio;

namespace
{

// In 3/4 at 150 bpm a bar lasts 3 × 60 / 150 = 1.2 s. mel has 6 steps to a bar and dr has 3.
// Section A has two bars and B has one, so play A B A gives 5 bars.
const char* kSong = "title Test Tune\n"
                    "tempo 150\n"
                    "meter 3/4\n"
                    "part mel program 73 grid 6 velocity 80\n"
                    "part dr drums grid 3\n"
                    "section A\n"
                    "mel | c4 - - e4+g4! - - | - f#4 bb3? . . . |\n"
                    "dr  | k s s | % |\n"
                    "section B\n"
                    "mel | g9 . . . . . |\n"
                    "play A B A\n";

// Builds the 101-fold play line for the too-long case.
std::string Repeat(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

} // namespace

// Note starts and lengths are in bars: step 3 of a 6-step bar starts at 3/6.
TEST(Song, PlacesNotesOnTheTimeline)
{
    Song song;
    std::string error;
    ASSERT_TRUE(ParseSong(kSong, song, error)) << error;
    EXPECT_EQ(song.title, "Test Tune");
    EXPECT_EQ(song.bars, 5);
    EXPECT_DOUBLE_EQ(song.SecondsPerBar(), 3 * 60.0 / 150);
    ASSERT_EQ(song.parts.size(), 2u);
    EXPECT_TRUE(song.parts[1].drums);

    // Section A: c4 over three steps; e4+g4 tied across the bar line (3 steps);
    // f#4 and bb3 single steps; the drums repeat their bar.
    std::vector<SongNote> mel, drums;
    for (const SongNote& n : song.notes)
        (n.part == 0 ? mel : drums).push_back(n);
    // Each pass of A gives c4, e4, g4, f#4 and bb3, and B gives g9: 5 + 1 + 5 notes.
    ASSERT_EQ(mel.size(), 5u + 1u + 5u);
    EXPECT_EQ(mel[0].key, 60);
    EXPECT_DOUBLE_EQ(mel[0].length, 3.0 / 6);
    EXPECT_EQ(mel[1].key, 64);
    EXPECT_EQ(mel[2].key, 67);
    EXPECT_DOUBLE_EQ(mel[1].start, 3.0 / 6);
    EXPECT_DOUBLE_EQ(mel[1].length, 4.0 / 6);
    EXPECT_DOUBLE_EQ(mel[2].length, 4.0 / 6);
    // f#4 follows a '-' at the second bar's first step, so it starts at step 1 of bar 1: 1 + 1/6.
    EXPECT_EQ(mel[3].key, 66);
    EXPECT_DOUBLE_EQ(mel[3].start, 1 + 1.0 / 6);
    EXPECT_EQ(mel[4].key, 58);
    // c4 is key 60, so g9 reaches 127, the highest key.
    EXPECT_EQ(mel[5].key, 127); // g9, section B at bar 2
    EXPECT_DOUBLE_EQ(mel[5].start, 2.0);
    EXPECT_DOUBLE_EQ(mel[6].start, 3.0); // A again
    // Velocity: the part's base, accent and ghost marks, the bar's first beat leaning in.
    EXPECT_EQ(mel[0].velocity, 80 + 8);
    EXPECT_EQ(mel[1].velocity, 80 + 18 - 5);
    EXPECT_EQ(mel[4].velocity, 80 - 28 + 3);
    // The drum bar k s s and its '%' repeat give 6 hits per pass of A, and A plays twice. B has no
    // drums, so the total is 12.
    ASSERT_EQ(drums.size(), 12u);
    EXPECT_EQ(drums[0].key, 36);
    EXPECT_EQ(drums[1].key, 38);
    // drums[4] is step 1 of A's second bar, with 3 steps to a bar.
    EXPECT_DOUBLE_EQ(drums[4].start, 1 + 1.0 / 3);
}

// Cases cover: a bar with the wrong step count for its grid; '-' with nothing to hold, at a bar's
// start or after a rest; '%' in a first bar; parts with different bar counts; chords over 8 notes;
// meter after a section; and a play line of 101 one-bar sections at tempo 40 passing 600 s.
TEST(Song, RefusesBadSourcesWithTheLine)
{
    const std::string head = "part a program 0 grid 4\npart d drums grid 4\n";
    const struct
    {
        std::string text;
        const char* message;
    } cases[] = {
        {head + "section S\na | c4 d4 e4 |\nplay S\n", "line 4: part a: a bar has 3 steps, its grid is 4"},
        {head + "section S\na | c4 d4 e4 h4 |\nplay S\n", "unknown note 'h4'"},
        {head + "section S\nd | k s q k |\nplay S\n", "unknown drum 'q'"},
        {head + "section S\na | - c4 . . |\nplay S\n", "'-' holds a note"},
        {head + "section S\na | c4 . - . |\nplay S\n", "'-' holds a note"},
        {head + "section S\na | % |\nplay S\n", "% repeats the previous bar"},
        {head + "section S\nz | c4 . . . |\nplay S\n", "unknown key or part 'z'"},
        {head + "section S\na | c4 . . . |\nd | k . . . | k . . . |\nplay S\n", "has 2 bars, others have 1"},
        {head + "section S\nplay S\n", "section S is empty"},
        {head + "section S\na | c4 . . . |\nplay T\n", "unknown section 'T'"},
        {head + "section S\na | c4 . . . |\n", "no play line"},
        {head + "section S\na | c4+c4+c4+c4+c4+c4+c4+c4+c4 . . . |\nplay S\n", "at most 8 notes"},
        {head + "section S\na | c4 . . . |\nmeter 3/4\nplay S\n", "meter must come before"},
        {"part a grid 4\n", "needs a program"},
        {"part a program 128\n", "program needs a whole number from 0 to 127"},
        {"part a program 1\npart a program 2\n", "declared twice"},
        {"tempo 1000\n", "tempo needs"},
        {"meter 4/5\n", "meter needs"},
        {"reverb 2 0\n", "reverb needs"},
        {"tempo 40\npart a program 0 grid 1\nsection S\na | c4 |\nplay" + Repeat(" S", 101) + "\n",
         "longer than 600 s"},
    };
    for (const auto& c : cases)
    {
        Song song;
        std::string error;
        EXPECT_FALSE(ParseSong(c.text, song, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << "gave: " << error;
    }
    Song song;
    std::string error;
    // One byte over kMaxSongBytes is refused, even when it is only spaces.
    EXPECT_FALSE(ParseSong(std::string(kMaxSongBytes + 1, ' '), song, error));
}
