// Playing a sound effect that is already built: XSound::Play of the sound
// module (SoundSDL.so, loaded from the program folder, on SDL's "dummy"
// audio driver) against SDL_mixer's own Mix_PlayChannel of the same samples
// in the same run. Sounds are started far faster than they end, so after the
// first few dozen every Play finds all channels busy and makes the oldest one
// make way, the module's slowest path. Target: under 20 us of CPU time.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include <unistd.h>

#include "BenchSupport.h"
#include "assets/XAssetLoader.h"
#include "base/Log.h"
#include "devices/IAssetLoader.h"
#include "devices/XAsset.h"
#include "devices/XSound.h"
#include "services/IService.h"

namespace
{

using Zubo::Gamebase::XSound;
using Zubo::Gamebase::XSoundObject;

// A 0.3 s mono tone.
bool WriteTone(const std::filesystem::path& path)
{
    constexpr int kRate = 22050;
    constexpr std::uint32_t kFrames = kRate * 3 / 10;
    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + kFrames * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(kFrames * 2);
    for (std::uint32_t i = 0; i < kFrames; ++i)
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * 440 * i / kRate))));
    return static_cast<bool>(out);
}

XSound* sound = nullptr;
XSoundObject* shot = nullptr;
Mix_Chunk* chunk = nullptr;

} // namespace

int main(int argc, char** argv)
{
    Zubo::SetLogMask(0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench-sound-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    Torvex::Asset::XAssetLoader loader;
    if (!WriteTone(folder / "shot.wav") ||
        !loader.LoadProjectText(R"(<AssetProject><AssetGroup Type="Sound"><S Name="Shot" File="shot.wav"/>
                                   </AssetGroup></AssetProject>)",
                                folder.string()))
    {
        std::fprintf(stderr, "cannot write the test sound\n");
        return 1;
    }
    Zubo::GetEnvironment()->SetService(Torvex::Asset::IAssetLoader::kServiceName, &loader);
    sound = BenchSupport::LoadModule<XSound>("SoundSDL.so");
    if (!sound || !sound->Initialize(Zubo::GetEnvironment(), 16))
    {
        std::fprintf(stderr, "SoundSDL.so did not start\n");
        return 1;
    }
    Torvex::Asset::XAsset* asset = loader.GetAssetData(Torvex::Asset::AssetSound, "Shot");
    shot = asset ? static_cast<XSoundObject*>(asset->Get("Sound")) : nullptr;
    chunk = Mix_LoadWAV((folder / "shot.wav").c_str());
    if (!shot || !chunk)
    {
        std::fprintf(stderr, "the test sound was not built\n");
        return 1;
    }

    benchmark::RegisterBenchmark("play/ours", [](benchmark::State& state) {
        for (auto _ : state)
            sound->Play(shot, 0);
    })->Unit(benchmark::kMicrosecond);
    // SDL_mixer alone, taking the first channel again when none is free.
    benchmark::RegisterBenchmark("play/mixer", [](benchmark::State& state) {
        for (auto _ : state)
            if (Mix_PlayChannel(-1, chunk, 0) < 0)
                Mix_PlayChannel(0, chunk, 0);
    })->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    BenchSupport::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const auto ours = reporter.cpuTimes.find("play/ours");
    const auto mixer = reporter.cpuTimes.find("play/mixer");
    if (ours != reporter.cpuTimes.end() && mixer != reporter.cpuTimes.end() && mixer->second > 0)
        std::printf("\nPlay: %.2f us of CPU time (target < 20 us), %.2f x SDL_mixer's own Mix_PlayChannel%s\n",
                    ours->second, ours->second / mixer->second, ours->second < 20.0 ? "" : "  TOO SLOW");
    Mix_FreeChunk(chunk);
    sound->Release();
    Zubo::GetEnvironment()->RemoveService(Torvex::Asset::IAssetLoader::kServiceName);
    std::filesystem::remove_all(folder);
    benchmark::Shutdown();
    return 0;
}
