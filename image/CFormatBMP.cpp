#include "image/CFormatBMP.h"

#include <algorithm>
#include <bit>
#include <climits>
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

FormatRegistration<CFormatBMP> registration;

// File header (14 bytes) and information header (40 bytes as written; the
// longer forms read add colour masks, colour space and profile fields).
constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kHeadersSize = kFileHeaderSize + kInfoHeaderSize;
constexpr int kMaxInfoHeaderSize = 124;

constexpr std::uint32_t kCompressRle8 = 1;
constexpr std::uint32_t kCompressRle4 = 2;
constexpr std::uint32_t kCompressBitFields = 3;
constexpr std::uint32_t kCompressAlphaBitFields = 6;

bool KnownInfoHeaderSize(std::uint32_t size)
{
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

std::uint16_t Word(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t UInt(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

void PutWord(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void PutUInt(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

int FormatForBits(int bits)
{
    switch (bits)
    {
    case 1:
        return PF_INDEX1;
    case 4:
        return PF_INDEX4;
    case 8:
        return PF_INDEX8;
    case 16:
        return PF_X1R5G5B5;
    case 24:
        return PF_R8G8B8;
    case 32:
        return PF_X8R8G8B8;
    default:
        return 0;
    }
}

int BitsForFormat(int format)
{
    switch (format)
    {
    case PF_INDEX1:
        return 1;
    case PF_INDEX4:
        return 4;
    case PF_INDEX8:
        return 8;
    case PF_X1R5G5B5:
        return 16;
    case PF_R8G8B8:
        return 24;
    case PF_X8R8G8B8:
        return 32;
    default:
        return 0;
    }
}

// Bytes a stored row takes: the pixels rounded up to a multiple of four bytes.
std::int64_t StoredRowSize(std::int64_t width, int bits)
{
    return (width * bits + 31) / 32 * 4;
}

// Reads and drops count bytes; false when the stream ends first.
bool Discard(IO::IIOStream& stream, std::int64_t count)
{
    std::uint8_t scratch[512];
    while (count > 0)
    {
        const auto part = static_cast<std::uint32_t>(std::min<std::int64_t>(count, sizeof scratch));
        if (stream.Read(scratch, part) != part)
            return false;
        count -= part;
    }
    return true;
}

// 5-6-5 words to 5-5-5 words in place (green loses its lowest bit).
void NarrowGreen(std::uint8_t* row, std::size_t pixels)
{
    for (std::size_t i = 0; i < pixels; ++i)
    {
        std::uint16_t v;
        std::memcpy(&v, row + 2 * i, 2);
        v = static_cast<std::uint16_t>(((v >> 1) & 0x7FE0) | (v & 0x1F));
        std::memcpy(row + 2 * i, &v, 2);
    }
}

// One channel of a bit-field pixel: where its bits lie and the largest value
// they hold.
struct Field
{
    Field() = default;
    explicit Field(std::uint32_t m) : mask(m), shift(m != 0 ? std::countr_zero(m) : 0), top(m >> shift) {}

    // The channel scaled to 0..255 (0 when the mask is empty).
    std::uint8_t Take(std::uint32_t pixel) const
    {
        if (top == 0)
            return 0;
        const std::uint64_t v = (pixel & mask) >> shift;
        return static_cast<std::uint8_t>((v * 255 + top / 2) / top);
    }

    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t top = 0;
};

// How stored rows become image rows: copied, 5-6-5 words narrowed to 5-5-5,
// or taken apart channel by channel.
enum class Unpack
{
    Copy,
    NarrowGreen,
    Fields
};

struct PixelLayout
{
    int format = 0;
    Unpack unpack = Unpack::Copy;
    Field red, green, blue, alpha;
};

// The image format and unpacking for 16- or 32-bit pixels with the given
// masks (alpha 0: none; no colour masks at all: the depth's usual layout).
// The usual layouts are copied as they are and 5-6-5 is narrowed to 5-5-5;
// any other goes channel by channel into 32 bits with alpha, or into the
// depth's own format without.
PixelLayout BitFieldLayout(int bits, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a)
{
    if (r == 0 && g == 0 && b == 0)
    {
        r = bits == 16 ? 0x7C00 : 0xFF0000;
        g = bits == 16 ? 0x03E0 : 0x00FF00;
        b = bits == 16 ? 0x001F : 0x0000FF;
    }
    PixelLayout layout;
    if (bits == 16 && r == 0x7C00 && g == 0x03E0 && b == 0x001F && (a == 0 || a == 0x8000))
        layout.format = a != 0 ? PF_A1R5G5B5 : PF_X1R5G5B5;
    else if (bits == 16 && r == 0xF800 && g == 0x07E0 && b == 0x001F && a == 0)
    {
        layout.format = PF_X1R5G5B5;
        layout.unpack = Unpack::NarrowGreen;
    }
    else if (bits == 32 && r == 0xFF0000 && g == 0x00FF00 && b == 0x0000FF && (a == 0 || a == 0xFF000000u))
        layout.format = a != 0 ? PF_A8R8G8B8 : PF_X8R8G8B8;
    else
    {
        layout.format = a != 0 ? PF_A8R8G8B8 : bits == 16 ? PF_X1R5G5B5 : PF_X8R8G8B8;
        layout.unpack = Unpack::Fields;
        layout.red = Field(r);
        layout.green = Field(g);
        layout.blue = Field(b);
        layout.alpha = Field(a);
    }
    return layout;
}

// Bit-field pixels (2 or 4 bytes each) into a row of the layout's format:
// 5-5-5 words, or blue, green, red and alpha bytes (0 in format 6).
void UnpackFields(const PixelLayout& layout, const std::uint8_t* src, int bytesPerPixel, std::uint8_t* row,
                  int pixels)
{
    for (int x = 0; x < pixels; ++x, src += bytesPerPixel)
    {
        const std::uint32_t v = bytesPerPixel == 2 ? Word(src) : UInt(src);
        const std::uint8_t r = layout.red.Take(v);
        const std::uint8_t g = layout.green.Take(v);
        const std::uint8_t b = layout.blue.Take(v);
        if (layout.format == PF_X1R5G5B5)
            PutWord(row + 2 * x, static_cast<std::uint32_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3)));
        else
        {
            std::uint8_t* p = row + 4 * x;
            p[0] = b;
            p[1] = g;
            p[2] = r;
            p[3] = layout.format == PF_A8R8G8B8 ? layout.alpha.Take(v) : 0;
        }
    }
}

// A picture whose alpha is 0 everywhere was written by a program that filled
// in the mask but not the alpha: it is shown opaque rather than not at all.
void OpaqueIfClear(ImageData& image)
{
    const int width = image.Width();
    if (image.Format() == PF_A8R8G8B8)
    {
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < width; ++x)
                if (image.RowAddress(y)[4 * x + 3] != 0)
                    return;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < width; ++x)
                image.RowAddress(y)[4 * x + 3] = 0xFF;
    }
    else if (image.Format() == PF_A1R5G5B5)
    {
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < width; ++x)
                if (image.RowAddress(y)[2 * x + 1] & 0x80)
                    return;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < width; ++x)
                image.RowAddress(y)[2 * x + 1] |= 0x80;
    }
}

// The position of the run-length decoders: x along the row (kept at most at
// the width, since nothing past it is drawn) and the stored line, counted in
// file order.
class RlePosition
{
public:
    RlePosition(ImageData& image, bool topDown)
        : image_(image), width_(image.Width()), rows_(image.Height()), topDown_(topDown)
    {
        row_ = image_.RowAddress(Row());
    }

    int Width() const { return width_; }
    int X() const { return x_; }
    std::uint8_t* RowData() const { return row_; }
    // Pixels that fit between x and the end of the row.
    int Room(int wanted) const { return std::min(wanted, width_ - x_); }
    void Advance(int count) { x_ = static_cast<int>(std::min<std::int64_t>(width_, std::int64_t(x_) + count)); }
    // Moves down dy stored lines; false once the position left the image.
    bool NextLines(int dy)
    {
        if (dy == 0)
            return true;
        line_ += dy;
        if (line_ >= rows_)
            return false;
        row_ = image_.RowAddress(Row());
        return true;
    }
    void StartOfLine() { x_ = 0; }

private:
    int Row() const { return topDown_ ? line_ : rows_ - 1 - line_; }

    ImageData& image_;
    const int width_;
    const int rows_;
    const bool topDown_;
    int x_ = 0;
    int line_ = 0;
    std::uint8_t* row_ = nullptr;
};

void PutNibble(std::uint8_t* row, int x, int value)
{
    std::uint8_t& b = row[x >> 1];
    b = (x & 1) ? static_cast<std::uint8_t>((b & 0xF0) | value) : static_cast<std::uint8_t>((b & 0x0F) | (value << 4));
}

// 8-bit run-length data: (count, index) repeats an index; (0, 0) ends the
// line, (0, 1) the picture, (0, 2, dx, dy) moves the position, (0, n) with
// n >= 3 copies n indexes, padded to an even byte count. Everything is cut at
// the image's edges; the data's end leaves the rest at 0.
void DecodeRle8(AbstractImageFileFormat::Reader& in, ImageData& image, bool topDown)
{
    RlePosition at(image, topDown);
    for (;;)
    {
        if (in.Ensure(2) < 2)
            return;
        const int count = in.Data()[0];
        const int value = in.Data()[1];
        in.Skip(2);
        if (count > 0)
        {
            const int n = at.Room(count);
            if (n > 0)
                std::memset(at.RowData() + at.X(), value, static_cast<std::size_t>(n));
            at.Advance(count);
            continue;
        }
        switch (value)
        {
        case 0:
            at.StartOfLine();
            if (!at.NextLines(1))
                return;
            break;
        case 1:
            return;
        case 2:
        {
            if (in.Ensure(2) < 2)
                return;
            const int dx = in.Data()[0];
            const int dy = in.Data()[1];
            in.Skip(2);
            at.Advance(dx);
            if (!at.NextLines(dy))
                return;
            break;
        }
        default:
        {
            const std::size_t stored = static_cast<std::size_t>(value + (value & 1));
            const std::size_t got = in.Ensure(stored);
            const int n = std::min(at.Room(value), static_cast<int>(got));
            if (n > 0)
                std::memcpy(at.RowData() + at.X(), in.Data(), static_cast<std::size_t>(n));
            at.Advance(value);
            in.Skip(got);
            if (got < stored)
                return;
            break;
        }
        }
    }
}

// 4-bit run-length data: as the 8-bit form, but a run alternates the high and
// the low nibble of its byte, and n literal indexes take (n + 1) / 2 bytes,
// padded to an even byte count.
void DecodeRle4(AbstractImageFileFormat::Reader& in, ImageData& image, bool topDown)
{
    RlePosition at(image, topDown);
    for (;;)
    {
        if (in.Ensure(2) < 2)
            return;
        const int count = in.Data()[0];
        const int value = in.Data()[1];
        in.Skip(2);
        if (count > 0)
        {
            const int n = at.Room(count);
            const int pair[2] = {value >> 4, value & 0x0F};
            for (int i = 0; i < n; ++i)
                PutNibble(at.RowData(), at.X() + i, pair[i & 1]);
            at.Advance(count);
            continue;
        }
        switch (value)
        {
        case 0:
            at.StartOfLine();
            if (!at.NextLines(1))
                return;
            break;
        case 1:
            return;
        case 2:
        {
            if (in.Ensure(2) < 2)
                return;
            const int dx = in.Data()[0];
            const int dy = in.Data()[1];
            in.Skip(2);
            at.Advance(dx);
            if (!at.NextLines(dy))
                return;
            break;
        }
        default:
        {
            const std::size_t bytes = static_cast<std::size_t>((value + 1) / 2);
            const std::size_t stored = bytes + (bytes & 1);
            const std::size_t got = in.Ensure(stored);
            const int n = std::min(at.Room(value), static_cast<int>(got * 2));
            const std::uint8_t* src = in.Data();
            for (int i = 0; i < n; ++i)
                PutNibble(at.RowData(), at.X() + i, (i & 1) ? (src[i >> 1] & 0x0F) : (src[i >> 1] >> 4));
            at.Advance(value);
            in.Skip(got);
            if (got < stored)
                return;
            break;
        }
        }
    }
}

// Uncompressed rows from the stream into the image, straight where the
// layout copies them; should the stream end early after all, the missing rows
// stay 0.
void ReadRows(IO::IIOStream& stream, ImageData& image, int bits, bool topDown, const PixelLayout& layout)
{
    const int width = image.Width();
    const auto rowBytes = static_cast<std::uint32_t>((std::int64_t(width) * bits + 7) / 8);
    const std::int64_t padding = StoredRowSize(width, bits) - rowBytes;
    std::vector<std::uint8_t> line(layout.unpack == Unpack::Fields ? rowBytes : 0);
    const int rows = image.Height();
    for (int i = 0; i < rows; ++i)
    {
        std::uint8_t* row = image.RowAddress(topDown ? i : rows - 1 - i);
        const std::uint32_t got = stream.Read(line.empty() ? row : line.data(), rowBytes);
        if (layout.unpack == Unpack::NarrowGreen)
            NarrowGreen(row, got / 2);
        else if (layout.unpack == Unpack::Fields)
            UnpackFields(layout, line.data(), bits / 8, row, static_cast<int>(got / static_cast<std::uint32_t>(bits / 8)));
        if (got < rowBytes || !Discard(stream, padding))
            return;
    }
}

} // namespace

bool CFormatBMP::IsStreamOfFormat(IO::IIOStream& stream, const char*)
{
    if (!stream.IsOpen())
        return false;
    const std::int64_t start = stream.Tell();
    std::uint8_t magic[2] = {};
    const bool read = stream.Read(magic, 2) == 2;
    if (start >= 0)
        stream.Seek(start, IO::kSeekBegin);
    return read && magic[0] == 'B' && magic[1] == 'M';
}

bool CFormatBMP::CanSave(const ImageData* image) const
{
    return image != nullptr && !image->IsEmpty() && BitsForFormat(image->Format()) != 0;
}

std::unique_ptr<ImageSet> CFormatBMP::LoadSetFrom(IO::IIOStream& stream, const char* name)
{
    const char* label = name != nullptr ? name : "";
    std::uint8_t head[kFileHeaderSize + kMaxInfoHeaderSize] = {};
    if (!stream.IsOpen() || !ReadExact(stream, head, kHeadersSize))
    {
        LogError("CFormatBMP::Load %s: file shorter than its headers", label);
        return nullptr;
    }
    const std::uint32_t infoSize = UInt(head + 14);
    if (!KnownInfoHeaderSize(infoSize))
    {
        LogError("CFormatBMP::Load %s: information header of %u bytes not supported", label, infoSize);
        return nullptr;
    }
    if (!ReadExact(stream, head + kHeadersSize, infoSize - kInfoHeaderSize))
    {
        LogError("CFormatBMP::Load %s: file shorter than its headers", label);
        return nullptr;
    }
    // Where the stream stands, counted from the start of the file.
    std::int64_t position = kFileHeaderSize + infoSize;
    const std::uint32_t dataOffset = UInt(head + 10);
    const auto width = static_cast<std::int32_t>(UInt(head + 18));
    const auto height = static_cast<std::int32_t>(UInt(head + 22));
    const int bits = Word(head + 28);
    const std::uint32_t compression = UInt(head + 30);
    const std::uint32_t colorsUsed = UInt(head + 46);

    if (FormatForBits(bits) == 0)
    {
        LogError("CFormatBMP::Load  biBitCount %d not supported yet.\n", bits);
        return nullptr;
    }
    // Embedded JPEG or PNG data and the like.
    if (compression > kCompressBitFields && compression != kCompressAlphaBitFields)
    {
        LogError("CFormatBMP::Load %s: compression %u not supported", label, compression);
        return nullptr;
    }
    // The height's sign gives the row order, so INT_MIN has no size.
    if (width <= 0 || height == 0 || height == INT_MIN)
    {
        LogError("CFormatBMP::Load %s: size %d x %d not supported", label, width, height);
        return nullptr;
    }

    // 16- and 32-bit pixels: the layout their masks give. The masks follow a
    // 40-byte header and lie inside the longer ones.
    PixelLayout layout;
    layout.format = FormatForBits(bits);
    if ((bits == 16 || bits == 32) && (compression == kCompressBitFields || compression == kCompressAlphaBitFields))
    {
        std::uint8_t* masks = head + kHeadersSize;
        if (infoSize == kInfoHeaderSize)
        {
            const std::size_t count = compression == kCompressAlphaBitFields ? 16 : 12;
            if (!ReadExact(stream, masks, count))
            {
                LogError("CFormatBMP::Load %s: colour masks cut short", label);
                return nullptr;
            }
            position += static_cast<std::int64_t>(count);
        }
        // (A 52-byte header ends before the alpha mask, which stays 0.)
        layout = BitFieldLayout(bits, UInt(masks), UInt(masks + 4), UInt(masks + 8), UInt(masks + 12));
    }
    const int format = layout.format;
    const bool topDown = height < 0;
    const int rows = topDown ? -height : height;
    if (!ImageData::FitsLimit(width, rows, format))
    {
        LogError("CFormatBMP::Load %s: size %d x %d not supported", label, width, rows);
        return nullptr;
    }

    // The pixel data must lie inside the file. An offset that points into the
    // headers (0, or one that leaves out the masks behind a 40-byte header)
    // says nothing: the pixels follow the colour table.
    const std::int64_t left = BytesLeft(stream);
    const std::uint32_t pixelsAt = dataOffset >= position ? dataOffset : 0;
    if (left >= 0 && pixelsAt > position + left)
    {
        LogError("CFormatBMP::Load %s: pixel data offset %u outside the file of %lld bytes", label, dataOffset,
                 static_cast<long long>(position + left));
        return nullptr;
    }

    // Indexed pixels: colorsUsed entries (0: the depth's full table), as far as
    // they come before the pixel data; those the format's palette cannot hold
    // are skipped.
    std::uint8_t table[256 * 4];
    std::int64_t kept = 0;
    if (bits <= 8)
    {
        const std::int64_t tableSize = std::int64_t(1) << bits;
        std::int64_t entries = colorsUsed == 0 ? tableSize : colorsUsed;
        if (pixelsAt != 0)
            entries = std::min<std::int64_t>(entries, (pixelsAt - position) / 4);
        kept = std::min(entries, tableSize);
        if (!ReadExact(stream, table, static_cast<std::size_t>(kept * 4)) || !Discard(stream, (entries - kept) * 4))
        {
            LogError("CFormatBMP::Load %s: colour table of %lld entries cut short", label,
                     static_cast<long long>(entries));
            return nullptr;
        }
        position += entries * 4;
    }
    if (pixelsAt != 0 && !Discard(stream, pixelsAt - position))
    {
        LogError("CFormatBMP::Load %s: pixel data offset %u outside the file", label, dataOffset);
        return nullptr;
    }

    // The pixel data must be able to fill the picture before it is allocated:
    // uncompressed rows all there (the last row's padding aside), run-length
    // data at least a byte for every 256 pixels, more than a run can draw.
    const bool rle8 = bits == 8 && compression == kCompressRle8;
    const bool rle4 = bits == 4 && compression == kCompressRle4;
    const std::int64_t pixelBytes = BytesLeft(stream);
    const std::int64_t needed = rle8 || rle4 ? std::int64_t(width) * rows / 256
                                             : StoredRowSize(width, bits) * (rows - 1) +
                                                   (std::int64_t(width) * bits + 7) / 8;
    if (pixelBytes >= 0 && pixelBytes < needed)
    {
        LogError("CFormatBMP::Load %s: %lld bytes of pixel data for %d x %d pixels", label,
                 static_cast<long long>(pixelBytes), width, rows);
        return nullptr;
    }

    auto image = std::make_unique<ImageData>();
    if (!image->CreateData(width, rows, format))
    {
        LogError("CFormatBMP::Load %s: size %d x %d not supported", label, width, rows);
        return nullptr;
    }
    Palette& palette = image->GetPalette();
    for (int i = 0; i < kept; ++i)
        palette.SetColor(i, table[4 * i + 2], table[4 * i + 1], table[4 * i]);

    if (rle8 || rle4)
    {
        Reader in(stream);
        if (rle8)
            DecodeRle8(in, *image, topDown);
        else
            DecodeRle4(in, *image, topDown);
    }
    else
    {
        ReadRows(stream, *image, bits, topDown, layout);
        OpaqueIfClear(*image);
    }

    auto set = std::make_unique<ImageSet>();
    set->AddFrame(std::move(image));
    return set;
}

bool CFormatBMP::SaveTo(IO::IIOStream& stream, const ImageData* image, const ImageData*)
{
    if (!CanSave(image))
        return false;
    const int bits = BitsForFormat(image->Format());
    const int width = image->Width();
    const int height = image->Height();
    // Indexed images carry the depth's full table, which is what a colours-used
    // field of 0 promises to readers.
    const int entries = bits <= 8 ? 1 << bits : 0;
    const std::int64_t stride = StoredRowSize(width, bits);
    const std::int64_t dataOffset = kHeadersSize + 4 * entries;
    const std::int64_t fileSize = dataOffset + stride * height;

    // Every size is known up front, so the header goes out complete and the
    // stream never has to seek back.
    std::uint8_t head[kHeadersSize] = {};
    head[0] = 'B';
    head[1] = 'M';
    PutUInt(head + 2, static_cast<std::uint32_t>(fileSize));
    PutUInt(head + 10, static_cast<std::uint32_t>(dataOffset));
    PutUInt(head + 14, kInfoHeaderSize);
    PutUInt(head + 18, static_cast<std::uint32_t>(width));
    PutUInt(head + 22, static_cast<std::uint32_t>(height));
    PutWord(head + 26, 1);
    PutWord(head + 28, static_cast<std::uint32_t>(bits));

    Writer out(stream);
    out.Bytes(head, sizeof head);
    if (entries > 0)
    {
        std::uint8_t table[256 * 4] = {};
        const Palette& palette = image->GetPalette();
        for (int i = 0; i < entries; ++i)
        {
            const std::uint32_t c = palette.Color(i);
            table[4 * i] = static_cast<std::uint8_t>(c);
            table[4 * i + 1] = static_cast<std::uint8_t>(c >> 8);
            table[4 * i + 2] = static_cast<std::uint8_t>(c >> 16);
        }
        out.Bytes(table, static_cast<std::size_t>(entries) * 4);
    }
    // One write per row, padding included.
    std::vector<std::uint8_t> line(static_cast<std::size_t>(stride), 0);
    const auto rowSize = static_cast<std::size_t>(image->RowSize());
    for (int y = height - 1; y >= 0 && out.Ok(); --y)
    {
        std::memcpy(line.data(), image->RowAddress(y), rowSize);
        out.Bytes(line.data(), line.size());
    }
    return out.Ok();
}

} // namespace Zubo::Graphic
