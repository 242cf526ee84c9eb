#pragma once
// The interface of an image codec: one object per file format, registered
// with the ImageFormatManager. Every codec reads and writes through a stream;
// the path forms open the file and call the stream forms.
#include <memory>
#include <string>

namespace Zubo::IO
{
class IIOStream;
}

namespace Zubo::Graphic
{

class ImageData;
struct ImageSet;

class IAbstractFormat
{
public:
    // Whether the file is of this format: by its content (the file is opened
    // for reading and closed again) or by the path's extension.
    virtual bool IsFileOfFormat(const char* path) = 0;
    virtual bool CanSaveSet(const ImageSet* set) const = 0;
    // Whether the image's format and size fit this file format.
    virtual bool CanSave(const ImageData* image) const = 0;
    virtual const char* GetDescription() const = 0;
    // Patterns such as "*.jpg;*.jpeg".
    virtual const char* GetFilePattern() const = 0;
    // The first layer's image of the first frame of LoadSet, or null.
    virtual std::unique_ptr<ImageData> Load(const char* path) = 0;
    virtual std::unique_ptr<ImageSet> LoadSet(const char* path) = 0;
    virtual bool SaveSet(const char* path, const ImageSet* set) = 0;
    // alphaMask: an optional 8-bit image of the same size that formats with an
    // alpha channel may store beside the colours; null for most callers.
    virtual bool Save(const char* path, const ImageData* image, const ImageData* alphaMask = nullptr) = 0;
    // Free-form settings for callers; no codec reads them.
    virtual void SetProperty(const std::string& name, const std::string& value) = 0;
    virtual std::string GetProperty(const std::string& name) const = 0;
    virtual ~IAbstractFormat() = default;

    // Stream forms. name stands for the path where a codec goes by the
    // extension (it may be just "x.tga"). Reading starts at the stream's
    // position; IsStreamOfFormat puts the position back where it was.
    virtual bool IsStreamOfFormat(IO::IIOStream& stream, const char* name) = 0;
    virtual std::unique_ptr<ImageSet> LoadSetFrom(IO::IIOStream& stream, const char* name) = 0;
    virtual std::unique_ptr<ImageData> LoadFrom(IO::IIOStream& stream, const char* name) = 0;
    // False when the image cannot be saved or any write came up short.
    virtual bool SaveTo(IO::IIOStream& stream, const ImageData* image, const ImageData* alphaMask = nullptr) = 0;
    virtual bool SaveSetTo(IO::IIOStream& stream, const ImageSet* set, const char* name) = 0;
};

} // namespace Zubo::Graphic
