/*
 * Reads and writes the framework's settings chunk. Serialize lays out the payload in a fixed
 * order: bindings, volumes, four module names, display mode and flags, behind the tag and the
 * payload length. Load reads the same order back through a memory stream over the chunk. It builds
 * into a separate value, so any failure leaves only the defaults. Save writes Serialize's bytes in
 * one call.
 */
#include "app/FrameSettings.h"

#include <algorithm>

#include "base/Log.h"
#include "io/ByteBuffer.h"
#include "io/DataChunk.h"
#include "io/IIOStream.h"
#include "io/MemoryStream.h"

namespace Zubo::Gamebase
{

namespace
{

// Codes 1 to 9 and 11 to 13 are accepted; 10 and every other code fall back to the default format.
bool IsKnownPixelFormat(int code) { return (code >= 1 && code <= 9) || (code >= 11 && code <= 13); }

// Reads an int32 byte length and that many bytes; false when the length does
// not fit the rules or the bytes left.
bool ReadModuleName(IO::MemoryStream& in, std::int64_t size, std::string& out)
{
    const std::int32_t length = in.ReadInt();
    // The length is checked against what is left of the payload before the string is sized, so a
    // length of 1000 with 20 bytes left fails without allocating.
    if (length < 0 || length > FrameSettings::kMaxModuleName || length > size - in.Tell())
        return false;
    out.assign(static_cast<std::size_t>(length), '\0');
    // A short read also fails.
    return in.Read(out.data(), static_cast<std::uint32_t>(length)) == static_cast<std::uint32_t>(length);
}

void AppendString(IO::ByteBuffer& out, const std::string& text)
{
    // The prefix is the byte count, the same form ReadModuleName reads back.
    out.AppendInt(static_cast<std::int32_t>(text.size()));
    out.Append(text.data(), static_cast<std::uint32_t>(text.size()));
}

} // namespace

bool FrameSettings::Load(IO::IIOStream& stream)
{
    *this = FrameSettings();
    IO::DataChunk chunk;
    if (!chunk.ReadFrom(stream) || chunk.Tag() != kChunkTag)
        return false;

    IO::MemoryStream in;
    chunk.OpenReader(in);
    const std::int64_t size = in.GetSize();
    FrameSettings read;

    const std::int32_t bindingCount = in.ReadInt();
    // Each binding takes 8 bytes (two int32s), so the count may be at most the bytes left divided
    // by 8; 40 bytes left allow at most 5.
    if (bindingCount < 0 || bindingCount > (size - in.Tell()) / 8)
    {
        LogMessage("Framework::LoadSettings binding count %d does not fit the file", bindingCount);
        return false;
    }
    for (std::int32_t i = 0; i < bindingCount; ++i)
    {
        const std::int32_t action = in.ReadInt();
        // A repeated action id keeps the binding read last.
        read.bindings[action] = in.ReadInt();
    }
    // Fields that come up short read as 0, as the file's older writers expect.
    read.fxVolume = std::clamp(in.ReadInt(), 0, 100);
    read.musicVolume = std::clamp(in.ReadInt(), 0, 100);
    // Module names are read only when at least one int32 remains after the volumes; a payload that
    // ends there keeps empty names and falls to the default display mode.
    if (size - in.Tell() >= 4)
    {
        if (!ReadModuleName(in, size, read.inputModule) || !ReadModuleName(in, size, read.soundModule) ||
            !ReadModuleName(in, size, read.musicModule) || !ReadModuleName(in, size, read.rendererModule))
        {
            LogMessage("Framework::LoadSettings module name does not fit the file");
            return false;
        }
    }
    const std::int32_t width = in.ReadInt();
    const std::int32_t height = in.ReadInt();
    const std::int32_t format = in.ReadInt();
    read.fullscreen = in.ReadInt() == 1;
    read.extraFlag = in.ReadInt() == 1;
    // Both sides must be in range or both fall back, so 800x200 becomes 640x480.
    if (width >= kMinDisplaySide && width <= kMaxDisplaySide && height >= kMinDisplaySide &&
        height <= kMaxDisplaySide)
    {
        read.displayWidth = width;
        read.displayHeight = height;
    }
    else
    {
        read.displayWidth = kDefaultWidth;
        read.displayHeight = kDefaultHeight;
    }
    read.pixelFormat = IsKnownPixelFormat(format) ? format : kDefaultPixelFormat;
    *this = std::move(read);
    return true;
}

void FrameSettings::Serialize(IO::ByteBuffer& out) const
{
    IO::ByteBuffer payload;
    payload.AppendInt(static_cast<std::int32_t>(bindings.size()));
    // std::map iterates in ascending action id, so the bindings are written sorted.
    for (const auto& [action, binding] : bindings)
    {
        payload.AppendInt(action);
        payload.AppendInt(binding);
    }
    payload.AppendInt(std::clamp(fxVolume, 0, 100));
    payload.AppendInt(std::clamp(musicVolume, 0, 100));
    AppendString(payload, inputModule);
    AppendString(payload, soundModule);
    AppendString(payload, musicModule);
    AppendString(payload, rendererModule);
    payload.AppendInt(displayWidth);
    payload.AppendInt(displayHeight);
    payload.AppendInt(pixelFormat);
    payload.AppendInt(fullscreen ? 1 : 0);
    payload.AppendInt(extraFlag ? 1 : 0);

    const std::uint16_t tag = kChunkTag;
    // The tag goes out as its two raw bytes in the machine's byte order.
    out.Append(&tag, 2);
    out.AppendInt(static_cast<std::int32_t>(payload.Length()));
    out.Append(payload.Data(), payload.Length());
}

bool FrameSettings::Save(IO::IIOStream& stream) const
{
    IO::ByteBuffer bytes;
    Serialize(bytes);
    // True only when every byte was written.
    return stream.Write(bytes.Data(), bytes.Length()) == bytes.Length();
}

} // namespace Zubo::Gamebase
