/*
 * Implements the shared base of the image codecs. The path-based Load, LoadSet, Save and SaveSet
 * open a FileStream and hand it to the stream-based methods a codec supplies. Single-image loads
 * are built on set loads by taking the set's first image. Each instance keeps a map of named
 * string properties. Writer folds many typed writes into one flag that stays false after a
 * failure, and Reader feeds decoders from a refillable buffer so small reads avoid stream calls.
 */
#include "image/AbstractImageFileFormat.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "base/Log.h"
#include "image/ImageData.h"
#include "image/ImageSet.h"
#include "io/FileStream.h"

namespace Zubo::Graphic
{

bool AbstractImageFileFormat::IsFileOfFormat(const char* path)
{
    if (path == nullptr)
        return false;
    IO::FileStream stream(path, IO::kModeRead);
    return IsStreamOfFormat(stream, path);
}

bool AbstractImageFileFormat::CanSaveSet(const ImageSet*) const
{
    // Saving whole sets is refused unless a codec overrides this, so SaveSet in this base returns
    // false before any file is created.
    return false;
}

const char* AbstractImageFileFormat::GetDescription() const
{
    return "Abstract Image File Format Base";
}

std::unique_ptr<ImageData> AbstractImageFileFormat::Load(const char* path)
{
    std::unique_ptr<ImageSet> set = LoadSet(path);
    // A codec only has to implement set loading; a failed LoadSet gives null here.
    return set ? set->TakeFirstImage() : nullptr;
}

std::unique_ptr<ImageSet> AbstractImageFileFormat::LoadSet(const char* path)
{
    if (path == nullptr)
        return nullptr;
    IO::FileStream stream(path, IO::kModeRead);
    if (!stream.IsOpen())
    {
        LogError("%s: cannot open %s", GetDescription(), path);
        return nullptr;
    }
    return LoadSetFrom(stream, path);
}

std::unique_ptr<ImageData> AbstractImageFileFormat::LoadFrom(IO::IIOStream& stream, const char* name)
{
    std::unique_ptr<ImageSet> set = LoadSetFrom(stream, name);
    return set ? set->TakeFirstImage() : nullptr;
}

bool AbstractImageFileFormat::SaveSet(const char* path, const ImageSet* set)
{
    if (path == nullptr || set == nullptr || !CanSaveSet(set))
        return false;
    IO::FileStream stream(path, IO::kModeWrite);
    if (!stream.IsOpen())
    {
        LogError("%s: cannot create %s", GetDescription(), path);
        return false;
    }
    return SaveSetTo(stream, set, path);
}

bool AbstractImageFileFormat::SaveSetTo(IO::IIOStream&, const ImageSet*, const char*)
{
    return false;
}

bool AbstractImageFileFormat::Save(const char* path, const ImageData* image, const ImageData* alphaMask)
{
    if (path == nullptr || !CanSave(image))
        return false;
    IO::FileStream stream(path, IO::kModeWrite);
    if (!stream.IsOpen())
    {
        LogError("%s: cannot create %s", GetDescription(), path);
        return false;
    }
    if (!SaveTo(stream, image, alphaMask))
    {
        LogError("%s: writing %s failed", GetDescription(), path);
        return false;
    }
    return true;
}

void AbstractImageFileFormat::SetProperty(const std::string& name, const std::string& value)
{
    properties_[name] = value;
}

std::string AbstractImageFileFormat::GetProperty(const std::string& name) const
{
    const auto it = properties_.find(name);
    // A name never set reads as an empty string, the same as one set to empty.
    return it == properties_.end() ? std::string() : it->second;
}

bool AbstractImageFileFormat::PathEndsWith(const char* path, const char* suffix)
{
    if (path == nullptr || suffix == nullptr)
        return false;
    const std::size_t n = std::strlen(path);
    const std::size_t m = std::strlen(suffix);
    // A suffix longer than the path cannot match; an empty suffix matches every non-null path.
    if (m > n)
        return false;
    // Characters pass through unsigned char before tolower, which is undefined for negative values
    // other than EOF; so "IMG.BMP" ends with ".bmp".
    for (std::size_t i = 0; i < m; ++i)
        if (std::tolower(static_cast<unsigned char>(path[n - m + i])) !=
            std::tolower(static_cast<unsigned char>(suffix[i])))
            return false;
    return true;
}

std::int64_t AbstractImageFileFormat::BytesLeft(const IO::IIOStream& stream)
{
    return stream.Remaining();
}

bool AbstractImageFileFormat::ReadExact(IO::IIOStream& stream, void* data, std::size_t count)
{
    auto* out = static_cast<std::uint8_t*>(data);
    while (count > 0)
    {
        // Read takes a 32-bit count, so large requests go in chunks of at most 2^30 bytes; 3 GiB
        // takes three reads. A short chunk returns false, leaving what was already read in data.
        const auto part = static_cast<std::uint32_t>(std::min<std::size_t>(count, 1u << 30));
        if (stream.Read(out, part) != part)
            return false;
        out += part;
        count -= part;
    }
    return true;
}

// ---------------------------------------------------------------------------

void AbstractImageFileFormat::Writer::Byte(std::uint8_t v)
{
    // The write happens before ok_ is tested, so later writes still reach the stream after a
    // failure, while ok_ stays false once any write came up short.
    ok_ = stream_.WriteByte(v) == 1 && ok_;
}

void AbstractImageFileFormat::Writer::Word(std::uint16_t v)
{
    ok_ = stream_.WriteWord(v) == 2 && ok_;
}

void AbstractImageFileFormat::Writer::Int(std::int32_t v)
{
    ok_ = stream_.WriteInt(v) == 4 && ok_;
}

void AbstractImageFileFormat::Writer::Float(float v)
{
    ok_ = stream_.WriteFloat(v) == 4 && ok_;
}

void AbstractImageFileFormat::Writer::Bytes(const void* data, std::size_t count)
{
    const auto* in = static_cast<const std::uint8_t*>(data);
    // Unlike the typed writes, bulk writes stop at the first failure.
    while (ok_ && count > 0)
    {
        const auto part = static_cast<std::uint32_t>(std::min<std::size_t>(count, 1u << 30));
        ok_ = stream_.Write(in, part) == part;
        in += part;
        count -= part;
    }
}

void AbstractImageFileFormat::Writer::Zeros(std::size_t count)
{
    // Zeros come from one shared 256-byte block, so 600 zeros go out as 256, 256 and 88.
    static const std::uint8_t zeros[256] = {};
    while (ok_ && count > 0)
    {
        const std::size_t part = std::min(count, sizeof zeros);
        Bytes(zeros, part);
        count -= part;
    }
}

AbstractImageFileFormat::Reader::Reader(IO::IIOStream& stream, std::size_t capacity)
    : stream_(stream), buffer_(capacity)
{
}

std::size_t AbstractImageFileFormat::Reader::Ensure(std::size_t n)
{
    // Enough bytes buffered, or the stream already ended: return what is there, capped at n.
    if (length_ - position_ >= n || ended_)
        return std::min(n, length_ - position_);
    const std::size_t left = length_ - position_;
    // Unread bytes move to the front so the rest of the buffer can be refilled; 536 bytes left in
    // a 65536-byte buffer leave room for a 65000-byte read.
    if (left > 0 && position_ > 0)
        std::memmove(buffer_.data(), buffer_.data() + position_, left);
    position_ = 0;
    length_ = left;
    while (length_ < n && !ended_)
    {
        const auto want = static_cast<std::uint32_t>(buffer_.size() - length_);
        const std::uint32_t got = stream_.Read(buffer_.data() + length_, want);
        length_ += got;
        // A read returning less than asked counts as the end; later calls read nothing more from
        // the stream.
        if (got < want)
            ended_ = true;
    }
    return std::min(n, length_);
}

} // namespace Zubo::Graphic
