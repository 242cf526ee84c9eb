/*
 * Reads the first icon of an ICO file and writes single-icon, 256-colour ICO files. Loading reads
 * the 6-byte directory and the first 16-byte entry and chooses a Kind from the entry's colour
 * count and bit count, or from the bitmap header's own bit count. It then seeks to the entry's
 * offset and lets ReadBitmap fill an image and a mask, which go into the set as one frame. Bitmaps
 * lie bottom row first with rows padded to four bytes, so both directions walk y upward from the
 * last row and size rows with Stride. Saving writes the directory, the entry, a 40-byte info
 * header, a full 256-entry table, the colour rows and the AND rows.
 */
#include "image/CFormatIcon.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "base/Log.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "image/ImageSet.h"
#include "io/IIOStream.h"

namespace Zubo::Graphic
{

namespace
{

FormatRegistration<CFormatIcon> registration;

// Directory: reserved, type and count words. Each entry is 16 bytes. ReadBitmap accepts only info
// headers whose size field equals kInfoHeaderSize.
constexpr int kDirectorySize = 6;
constexpr int kEntrySize = 16;
constexpr int kInfoHeaderSize = 40;

// Little-endian: the bytes 0x34 0x12 give 0x1234.
std::uint16_t Word(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t UInt(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// Bitmap rows are padded to a multiple of four bytes.
std::int64_t Stride(std::int64_t bytes)
{
    // Rounds up to the next multiple of four, e.g. 5 becomes 8 and 8 stays 8.
    return (bytes + 3) & ~std::int64_t(3);
}

struct InfoHeader
{
    std::uint32_t size;
    std::int32_t width;
    std::int32_t height; // colour and AND bitmap together: twice the icon's height
    int bits;
    std::uint32_t compression;
    std::uint32_t colorsUsed;
};

InfoHeader ParseInfo(const std::uint8_t* h)
{
    // Offsets in the 40-byte header: size 0, width 4, height 8, bit count 14, compression 16,
    // colours used 32. The fields in between are not kept.
    return InfoHeader{UInt(h),
                      static_cast<std::int32_t>(UInt(h + 4)),
                      static_cast<std::int32_t>(UInt(h + 8)),
                      Word(h + 14),
                      UInt(h + 16),
                      UInt(h + 32)};
}

// Index4 is unpacked to one byte per pixel, so Index4 and Index8 both load as PF_INDEX8 and Rgb24
// loads as PF_R8G8B8.
enum class Kind
{
    Index4,
    Index8,
    Rgb24,
};

// Reads one icon's bitmap (header, colour table, colour rows, AND rows) from
// the stream's position into image and mask. Logs and gives false for
// anything it cannot take.
bool ReadBitmap(IO::IIOStream& stream, const char* label, Kind kind, ImageData& image, ImageData& mask,
                std::int64_t left)
{
    std::uint8_t raw[kInfoHeaderSize];
    // left is the number of bytes the file still holds from here, or INT64_MAX when the size is
    // unknown.
    if (left < kInfoHeaderSize || stream.Read(raw, sizeof raw) != sizeof raw)
    {
        LogError("CFormatIcon::Load %s: bitmap header cut short", label);
        return false;
    }
    left -= kInfoHeaderSize;
    const InfoHeader h = ParseInfo(raw);
    if (h.size != kInfoHeaderSize || h.compression != 0)
    {
        LogError(
            "CFormatIcon::Load %s: icon data is not an uncompressed bitmap (header size %u, compression %u)",
            label, h.size, h.compression);
        return false;
    }
    const int width = h.width;
    // The header's height covers both bitmaps, so a stored 64 means 32 rows.
    const int height = h.height / 2;
    const int format = kind == Kind::Rgb24 ? PF_R8G8B8 : PF_INDEX8;
    if (!ImageData::FitsLimit(width, height, format))
    {
        LogError("CFormatIcon::Load %s: size %d x %d not supported", label, h.width, h.height);
        return false;
    }

    // A colorsUsed below the kind's full table shrinks the table; for example, an 8-bit bitmap
    // with colorsUsed 20 reads 80 bytes of table.
    int tableSize = kind == Kind::Index4 ? 16 : kind == Kind::Index8 ? 256 : 0;
    if (h.colorsUsed > 0 && h.colorsUsed < static_cast<std::uint32_t>(tableSize))
        tableSize = static_cast<int>(h.colorsUsed);
    const int pixelBits = kind == Kind::Index4 ? 4 : kind == Kind::Index8 ? 8 : 24;
    // For a width of 10 at 4 bits, the colour row takes 5 bytes, padded to 8. The mask row takes 2
    // bytes, padded to 4.
    const std::int64_t colorStride = Stride((std::int64_t(width) * pixelBits + 7) / 8);
    const std::int64_t maskStride = Stride((std::int64_t(width) + 7) / 8);
    // The table and both bitmaps must fit in what is left before anything is allocated.
    if (left < std::int64_t(tableSize) * 4 + (colorStride + maskStride) * height)
    {
        LogError("CFormatIcon::Load %s: bitmap of %d x %d cut short", label, width, height);
        return false;
    }
    if (!image.CreateData(width, height, format) || !mask.CreateData(width, height, PF_INDEX8)) return false;
    // The mask starts at 255 (opaque) everywhere, padding included; set AND bits later clear
    // single pixels to 0.
    std::memset(mask.Data(), 255, static_cast<std::size_t>(mask.Pitch()) * height);

    if (tableSize > 0)
    {
        std::uint8_t table[256 * 4];
        if (stream.Read(table, static_cast<std::uint32_t>(tableSize * 4)) !=
            static_cast<std::uint32_t>(tableSize * 4))
            return false;
        for (int i = 0; i < tableSize; ++i)
            image.GetPalette().SetColor(i, table[4 * i + 2], table[4 * i + 1], table[4 * i]);
        if (kind == Kind::Index4) image.GetPalette().SetColor(255, 255, 255, 255);
    }

    std::vector<std::uint8_t> row(static_cast<std::size_t>(colorStride));
    for (int y = height - 1; y >= 0; --y)
    {
        if (stream.Read(row.data(), static_cast<std::uint32_t>(row.size())) != row.size()) return false;
        std::uint8_t* dst = image.RowAddress(y);
        if (kind == Kind::Index4)
            for (int x = 0; x < width; ++x)
                dst[x] = (x & 1) ? row[x / 2] & 0x0F : row[x / 2] >> 4;
        else
            std::memcpy(dst, row.data(), static_cast<std::size_t>(image.RowSize()));
    }
    row.resize(static_cast<std::size_t>(maskStride));
    for (int y = height - 1; y >= 0; --y)
    {
        if (stream.Read(row.data(), static_cast<std::uint32_t>(row.size())) != row.size()) return false;
        std::uint8_t* dst = mask.RowAddress(y);
        for (int x = 0; x < width; ++x)
            if ((row[x / 8] >> (7 - x % 8)) & 1) dst[x] = 0;
    }
    return true;
}

} // namespace

bool CFormatIcon::IsStreamOfFormat(IO::IIOStream& stream, const char* name)
{
    // Both the name ending and type word 1 at bytes 2 and 3 are required; the stream is sent back
    // to where it started.
    if (!PathEndsWith(name, "ICO") || !stream.IsOpen()) return false;
    const std::int64_t start = stream.Tell();
    std::uint8_t head[4];
    const bool read = stream.Read(head, sizeof head) == sizeof head;
    stream.Seek(start, IO::kSeekBegin);
    return read && Word(head + 2) == 1;
}

bool CFormatIcon::CanSave(const ImageData* image) const
{
    // The entry stores each side in a single byte, with 256 written as 0.
    return image != nullptr && !image->IsEmpty() && image->Format() == PF_INDEX8 && image->Width() <= 256 &&
           image->Height() <= 256;
}

std::unique_ptr<ImageSet> CFormatIcon::LoadSetFrom(IO::IIOStream& stream, const char* name)
{
    const char* label = name != nullptr ? name : "";
    const std::int64_t start = stream.Tell();
    const std::int64_t size = BytesLeft(stream);
    std::uint8_t head[kDirectorySize + kEntrySize];
    // The directory and the first entry are read in one go; the entry count is checked to be at
    // least 1, but later entries are never read.
    if (start < 0 || !ReadExact(stream, head, sizeof head))
    {
        LogError("CFormatIcon::Load %s: icon directory cut short", label);
        return nullptr;
    }
    const int type = Word(head + 2);
    const int count = Word(head + 4);
    if (type != 1 || count < 1)
    {
        LogError("CFormatIcon::Load %s: not an icon directory (type %d, %d icons)", label, type, count);
        return nullptr;
    }
    const std::uint8_t* entry = head + kDirectorySize;
    // Entry byte 2 is the colour count, bytes 6 and 7 are the bit count, and bytes 12 to 15 are
    // the offset from the directory's start.
    const int colorCount = entry[2];
    const int bitCount = Word(entry + 6);
    const std::uint32_t offset = UInt(entry + 12);
    // The bitmap header must lie inside the file; when the size is unknown, the check is left to
    // the reads.
    if (size >= 0 && std::int64_t(offset) + kInfoHeaderSize > size)
    {
        LogError("CFormatIcon::Load %s: icon offset %u outside the file", label, offset);
        return nullptr;
    }
    // The offset counts from the directory's start, not from the beginning of the stream.
    if (stream.Seek(start + offset, IO::kSeekBegin) < 0) return nullptr;
    const std::int64_t left = size >= 0 ? size - offset : INT64_MAX;

    // The directory entry decides how the bitmap is read; only when it gives
    // no bit count does the bitmap header's own count decide.
    Kind kind = Kind::Index8;
    // A colour count of 16 wins whatever the bit count says. Colour count 0 with bit count 8 gives
    // Index8, and bit count 32 is refused.
    if (colorCount == 16)
        kind = Kind::Index4;
    else if (bitCount == 8)
        kind = Kind::Index8;
    else if (bitCount != 0)
    {
        LogError("Icon %d unsupported\n", bitCount);
        return nullptr;
    }
    else
    {
        std::uint8_t raw[kInfoHeaderSize];
        // The header is only peeked at; the stream goes back so ReadBitmap reads it again.
        const std::int64_t here = stream.Tell();
        if (!ReadExact(stream, raw, sizeof raw))
        {
            LogError("CFormatIcon::Load %s: bitmap header cut short", label);
            return nullptr;
        }
        stream.Seek(here, IO::kSeekBegin);
        const int headerBits = Word(raw + 14);
        if (headerBits == 8)
            kind = Kind::Index8;
        else if (headerBits == 24)
            kind = Kind::Rgb24;
        else
        {
            LogError("Header sagt %d bpp\n", headerBits);
            return nullptr;
        }
    }

    auto image = std::make_unique<ImageData>();
    auto mask = std::make_unique<ImageData>();
    // On failure, the unique_ptrs release the half-filled image and mask.
    if (!ReadBitmap(stream, label, kind, *image, *mask, left)) return nullptr;
    auto set = std::make_unique<ImageSet>();
    set->AddFrame(std::move(image), std::move(mask));
    return set;
}

bool CFormatIcon::SaveTo(IO::IIOStream& stream, const ImageData* image, const ImageData* alphaMask)
{
    if (!CanSave(image)) return false;
    const int width = image->Width();
    const int height = image->Height();
    // A mask must be non-empty, have one byte per pixel, and match the image's size.
    if (alphaMask != nullptr && (alphaMask->IsEmpty() || alphaMask->BytesPerPixel() != 1 ||
                                 alphaMask->Width() != width || alphaMask->Height() != height))
    {
        LogError("CFormatIcon::Save: the mask does not match the %d x %d image", width, height);
        return false;
    }
    const std::int64_t colorStride = Stride(width);
    const std::int64_t maskStride = Stride((width + 7) / 8);
    // For a 32 x 32 icon: 40 + 1024 + (32 + 4) * 32 = 2216 bytes.
    const std::int64_t resourceSize = kInfoHeaderSize + 256 * 4 + (colorStride + maskStride) * height;

    Writer out(stream);
    // Directory: reserved 0, type 1, count 1. In the entry, the colour count, reserved byte,
    // planes and bit count are 0, and the offset is 22 (6 + 16).
    out.Word(0);
    out.Word(1);
    out.Word(1);
    out.Byte(static_cast<std::uint8_t>(width)); // 256 is written as 0
    out.Byte(static_cast<std::uint8_t>(height));
    out.Byte(0);
    out.Byte(0);
    out.Word(0);
    out.Word(0);
    out.Int(static_cast<std::int32_t>(resourceSize));
    out.Int(kDirectorySize + kEntrySize);

    // Info header: size 40, width, doubled height, 1 plane, 8 bits; the 24 zero bytes fill it up
    // to 40 bytes.
    out.Int(kInfoHeaderSize);
    out.Int(width);
    out.Int(height * 2);
    out.Word(1);
    out.Word(8);
    out.Zeros(24);
    // Bits 0-7, 8-15 and 16-23 of each colour go to bytes 0, 1 and 2 of its entry, with byte 3
    // left 0. Entries past the palette's count stay zero.
    std::uint8_t table[256 * 4] = {};
    const Palette& palette = image->GetPalette();
    for (int i = 0; i < 256 && i < palette.Count(); ++i)
    {
        const std::uint32_t c = palette.Color(i);
        table[4 * i] = static_cast<std::uint8_t>(c);
        table[4 * i + 1] = static_cast<std::uint8_t>(c >> 8);
        table[4 * i + 2] = static_cast<std::uint8_t>(c >> 16);
    }
    out.Bytes(table, sizeof table);

    std::vector<std::uint8_t> row(static_cast<std::size_t>(colorStride), 0);
    // Writing stops once a write fails.
    for (int y = height - 1; y >= 0 && out.Ok(); --y)
    {
        const std::uint8_t* src = image->RowAddress(y);
        const std::uint8_t* maskRow = alphaMask != nullptr ? alphaMask->RowAddress(y) : nullptr;
        for (int x = 0; x < width; ++x)
            row[x] = maskRow != nullptr && maskRow[x] == 0 ? 0 : src[x];
        out.Bytes(row.data(), row.size());
    }
    // With a mask, only the mask decides transparency; without one, pixels whose index equals the
    // transparent colour are marked.
    const bool keyed = image->HasTransparentColor();
    const std::uint32_t key = image->TransparentColor();
    row.assign(static_cast<std::size_t>(maskStride), 0);
    for (int y = height - 1; y >= 0 && out.Ok(); --y)
    {
        // Bits are ORed in, so each row must start cleared.
        std::fill(row.begin(), row.end(), 0);
        const std::uint8_t* src = image->RowAddress(y);
        const std::uint8_t* maskRow = alphaMask != nullptr ? alphaMask->RowAddress(y) : nullptr;
        for (int x = 0; x < width; ++x)
        {
            const bool transparent = maskRow != nullptr ? maskRow[x] == 0 : keyed && src[x] == key;
            // For x = 10, byte 1 gets bit 0x80 >> 2 = 0x20.
            if (transparent) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
        out.Bytes(row.data(), row.size());
    }
    return out.Ok();
}

} // namespace Zubo::Graphic
