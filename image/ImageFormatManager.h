#pragma once
// The registry of image codecs and the service that loads and saves images
// with them. Codecs register themselves while the engine library starts; the
// application publishes the manager under kServiceName.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "services/Service.h"

namespace Zubo::IO
{
class IIOStream;
}

namespace Zubo::Graphic
{

class IAbstractFormat;
class ImageData;
struct ImageSet;

class ImageFormatManager : public Zubo::Service::Service
{
public:
    static constexpr const char* kServiceName = "ImageLoader";

    // The description of the first codec that accepts the file, or "Unknown".
    virtual std::string IdentifyFile(const char* path);
    // Offers the file to every accepting codec in order until one loads it.
    // usedCodec (optional) receives that codec.
    virtual std::unique_ptr<ImageData> LoadImage(const char* path, IAbstractFormat** usedCodec = nullptr);
    virtual std::unique_ptr<ImageSet> LoadImageSet(const char* path, IAbstractFormat** usedCodec = nullptr);
    // Saves with the first codec in order that can save the image; the path's
    // extension plays no part.
    virtual bool SaveImage(const char* path, const ImageData* image);

    // Stream forms: the stream must be able to seek back to where it stands.
    // name stands for the path in extension tests.
    virtual std::string IdentifyStream(IO::IIOStream& stream, const char* name);
    virtual std::unique_ptr<ImageData> LoadImage(IO::IIOStream& stream, const char* name,
                                                 IAbstractFormat** usedCodec = nullptr);
    virtual std::unique_ptr<ImageSet> LoadImageSet(IO::IIOStream& stream, const char* name,
                                                   IAbstractFormat** usedCodec = nullptr);

    // Puts codec under description; a later codec with the same description
    // replaces the earlier one. The manager does not own codecs.
    void RegisterFormat(const std::string& description, IAbstractFormat* codec);
    // Removes codec wherever it is registered.
    void UnregisterFormat(const IAbstractFormat* codec);
    IAbstractFormat* FindFormat(const std::string& description) const;
    // The first codec whose file pattern names the extension of path, or null.
    IAbstractFormat* FindFormatForPath(const char* path) const;
    // The codecs in the order they are tried (byte-wise order of descriptions).
    std::vector<IAbstractFormat*> Formats() const;

private:
    std::map<std::string, IAbstractFormat*> formats_;
};

// The process-wide manager, created on first use and never destroyed, so
// codecs may register and unregister at any point of start-up and shutdown.
ImageFormatManager& GetImageFormatManager();

// A codec object that is registered with the manager for as long as it lives;
// each codec's source file holds one as a static object.
template <class Codec> class FormatRegistration
{
public:
    FormatRegistration() { GetImageFormatManager().RegisterFormat(codec_.GetDescription(), &codec_); }
    ~FormatRegistration() { GetImageFormatManager().UnregisterFormat(&codec_); }
    FormatRegistration(const FormatRegistration&) = delete;
    FormatRegistration& operator=(const FormatRegistration&) = delete;
    Codec& Get() { return codec_; }

private:
    Codec codec_;
};

} // namespace Zubo::Graphic
