/*
 * Stores, saves, loads and plays back recorded input. InputRecording keeps updates as runs of
 * equal frame time and keys. Save writes a header chunk, input chunks of at most 65536 runs and an
 * outcome chunk. Load checks every chunk and record, and empties the recording on any fault.
 * LatchedInputContext forwards every call except the key query, which it answers from a latched
 * byte. InputRecorder fills that byte from the live keys, and ReplaySession fills it from the
 * recording while driving its own Level.
 */
#include "game/Replay.h"

#include <cmath>
#include <cstring>

#include "devices/SectionRecord.h"
#include "game/Level.h"
#include "game/LevelEvent.h"
#include "io/AtomicFile.h"
#include "io/ByteBuffer.h"
#include "io/DataChunk.h"
#include "io/FileStream.h"
#include "io/MemoryStream.h"
#include "platform/random.h"
#include "base/Log.h"

namespace Pippet2
{

namespace
{

enum ReplayChunk : std::uint16_t
{
    kReplayHeader = 1,
    kReplayInput = 2,
    kReplayOutcome = 3,
};

constexpr std::uint32_t kRunBytes = 9;
// Runs per input chunk when writing.
constexpr std::size_t kRunsPerChunk = 65536;

// True only when the tag, the 4-byte length and every data byte were written in full; an empty
// chunk writes just the 6 header bytes.
bool WriteChunk(Zubo::IO::IIOStream& stream, std::uint16_t tag, const Zubo::IO::ByteBuffer& data)
{
    const std::uint32_t length = data.Length();
    return stream.WriteWord(tag) == 2 && stream.WriteInt(static_cast<std::int32_t>(length)) == 4 &&
           (length == 0 || stream.Write(data.Data(), length) == length);
}

// Copies the bytes rather than casting, since data at an offset such as inside a 9-byte record
// need not be aligned for T.
template <class T>
T Take(const std::uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

void InputRecording::Add(float seconds, std::uint8_t keys)
{
    // Consecutive frames with equal keys and exactly equal seconds merge: three updates of 0.02 s
    // with keys 1 become one run of count 3. A run already at UINT32_MAX starts a new one so its
    // count cannot wrap.
    if (!runs_.empty() && runs_.back().keys == keys && runs_.back().seconds == seconds &&
        runs_.back().count < UINT32_MAX)
        ++runs_.back().count;
    else
        runs_.push_back(InputRun{1, seconds, keys});
    ++frames_;
}

void InputRecording::Clear()
{
    runs_.clear();
    frames_ = 0;
    level = 1;
    seed = 1;
    outcome = 0;
    score = 0;
}

bool InputRecording::Save(Zubo::IO::IIOStream& stream) const
{
    Zubo::IO::ByteBuffer header;
    header.AppendInt(static_cast<std::int32_t>(kVersion));
    header.AppendInt(level);
    header.AppendInt(static_cast<std::int32_t>(seed));
    if (!WriteChunk(stream, kReplayHeader, header))
        return false;
    // With 100000 runs this writes input chunks of 65536 and 34464 runs; with no runs it writes no
    // input chunk.
    for (std::size_t first = 0; first < runs_.size(); first += kRunsPerChunk)
    {
        const std::size_t last = std::min(runs_.size(), first + kRunsPerChunk);
        Zubo::IO::ByteBuffer input;
        input.Reserve(static_cast<std::uint32_t>((last - first) * kRunBytes));
        for (std::size_t i = first; i < last; ++i)
        {
            input.AppendInt(static_cast<std::int32_t>(runs_[i].count));
            input.Append(&runs_[i].seconds, 4);
            input.Append(&runs_[i].keys, 1);
        }
        if (!WriteChunk(stream, kReplayInput, input))
            return false;
    }
    Zubo::IO::ByteBuffer end;
    end.AppendInt(outcome);
    end.AppendInt(score);
    return WriteChunk(stream, kReplayOutcome, end);
}

bool InputRecording::Load(Zubo::IO::IIOStream& stream)
{
    // Starting from a cleared recording lets the loop only append, and refuse clears it again, so
    // a failed load leaves an empty recording.
    Clear();
    auto refuse = [this](const char* why) {
        Zubo::LogWarning("InputRecording::Load %s", why);
        Clear();
        return false;
    };
    Zubo::IO::DataChunk chunk;
    bool header = false;
    for (;;)
    {
        // A stream that knows its size must end exactly after a chunk.
        const std::int64_t left = stream.Remaining();
        // A negative Remaining means the stream cannot tell its size; a failed read is then taken
        // as the end of the file rather than damage.
        if (left == 0)
            break;
        if (!chunk.ReadFrom(stream))
        {
            if (left < 0)
                break;
            return refuse("the file ends inside a chunk");
        }
        if (stream.IsEOF())
            return refuse("the file ends inside a chunk");
        const std::uint8_t* data = chunk.Data();
        const std::uint32_t size = chunk.Length();
        if (!header)
        {
            // The 12 bytes are the three 4-byte header fields, and extra header bytes are ignored;
            // any other first chunk refuses the file.
            if (chunk.Tag() != kReplayHeader || size < 12)
                return refuse("the file does not start with a replay header");
            const auto version = Take<std::uint32_t>(data);
            if (version != kVersion)
                return refuse("the replay has an unknown version");
            level = Take<std::int32_t>(data + 4);
            seed = Take<std::uint32_t>(data + 8);
            header = true;
            continue;
        }
        switch (chunk.Tag())
        {
        case kReplayInput:
        {
            if (size % kRunBytes != 0)
                return refuse("an input chunk holds a partial record");
            for (std::uint32_t at = 0; at < size; at += kRunBytes)
            {
                InputRun run{Take<std::uint32_t>(data + at), Take<float>(data + at + 4), data[at + 8]};
                // Each record must have a nonzero count, a positive finite frame time no greater
                // than kMaxSeconds, and keys only in the four low bits.
                if (run.count == 0 || !std::isfinite(run.seconds) || !(run.seconds > 0.0f) ||
                    run.seconds > kMaxSeconds || (run.keys & ~kKeyMask) != 0)
                    return refuse("an input record is out of range");
                // Written as a subtraction so the check cannot overflow: frames_ stays at most
                // kMaxFrames, so the difference is the room left.
                if (run.count > kMaxFrames - frames_)
                    return refuse("the replay is longer than a replay may be");
                frames_ += run.count;
                runs_.push_back(run);
            }
            break;
        }
        case kReplayOutcome:
            if (size < 8)
                return refuse("the outcome record is short");
            outcome = Take<std::int32_t>(data);
            score = Take<std::int32_t>(data + 4);
            break;
        // Unknown tags, and any header chunk after the first, are skipped.
        default:
            break;
        }
    }
    if (!header)
        return refuse("the file holds no replay header");
    return true;
}

bool InputRecording::SaveFile(const std::string& path) const
{
    Zubo::IO::ByteBuffer bytes;
    Zubo::IO::MemoryStream stream;
    // The whole file is built in memory first, so a failed Save leaves the file on disk as it was.
    if (!stream.Open(&bytes, Zubo::IO::kModeWrite) || !Save(stream))
        return false;
    stream.Close();
    return Zubo::IO::ReplaceFileAtomically(path, bytes);
}

bool InputRecording::LoadFile(const std::string& path)
{
    Zubo::IO::FileStream file(path.c_str(), Zubo::IO::kModeRead);
    if (!file.IsOpen())
    {
        Zubo::LogWarning("InputRecording::LoadFile cannot open %s", path.c_str());
        Clear();
        return false;
    }
    return Load(file);
}

std::uint8_t SampleKeys(IGameContext& context)
{
    std::uint8_t keys = 0;
    for (int action = 0; action < kActionCount; ++action)
        if (context.IsBindingDown(action))
            keys |= static_cast<std::uint8_t>(1u << action);
    return keys;
}

Torvex::Asset::SectionRecord LatchedInputContext::Section(std::string_view name) { return inner_->Section(name); }
AnimationPos LatchedInputContext::Animation(std::string_view name) { return inner_->Animation(name); }
Torvex::Asset::SectionRecord LatchedInputContext::SectionOfAnimation(const AnimationPos& position)
{
    return inner_->SectionOfAnimation(position);
}
void LatchedInputContext::AdvanceAnimation(float milliseconds, AnimationPos& position)
{
    inner_->AdvanceAnimation(milliseconds, position);
}
void LatchedInputContext::PlaySound(std::string_view name) { inner_->PlaySound(name); }
bool LatchedInputContext::IsBindingDown(int action)
{
    // Out-of-range actions answer false rather than shifting by a negative or too-large amount.
    return action >= 0 && action < kActionCount && (keys_ >> action & 1u) != 0;
}
Platform::IRandom& LatchedInputContext::Random() { return inner_->Random(); }
void LatchedInputContext::DrawTextCentered(Zubo::Gamebase::XRenderer& renderer, int x, int y, std::string_view text)
{
    inner_->DrawTextCentered(renderer, x, y, text);
}

InputRecorder::InputRecorder(IGameContext& live, std::int32_t levelNumber, std::uint32_t seed)
    : live_(&live), latched_(live)
{
    recording_.level = levelNumber;
    recording_.seed = seed;
    // Seeding the live source makes the recorded run start from the same seed a replay reseeds
    // with.
    live.Random().Seed(seed);
}

void InputRecorder::Frame(float seconds)
{
    const std::uint8_t keys = SampleKeys(*live_);
    latched_.SetKeys(keys);
    // Frames of zero or negative time still latch their keys but are not recorded; longer frames
    // are stored as kMaxSeconds, the most Load accepts.
    if (seconds > 0.0f)
        recording_.Add(std::min(seconds, InputRecording::kMaxSeconds), keys);
}

void InputRecorder::NoteEvent(const LevelEvent& event)
{
    if (event.type == kLevelScore)
        recording_.score += event.value;
    else if (event.type == kLevelCleared || event.type == kLevelPlayerDied)
        recording_.outcome = event.type;
}

ReplaySession::ReplaySession(IGameContext& context, const InputRecording& recording)
    : recording_(&recording), latched_(context), level_(std::make_unique<Level>(latched_))
{
    level_->SetEventSink([this](const LevelEvent& event) { OnLevelEvent(event); });
}

ReplaySession::~ReplaySession() = default;

bool ReplaySession::Begin(Zubo::IO::IIOStream& levelFile)
{
    // The latched context hands Random to the inner one, so this reseeds the shared source before
    // the level loads.
    latched_.Random().Seed(recording_->seed);
    result_ = ReplayResult{};
    run_ = 0;
    inRun_ = 0;
    ended_ = false;
    result_.loaded = level_->Load(levelFile);
    if (!result_.loaded)
    {
        ended_ = true;
        return false;
    }
    level_->Start();
    return true;
}

bool ReplaySession::Step()
{
    const std::vector<InputRun>& runs = recording_->Runs();
    if (ended_ || run_ >= runs.size())
        return false;
    const InputRun& run = runs[run_];
    latched_.SetKeys(run.keys);
    ++result_.frames;
    // The run index moves on before the update, so the return value already tells whether input is
    // left: runs of counts 2 and 1 give true, true, false.
    if (++inRun_ >= run.count)
    {
        ++run_;
        inRun_ = 0;
    }
    level_->Update(run.seconds);
    return !ended_ && run_ < runs.size();
}

void ReplaySession::OnLevelEvent(const LevelEvent& event)
{
    if (event.type == kLevelScore)
        result_.score += event.value;
    // Either event ends playback, so a session covers one level; a requested untilEvent, such as a
    // score event, can stop it sooner.
    if (event.type == kLevelCleared || event.type == kLevelPlayerDied)
    {
        result_.lastEvent = event.type;
        ended_ = true;
    }
    if (untilEvent_ != 0 && event.type == untilEvent_)
    {
        result_.reachedExpected = true;
        ended_ = true;
    }
    if (onEvent)
        onEvent(event);
}

ReplayResult ReplaySession::Run(std::int32_t untilEvent)
{
    untilEvent_ = untilEvent;
    while (Step())
    {
    }
    // With no event asked for, success means the run ended the way the recording says, with the
    // same score.
    if (untilEvent_ == 0)
        result_.reachedExpected = result_.loaded && result_.lastEvent == recording_->outcome &&
                                  result_.score == recording_->score;
    return result_;
}

ReplayResult RunReplay(IGameContext& context, Zubo::IO::IIOStream& levelFile, const InputRecording& recording,
                       std::int32_t untilEvent)
{
    ReplaySession session(context, recording);
    if (!session.Begin(levelFile))
        return session.Result();
    return session.Run(untilEvent);
}

} // namespace Pippet2
