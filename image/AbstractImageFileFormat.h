#pragma once
// The common base of the codecs: the property map, the path forms built on the
// stream forms, and small helpers for reading and writing file fields.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "image/IAbstractFormat.h"

namespace Zubo::Graphic
{

class AbstractImageFileFormat : public IAbstractFormat
{
public:
    AbstractImageFileFormat() = default;
    AbstractImageFileFormat(const AbstractImageFileFormat&) = delete;
    AbstractImageFileFormat& operator=(const AbstractImageFileFormat&) = delete;

    // Opens the file for reading (a missing file gives a closed stream, which
    // content tests refuse) and asks IsStreamOfFormat.
    bool IsFileOfFormat(const char* path) override;
    bool CanSaveSet(const ImageSet* set) const override;
    const char* GetDescription() const override;
    std::unique_ptr<ImageData> Load(const char* path) override;
    // Opens the file in mode 1 and calls LoadSetFrom.
    std::unique_ptr<ImageSet> LoadSet(const char* path) override;
    // Opens the file in mode 2 and calls SaveSetTo.
    bool SaveSet(const char* path, const ImageSet* set) override;
    // Checks CanSave, creates the file in mode 2 and calls SaveTo.
    bool Save(const char* path, const ImageData* image, const ImageData* alphaMask = nullptr) override;
    void SetProperty(const std::string& name, const std::string& value) override;
    std::string GetProperty(const std::string& name) const override;

    std::unique_ptr<ImageData> LoadFrom(IO::IIOStream& stream, const char* name) override;
    bool SaveSetTo(IO::IIOStream& stream, const ImageSet* set, const char* name) override;

    // True when path ends in suffix, letter case aside.
    static bool PathEndsWith(const char* path, const char* suffix);

    // Helpers for the codecs' readers and writers.

    // Collects typed writes and remembers whether every one of them went out whole.
    class Writer
    {
    public:
        explicit Writer(IO::IIOStream& stream) : stream_(stream) {}
        void Byte(std::uint8_t v);
        void Word(std::uint16_t v);
        void Int(std::int32_t v);
        void Float(float v);
        void Bytes(const void* data, std::size_t count);
        void Zeros(std::size_t count);
        bool Ok() const { return ok_; }

    private:
        IO::IIOStream& stream_;
        bool ok_ = true;
    };

    // Buffered reading for decoders: large reads from the stream, bytes handed
    // out from memory. Bytes past the end of the stream are not there: Ensure
    // reports how many are.
    class Reader
    {
    public:
        explicit Reader(IO::IIOStream& stream, std::size_t capacity = 1 << 16);
        // Makes up to n bytes available at Data(); the count that is (less than n
        // only at the end of the stream). n must not exceed the capacity.
        std::size_t Ensure(std::size_t n);
        const std::uint8_t* Data() const { return buffer_.data() + position_; }
        std::size_t Available() const { return length_ - position_; }
        void Skip(std::size_t n) { position_ += n; }
        // The next byte, or -1 at the end of the stream.
        int Byte()
        {
            if (position_ == length_ && Ensure(1) == 0)
                return -1;
            return buffer_[position_++];
        }

    private:
        IO::IIOStream& stream_;
        std::vector<std::uint8_t> buffer_;
        std::size_t position_ = 0;
        std::size_t length_ = 0;
        bool ended_ = false;
    };

protected:
    // Bytes the stream can still deliver, or -1 when it cannot tell.
    static std::int64_t BytesLeft(const IO::IIOStream& stream);
    // Reads exactly count bytes (false on a short read).
    static bool ReadExact(IO::IIOStream& stream, void* data, std::size_t count);

private:
    std::map<std::string, std::string> properties_;
};

} // namespace Zubo::Graphic
