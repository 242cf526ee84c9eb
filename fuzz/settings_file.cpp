// Reads arbitrary bytes as the settings file "torvex.cfg": the framework's
// chunk and the game's chunk after it. What reads must write and read back
// the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/FrameSettings.h"
#include "base/Log.h"
#include "game/GameSettings.h"
#include "io/ByteBuffer.h"
#include "io/MemoryStream.h"
#include "FuzzSupport.h"

using Fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::QuietLog();

    Zubo::IO::MemoryStream in;
    // The framework's chunk is read first and the game's chunk follows it in the same stream.
    in.Open(data, static_cast<std::uint32_t>(size), Zubo::IO::kModeRead);
    Zubo::Gamebase::FrameSettings frame;
    if (!frame.Load(in))
        return 0;
    Pippet2::GameSettings game;
    // Its result is ignored: even after a failed read the language must lie in range.
    game.Load(in);
    Check(game.language >= 0 && game.language < Pippet2::GameSettings::kLanguageCount);

    Zubo::IO::ByteBuffer bytes;
    Zubo::IO::MemoryStream out;
    out.Open(&bytes, Zubo::IO::kModeWrite);
    // Both chunks go into one buffer in the order they were read, so the reread below finds them
    // the same way.
    Check(frame.Save(out) && game.Save(out));
    Zubo::IO::MemoryStream again;
    again.Open(bytes.Data(), bytes.Length(), Zubo::IO::kModeRead);
    Zubo::Gamebase::FrameSettings frameAgain;
    Pippet2::GameSettings gameAgain;
    Check(frameAgain.Load(again) && gameAgain.Load(again));
    // Only these fields are compared.
    Check(frameAgain.bindings == frame.bindings && frameAgain.fxVolume == frame.fxVolume &&
          frameAgain.musicVolume == frame.musicVolume && frameAgain.rendererModule == frame.rendererModule);
    Check(gameAgain.language == game.language);
    return 0;
}
