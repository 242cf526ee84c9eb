#pragma once
// Small helpers shared by the image tests: byte builders, streams over
// vectors, a stream that runs out of room, loading and saving through a codec
// in memory, and a scratch folder.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "image/IAbstractFormat.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "io/IIOStream.h"
#include "io/MemoryStream.h"

namespace ImageTest
{

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& b, int v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void Put32(Bytes& b, std::int64_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline void Append(Bytes& b, std::initializer_list<int> values)
{
    for (int v : values)
        b.push_back(static_cast<std::uint8_t>(v));
}

// A stream that reads from a copy of bytes.
class ReadStream
{
public:
    explicit ReadStream(Bytes bytes) : bytes_(std::move(bytes))
    {
        stream_.Open(bytes_.empty() ? static_cast<const void*>("") : bytes_.data(),
                     static_cast<std::uint32_t>(bytes_.size()), 1);
    }
    Zubo::IO::MemoryStream& operator*() { return stream_; }
    Zubo::IO::MemoryStream* operator->() { return &stream_; }

private:
    Bytes bytes_;
    Zubo::IO::MemoryStream stream_;
};

// A write stream that takes at most capacity bytes, then writes nothing more.
class FullStream : public Zubo::IO::IIOStream
{
public:
    explicit FullStream(std::size_t capacity) : capacity_(capacity)
    {
        open_ = true;
        mode_ = 2;
    }
    bool IsOpen() const override { return true; }
    std::uint32_t Read(void*, std::uint32_t) override
    {
        eof_ = true;
        return 0;
    }
    std::uint32_t Write(const void* src, std::uint32_t count) override
    {
        const std::size_t room = capacity_ - written.size();
        const std::size_t n = count < room ? count : room;
        const auto* p = static_cast<const std::uint8_t*>(src);
        written.insert(written.end(), p, p + n);
        return static_cast<std::uint32_t>(n);
    }
    Bytes written;

private:
    std::size_t capacity_;
};

// Writes everything into memory.
inline Bytes Collect(Zubo::IO::MemoryStream& stream)
{
    const auto& buffer = stream.GetBuffer();
    return Bytes(buffer.Data(), buffer.Data() + buffer.Length());
}

// The codec registered under description; a test fails when there is none.
inline Zubo::Graphic::IAbstractFormat& CodecNamed(const char* description)
{
    Zubo::Graphic::IAbstractFormat* codec = Zubo::Graphic::GetImageFormatManager().FindFormat(description);
    EXPECT_NE(codec, nullptr) << description;
    return *codec;
}

// What codec loads from bytes, as a file called name.
inline std::unique_ptr<Zubo::Graphic::ImageData> LoadWith(Zubo::Graphic::IAbstractFormat& codec, const Bytes& bytes,
                                                          const char* name)
{
    ReadStream stream(bytes);
    return codec.LoadFrom(*stream, name);
}

// What codec writes for image; a test fails when it writes nothing.
inline Bytes SavedWith(Zubo::Graphic::IAbstractFormat& codec, const Zubo::Graphic::ImageData& image)
{
    Zubo::IO::MemoryStream out;
    out.Open(nullptr, 0, Zubo::IO::kModeWrite);
    EXPECT_TRUE(codec.SaveTo(out, &image));
    return Collect(out);
}

// Saving image through codec fails at every write that comes up short and
// succeeds with exactly the room the whole file takes.
inline void ExpectEveryShortWriteFails(Zubo::Graphic::IAbstractFormat& codec, const Zubo::Graphic::ImageData& image)
{
    const std::size_t size = SavedWith(codec, image).size();
    for (std::size_t capacity = 0; capacity < size; ++capacity)
    {
        FullStream stream(capacity);
        ASSERT_FALSE(codec.SaveTo(stream, &image)) << capacity;
    }
    FullStream roomy(size);
    EXPECT_TRUE(codec.SaveTo(roomy, &image));
}

// Row y of image, its pixels only.
inline Bytes Row(const Zubo::Graphic::ImageData& image, int y)
{
    return Bytes(image.RowAddress(y), image.RowAddress(y) + image.RowSize());
}

// A scratch folder removed with everything in it at the end of the test.
class TempDir
{
public:
    TempDir()
    {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("corvanta-image-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace ImageTest
