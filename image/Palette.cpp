/*
 * The out-of-line members of Palette, which keeps its colours as one flat byte vector of red,
 * green, blue triples. Create sizes that vector. The channel reads and SetColor check the index
 * against Count() before touching it. FindNearest searches the triples, and LoadAt fills the first
 * 256 triples from a stream.
 */
#include "image/Palette.h"

#include "base/Log.h"
#include "io/IIOStream.h"

namespace Zubo::Graphic
{

namespace
{
// Absolute difference of two channel values, so 0..255 for byte inputs.
int Distance(int a, int b)
{
    return a > b ? a - b : b - a;
}
} // namespace

bool Palette::Create(int count)
{
    if (count < 0 || count > kMaxEntries)
    {
        LogError("Palette::Create invalid entry count %d", count);
        return false;
    }
    // Three bytes per entry. assign replaces all earlier content, so Create(16) leaves 48 zero
    // bytes and any previous colours are gone.
    entries_.assign(static_cast<std::size_t>(count) * 3, 0);
    return true;
}

bool Palette::SetColor(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    if (entries_.empty())
    {
        LogError("Fehler: Palette.SetColor Keine Palette da.");
        return false;
    }
    if (index < 0 || index >= Count())
    {
        LogError("Palette::SetColor Index out of bounds (%d>%d)\n", index, Count());
        return false;
    }
    std::uint8_t* e = &entries_[static_cast<std::size_t>(index) * 3];
    e[0] = red;
    e[1] = green;
    e[2] = blue;
    return true;
}

std::uint8_t Palette::Red(int index) const
{
    if (entries_.empty())
    {
        LogError("Fehler: Palette.GetRed Keine Palette da.");
        return 0;
    }
    if (index < 0 || index >= Count())
    {
        LogError("Palette::Red Index out of bounds (%d > %d)", index, Count());
        return 0;
    }
    return entries_[static_cast<std::size_t>(index) * 3];
}

std::uint8_t Palette::Green(int index) const
{
    if (entries_.empty())
    {
        LogError("Fehler: Palette.GetGreen Keine Palette da.");
        return 0;
    }
    if (index < 0 || index >= Count())
    {
        LogError("Palette::Green Index out of bounds (%d > %d)", index, Count());
        return 0;
    }
    return entries_[static_cast<std::size_t>(index) * 3 + 1];
}

std::uint8_t Palette::Blue(int index) const
{
    if (entries_.empty())
    {
        LogError("Fehler: Palette.GetBlue Keine Palette da.");
        return 0;
    }
    if (index < 0 || index >= Count())
    {
        LogError("Palette::Blue Index out of bounds (%d > %d)", index, Count());
        return 0;
    }
    return entries_[static_cast<std::size_t>(index) * 3 + 2];
}

// On an empty palette both loops are skipped and 0 is returned.
int Palette::FindNearest(std::uint32_t rgb) const
{
    const int r = (rgb >> 16) & 0xFF;
    const int g = (rgb >> 8) & 0xFF;
    const int b = rgb & 0xFF;
    const int count = Count();
    for (int i = 0; i < count; ++i)
    {
        const std::uint8_t* e = &entries_[static_cast<std::size_t>(i) * 3];
        if (e[0] == r && e[1] == g && e[2] == b)
            return i;
    }
    // Only entries closer than this count as a match at all.
    int best = 0;
    // Example: entries (0,0,0) and (250,10,10), rgb 0xFF0000. Entry 0 scores 3*255=765 and entry 1
    // scores 3*(5+10+10)=75, both under the limit, so 1 wins. Strict < keeps the first index on
    // ties.
    int bestDistance = 945;
    for (int i = 0; i < count; ++i)
    {
        const std::uint8_t* e = &entries_[static_cast<std::size_t>(i) * 3];
        const int d = 3 * (Distance(e[0], r) + Distance(e[1], g) + Distance(e[2], b));
        if (d < bestDistance)
        {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

bool Palette::LoadAt(IO::IIOStream& stream)
{
    if (!stream.IsOpen())
    {
        LogError("Fehler: Palette.LoadAt Could'nt load Palette.");
        return false;
    }
    // A table under 256 entries is recreated all black before the read. A larger table keeps its
    // entries past 255.
    if (Count() < 256)
        Create(256);
    // Anything other than the full 768 bytes counts as failure.
    if (stream.Read(entries_.data(), 768) != 768)
    {
        LogError("Fehler: Palette.LoadAt Could'nt load Palette.");
        return false;
    }
    return true;
}

} // namespace Zubo::Graphic
