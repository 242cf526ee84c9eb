#pragma once
// A colour table: count entries of three bytes each (red, green, blue).
// Indexed images (formats 1, 11, 12, 13) and drawing surfaces of depth 8 or
// less look their colours up here.
#include <cstdint>
#include <vector>

namespace Zubo::IO
{
class IIOStream;
}

namespace Zubo::Graphic
{

class Palette
{
public:
    // The most entries a palette may hold; no pixel format indexes more than 256,
    // the extra room only keeps odd callers from failing.
    static constexpr int kMaxEntries = 65536;

    Palette() = default;

    // Makes count entries, all black. A count of 0 empties the palette; a
    // negative count or one above kMaxEntries fails and changes nothing.
    bool Create(int count);
    void Clear() { entries_.clear(); }

    int Count() const { return static_cast<int>(entries_.size() / 3); }
    bool Empty() const { return entries_.empty(); }
    // The entries as red, green, blue bytes (null when empty).
    const std::uint8_t* Entries() const { return entries_.empty() ? nullptr : entries_.data(); }

    // Index checks are strict: 0 <= index < Count(). Failures log and give
    // false (SetColor) or 0 (the channel reads).
    bool SetColor(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    std::uint8_t Red(int index) const;
    std::uint8_t Green(int index) const;
    std::uint8_t Blue(int index) const;

    // The entry as 0x00RRGGBB; 0 (black) for an index outside the table, silently.
    std::uint32_t Color(int index) const
    {
        if (index < 0 || index >= Count())
            return 0;
        const std::uint8_t* e = &entries_[static_cast<std::size_t>(index) * 3];
        return (std::uint32_t(e[0]) << 16) | (std::uint32_t(e[1]) << 8) | e[2];
    }

    // The first entry equal to rgb (0x00RRGGBB); else the closest one by
    // 3 x (|dr| + |dg| + |db|) among those closer than 945 (first on ties);
    // else 0.
    int FindNearest(std::uint32_t rgb) const;

    // Reads 256 entries (768 bytes, red, green, blue) from an open stream into
    // entries 0..255, growing the table to 256 entries first when it is smaller.
    bool LoadAt(IO::IIOStream& stream);

    bool operator==(const Palette& other) const { return entries_ == other.entries_; }

private:
    std::vector<std::uint8_t> entries_;
};

} // namespace Zubo::Graphic
