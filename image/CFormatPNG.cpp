#include "image/CFormatPNG.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "image/ImageSet.h"
#include "io/FileStream.h"
#include "io/IIOStream.h"
#include "base/Log.h"

namespace Zubo::Graphic
{

namespace
{

FormatRegistration<CFormatPNG> registration;

// The most a single ancillary chunk (text, profiles) may make the library allocate.
constexpr png_alloc_size_t kMaxChunkBytes = 8 * 1024 * 1024;

// Ancillary chunks the codec has no use for (it applies no gamma, background
// or colour profile): they are skipped unread, so that none of them makes the
// library allocate whatever its length field claims. Five bytes each.
constexpr png_byte kSkippedChunks[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0"
                                      "sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";
constexpr int kSkippedChunkCount = static_cast<int>(sizeof kSkippedChunks / 5);
static_assert(sizeof kSkippedChunks % 5 == 0);

struct RowConverter;

// What one load shares with the library's callbacks. Plain data only: the
// library leaves a failed call through longjmp, which must never skip a
// destructor, so nothing between the recovery points and the library's calls
// owns anything. The caller releases the structures.
struct PngLoad
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    IO::IIOStream* stream = nullptr;
    const char* label = "";
    // As stored in the file.
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int fileDepth = 0;
    int fileColorType = 0;
    bool interlaced = false;
    // As the rows will be delivered, after the transformations.
    int depth = 0;
    int colorType = 0;
    png_size_t rowBytes = 0;
    // Where the rows of a picture stored in one pass go as each is decoded.
    const RowConverter* converter = nullptr;
};

void ReadData(png_structp png, png_bytep out, png_size_t count)
{
    auto* load = static_cast<PngLoad*>(png_get_io_ptr(png));
    while (count > 0)
    {
        const auto part = static_cast<std::uint32_t>(std::min<png_size_t>(count, 1u << 30));
        const std::uint32_t got = load->stream->Read(out, part);
        if (got < part) png_error(png, "file cut short");
        out += got;
        count -= got;
    }
}

[[noreturn]] void OnError(png_structp png, png_const_charp message)
{
    const auto* load = static_cast<const PngLoad*>(png_get_error_ptr(png));
    LogError("CFormatPNG::Load %s: %s", load->label, message);
    png_longjmp(png, 1);
}

void OnWarning(png_structp png, png_const_charp message)
{
    const auto* load = static_cast<const PngLoad*>(png_get_error_ptr(png));
    LogWarning("CFormatPNG::Load %s: %s", load->label, message);
}

// Turns rows as the library delivers them into the image's: colour samples
// blue first, alpha taken out into the mask, grey with alpha split into the
// image and the mask, other rows copied as they are. from may be the image's
// own row (interlaced pictures are converted in place once all passes are
// in), except for grey with alpha, whose pairs always have a row of their own.
struct RowConverter
{
    enum Kind
    {
        kCopy,
        kColour,
        kColourAlpha,
        kGreyAlpha,
    };
    ImageData& image;
    ImageData* mask;
    Kind kind;

    void Row(int y, const png_byte* from) const
    {
        const int width = image.Width();
        std::uint8_t* to = image.RowAddress(y);
        switch (kind)
        {
        case kCopy:
            if (to != from) std::memcpy(to, from, static_cast<std::size_t>(image.RowSize()));
            return;
        case kColour:
            for (int x = 0; x < width; ++x, from += 3, to += 3)
            {
                const png_byte red = from[0];
                const png_byte green = from[1];
                const png_byte blue = from[2];
                to[0] = blue;
                to[1] = green;
                to[2] = red;
            }
            return;
        case kGreyAlpha:
            for (int x = 0; x < width; ++x)
                to[x] = from[2 * x];
            if (mask != nullptr)
            {
                std::uint8_t* alpha = mask->RowAddress(y);
                for (int x = 0; x < width; ++x)
                    alpha[x] = from[2 * x + 1];
            }
            return;
        case kColourAlpha:
            break;
        }
        if (mask != nullptr)
        {
            std::uint8_t* alpha = mask->RowAddress(y);
            for (int x = 0; x < width; ++x)
                alpha[x] = from[4 * x + 3];
        }
        // Red, green, blue, alpha become blue, green, red, alpha: in a
        // little-endian word, red and blue trade places. A word at a time,
        // which the compiler turns into vector code.
        for (int x = 0; x < width; ++x, from += 4, to += 4)
        {
            std::uint32_t v;
            std::memcpy(&v, from, 4);
            v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
            std::memcpy(to, &v, 4);
        }
    }
};

// Called by the library with each decoded row of a picture stored in one
// pass, still in its own buffer: the row goes into the image from there, so
// the library copies nothing into the image itself.
void OnRow(png_structp png, png_row_infop, png_bytep row)
{
    const auto* load = static_cast<const PngLoad*>(png_get_io_ptr(png));
    load->converter->Row(static_cast<int>(png_get_current_row_number(png)), row);
}

// Reads the chunks up to the pixels (skipping those the codec does not use)
// and asks for the transformations: 16-bit samples cut to 8, a transparency
// chunk made an alpha channel, samples below 8 bits widened to bytes,
// interlaced passes merged. The rows of a picture stored in one pass are
// handed to OnRow. False when the library fails.
bool ReadInfo(PngLoad& load)
{
    if (setjmp(png_jmpbuf(load.png))) return false;
    png_set_read_fn(load.png, &load, ReadData);
    png_set_sig_bytes(load.png, 8);
    png_set_user_limits(load.png, kMaxImageSide, kMaxImageSide);
    png_set_chunk_malloc_max(load.png, kMaxChunkBytes);
    // Every chunk's CRC already guards the compressed data; the zlib stream's
    // own checksum over the inflated bytes would repeat that at some cost.
    png_set_option(load.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    // Compressed data is fetched 64 KiB at a time instead of 8 KiB: fewer
    // reads from the stream and longer runs for the inflater.
    png_set_compression_buffer_size(load.png, 1u << 16);
    png_set_keep_unknown_chunks(load.png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(load.png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, kSkippedChunkCount);
    png_read_info(load.png, load.info);
    png_get_IHDR(load.png, load.info, &load.width, &load.height, &load.fileDepth, &load.fileColorType,
                 nullptr, nullptr, nullptr);
    if (load.fileDepth == 16) png_set_strip_16(load.png);
    // Pictures of 1, 2 or 4 bits per pixel arrive with a byte per pixel, which
    // every other codec and conversion takes: grey samples scaled to 0..255,
    // palette indexes as they are.
    if (load.fileDepth < 8)
    {
        if (load.fileColorType == PNG_COLOR_TYPE_GRAY)
            png_set_expand_gray_1_2_4_to_8(load.png);
        else
            png_set_packing(load.png);
    }
    const bool transparency = png_get_valid(load.png, load.info, PNG_INFO_tRNS) != 0;
    if (transparency) png_set_tRNS_to_alpha(load.png);
    load.interlaced = png_get_interlace_type(load.png, load.info) != PNG_INTERLACE_NONE;
    if (load.interlaced)
        png_set_interlace_handling(load.png);
    else
        png_set_read_user_transform_fn(load.png, OnRow);
    png_read_update_info(load.png, load.info);
    png_get_IHDR(load.png, load.info, &load.width, &load.height, &load.depth, &load.colorType, nullptr,
                 nullptr, nullptr);
    load.rowBytes = png_get_rowbytes(load.png, load.info);
    return true;
}

// Reads the rows and the chunks after the pixels. The rows of a picture
// stored in one pass reach the image through OnRow as each is decoded, while
// still in the cache; those of an interlaced one (rows[y]: where row y goes)
// are converted once all passes are in.
bool ReadRows(PngLoad& load, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(load.png))) return false;
    const int height = static_cast<int>(load.height);
    if (load.interlaced)
    {
        png_read_image(load.png, rows);
        for (int y = 0; y < height; ++y)
            load.converter->Row(y, rows[y]);
    }
    else
        for (int y = 0; y < height; ++y)
            png_read_row(load.png, nullptr, nullptr);
    png_read_end(load.png, nullptr);
    return true;
}

// Releases the library's structures whichever way the load ends.
struct PngRelease
{
    PngLoad& load;
    ~PngRelease()
    {
        if (load.png != nullptr)
            png_destroy_read_struct(&load.png, load.info != nullptr ? &load.info : nullptr, nullptr);
    }
};

// The most bytes one byte of deflate data can stand for.
constexpr std::int64_t kMaxDeflateRatio = 1032;

// Bytes in one row of the file's own samples, before any transformation.
std::int64_t FileRowBytes(const PngLoad& load)
{
    int channels = 1;
    switch (load.fileColorType)
    {
    case PNG_COLOR_TYPE_RGB:
        channels = 3;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        channels = 2;
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        channels = 4;
        break;
    default:
        break;
    }
    return (std::int64_t(load.width) * channels * load.fileDepth + 7) / 8;
}

// Grey pictures keep their samples as indexes into a palette where entry i
// is the grey i.
void SetGreyRamp(Palette& palette)
{
    for (int i = 0; i < palette.Count(); ++i)
    {
        const auto v = static_cast<std::uint8_t>(i);
        palette.SetColor(i, v, v, v);
    }
}

} // namespace

bool CFormatPNG::IsStreamOfFormat(IO::IIOStream&, const char* name)
{
    return PathEndsWith(name, "PNG");
}

bool CFormatPNG::CanSave(const ImageData*) const
{
    return false;
}

bool CFormatPNG::Save(const char*, const ImageData*, const ImageData*)
{
    return false;
}

bool CFormatPNG::SaveTo(IO::IIOStream&, const ImageData*, const ImageData*)
{
    return false;
}

std::unique_ptr<ImageSet> CFormatPNG::LoadSetFrom(IO::IIOStream& stream, const char* name)
{
    return Decode(stream, name, true);
}

std::unique_ptr<ImageData> CFormatPNG::LoadFrom(IO::IIOStream& stream, const char* name)
{
    std::unique_ptr<ImageSet> set = Decode(stream, name, false);
    return set ? set->TakeFirstImage() : nullptr;
}

std::unique_ptr<ImageData> CFormatPNG::Load(const char* path)
{
    if (path == nullptr) return nullptr;
    IO::FileStream stream(path, IO::kModeRead);
    if (!stream.IsOpen())
    {
        LogError("%s: cannot open %s", GetDescription(), path);
        return nullptr;
    }
    return LoadFrom(stream, path);
}

std::unique_ptr<ImageSet> CFormatPNG::Decode(IO::IIOStream& stream, const char* name, bool withMask)
{
    if (!PathEndsWith(name, "PNG")) return nullptr;
    PngLoad load;
    load.stream = &stream;
    load.label = name;

    png_byte signature[8];
    if (!ReadExact(stream, signature, sizeof signature) || png_sig_cmp(signature, 0, sizeof signature) != 0)
    {
        LogError("CFormatPNG::Load %s: not a PNG file", load.label);
        return nullptr;
    }
    load.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &load, OnError, OnWarning);
    PngRelease release{load};
    if (load.png == nullptr) return nullptr;
    load.info = png_create_info_struct(load.png);
    if (load.info == nullptr || !ReadInfo(load)) return nullptr;

    int format = PF_NONE;
    const bool eightBit = load.depth == 8;
    switch (load.colorType)
    {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        format = eightBit ? PF_INDEX8 : PF_NONE;
        break;
    case PNG_COLOR_TYPE_RGB:
        format = eightBit ? PF_R8G8B8 : PF_NONE;
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        format = eightBit ? PF_A8R8G8B8 : PF_NONE;
        break;
    default:
        break;
    }
    if (format == PF_NONE)
    {
        LogError("CFormatPNG::Load %s: colour type %d with %d bits not supported", load.label, load.colorType,
                 load.depth);
        return nullptr;
    }
    const int width = static_cast<int>(load.width);
    const int height = static_cast<int>(load.height);
    const bool greyAlpha = load.colorType == PNG_COLOR_TYPE_GRAY_ALPHA;
    // Deflate packs at most 1032 bytes into one, so the rest of the file must
    // hold at least that share of the picture's filtered rows.
    const std::int64_t remaining = BytesLeft(stream);
    const std::int64_t filtered = (FileRowBytes(load) + 1) * height;
    if (remaining >= 0 && remaining < filtered / kMaxDeflateRatio)
    {
        LogError("CFormatPNG::Load %s: %lld bytes cannot hold a %d x %d picture", load.label,
                 static_cast<long long>(remaining), width, height);
        return nullptr;
    }
    // Rows written whole by the converter need no clearing first: every row
    // of a picture in one pass, and every mask row. The passes of an
    // interlaced picture fill the image's rows a few pixels at a time.
    auto image = std::make_unique<ImageData>();
    if (!ImageData::FitsLimit(width, height, format) ||
        !(load.interlaced ? image->CreateData(width, height, format)
                          : image->CreateDataUnfilled(width, height, format)))
    {
        LogError("CFormatPNG::Load %s: size %d x %d not supported", load.label, width, height);
        return nullptr;
    }
    std::unique_ptr<ImageData> mask;
    if (withMask && (greyAlpha || load.colorType == PNG_COLOR_TYPE_RGB_ALPHA))
    {
        mask = std::make_unique<ImageData>();
        if (!mask->CreateDataUnfilled(width, height, PF_INDEX8)) return nullptr;
    }
    const png_size_t rowBytes = greyAlpha ? std::size_t(width) * 2 : static_cast<png_size_t>(image->RowSize());
    if (load.rowBytes != rowBytes)
    {
        LogError("CFormatPNG::Load %s: rows of %zu bytes do not fit format %d", load.label, load.rowBytes,
                 format);
        return nullptr;
    }
    RowConverter::Kind kind = RowConverter::kCopy;
    if (greyAlpha)
        kind = RowConverter::kGreyAlpha;
    else if (format == PF_R8G8B8)
        kind = RowConverter::kColour;
    else if (format == PF_A8R8G8B8)
        kind = RowConverter::kColourAlpha;
    const RowConverter converter{*image, mask.get(), kind};
    load.converter = &converter;
    // An interlaced picture's passes go into the image's rows, or for grey
    // with alpha into rows of pairs, to be converted at the end.
    std::vector<png_bytep> rows;
    std::unique_ptr<png_byte, decltype(&std::free)> pairs(nullptr, &std::free);
    if (load.interlaced)
    {
        rows.resize(static_cast<std::size_t>(height));
        if (greyAlpha)
        {
            pairs.reset(static_cast<png_byte*>(std::calloc(rowBytes, static_cast<std::size_t>(height))));
            if (!pairs)
            {
                LogError("CFormatPNG::Load %s: no memory for %d rows", load.label, height);
                return nullptr;
            }
        }
        for (int y = 0; y < height; ++y)
            rows[static_cast<std::size_t>(y)] =
                greyAlpha ? pairs.get() + rowBytes * static_cast<std::size_t>(y) : image->RowAddress(y);
    }
    if (!ReadRows(load, rows.data())) return nullptr;

    Palette& palette = image->GetPalette();
    if (load.colorType == PNG_COLOR_TYPE_GRAY || greyAlpha)
        SetGreyRamp(palette);
    else if (load.colorType == PNG_COLOR_TYPE_PALETTE)
    {
        png_colorp entries = nullptr;
        int count = 0;
        if (png_get_PLTE(load.png, load.info, &entries, &count) != 0 && entries != nullptr)
            for (int i = 0; i < count && i < palette.Count(); ++i)
                palette.SetColor(i, entries[i].red, entries[i].green, entries[i].blue);
    }
    auto set = std::make_unique<ImageSet>();
    set->AddFrame(std::move(image), std::move(mask));
    return set;
}

} // namespace Zubo::Graphic
