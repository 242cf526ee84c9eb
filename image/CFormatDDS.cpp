/*
 * Reads one kind of DDS file into an image set of one frame and turns down every save. Detection
 * peeks at the four magic bytes and puts the stream back where it was. Loading reads the magic and
 * the 124-byte header in one go and rejects any pixel format other than 32-bit RGB with red and
 * alpha in the top two bytes. It then checks the sides against the size limits and the bytes left
 * in the stream, and copies the pixel rows straight into a PF_A8R8G8B8 image.
 */
#include "image/CFormatDDS.h"

#include <cstring>
#include <memory>

#include "base/Log.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "image/ImageSet.h"
#include "io/IIOStream.h"

namespace Zubo::Graphic
{

namespace
{

FormatRegistration<CFormatDDS> registration;

constexpr int kHeaderSize = 124;

// Pixel format flags.
constexpr std::uint32_t kFourCC = 0x04;
constexpr std::uint32_t kPaletteIndexed8 = 0x10;
constexpr std::uint32_t kRgb = 0x40;

// Little-endian 32-bit value from four bytes at any alignment; example: bytes 7C 00 00 00 give
// 124.
std::uint32_t UInt(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

} // namespace

bool CFormatDDS::IsStreamOfFormat(IO::IIOStream& stream, const char*)
{
    if (!stream.IsOpen()) return false;
    // Seeking back to start afterwards leaves the stream as it was, so a later loader reads from
    // the same place.
    const std::int64_t start = stream.Tell();
    char magic[4];
    const bool read = stream.Read(magic, sizeof magic) == sizeof magic;
    stream.Seek(start, IO::kSeekBegin);
    return read && std::memcmp(magic, "DDS ", 4) == 0;
}

bool CFormatDDS::CanSave(const ImageData*) const
{
    return false;
}

bool CFormatDDS::SaveTo(IO::IIOStream&, const ImageData*, const ImageData*)
{
    return false;
}

std::unique_ptr<ImageSet> CFormatDDS::LoadSetFrom(IO::IIOStream& stream, const char* name)
{
    const char* label = name != nullptr ? name : "";
    std::uint8_t raw[4 + kHeaderSize];
    if (!ReadExact(stream, raw, sizeof raw))
    {
        LogError("CFormatDDS::Load %s: header cut short", label);
        return nullptr;
    }
    // h skips the four magic bytes, which are not checked again here. The offsets below count from
    // the header's own start: height at 8, width at 12, pixel format flags at 76, then the
    // four-character code, the bit count and the masks.
    const std::uint8_t* h = raw + 4;
    if (UInt(h) != kHeaderSize)
    {
        LogError("CFormatDDS::Load %s: header size %u instead of 124", label, UInt(h));
        return nullptr;
    }
    const std::uint32_t height = UInt(h + 8);
    const std::uint32_t width = UInt(h + 12);
    const std::uint32_t flags = UInt(h + 76);
    const std::uint8_t* fourCC = h + 80;
    const std::uint32_t bitCount = UInt(h + 84);
    const std::uint32_t redMask = UInt(h + 88);
    const std::uint32_t alphaMask = UInt(h + 100);

    if (flags & kPaletteIndexed8) LogMessage("Indexed to 8\n");
    if (flags & kRgb) LogMessage("rgb\n");
    if (!(flags & (kPaletteIndexed8 | kRgb)))
    {
        if (flags & kFourCC)
            LogError("Im Moment nicht unterstütztes DDS-Format FourCC (%x) = (%c%c%c%c).\n", flags, fourCC[0],
                     fourCC[1], fourCC[2], fourCC[3]);
        else
            LogError("Im Moment nicht unterstütztes DDS-Format (%x).\n", flags);
        return nullptr;
    }
    // Of the masks only red and alpha are compared; green and blue are not looked at.
    if (!(flags & kRgb) || redMask != 0x00FF0000u || alphaMask != 0xFF000000u || bitCount != 32)
    {
        LogError("Im Moment nicht unterstütztes DDS-Format.\n");
        return nullptr;
    }

    // The size is checked before anything is allocated: each side within the
    // limit, and all the rows present in the file.
    if (width > static_cast<std::uint32_t>(kMaxImageSide) ||
        height > static_cast<std::uint32_t>(kMaxImageSide) ||
        !ImageData::FitsLimit(static_cast<int>(width), static_cast<int>(height), PF_A8R8G8B8))
    {
        LogError("CFormatDDS::Load %s: size %u x %u not supported", label, width, height);
        return nullptr;
    }
    // Example: 256 x 128 needs 256 * 4 * 128 = 131072 bytes. BytesLeft below 0 means the length is
    // unknown; then only the row reads themselves catch a short file.
    const std::int64_t bytes = std::int64_t(width) * 4 * height;
    const std::int64_t left = BytesLeft(stream);
    if (left >= 0 && left < bytes)
    {
        LogError("CFormatDDS::Load %s: %lld bytes of pixels expected, %lld left", label,
                 static_cast<long long>(bytes), static_cast<long long>(left));
        return nullptr;
    }
    auto image = std::make_unique<ImageData>();
    if (!image->CreateData(static_cast<int>(width), static_cast<int>(height), PF_A8R8G8B8)) return nullptr;
    // Each row's RowSize bytes come straight from the stream, top row first; any failure drops the
    // whole image.
    for (int y = 0; y < image->Height(); ++y)
        if (!ReadExact(stream, image->RowAddress(y), static_cast<std::size_t>(image->RowSize())))
        {
            LogError("CFormatDDS::Load %s: pixel rows cut short", label);
            return nullptr;
        }
    auto set = std::make_unique<ImageSet>();
    set->AddFrame(std::move(image));
    return set;
}

} // namespace Zubo::Graphic
