/*
 * Reads and writes IGF single-image files, and writes multi-frame IGF animations. Loading checks
 * the name and the type byte, then reads the 14-byte header (type, bits, an int, width, height,
 * another int). It confirms that enough bytes remain before it allocates, reads the rows as one
 * block, and then reads the trailing palette or extra block. SaveSet opens the file and hands it
 * to SaveSetTo. SaveSetTo sends a single frame to SaveTo and writes larger sets as a set header
 * followed by one record per frame.
 */
#include "image/CFormatIGF.h"

#include "base/Log.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "image/ImageSet.h"
#include "io/FileStream.h"

namespace Zubo::Graphic
{

namespace
{

FormatRegistration<CFormatIGF> registration;

// Types 1 and 5 carry no palette, and type 5 adds a length-prefixed block after the pixels. Types
// 6 and 7 end with a pad byte and a palette.
bool IsSingleImageType(int type)
{
    return type == 1 || type == 5 || type == 6 || type == 7;
}

} // namespace

bool CFormatIGF::IsStreamOfFormat(IO::IIOStream& stream, const char*)
{
    if (!stream.IsOpen())
        return false;
    // Only peeks: the position is restored so the caller's stream stays where it was. A stream
    // that cannot give one byte is not IGF.
    const std::int64_t start = stream.Tell();
    std::uint8_t type = 0;
    const bool read = stream.Read(&type, 1) == 1;
    stream.Seek(start, IO::kSeekBegin);
    return read && IsSingleImageType(type);
}

bool CFormatIGF::CanSave(const ImageData* image) const
{
    // Sides above 0xFFFF would not fit the 16-bit Word fields the header stores them in.
    if (image == nullptr || image->IsEmpty() || image->Width() > 0xFFFF || image->Height() > 0xFFFF)
        return false;
    switch (image->Format())
    {
    case PF_INDEX8:
    case PF_X1R5G5B5:
    case PF_R5G6B5:
    case PF_R8G8B8:
    case PF_X8R8G8B8:
    case PF_A8R8G8B8:
        return true;
    default:
        return false;
    }
}

bool CFormatIGF::CanSaveSet(const ImageSet* set) const
{
    // Any non-null set is accepted here; SaveSetTo decides for each frame what it can write.
    return set != nullptr;
}

std::unique_ptr<ImageSet> CFormatIGF::LoadSetFrom(IO::IIOStream& stream, const char* name)
{
    // The name ending is checked before any byte is read, so a name without the IGF ending fails
    // whatever the content.
    if (!PathEndsWith(name, "IGF"))
    {
        LogWarning("CFormatIGF::Load %s is not an .igf file", name != nullptr ? name : "(null)");
        return nullptr;
    }
    const int type = stream.ReadByte();
    if (!IsSingleImageType(type))
    {
        LogError("CFormatIGF::Load unknown file type %d", type);
        return nullptr;
    }
    const int bits = stream.ReadByte();
    // This int and the one after the height are read only to get past them; SaveTo writes 1 and 0
    // in those places.
    stream.ReadInt();
    const int width = stream.ReadWord();
    const int height = stream.ReadWord();
    stream.ReadInt();
    // The six header reads are not checked one by one, so a single end-of-file test after them
    // catches a header that is cut short.
    if (stream.IsEOF())
    {
        LogError("CFormatIGF::Load header cut short");
        return nullptr;
    }
    // FormatForDepth gives 0 for a bit depth with no matching pixel format.
    const int format = ImageData::FormatForDepth(bits);
    if (format == 0)
    {
        LogError("Unsupported BPP for IGF: %d", bits);
        return nullptr;
    }
    if (!ImageData::FitsLimit(width, height, format))
    {
        LogError("CFormatIGF::Load size %d x %d at %d bits not supported", width, height, bits);
        return nullptr;
    }
    // One row's size times the height is the same amount SaveTo writes per image, so padding in
    // memory never enters the file.
    const std::int64_t pixelBytes = ImageData::RowSizeOf(format, width) * height;
    const std::int64_t left = BytesLeft(stream);
    // A negative BytesLeft means the stream cannot tell its size; the early check is then skipped
    // and ReadExact alone catches short data.
    if (left >= 0 && left < pixelBytes)
    {
        LogError("CFormatIGF::Load %lld bytes of pixels expected, %lld there", static_cast<long long>(pixelBytes),
                 static_cast<long long>(left));
        return nullptr;
    }
    auto image = std::make_unique<ImageData>();
    if (!image->CreateData(width, height, format))
        return nullptr;
    if (!ReadExact(stream, image->Data(), static_cast<std::size_t>(pixelBytes)))
    {
        LogError("CFormatIGF::Load pixels cut short");
        return nullptr;
    }
    if (type == 1 || type == 5)
    {
        // Types 1 and 5 store no colours, so the image gets a 256-entry palette as Create leaves
        // it.
        image->GetPalette().Create(256);
        if (type == 5)
        {
            // A block of extra data we have no use for.
            std::int64_t skip = stream.ReadInt();
            std::uint8_t scratch[256];
            // The block is skipped in pieces of at most 256 bytes. A zero or negative length skips
            // nothing, and a short read ends the loop while still returning the image.
            while (skip > 0)
            {
                const auto part = static_cast<std::uint32_t>(skip < 256 ? skip : 256);
                if (stream.Read(scratch, part) != part)
                    break;
                skip -= part;
            }
        }
    }
    else
    {
        // This is the pad byte that SaveTo writes as 0 before a type 6 palette.
        stream.ReadByte();
        // A palette that cannot be read discards the whole image.
        if (!image->GetPalette().LoadAt(stream))
            return nullptr;
    }
    auto set = std::make_unique<ImageSet>();
    set->AddFrame(std::move(image));
    return set;
}

bool CFormatIGF::SaveTo(IO::IIOStream& stream, const ImageData* image, const ImageData*)
{
    if (!CanSave(image))
        return false;
    const Palette& palette = image->GetPalette();
    // Any palette entries give type 6, which writes the palette; an image without a palette
    // becomes type 1.
    const int type = palette.Count() > 0 ? 6 : 1;
    Writer out(stream);
    out.Byte(static_cast<std::uint8_t>(type));
    out.Byte(static_cast<std::uint8_t>(image->BitsPerPixel()));
    out.Int(1);
    out.Word(static_cast<std::uint16_t>(image->Width()));
    out.Word(static_cast<std::uint16_t>(image->Height()));
    out.Int(0);
    // Row size bytes per row: padding beyond it stays out of the file.
    for (int y = 0; y < image->Height(); ++y)
        out.Bytes(image->RowAddress(y), static_cast<std::size_t>(image->RowSize()));
    if (type == 6)
    {
        out.Byte(0);
        // At most 256 colours are written and the rest is zero-filled, so the palette block is
        // always 768 bytes. For example, 16 entries give 48 bytes of colour and 720 zeros.
        const int stored = palette.Count() < 256 ? palette.Count() : 256;
        out.Bytes(palette.Entries(), static_cast<std::size_t>(stored) * 3);
        out.Zeros(static_cast<std::size_t>(256 - stored) * 3);
    }
    return out.Ok();
}

bool CFormatIGF::SaveSet(const char* path, const ImageSet* set)
{
    if (path == nullptr || set == nullptr)
        return false;
    // A one-frame set goes through Save, so it becomes a single-image file that LoadSetFrom can
    // read back.
    if (set->frames.size() == 1)
        return Save(path, set->FirstImage(), nullptr);
    IO::FileStream stream(path, IO::kModeWrite);
    if (!stream.IsOpen())
    {
        LogError("Fehler: Animation.Save Could'nt save %s.", path);
        return false;
    }
    return SaveSetTo(stream, set, path);
}

bool CFormatIGF::SaveSetTo(IO::IIOStream& stream, const ImageSet* set, const char* name)
{
    if (set == nullptr)
        return false;
    if (set->frames.size() == 1)
        return SaveTo(stream, set->FirstImage(), nullptr);

    // Gives the first layer's image, or null for a missing frame, a frame without layers, or an
    // empty first layer slot.
    auto frameImage = [](const ImageFrame* frame) -> const ImageData* {
        if (frame == nullptr || frame->layers.empty() || !frame->layers.front())
            return nullptr;
        return frame->layers.front()->image.get();
    };
    const ImageData* first = set->frames.empty() ? nullptr : frameImage(set->frames.front().get());
    Writer header(stream);
    // Set header: type 8, the first frame's bits per pixel (0 when there is none), the frame
    // count, and an int 3.
    header.Byte(8);
    header.Byte(static_cast<std::uint8_t>(first != nullptr ? first->BitsPerPixel() : 0));
    header.Int(static_cast<std::int32_t>(set->frames.size()));
    header.Int(3);

    unsigned long written = 0;
    for (const auto& frame : set->frames)
    {
        Writer out(stream);
        // The display time is scaled by 0.001, so a displayTime of 250 is written as the float
        // 0.25.
        out.Float(static_cast<float>((frame ? frame->displayTime : 0) * 0.001));
        out.Int(0);
        // The frame's picture as a plain record: size, transparent colour, rows.
        const ImageData* image = frameImage(frame.get());
        // Empty images are handled like missing ones and are recorded as 0 x 0 with no rows, so
        // each frame still gets a record.
        if (image != nullptr && image->IsEmpty())
            image = nullptr;
        if (image != nullptr)
        {
            const int format = image->Format();
            if (format < PF_INDEX8 || format == 10 || format > PF_INDEX2 || format == PF_A4R4G4B4)
            {
                LogError("Cannot create image from ImageData Format %d\n", format);
                image = nullptr;
            }
        }
        if (!stream.IsOpen())
        {
            LogError("Fehler: Image.SaveAt Could'nt save Image.");
            continue;
        }
        out.Word(static_cast<std::uint16_t>(image != nullptr ? image->Width() : 0));
        out.Word(static_cast<std::uint16_t>(image != nullptr ? image->Height() : 0));
        out.Int(0);
        if (image != nullptr)
            for (int y = 0; y < image->Height(); ++y)
                out.Bytes(image->RowAddress(y), static_cast<std::size_t>(image->RowSize()));
        // A frame counts as written only when every write of its record succeeded. Frames skipped
        // because the stream is closed are not counted.
        if (out.Ok())
            ++written;
    }
    const unsigned long frames = set->frames.size();
    // Nothing already written is removed; the log names the file so it can be deleted.
    if (written < frames)
    {
        LogError("Fehler: Animation.Save %lu Images saved out of %lu.", written, frames);
        LogError("Note: Animation.Save Please delete the File %s. It may contain errors now.",
                 name != nullptr ? name : "");
        return false;
    }
    return header.Ok();
}

} // namespace Zubo::Graphic
