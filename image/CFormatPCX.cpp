#include "image/CFormatPCX.h"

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

FormatRegistration<CFormatPCX> registration;

constexpr int kHeaderSize = 128;
constexpr std::uint8_t kManufacturer = 10;
// The marker byte and 256 entries of red, green, blue at the end of the file.
constexpr int kPaletteSize = 1 + 256 * 3;
constexpr std::uint8_t kPaletteMarker = 12;
// Runs are stored as (0xC0 | count, byte), count 1..63.
constexpr int kRunFlag = 0xC0;
constexpr int kMaxRun = 0x3F;

std::uint16_t Word(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void PutWord(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Decodes one scan line of line.size() bytes. A run that passes the line's
// end is cut there. False when the data ended first (a file cut short after
// all); the rest of the line is then 0.
bool DecodeLine(AbstractImageFileFormat::Reader& in, std::vector<std::uint8_t>& line)
{
    std::uint8_t* out = line.data();
    const std::size_t total = line.size();
    std::size_t pos = 0;
    while (pos < total)
    {
        if (in.Available() < 2 && in.Ensure(2) < 2)
        {
            // At most one byte is left: a last literal, or a run without its value.
            const int b = in.Byte();
            if (b >= 0 && b < kRunFlag)
                out[pos++] = static_cast<std::uint8_t>(b);
            std::memset(out + pos, 0, total - pos);
            return false;
        }
        const std::uint8_t* src = in.Data();
        const std::size_t available = in.Available();
        std::size_t used = 0;
        while (pos < total && used + 1 < available)
        {
            const std::uint8_t b = src[used];
            if (b >= kRunFlag)
            {
                const std::size_t n = std::min<std::size_t>(b & kMaxRun, total - pos);
                std::memset(out + pos, src[used + 1], n);
                pos += n;
                used += 2;
            }
            else
            {
                out[pos++] = b;
                ++used;
            }
        }
        in.Skip(used);
    }
    return true;
}

// Appends the run-length form of data to out.
void EncodeLine(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out)
{
    out.clear();
    std::size_t i = 0;
    while (i < size)
    {
        const std::uint8_t v = data[i];
        std::size_t run = 1;
        while (run < kMaxRun && i + run < size && data[i + run] == v)
            ++run;
        if (run > 1 || v >= kRunFlag)
            out.push_back(static_cast<std::uint8_t>(kRunFlag | run));
        out.push_back(v);
        i += run;
    }
}

} // namespace

bool CFormatPCX::IsStreamOfFormat(IO::IIOStream& stream, const char*)
{
    if (!stream.IsOpen())
        return false;
    const std::int64_t start = stream.Tell();
    std::uint8_t first = 0;
    const bool read = stream.Read(&first, 1) == 1;
    if (start >= 0)
        stream.Seek(start, IO::kSeekBegin);
    return read && first == kManufacturer;
}

bool CFormatPCX::CanSave(const ImageData* image) const
{
    return image != nullptr && !image->IsEmpty() &&
           (image->Format() == PF_INDEX8 || image->Format() == PF_R8G8B8) && image->Width() <= 0xFFFF &&
           image->Height() <= 0xFFFF;
}

std::unique_ptr<ImageSet> CFormatPCX::LoadSetFrom(IO::IIOStream& stream, const char* name)
{
    const char* label = name != nullptr ? name : "";
    const std::int64_t start = stream.Tell();
    const std::int64_t left = BytesLeft(stream);
    std::uint8_t head[kHeaderSize];
    if (!stream.IsOpen() || !ReadExact(stream, head, sizeof head))
    {
        LogError("CFormatPCX::Load %s: header cut short", label);
        return nullptr;
    }
    if (head[0] != kManufacturer)
    {
        LogError("CFormatPCX::Load %s: not a PCX file", label);
        return nullptr;
    }
    if (head[3] != 8)
    {
        LogError("CFormatPCX::Load %s: %d bits per plane not supported", label, head[3]);
        return nullptr;
    }
    const int xMin = Word(head + 4);
    const int yMin = Word(head + 6);
    const int xMax = Word(head + 8);
    const int yMax = Word(head + 10);
    const int planes = head[65];
    const int bytesPerLine = Word(head + 66);
    if (xMax < xMin || yMax < yMin)
    {
        LogError("CFormatPCX::Load %s: window %d,%d - %d,%d is empty", label, xMin, yMin, xMax, yMax);
        return nullptr;
    }
    if (planes != 1 && planes != 3)
    {
        LogError("CFormatPCX::Load %s: %d planes not supported", label, planes);
        return nullptr;
    }
    if (bytesPerLine == 0)
    {
        LogError("CFormatPCX::Load %s: no bytes per line", label);
        return nullptr;
    }
    const int width = xMax - xMin + 1;
    const int height = yMax - yMin + 1;
    const int format = planes == 3 ? PF_R8G8B8 : PF_INDEX8;
    if (!ImageData::FitsLimit(width, height, format))
    {
        LogError("CFormatPCX::Load %s: size %d x %d not supported", label, width, height);
        return nullptr;
    }
    // Before allocating: the file must hold at least the shortest encoding of
    // its scan lines, one run of two bytes for every 63 bytes, and of the
    // picture's rows should those be longer (scan lines shorter than the
    // width leave the rest of each row 0, which no data backs).
    const std::int64_t lineBytes = std::int64_t(planes) * bytesPerLine;
    const std::int64_t rowBytes = std::max(lineBytes, std::int64_t(planes) * width);
    const std::int64_t needed = height * 2 * ((rowBytes + kMaxRun - 1) / kMaxRun);
    if (left >= 0 && left - kHeaderSize < needed)
    {
        LogError("CFormatPCX::Load %s: %lld bytes of pixel data for %d rows of %lld bytes", label,
                 static_cast<long long>(left - kHeaderSize), height, static_cast<long long>(rowBytes));
        return nullptr;
    }
    auto image = std::make_unique<ImageData>();
    if (!image->CreateData(width, height, format))
    {
        LogError("CFormatPCX::Load %s: size %d x %d not supported", label, width, height);
        return nullptr;
    }

    // A scan line holds bytesPerLine bytes per plane. Where that is less than
    // the width, the pixels past it stay 0.
    std::vector<std::uint8_t> line(static_cast<std::size_t>(planes) * bytesPerLine);
    const int stored = std::min(width, bytesPerLine);
    Reader in(stream);
    for (int y = 0; y < height; ++y)
    {
        const bool whole = DecodeLine(in, line);
        std::uint8_t* row = image->RowAddress(y);
        if (planes == 1)
        {
            if (stored > 0)
                std::memcpy(row, line.data(), static_cast<std::size_t>(stored));
        }
        else
        {
            const std::uint8_t* red = line.data();
            const std::uint8_t* green = red + bytesPerLine;
            const std::uint8_t* blue = green + bytesPerLine;
            for (int x = 0; x < stored; ++x)
            {
                row[3 * x] = blue[x];
                row[3 * x + 1] = green[x];
                row[3 * x + 2] = red[x];
            }
        }
        if (!whole)
            break; // the data ended: the remaining rows stay 0
    }

    // The palette sits in the last bytes of the file; a file too short to hold
    // it behind the header has none.
    if (planes == 1 && start >= 0 && left >= kHeaderSize + kPaletteSize)
    {
        const std::int64_t at = start + left - kPaletteSize;
        std::uint8_t palette[kPaletteSize];
        stream.Seek(at, IO::kSeekBegin);
        if (stream.Tell() == at && ReadExact(stream, palette, sizeof palette) && palette[0] == kPaletteMarker)
        {
            Palette& target = image->GetPalette();
            for (int i = 0; i < 256; ++i)
                target.SetColor(i, palette[1 + 3 * i], palette[2 + 3 * i], palette[3 + 3 * i]);
        }
    }

    auto set = std::make_unique<ImageSet>();
    set->AddFrame(std::move(image));
    return set;
}

bool CFormatPCX::SaveTo(IO::IIOStream& stream, const ImageData* image, const ImageData*)
{
    if (!CanSave(image))
        return false;
    const int width = image->Width();
    const int height = image->Height();
    const bool rgb = image->Format() == PF_R8G8B8;
    const int planes = rgb ? 3 : 1;

    std::uint8_t head[kHeaderSize] = {};
    head[0] = kManufacturer;
    head[1] = 5; // version
    head[2] = 1; // run-length encoding
    head[3] = 8; // bits per plane
    PutWord(head + 8, static_cast<std::uint32_t>(width - 1));
    PutWord(head + 10, static_cast<std::uint32_t>(height - 1));
    PutWord(head + 12, 72);
    PutWord(head + 14, 72);
    head[65] = static_cast<std::uint8_t>(planes);
    PutWord(head + 66, static_cast<std::uint32_t>(width)); // bytes per line
    PutWord(head + 68, 1);                                  // palette information

    Writer out(stream);
    out.Bytes(head, sizeof head);

    // The planes of a row (red, green, blue for 24-bit images) are encoded as
    // one line, so a run may carry on from one plane into the next.
    std::vector<std::uint8_t> line(static_cast<std::size_t>(width) * planes);
    std::vector<std::uint8_t> encoded;
    encoded.reserve(line.size() * 2);
    for (int y = 0; y < height && out.Ok(); ++y)
    {
        const std::uint8_t* row = image->RowAddress(y);
        if (!rgb)
            std::memcpy(line.data(), row, line.size());
        else
        {
            std::uint8_t* red = line.data();
            std::uint8_t* green = red + width;
            std::uint8_t* blue = green + width;
            for (int x = 0; x < width; ++x)
            {
                blue[x] = row[3 * x];
                green[x] = row[3 * x + 1];
                red[x] = row[3 * x + 2];
            }
        }
        EncodeLine(line.data(), line.size(), encoded);
        out.Bytes(encoded.data(), encoded.size());
    }

    const Palette& palette = image->GetPalette();
    if (!rgb && !palette.Empty())
    {
        std::uint8_t entries[kPaletteSize] = {kPaletteMarker};
        for (int i = 0; i < 256; ++i)
        {
            const std::uint32_t c = palette.Color(i);
            entries[1 + 3 * i] = static_cast<std::uint8_t>(c >> 16);
            entries[2 + 3 * i] = static_cast<std::uint8_t>(c >> 8);
            entries[3 + 3 * i] = static_cast<std::uint8_t>(c);
        }
        out.Bytes(entries, sizeof entries);
    }
    return out.Ok();
}

} // namespace Zubo::Graphic
