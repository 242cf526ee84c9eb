#pragma once
// The framework's saved state, "torvex.cfg": key bindings, volumes, plug-in
// module names and the display mode, stored as one chunk with tag 0xF100.
#include <cstdint>
#include <map>
#include <string>

namespace Zubo::IO
{
class IIOStream;
class ByteBuffer;
} // namespace Zubo::IO

namespace Zubo::Gamebase
{

struct FrameSettings
{
    static constexpr std::uint16_t kChunkTag = 0xF100;
    static constexpr int kMaxModuleName = 260;
    static constexpr int kMinDisplaySide = 320;
    static constexpr int kMaxDisplaySide = 16384;
    static constexpr int kDefaultWidth = 640;
    static constexpr int kDefaultHeight = 480;
    static constexpr int kDefaultPixelFormat = 4;

    std::map<int, int> bindings; // action id -> binding
    int fxVolume = 100;
    int musicVolume = 80;
    std::string inputModule;
    std::string soundModule;
    std::string musicModule;
    std::string rendererModule;
    int displayWidth = 0; // 0: nothing was read; the frame then picks its defaults
    int displayHeight = 0;
    int pixelFormat = 0;
    bool fullscreen = false;
    bool extraFlag = false; // kept and written back unchanged

    // Reads the file's chunk from stream. A missing, foreign or malformed
    // file leaves the defaults (empty bindings, volumes 100/80, no display
    // mode) and answers false. Every count and length is checked against the
    // payload before anything is allocated; volumes are clamped to 0..100, a
    // display side outside 320..16384 gives 640x480 and an unknown
    // pixel-format code gives 4.
    bool Load(IO::IIOStream& stream);

    // The whole file: tag, payload length, payload.
    void Serialize(IO::ByteBuffer& out) const;
    bool Save(IO::IIOStream& stream) const;
};

} // namespace Zubo::Gamebase
