// Recording and replaying input: the file form and its damage, and a
// scripted run that clears its level the same way every time it is played.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "GameTestSupport.h"
#include "game/LevelText.h"
#include "game/Replay.h"
#include "support/LogCapture.h"

namespace
{

using namespace GameTest;

std::string Bytes(const Zubo::IO::ByteBuffer& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Length());
}

// Writes the recording through a memory stream into a byte buffer and returns its bytes; EXPECT is
// used because a helper that returns a value cannot use ASSERT.
std::string Save(const InputRecording& recording)
{
    Zubo::IO::ByteBuffer bytes;
    Zubo::IO::MemoryStream stream;
    stream.Open(&bytes, Zubo::IO::kModeWrite);
    EXPECT_TRUE(recording.Save(stream));
    return Bytes(bytes);
}

// The stream reads straight from the string's storage, so the string must outlive the Load call.
bool Load(InputRecording& recording, const std::string& bytes)
{
    Zubo::IO::MemoryStream stream;
    stream.Open(bytes.data(), static_cast<std::uint32_t>(bytes.size()), Zubo::IO::kModeRead);
    return recording.Load(stream);
}

// Gives v's bytes as they sit in memory, so the files built here use the host's byte order and
// type sizes.
template <class T>
std::string Raw(T v)
{
    return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}

// A chunk is a 16-bit tag, a 32-bit signed payload length, then the payload.
std::string Chunk(std::uint16_t tag, const std::string& payload)
{
    return Raw(tag) + Raw(static_cast<std::int32_t>(payload.size())) + payload;
}

// The header is chunk 1 holding the version and two more values; only version 1 loads, as the
// "another version" case shows.
std::string Header(std::uint32_t version = 1) { return Chunk(1, Raw(version) + Raw(std::int32_t{3}) + Raw(7u)); }

// A run record is a 32-bit frame count, a float frame time and one byte of keys, 9 bytes in all.
std::string Record(std::uint32_t count, float seconds, std::uint8_t keys)
{
    return Raw(count) + Raw(seconds) + Raw(keys);
}

TEST(InputRecording, SavesAndLoadsRunsOfEqualFrames)
{
    InputRecording recording;
    recording.level = 4;
    recording.seed = 99;
    for (int i = 0; i < 10; ++i)
        recording.Add(0.02f, kRight);
    recording.Add(0.02f, kRight | kJump);
    recording.Add(0.0166f, kRight | kJump);
    recording.outcome = kLevelCleared;
    recording.score = 1234;
    ASSERT_EQ(recording.Runs().size(), 3u);
    EXPECT_EQ(recording.FrameCount(), 12u);

    InputRecording loaded;
    ASSERT_TRUE(Load(loaded, Save(recording)));
    EXPECT_EQ(loaded, recording);
}

TEST(InputRecording, DamagedFilesAreRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The good file is a header, one run of 5 frames, and a chunk 3 with two 32-bit values.
    const std::string good = Header() + Chunk(2, Record(5, 0.02f, 3)) + Chunk(3, Raw(2) + Raw(50));
    struct Case
    {
        const char* name;
        std::string bytes;
        bool loads;
    };
    // The cases show what Load needs: the header first, version 1, whole records, at least one
    // frame per run, a frame time that is a number above 0 and below 1.5, no key bits beyond the
    // known ones, a total frame count kept bounded (two runs of just over 2^23 each are refused),
    // a full chunk 3 and no cut chunk; an unknown tag is skipped.
    const Case cases[] = {
        {"good", good, true},
        {"unknown chunk skipped", Header() + Chunk(9, "xyz") + Chunk(2, Record(5, 0.02f, 3)), true},
        {"empty", "", false},
        {"no header first", Chunk(2, Record(5, 0.02f, 3)) + Header(), false},
        {"header too short", Chunk(1, Raw(1u)), false},
        {"another version", Header(2), false},
        {"partial record", Header() + Chunk(2, Record(5, 0.02f, 3) + "ab"), false},
        {"no frames in a run", Header() + Chunk(2, Record(0, 0.02f, 3)), false},
        {"frame time NaN", Header() + Chunk(2, Record(1, nan, 3)), false},
        {"frame time zero", Header() + Chunk(2, Record(1, 0.0f, 3)), false},
        {"frame time negative", Header() + Chunk(2, Record(1, -0.02f, 3)), false},
        {"frame time too long", Header() + Chunk(2, Record(1, 1.5f, 3)), false},
        {"unknown keys", Header() + Chunk(2, Record(1, 0.02f, 16)), false},
        {"too many frames", Header() + Chunk(2, Record(1u << 23, 0.02f, 0) + Record((1u << 23) + 1, 0.02f, 0)), false},
        {"count near 2^32", Header() + Chunk(2, Record(0xFFFFFFFFu, 0.02f, 0)), false},
        {"short outcome", Header() + Chunk(3, Raw(2)), false},
        {"cut inside the last chunk", good.substr(0, good.size() - 3), false},
        {"cut inside a chunk header", good + std::string("\x02\x00\x09", 3), false},
        {"chunk length near 2 GiB", Header() + Raw(std::uint16_t{2}) + Raw(0x7FFFFFFF) + "x", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestSupport::LogCapture log;
        InputRecording recording;
        EXPECT_EQ(Load(recording, c.bytes), c.loads);
        if (!c.loads)
        {
            // A refused file leaves no frames behind and logs a message naming the loader.
            EXPECT_EQ(recording.FrameCount(), 0u);
            EXPECT_TRUE(log.Contains("InputRecording::Load"));
        }
    }
}

// A walker on the floor to the right of the player; nothing else.
const char* const kTestLevel = R"(; the scripted run's level
map 40 30
#......................................#
#......................................#
#......................................#
#......................................#
#......................................#
#......................................#
#......................................#
#......................................#
#......................................#
#......................................#
#......................................#
#......................................#
#......................................#
#......................................#
#......................................#
#......................................#
#......................................#
#......................................#
#......................................#
#......................................#
#......................................#
#......................................#
#......................................#
#......................................#
#......................................#
#......................................#
#......................................#
#......................................#
########################################
########################################
0 100 520 0 0
1 200 520 0 0
)";

// Turns the level text into the bytes of a level file, failing the test with the parse error if
// the text does not parse.
std::string LevelBytes()
{
    LevelFileData data;
    std::string error;
    EXPECT_TRUE(LevelFromText(kTestLevel, data, error)) << error;
    return FileBytes(data);
}

// Wait, fire at the walker, walk into its bubble, jump, then wait.
std::uint8_t ScriptedKeys(int step)
{
    // Steps 0 to 9 idle, step 10 fires, steps 11 to 40 walk right, 41 to 54 jump, and every later
    // step is idle.
    if (step < 10)
        return 0;
    if (step < 11)
        return kFire;
    if (step < 41)
        return kRight;
    if (step < 55)
        return kJump;
    return 0;
}

using Trace = std::vector<std::vector<std::int32_t>>;

// Records type, x and y of each unit in list order, so two traces match only if the units and
// their order match.
void Snapshot(const Level& level, Trace& trace)
{
    std::vector<std::int32_t> positions;
    for (const auto& unit : level.Units())
        positions.insert(positions.end(), {unit->type, unit->x, unit->y});
    trace.push_back(std::move(positions));
}

// Plays the script live through a recorder, as the game would.
InputRecording RecordScriptedRun(Trace& trace)
{
    HeadlessContext live;
    // The level takes the recorder's context, so the keys it reads pass through the recorder,
    // which notes them for level 1.
    InputRecorder recorder(live, 1);
    Level level(recorder.Context());
    bool over = false;
    level.SetEventSink([&](const LevelEvent& event) {
        recorder.NoteEvent(event);
        // Either a clear or the player's death ends the scripted loop.
        over = over || event.type == kLevelCleared || event.type == kLevelPlayerDied;
    });
    const std::string bytes = LevelBytes();
    Zubo::IO::MemoryStream file;
    file.Open(bytes.data(), static_cast<std::uint32_t>(bytes.size()), Zubo::IO::kModeRead);
    EXPECT_TRUE(level.Load(file));
    level.Start();
    for (int step = 0; step < 2000 && !over; ++step)
    {
        live.SetKeys(ScriptedKeys(step));
        // The frame is noted before the level updates, so each recorded frame carries the keys of
        // the step it drives.
        recorder.Frame(Level::kStepSeconds);
        level.Update(Level::kStepSeconds);
        Snapshot(level, trace);
    }
    return recorder.Recording();
}

TEST(Replay, AScriptedRunClearsItsLevelAndReplaysExactly)
{
    Trace recorded;
    const InputRecording recording = RecordScriptedRun(recorded);
    EXPECT_EQ(recording.outcome, kLevelCleared);
    EXPECT_GE(recording.score, 50); // at least the burst bubble
    EXPECT_LT(recording.FrameCount(), 2000u);

    // The same script again scores the same.
    Trace again;
    // A second live run of the same script must score the same, so play is repeatable without the
    // recording.
    EXPECT_EQ(RecordScriptedRun(again).score, recording.score);

    // Through the file and back, replayed headless: the same positions at
    // every step and the same end.
    InputRecording loaded;
    ASSERT_TRUE(Load(loaded, Save(recording)));
    HeadlessContext context;
    ReplaySession session(context, loaded);
    const std::string bytes = LevelBytes();
    Zubo::IO::MemoryStream file;
    file.Open(bytes.data(), static_cast<std::uint32_t>(bytes.size()), Zubo::IO::kModeRead);
    ASSERT_TRUE(session.Begin(file));
    Trace replayed;
    while (true)
    {
        // Step returns false on its last step, and the snapshot is still taken, so the replayed
        // trace has one entry per step, as the recorded one does.
        const bool more = session.Step();
        Snapshot(session.GetLevel(), replayed);
        if (!more)
            break;
    }
    ASSERT_EQ(replayed.size(), recorded.size());
    for (std::size_t step = 0; step < recorded.size(); ++step)
        ASSERT_EQ(replayed[step], recorded[step]) << "step " << step;
    EXPECT_EQ(session.Result().lastEvent, kLevelCleared);
    EXPECT_EQ(session.Result().score, recording.score);

    // The runner reports whether the expected end was reached.
    for (auto [until, reached] : {std::pair{0, true}, {kLevelCleared, true}, {kLevelPlayerDied, false}})
    {
        SCOPED_TRACE(until);
        HeadlessContext fresh;
        Zubo::IO::MemoryStream again2;
        again2.Open(bytes.data(), static_cast<std::uint32_t>(bytes.size()), Zubo::IO::kModeRead);
        const ReplayResult result = RunReplay(fresh, again2, loaded, until);
        EXPECT_TRUE(result.loaded);
        EXPECT_EQ(result.reachedExpected, reached);
        EXPECT_EQ(result.frames, recording.FrameCount());
    }
}

TEST(Replay, ALevelWithoutUnitsPlaysNothing)
{
    InputRecording recording;
    recording.Add(0.02f, 0);
    HeadlessContext context;
    Zubo::IO::MemoryStream empty;
    // An empty stream cannot load a level, so the result is not loaded, nothing is reached and no
    // frames run.
    empty.Open("", 0, Zubo::IO::kModeRead);
    const ReplayResult result = RunReplay(context, empty, recording);
    EXPECT_FALSE(result.loaded);
    EXPECT_FALSE(result.reachedExpected);
    EXPECT_EQ(result.frames, 0u);
}

} // namespace
