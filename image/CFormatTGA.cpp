/*
 * Reads TGA pictures into a one-frame ImageSet and writes them back with an uncompressed 18-byte
 * header. Loading parses the header and maps the bit depth to a pixel format. It then checks the
 * stream length against the least data the picture could need, skips the ID field, reads or skips
 * the colour map, and fills rows either straight from the stream or through the templated
 * run-length decoder. Rows are bottom-up unless descriptor bit 0x20 is set, so both readers walk
 * rows in file order and choose the image row from that bit. Saving always writes bottom-up rows
 * with descriptor 0, and can merge an 8-bit mask into 32-bit pixels.
 */
#include "image/CFormatTGA.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "image/ImageSet.h"
#include "io/IIOStream.h"
#include "base/Log.h"

namespace Zubo::Graphic
{

namespace
{

FormatRegistration<CFormatTGA> registration;

// Compared against footer bytes 8 to 23; the array's closing zero is never compared.
constexpr char kSignature[] = "TRUEVISION-XFILE";

// A run-length packet of one pixel value draws at most 128 pixels, so a
// picture takes at least a packet for every 128 pixels (or its raw pixels,
// when they are fewer bytes). Short files keep the pixels they hold, but one
// with less data than that is refused before its picture is allocated.
constexpr std::int64_t kMaxRun = 128;

// Header fields in file order, each widened to int; the two-byte fields are little-endian.
struct Header
{
    int idLength;
    int colorMapType;
    int imageType;
    int colorMapStart;
    int colorMapLength;
    int colorMapEntryBits;
    int width;
    int height;
    int bits;
    int descriptor;
};

Header ParseHeader(const std::uint8_t* h)
{
    // Little-endian: bytes 0x20 0x03 at offset 12 give a width of 0x0320 = 800.
    auto word = [h](int at) { return h[at] | (h[at + 1] << 8); };
    // Bytes 8 to 11 (the x and y origin) are not kept, so width and height come from offsets 12
    // and 14.
    return Header{h[0], h[1], h[2], word(3), word(5), h[7], word(12), word(14), h[16], h[17]};
}

// Reads and drops count bytes; false when the stream ends first.
bool Discard(IO::IIOStream& stream, std::int64_t count)
{
    std::uint8_t scratch[512];
    while (count > 0)
    {
        // Reads in chunks of at most 512 bytes; for example, a count of 1300 reads 512, 512 and
        // then 276.
        const auto part = static_cast<std::uint32_t>(count < 512 ? count : 512);
        if (stream.Read(scratch, part) != part)
            return false;
        count -= part;
    }
    return true;
}

// Writes count copies of one pixel of B bytes.
template <int B> inline void FillPixels(std::uint8_t* dst, const std::uint8_t* value, int count)
{
    // One-byte pixels use memset, four-byte pixels copy one 32-bit word per pixel, and other sizes
    // copy B bytes per pixel.
    if constexpr (B == 1)
        std::memset(dst, value[0], static_cast<std::size_t>(count));
    else if constexpr (B == 4)
    {
        std::uint32_t v;
        std::memcpy(&v, value, 4);
        for (int i = 0; i < count; ++i)
            std::memcpy(dst + 4 * i, &v, 4);
    }
    else
    {
        for (int i = 0; i < count; ++i)
            std::memcpy(dst + B * i, value, B);
    }
}

// Run-length pixels: packets of (count - 1) | 0x80 and one repeated pixel, or
// (count - 1) and count literal pixels. Packets carry on across rows and are
// cut at the last pixel; once the data ends the rest stays 0.
template <int B> void DecodeRle(AbstractImageFileFormat::Reader& in, ImageData& image, bool topDown)
{
    const int width = image.Width();
    const int height = image.Height();
    // Bottom-up files start at the last image row and move towards row 0.
    const int step = topDown ? 1 : -1;
    int row = topDown ? 0 : height - 1;
    int rowsLeft = height;
    int x = 0;
    std::uint8_t* line = image.RowAddress(row);

    auto nextRow = [&]() {
        x = 0;
        --rowsLeft;
        row += step;
        // After the last row rowsLeft is 0, so RowAddress is never asked for a row outside the
        // image.
        if (rowsLeft > 0)
            line = image.RowAddress(row);
    };

    while (rowsLeft > 0)
    {
        // A negative value means no byte was left, which ends decoding with the remaining pixels
        // still 0.
        const int packet = in.Byte();
        if (packet < 0)
            return;
        // For example, packet 0x85 is a run of 6 copies of one pixel, and 0x05 is followed by 6
        // literal pixels.
        int count = (packet & 0x7F) + 1;
        if (packet & 0x80)
        {
            std::uint8_t value[4] = {};
            // Ensure may return fewer than B bytes at the end of data; the missing bytes of value
            // stay 0 and that pixel is still drawn.
            const std::size_t got = in.Ensure(B);
            std::memcpy(value, in.Data(), got);
            in.Skip(got);
            while (count > 0 && rowsLeft > 0)
            {
                // Runs are split at the row end: with width 10, x 7 and count 6, 3 pixels finish
                // this row and 3 start the next.
                const int n = count < width - x ? count : width - x;
                FillPixels<B>(line + B * x, value, n);
                x += n;
                count -= n;
                if (x == width)
                    nextRow();
            }
            // A run pixel that was cut short is drawn and then ends decoding, because no more data
            // follows.
            if (got < B)
                return;
        }
        else
        {
            const std::size_t want = static_cast<std::size_t>(count) * B;
            const std::size_t got = in.Ensure(want);
            const std::uint8_t* src = in.Data();
            // Whole pixels that arrived; a partial last one keeps its zero bytes.
            int available = static_cast<int>(got / B);
            while (available > 0 && rowsLeft > 0)
            {
                const int n = available < width - x ? available : width - x;
                std::memcpy(line + B * x, src, static_cast<std::size_t>(n) * B);
                src += static_cast<std::size_t>(n) * B;
                x += n;
                available -= n;
                if (x == width)
                    nextRow();
            }
            // The stream ended inside this literal packet: the whole pixels are already copied,
            // and the bytes of a partial pixel go in before stopping.
            if (got < want)
            {
                const std::size_t partial = got % B;
                if (partial > 0 && rowsLeft > 0)
                    std::memcpy(line + B * x, src, partial);
                return;
            }
            // The bytes are consumed only after they have been copied out of in.Data().
            in.Skip(want);
        }
    }
}

} // namespace

bool CFormatTGA::IsStreamOfFormat(IO::IIOStream& stream, const char* name)
{
    if (stream.IsOpen())
    {
        // The footer is read relative to the current position, and that position is restored
        // before returning.
        const std::int64_t start = stream.Tell();
        const std::int64_t left = BytesLeft(stream);
        if (start >= 0 && left >= 26)
        {
            std::uint8_t footer[26];
            stream.Seek(start + left - 26, IO::kSeekBegin);
            const bool read = stream.Read(footer, 26) == 26;
            stream.Seek(start, IO::kSeekBegin);
            if (read && std::memcmp(footer + 8, kSignature, 16) == 0)
                return true;
        }
    }
    return PathEndsWith(name, "TGA");
}

bool CFormatTGA::CanSave(const ImageData* image) const
{
    // Width and height must fit the 16-bit header words.
    if (image == nullptr || image->IsEmpty() || image->Width() > 0xFFFF || image->Height() > 0xFFFF)
        return false;
    switch (image->Format())
    {
    case PF_INDEX8:
    case PF_X1R5G5B5:
    case PF_R8G8B8:
    case PF_X8R8G8B8:
    case PF_A8R8G8B8:
        return true;
    default:
        return false;
    }
}

std::unique_ptr<ImageSet> CFormatTGA::LoadSetFrom(IO::IIOStream& stream, const char* name)
{
    const char* label = name != nullptr ? name : "";
    std::uint8_t raw[18];
    if (!ReadExact(stream, raw, sizeof raw))
    {
        LogError("CFormatTGA::Load %s: header cut short", label);
        return nullptr;
    }
    const Header h = ParseHeader(raw);
    // 15-bit pixels are stored in two bytes, so they load like 16-bit ones.
    const int bits = h.bits == 15 ? 16 : h.bits;
    int format = 0;
    switch (bits)
    {
    case 8:
        format = PF_INDEX8;
        break;
    case 16:
        format = PF_X1R5G5B5;
        break;
    case 24:
        format = PF_R8G8B8;
        break;
    case 32:
        format = PF_A8R8G8B8;
        break;
    default:
        LogError("CFormatTGA::Load %s: %d bits per pixel not supported", label, h.bits);
        return nullptr;
    }
    // Types 9 to 11 are treated as run-length encoded; every other type is read as raw rows.
    const bool rle = h.imageType >= 9 && h.imageType <= 11;
    if (rle && bits == 16)
    {
        LogError("CFormatTGA::Load %s: run-length encoded 16-bit pixels not supported", label);
        return nullptr;
    }
    const bool readColorMap = bits == 8 && h.colorMapType == 1;
    // For example, start 200 with length 100 reaches 300 and is refused, because SetColor indexes
    // would pass 255.
    if (readColorMap && h.colorMapStart + h.colorMapLength > 256)
    {
        LogError("CFormatTGA::Load %s: colour map %d + %d passes 256 entries", label, h.colorMapStart,
                 h.colorMapLength);
        return nullptr;
    }

    if (!ImageData::FitsLimit(h.width, h.height, format))
    {
        LogError("CFormatTGA::Load %s: size %d x %d not supported", label, h.width, h.height);
        return nullptr;
    }
    // The map's size as it will be consumed: three bytes per entry when it is read, otherwise the
    // stated entry size rounded up to bytes.
    const std::int64_t mapBytes =
        h.colorMapType != 1 ? 0 : std::int64_t(h.colorMapLength) * (readColorMap ? 3 : (h.colorMapEntryBits + 7) / 8);
    const std::int64_t pixelBytes = BytesLeft(stream) - h.idLength - mapBytes;
    const std::int64_t pixels = std::int64_t(h.width) * h.height;
    // The smaller of the raw size and one packet byte plus one pixel per 128 pixels; 256 x 256 at
    // 24 bits gives min(196608, 512 * 4) = 2048.
    const std::int64_t needed = std::min(pixels * (bits / 8), (pixels + kMaxRun - 1) / kMaxRun * (1 + bits / 8));
    // The size check runs only when BytesLeft reports a non-negative count.
    if (BytesLeft(stream) >= 0 && pixelBytes < needed)
    {
        LogError("CFormatTGA::Load %s: %lld bytes of pixel data cannot fill %d x %d pixels", label,
                 static_cast<long long>(std::max<std::int64_t>(pixelBytes, 0)), h.width, h.height);
        return nullptr;
    }

    auto image = std::make_unique<ImageData>();
    if (!image->CreateData(h.width, h.height, format))
    {
        LogError("CFormatTGA::Load %s: size %d x %d not supported", label, h.width, h.height);
        return nullptr;
    }
    // The ID field's content is not used.
    Discard(stream, h.idLength);

    if (readColorMap)
    {
        // Entries are taken as three bytes (blue, green, red) whatever their stated size.
        std::vector<std::uint8_t> entries(static_cast<std::size_t>(h.colorMapLength) * 3);
        stream.Read(entries.data(), static_cast<std::uint32_t>(entries.size()));
        for (int i = 0; i < h.colorMapLength; ++i)
            image->GetPalette().SetColor(h.colorMapStart + i, entries[3 * i + 2], entries[3 * i + 1], entries[3 * i]);
    }
    else
    {
        if (h.colorMapType == 1) // a colour map beside true-colour pixels is not used
            Discard(stream, std::int64_t(h.colorMapLength) * ((h.colorMapEntryBits + 7) / 8));
        // Eight-bit pixels without a colour map get a grey ramp, so index i shows as grey level i.
        if (bits == 8)
            for (int i = 0; i < 256; ++i)
                image->GetPalette().SetColor(i, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i),
                                             static_cast<std::uint8_t>(i));
    }

    const bool topDown = (h.descriptor & 0x20) != 0;
    if (rle)
    {
        Reader in(stream);
        switch (bits)
        {
        case 8:
            DecodeRle<1>(in, *image, topDown);
            break;
        case 24:
            DecodeRle<3>(in, *image, topDown);
            break;
        default:
            DecodeRle<4>(in, *image, topDown);
            break;
        }
    }
    else
    {
        // Rows go straight from the stream into the image; a short file leaves
        // the missing rows at 0.
        const auto rowSize = static_cast<std::uint32_t>(image->RowSize());
        for (int i = 0; i < image->Height(); ++i)
        {
            // The file's first row is the image's bottom row unless the top-down bit is set.
            const int row = topDown ? i : image->Height() - 1 - i;
            if (stream.Read(image->RowAddress(row), rowSize) != rowSize)
                break;
        }
    }
    auto set = std::make_unique<ImageSet>();
    set->AddFrame(std::move(image));
    return set;
}

bool CFormatTGA::SaveTo(IO::IIOStream& stream, const ImageData* image, const ImageData* alphaMask)
{
    if (!CanSave(image))
        return false;
    const int format = image->Format();
    // A mask is only merged into 24-bit images, and only when it is one byte per pixel and the
    // same size; in every other case it is ignored.
    const bool withMask = format == PF_R8G8B8 && alphaMask != nullptr && !alphaMask->IsEmpty() &&
                          alphaMask->BytesPerPixel() == 1 && alphaMask->Width() == image->Width() &&
                          alphaMask->Height() == image->Height();
    const bool withMap = format == PF_INDEX8 && image->GetPalette().Count() > 0;
    // A merged mask turns 24-bit output into 32-bit, and both 32-bit formats are written as
    // 32-bit.
    int bits = 32;
    if (format == PF_INDEX8)
        bits = 8;
    else if (format == PF_X1R5G5B5)
        bits = 16;
    else if (format == PF_R8G8B8 && !withMask)
        bits = 24;

    Writer out(stream);
    // ID length 0, map type, then image type 1 (colour-mapped) or 2 (true colour); the map fields
    // follow as start 0, 256 entries of 24 bits.
    out.Byte(0);
    out.Byte(withMap ? 1 : 0);
    out.Byte(format == PF_INDEX8 ? 1 : 2);
    out.Word(0);
    out.Word(withMap ? 256 : 0);
    out.Byte(withMap ? 24 : 0);
    out.Word(256);
    out.Word(0);
    out.Word(static_cast<std::uint16_t>(image->Width()));
    out.Word(static_cast<std::uint16_t>(image->Height()));
    out.Byte(static_cast<std::uint8_t>(bits));
    // Descriptor 0 marks bottom-up rows, which is why the loop below starts at the last image row.
    out.Byte(0);
    if (withMap)
    {
        const Palette& palette = image->GetPalette();
        std::uint8_t entries[256 * 3] = {};
        // Each colour is written low byte first, and entries past the palette's count stay 0, so
        // the map always holds 256 entries.
        for (int i = 0; i < 256 && i < palette.Count(); ++i)
        {
            const std::uint32_t c = palette.Color(i);
            entries[3 * i] = static_cast<std::uint8_t>(c);
            entries[3 * i + 1] = static_cast<std::uint8_t>(c >> 8);
            entries[3 * i + 2] = static_cast<std::uint8_t>(c >> 16);
        }
        out.Bytes(entries, sizeof entries);
    }
    std::vector<std::uint8_t> line;
    if (withMask)
        line.resize(static_cast<std::size_t>(image->Width()) * 4);
    // Writing stops at the first row after the writer reports a failure.
    for (int y = image->Height() - 1; y >= 0 && out.Ok(); --y)
    {
        if (!withMask)
        {
            out.Bytes(image->RowAddress(y), static_cast<std::size_t>(image->RowSize()));
            continue;
        }
        const std::uint8_t* src = image->RowAddress(y);
        const std::uint8_t* alpha = alphaMask->RowAddress(y);
        for (int x = 0; x < image->Width(); ++x)
        {
            // The three pixel bytes are followed by the mask byte; pixel 10 20 30 with mask 200
            // becomes 10 20 30 200.
            line[4 * x] = src[3 * x];
            line[4 * x + 1] = src[3 * x + 1];
            line[4 * x + 2] = src[3 * x + 2];
            line[4 * x + 3] = alpha[x];
        }
        out.Bytes(line.data(), line.size());
    }
    return out.Ok();
}

} // namespace Zubo::Graphic
