// Reads arbitrary bytes as a replay file; what loads must save and load back
// the same and play (a few hundred steps of it) on a small level.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/HeadlessContext.h"
#include "game/Level.h"
#include "game/LevelFile.h"
#include "game/Replay.h"
#include "game/Unit.h"
#include "io/ByteBuffer.h"
#include "io/MemoryStream.h"
#include "base/Log.h"
#include "FuzzSupport.h"

using Fuzz::Check;

namespace
{

// Builds the level file bytes once per process and hands back the same buffer on every input, so
// each replay plays on identical ground.
const Zubo::IO::ByteBuffer& SmallLevel()
{
    static const Zubo::IO::ByteBuffer bytes = [] {
        Pippet2::LevelFileData data;
        // Fills row 28 of the default map with solid cells; cells are indexed as row times width
        // plus column.
        for (std::int32_t column = 0; column < data.width; ++column)
            data.cells[static_cast<std::size_t>(28) * data.width + column] = Pippet2::kFeldSolid;
        data.units = {{Pippet2::kTypePippet, 100, 520, 0, 0},
                      {Pippet2::kTypeAufzieh, 300, 520, 0, 0},
                      {Pippet2::kTypeBat, 500, 300, 0, 0}};
        data.flashStarts = {{200, 200}};
        Zubo::IO::ByteBuffer out;
        Zubo::IO::MemoryStream stream;
        stream.Open(&out, Zubo::IO::kModeWrite);
        Pippet2::WriteLevelFile(stream, data);
        return out;
    }();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::QuietLog();

    Zubo::IO::MemoryStream in;
    in.Open(data, static_cast<std::uint32_t>(size), Zubo::IO::kModeRead);
    Pippet2::InputRecording recording;
    // A failed load must leave the recording with no frames and no runs, whatever was read before
    // the failure.
    if (!recording.Load(in))
    {
        Check(recording.FrameCount() == 0 && recording.Runs().empty());
        return 0;
    }
    Check(recording.FrameCount() <= Pippet2::InputRecording::kMaxFrames);

    // Saved into a buffer that grows as it is written, then loaded again; equality covers the
    // whole recording.
    Zubo::IO::ByteBuffer bytes;
    Zubo::IO::MemoryStream out;
    out.Open(&bytes, Zubo::IO::kModeWrite);
    Check(recording.Save(out));
    Zubo::IO::MemoryStream again;
    again.Open(bytes.Data(), bytes.Length(), Zubo::IO::kModeRead);
    Pippet2::InputRecording reread;
    Check(reread.Load(again));
    Check(reread == recording);

    Pippet2::HeadlessContext context;
    // The session plays the loaded recording, not the reread copy, though the two compare equal.
    Pippet2::ReplaySession session(context, recording);
    Zubo::IO::MemoryStream level;
    level.Open(SmallLevel(), Zubo::IO::kModeRead);
    // The level is always the same well-formed file, so Begin has to succeed whatever the
    // recording holds.
    Check(session.Begin(level));
    // At most 300 steps; the loop ends earlier as soon as Step returns false.
    for (int i = 0; i < 300 && session.Step(); ++i)
    {
    }
    return 0;
}
