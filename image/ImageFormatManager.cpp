/*
 * Keeps the codec registry as a map from description to codec pointer and runs every identify,
 * load and save request through it in the map's key order. Identifying and loading ask each codec
 * whether it accepts the input and only then try it. A codec that accepts but fails to load does
 * not stop the search. File requests pass the path on, while stream requests record the starting
 * position and seek back to it before each codec and after each identify check.
 */
#include "image/ImageFormatManager.h"

#include <cctype>
#include <cstring>

#include "image/IAbstractFormat.h"
#include "image/ImageData.h"
#include "image/ImageSet.h"
#include "io/IIOStream.h"

namespace Zubo::Graphic
{

ImageFormatManager& GetImageFormatManager()
{
    // Allocated once and never deleted, so the map outlives static destruction. The local static
    // is set up on the first call, from whichever file's static initialisation makes that call.
    static ImageFormatManager* manager = new ImageFormatManager;
    return *manager;
}

void ImageFormatManager::RegisterFormat(const std::string& description, IAbstractFormat* codec)
{
    // A null codec is ignored. The map assignment replaces any codec already stored under the
    // description.
    if (codec != nullptr)
        formats_[description] = codec;
}

void ImageFormatManager::UnregisterFormat(const IAbstractFormat* codec)
{
    for (auto it = formats_.begin(); it != formats_.end();)
        it = it->second == codec ? formats_.erase(it) : std::next(it);
}

IAbstractFormat* ImageFormatManager::FindFormat(const std::string& description) const
{
    const auto it = formats_.find(description);
    return it == formats_.end() ? nullptr : it->second;
}

std::vector<IAbstractFormat*> ImageFormatManager::Formats() const
{
    std::vector<IAbstractFormat*> list;
    for (const auto& entry : formats_)
        list.push_back(entry.second);
    return list;
}

IAbstractFormat* ImageFormatManager::FindFormatForPath(const char* path) const
{
    if (path == nullptr)
        return nullptr;
    const char* dot = std::strrchr(path, '.');
    const char* slash = std::strrchr(path, '/');
    // There is no extension when the path has no dot, when the last dot lies in a directory name
    // ("dir.v2/file"), or when the dot ends the path. Only '/' counts as a separator.
    if (dot == nullptr || (slash != nullptr && dot < slash) || dot[1] == '\0')
        return nullptr;
    std::string extension;
    // Lower-cased, so "A.PNG" matches the pattern "*.png". For "a.tar.gz" the extension is "gz".
    for (const char* p = dot + 1; *p != '\0'; ++p)
        extension += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    for (const auto& entry : formats_)
    {
        // Patterns look like "*.jpg;*.jpeg".
        std::string pattern = entry.second->GetFilePattern();
        std::size_t start = 0;
        // Splits on ';', so "*.jpg;*.jpeg" yields "*.jpg" then "*.jpeg". The <= test lets the last
        // item be checked, even an empty one after a trailing ';'; start then passes the size and
        // the loop ends.
        while (start <= pattern.size())
        {
            std::size_t end = pattern.find(';', start);
            if (end == std::string::npos)
                end = pattern.size();
            std::string item = pattern.substr(start, end - start);
            // Items that do not start with "*." are skipped.
            if (item.rfind("*.", 0) == 0)
            {
                std::string itemExtension;
                for (char c : item.substr(2))
                    itemExtension += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                if (itemExtension == extension)
                    return entry.second;
            }
            start = end + 1;
        }
    }
    return nullptr;
}

std::string ImageFormatManager::IdentifyFile(const char* path)
{
    // Codecs are asked in description order, and the first that accepts wins even if a later one
    // would accept too.
    for (const auto& entry : formats_)
        if (entry.second->IsFileOfFormat(path))
            return entry.first;
    return "Unknown";
}

namespace
{

using Formats = std::map<std::string, IAbstractFormat*>;

// Offers the file to every codec that accepts it, in order, until load gives
// a result; the codec that did goes to usedCodec.
template <class Load>
auto LoadFromFile(const Formats& formats, const char* path, IAbstractFormat** usedCodec, Load load)
    -> decltype(load(*formats.begin()->second))
{
    for (const auto& entry : formats)
    {
        if (!entry.second->IsFileOfFormat(path))
            continue;
        // A codec that accepts the file but loads nothing is passed over, and the next accepting
        // codec is tried. usedCodec is written only on success.
        if (auto result = load(*entry.second))
        {
            if (usedCodec != nullptr)
                *usedCodec = entry.second;
            return result;
        }
    }
    return nullptr;
}

bool Rewind(IO::IIOStream& stream, std::int64_t start)
{
    // The seek's outcome is checked through Tell, which must report start afterwards.
    stream.Seek(start, IO::kSeekBegin);
    return stream.Tell() == start;
}

// The same for a stream, which is taken back to where it stood before each
// codec looks at it.
template <class Load>
auto LoadFromStream(const Formats& formats, IO::IIOStream& stream, const char* name, IAbstractFormat** usedCodec,
                    Load load) -> decltype(load(*formats.begin()->second))
{
    const std::int64_t start = stream.Tell();
    // A negative Tell means the position cannot be restored, so no codec is tried.
    if (start < 0)
        return nullptr;
    for (const auto& entry : formats)
    {
        // A failed rewind before a codec aborts the whole search.
        if (!Rewind(stream, start))
            return nullptr;
        // The second rewind undoes whatever IsStreamOfFormat read; if it fails, only this codec is
        // skipped. A failed load leaves the stream wherever that codec stopped until the next
        // rewind.
        if (!entry.second->IsStreamOfFormat(stream, name) || !Rewind(stream, start))
            continue;
        if (auto result = load(*entry.second))
        {
            if (usedCodec != nullptr)
                *usedCodec = entry.second;
            return result;
        }
    }
    return nullptr;
}

} // namespace

std::unique_ptr<ImageData> ImageFormatManager::LoadImage(const char* path, IAbstractFormat** usedCodec)
{
    // Each accepting codec opens the file from the path itself.
    return LoadFromFile(formats_, path, usedCodec, [path](IAbstractFormat& codec) { return codec.Load(path); });
}

std::unique_ptr<ImageSet> ImageFormatManager::LoadImageSet(const char* path, IAbstractFormat** usedCodec)
{
    return LoadFromFile(formats_, path, usedCodec, [path](IAbstractFormat& codec) { return codec.LoadSet(path); });
}

bool ImageFormatManager::SaveImage(const char* path, const ImageData* image)
{
    // CanSave decides from the image's format and size. A codec whose Save fails hands over to the
    // next codec that can save.
    if (image == nullptr)
        return false;
    for (const auto& entry : formats_)
        if (entry.second->CanSave(image) && entry.second->Save(path, image, nullptr))
            return true;
    return false;
}


std::string ImageFormatManager::IdentifyStream(IO::IIOStream& stream, const char* name)
{
    const std::int64_t start = stream.Tell();
    if (start < 0)
        return "Unknown";
    for (const auto& entry : formats_)
    {
        // A failed rewind stops the search, and the stream is then reported as "Unknown".
        if (!Rewind(stream, start))
            break;
        if (entry.second->IsStreamOfFormat(stream, name))
        {
            Rewind(stream, start);
            return entry.first;
        }
    }
    // The stream is taken back to its start whether or not a codec matched.
    Rewind(stream, start);
    return "Unknown";
}

std::unique_ptr<ImageSet> ImageFormatManager::LoadImageSet(IO::IIOStream& stream, const char* name,
                                                           IAbstractFormat** usedCodec)
{
    // Captured by reference: the lambda runs only inside LoadFromStream, while stream and name are
    // still alive.
    return LoadFromStream(formats_, stream, name, usedCodec,
                          [&](IAbstractFormat& codec) { return codec.LoadSetFrom(stream, name); });
}

std::unique_ptr<ImageData> ImageFormatManager::LoadImage(IO::IIOStream& stream, const char* name,
                                                         IAbstractFormat** usedCodec)
{
    return LoadFromStream(formats_, stream, name, usedCodec,
                          [&](IAbstractFormat& codec) { return codec.LoadFrom(stream, name); });
}

} // namespace Zubo::Graphic
