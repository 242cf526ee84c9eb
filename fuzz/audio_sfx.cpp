// Feeds arbitrary bytes to the effect reader; whatever it accepts is rendered,
// so the synthesiser sees every combination of values the reader lets through.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Log.h"
#include "tools/contentgen/audio/SfxParams.h"
#include "tools/contentgen/audio/SfxSynth.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::QuietLog();
    using namespace Contentgen::Audio;
    SfxParams params;
    std::string error;
    if (ParseSfx(std::string_view(reinterpret_cast<const char*>(data), size), params, error))
    {
        // A low rate keeps each run quick; the code paths are the same.
        const auto samples = RenderSfx(params, 8000);
        for (float s : samples)
            if (!(s >= -1.0f && s <= 1.0f))
                __builtin_trap();
    }
    return 0;
}
