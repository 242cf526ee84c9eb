#pragma once
// How every renderer lays out text: texts arrive as UTF-8 and are drawn with
// Latin-1 glyph cells of one size, left to right; '\n' starts a new line
// under the first one. The default font measures with the same rules, so a
// measured width is always the width that is drawn.
#include <cmath>
#include <string>
#include <string_view>

namespace Zubo::Gamebase::Render
{

// The Latin-1 codes of a UTF-8 text; null counts as empty. Characters
// Latin-1 cannot hold become '?'. Pure ASCII is returned as it stands;
// otherwise the converted codes are kept in storage.
std::string_view GlyphCodes(const char* utf8, std::string& storage);

struct TextExtent
{
    int columns = 0; // characters on the longest line
    int lines = 1;   // a text always has at least one line
};

TextExtent MeasureText(std::string_view codes);

// Cell edges of scaled text: the edge units * scale rounded to the nearest
// pixel, so scaled cells tile without gaps or overlaps. Callers keep scales
// within kMaxTextScale.
inline constexpr float kMaxTextScale = 4096.0f;
inline long long ScaledEdge(long long units, float scale)
{
    return static_cast<long long>(std::floor(static_cast<double>(units) * scale + 0.5));
}

// Calls glyph(code, column, line) for every character that takes a cell.
template <class Glyph> void ForEachGlyph(std::string_view codes, Glyph&& glyph)
{
    int column = 0;
    int line = 0;
    for (const char c : codes)
    {
        if (c == '\n')
        {
            column = 0;
            ++line;
            continue;
        }
        glyph(static_cast<unsigned char>(c), column, line);
        ++column;
    }
}

} // namespace Zubo::Gamebase::Render
