/*
 * Collects items, each a title with one or more labelled frames, and Write lays them out in rows
 * across a fixed-width sheet, draws them and saves the sheet as an RGB PNG. Layout runs first over
 * all items to find the sheet height. Drawing then repeats the per-frame widths that Measure used,
 * so the two must stay in step.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <cstdio>
#include <png.h>

#include "image/BitmapFont.h"

namespace ContentGen
{

namespace
{

constexpr int kSheetWidth = 1600;
constexpr int kGap = 10;
constexpr int kLabel = Zubo::Graphic::BitmapFont::kGlyphHeight;
constexpr std::uint32_t kBackground = 0xFF7D838C;
constexpr std::uint32_t kBox = 0xFF9AA0AA;
constexpr std::uint32_t kText = 0xFFFFFFFF;
constexpr std::uint32_t kFrameText = 0xFF20242A;

// Pictures up to 128 pixels on both sides are doubled; e.g. 64x200 stays at 1 because of its
// height.
int ScaleOf(const Picture& p) { return p.width > 128 || p.height > 128 ? 1 : 2; }

// Blends src over an opaque dst with src's alpha and always returns an opaque word; the +127
// rounds, so white at alpha 128 over black gives 128.
std::uint32_t Over(std::uint32_t src, std::uint32_t dst)
{
    const std::uint32_t a = src >> 24;
    auto mix = [a](std::uint32_t s, std::uint32_t d) { return (s * a + d * (255 - a) + 127) / 255; };
    return 0xFF000000 | (mix((src >> 16) & 0xFF, (dst >> 16) & 0xFF) << 16) |
           (mix((src >> 8) & 0xFF, (dst >> 8) & 0xFF) << 8) | mix(src & 0xFF, dst & 0xFF);
}

struct Placed
{
    int x, y, w, h;
};

// Width and height of an item: its frames side by side, the title above.
Placed Measure(const std::string& title, const std::vector<std::pair<std::string, Picture>>& frames, bool withFrameLabels)
{
    int w = 0, h = 0;
    for (const auto& [label, p] : frames)
    {
        const int s = ScaleOf(p);
        w += std::max(p.width * s, Zubo::Graphic::BitmapFont::TextWidth(label)) + 4;
        h = std::max(h, p.height * s);
    }
    w = std::max(w, Zubo::Graphic::BitmapFont::TextWidth(title));
    // Height is the title row, a 2-pixel gap, the tallest frame, and a label row only when the
    // frames carry labels.
    return {0, 0, w, kLabel + 2 + h + (withFrameLabels ? kLabel + 2 : 0)};
}

} // namespace

void ContactSheet::AddSection(const std::string& name, const Picture& picture)
{
    // A single frame with an empty label, so Write draws it without a label row.
    items_.push_back({name, {{"", picture}}});
}

void ContactSheet::AddAnimation(const std::string& name, const std::vector<std::pair<std::string, Picture>>& frames)
{
    items_.push_back({"Animation " + name, frames});
}

bool ContactSheet::Write(const std::string& path, std::string& error) const
{
    std::vector<Placed> at;
    int x = kGap, y = kGap, row = 0;
    for (const Item& item : items_)
    {
        // Several frames, or a single labelled one, make the item an animation with a label row
        // beneath.
        const bool anim = item.frames.size() > 1 || !item.frames[0].first.empty();
        Placed p = Measure(item.title, item.frames, anim);
        // Wraps only when the item is not already first in its row, so one wider than the sheet
        // still gets a row to itself.
        if (x + p.w + kGap > kSheetWidth && x > kGap)
        {
            x = kGap;
            y += row + kGap;
            row = 0;
        }
        p.x = x;
        p.y = y;
        x += p.w + kGap;
        row = std::max(row, p.h);
        at.push_back(p);
    }
    // Each row is as tall as its tallest item.
    const int height = y + row + kGap;
    Picture sheet(kSheetWidth, height, kBackground);
    for (std::size_t i = 0; i < items_.size(); ++i)
    {
        const Item& item = items_[i];
        const Placed& p = at[i];
        Zubo::Graphic::BitmapFont::DrawText(sheet.pixels.data(), sheet.width, sheet.height, sheet.width * 4, p.x, p.y,
                                            item.title, kText);
        int fx = p.x;
        for (const auto& [label, pic] : item.frames)
        {
            const int s = ScaleOf(pic);
            const int top = p.y + kLabel + 2;
            for (int j = 0; j < pic.height * s; ++j)
                for (int k = 0; k < pic.width * s; ++k)
                    sheet.At(fx + k, top + j) = Over(pic.At(k / s, j / s), kBox);
            if (!label.empty())
                Zubo::Graphic::BitmapFont::DrawText(sheet.pixels.data(), sheet.width, sheet.height, sheet.width * 4, fx,
                                                    top + pic.height * s + 2, label, kFrameText);
            fx += std::max(pic.width * s, Zubo::Graphic::BitmapFont::TextWidth(label)) + 4;
        }
    }

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
    {
        error = path + ": cannot be written";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng jumps back here on any later error; both structs are released and the file is closed.
    if (!info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        error = path + ": PNG writing failed";
        return false;
    }
    png_init_io(png, f);
    // Eight-bit RGB; the alpha byte of each sheet word is dropped when the rows are filled below.
    png_set_IHDR(png, info, sheet.width, sheet.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> line(std::size_t(sheet.width) * 3);
    for (int j = 0; j < sheet.height; ++j)
    {
        for (int k = 0; k < sheet.width; ++k)
        {
            const std::uint32_t c = sheet.At(k, j);
            line[k * 3] = (c >> 16) & 0xFF;
            line[k * 3 + 1] = (c >> 8) & 0xFF;
            line[k * 3 + 2] = c & 0xFF;
        }
        png_write_row(png, line.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // fclose's result is returned, so a failure to flush the last bytes shows as false.
    return std::fclose(f) == 0;
}

} // namespace ContentGen
