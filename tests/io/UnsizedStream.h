#pragma once
// A read-only stream over bytes that, like a pipe, cannot tell how much is
// left: it keeps the interface's Remaining() of -1.
#include <cstring>
#include <string>

#include "io/IIOStream.h"

namespace TestSupport
{

class UnsizedStream final : public Zubo::IO::IIOStream
{
public:
    explicit UnsizedStream(std::string bytes) : bytes_(std::move(bytes)) { open_ = true; }

    bool IsOpen() const override { return open_; }
    std::uint32_t Read(void* dst, std::uint32_t count) override
    {
        const std::size_t left = bytes_.size() - at_;
        const std::uint32_t got = count <= left ? count : static_cast<std::uint32_t>(left);
        if (got > 0)
            std::memcpy(dst, bytes_.data() + at_, got);
        at_ += got;
        eof_ = got < count;
        return got;
    }

private:
    std::string bytes_;
    std::size_t at_ = 0;
};

} // namespace TestSupport
