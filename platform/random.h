#pragma once
// The game's one source of random numbers. Everything random in the
// simulation draws from an injected IRandom, so a recorded run replays alike.
#include <cstdint>
#include <vector>

namespace Platform
{

class IRandom
{
public:
    virtual ~IRandom() = default;
    // A number from 0 to 32767.
    virtual int Next() = 0;
    virtual void Seed(std::uint32_t seed) = 0;
};

// The classic linear congruential generator: s = s * 214013 + 2531011,
// result (s >> 16) & 0x7FFF; seed 1 at start.
class LcgRandom final : public IRandom
{
public:
    explicit LcgRandom(std::uint32_t seed = 1) : state_(seed) {}
    int Next() override
    {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }
    void Seed(std::uint32_t seed) override { state_ = seed; }

private:
    std::uint32_t state_;
};

// Answers a fixed list of values in turn (and starts over), for tests.
class ScriptedRandom final : public IRandom
{
public:
    explicit ScriptedRandom(std::vector<int> values) : values_(std::move(values)) {}
    int Next() override
    {
        if (values_.empty())
            return 0;
        const int value = values_[next_ % values_.size()];
        ++next_;
        return value;
    }
    void Seed(std::uint32_t) override { next_ = 0; }

private:
    std::vector<int> values_;
    std::size_t next_ = 0;
};

} // namespace Platform
