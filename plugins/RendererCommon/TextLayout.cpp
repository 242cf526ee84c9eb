/*
 * Turns UTF-8 texts into the one-byte codes the glyph cells use and measures them, counting
 * columns and lines exactly as ForEachGlyph walks them.
 */
#include "plugins/RendererCommon/TextLayout.h"

#include <algorithm>

#include "base/TextEncoding.h"

namespace Zubo::Gamebase::Render
{

std::string_view GlyphCodes(const char* utf8, std::string& storage)
{
    if (!utf8)
        return {};
    const std::string_view text(utf8);
    // Pure ASCII needs no conversion, so the view points into the caller's text and storage is
    // left untouched.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return text;
    storage = Zubo::Text::Utf8ToLatin1(text);
    return storage;
}

TextExtent MeasureText(std::string_view codes)
{
    TextExtent extent;
    int column = 0;
    for (const char c : codes)
    {
        if (c == '\n')
        {
            ++extent.lines;
            column = 0;
            continue;
        }
        extent.columns = std::max(extent.columns, ++column);
    }
    return extent;
}

} // namespace Zubo::Gamebase::Render
