// levelshot PROGRAM_DIR LEVEL OUT.tga: draws a level as it looks when it
// starts, without a window: the play background, the tiles with their
// shadows and every unit in its first pose, cut from the built program
// folder's atlas pages; the item and flash-bubble start points are marked.
// LEVEL is the text form (.txt) or a level file. For looking at levels
// while designing them.
//
// Exit status: 0 done, 1 wrong use, 2 an input cannot be read, 3 OUT cannot
// be written.
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/HeadlessContext.h"
#include "game/Level.h"
#include "game/LevelFile.h"
#include "game/LevelText.h"
#include "game/Unit.h"
#include "image/CFormatTGA.h"
#include "image/ImageData.h"
#include "image/PixelFormat.h"
#include "io/ByteBuffer.h"
#include "io/FileStream.h"
#include "io/MemoryStream.h"
#include "io/XMLDocument.h"
#include "io/XMLElement.h"
#include "platform/file.h"

namespace
{

using Zubo::Graphic::ImageData;
using Zubo::Strings::XMLElement;

// The canvas size that every draw clips to and that the TGA is saved at; tiles are placed on a
// 20-pixel grid inside it.
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// A rectangle on an atlas page. The image is owned by Atlas::images_, so a Section is only usable
// while the Atlas that made it lives.
struct Section
{
    const ImageData* image = nullptr;
    int x = 0, y = 0, w = 0, h = 0;
};

// The sections of the built asset project, animations by their first frame.
class Atlas
{
public:
    // Walks the elements two levels below the root, where each group holds Image, Section and
    // Animation elements. Returns false when the project cannot be parsed or a page cannot be
    // loaded or converted. A non-numeric X, Y, W or H makes std::stoi throw.
    bool Load(const std::string& folder)
    {
        Zubo::Strings::XMLDocument project;
        const XMLElement* root =
            project.LoadFile(folder + "/Corvanta.assetproject") ? project.FindElement("AssetProject") : nullptr;
        if (!root)
            return false;
        std::map<std::string, std::string> sectionOfAnimation;
        for (const XMLElement* group = root->FirstChild(); group; group = group->NextSibling())
            for (const XMLElement* e = group->FirstChild(); e; e = e->NextSibling())
            {
                const std::string name = e->GetAttribute("Name");
                if (e->GetName() == "Image")
                {
                    Zubo::Graphic::CFormatTGA tga;
                    std::unique_ptr<ImageData> image = tga.Load((folder + "/" + e->GetAttribute("File")).c_str());
                    if (!image)
                        return false;
                    // Every page is converted to PF_A8R8G8B8 so Canvas::Draw can read 4 bytes per
                    // pixel, with blue at offset 0, red at 2 and alpha at 3.
                    if (image->Format() != Zubo::Graphic::PF_A8R8G8B8)
                    {
                        auto converted = std::make_unique<ImageData>();
                        if (!converted->CreateData(image->Width(), image->Height(), Zubo::Graphic::PF_A8R8G8B8) ||
                            !image->ConvertInto(converted.get(), false, 0))
                            return false;
                        image = std::move(converted);
                    }
                    // The map owns the page; each Section only keeps a raw pointer to it.
                    images_[name] = std::move(image);
                }
                else if (e->GetName() == "Section")
                {
                    // An image must appear before the sections that name it. A section whose image
                    // is not loaded yet is silently skipped.
                    const auto image = images_.find(e->GetAttribute("Image"));
                    if (image == images_.end())
                        continue;
                    sections_[name] = Section{image->second.get(), std::stoi(e->GetAttribute("X")),
                                              std::stoi(e->GetAttribute("Y")), std::stoi(e->GetAttribute("W")),
                                              std::stoi(e->GetAttribute("H"))};
                }
                else if (e->GetName() == "Animation" && e->FirstChild())
                    sectionOfAnimation[name] = e->FirstChild()->GetAttribute("Section");
            }
        // Resolved after the walk, so an animation may name a section declared later in the file.
        // An animation whose section is unknown gets no entry. An animation that shares a
        // section's name overwrites that section.
        for (const auto& [animation, section] : sectionOfAnimation)
            if (sections_.count(section))
                sections_[animation] = sections_[section];
        return true;
    }

    // Looks up a section or animation by name and returns null when it is absent; every caller
    // then skips the draw.
    const Section* Find(const std::string& name) const
    {
        const auto it = sections_.find(name);
        return it == sections_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, std::unique_ptr<ImageData>> images_;
    std::map<std::string, Section> sections_;
};

// An 800 x 600 picture, 0xAARRGGBB.
class Canvas
{
public:
    // Starts as opaque black, so any area that nothing covers stays black.
    Canvas() : pixels_(static_cast<std::size_t>(kWidth * kHeight), 0xFF000000u) {}

    // Draws the section with its top-left at (x, y); opaque copies, else
    // blends by the section's alpha.
    void Draw(const Section& s, int x, int y, bool mirrored, bool opaque)
    {
        // Pixels outside the canvas are skipped one at a time, so a section may sit partly
        // off-canvas at a negative x or past 800.
        for (int row = 0; row < s.h; ++row)
            for (int column = 0; column < s.w; ++column)
            {
                const int tx = x + column;
                const int ty = y + row;
                if (tx < 0 || ty < 0 || tx >= kWidth || ty >= kHeight)
                    continue;
                // Mirroring reads source columns right to left: for w = 20, column 0 reads sx =
                // s.x + 19.
                const int sx = s.x + (mirrored ? s.w - 1 - column : column);
                const std::uint8_t* p = s.image->Data() + (s.y + row) * s.image->Pitch() + sx * 4;
                std::uint32_t& d = pixels_[static_cast<std::size_t>(ty * kWidth + tx)];
                const std::uint32_t a = opaque ? 255u : p[3];
                // Integer blend per channel. With a = 128, a source of 255 over a destination of 0
                // gives (255*128 + 0)/255 = 128; a = 255 copies the source and a = 0 keeps the
                // destination.
                auto mix = [a](std::uint32_t src, std::uint32_t dst) { return (src * a + dst * (255 - a)) / 255; };
                const std::uint32_t r = mix(p[2], (d >> 16) & 0xFF);
                const std::uint32_t g = mix(p[1], (d >> 8) & 0xFF);
                const std::uint32_t b = mix(p[0], d & 0xFF);
                // The destination stays fully opaque whatever the source alpha was.
                d = 0xFF000000u | r << 16 | g << 8 | b;
            }
    }

    // Writes the pixels back in B, G, R, A byte order with alpha forced to 255. Returns false if
    // the image cannot be created or the TGA codec fails to save.
    bool SaveTga(const std::string& path) const
    {
        ImageData image;
        if (!image.CreateData(kWidth, kHeight, Zubo::Graphic::PF_A8R8G8B8))
            return false;
        for (int y = 0; y < kHeight; ++y)
        {
            std::uint8_t* row = image.Data() + y * image.Pitch();
            for (int x = 0; x < kWidth; ++x)
            {
                const std::uint32_t c = pixels_[static_cast<std::size_t>(y * kWidth + x)];
                row[x * 4] = c & 0xFF;
                row[x * 4 + 1] = (c >> 8) & 0xFF;
                row[x * 4 + 2] = (c >> 16) & 0xFF;
                row[x * 4 + 3] = 0xFF;
            }
        }
        Zubo::Graphic::CFormatTGA tga;
        return tga.Save(path.c_str(), &image);
    }

private:
    std::vector<std::uint32_t> pixels_;
};

// A path longer than ".txt" that ends in it is parsed as text, with the parser's error printed.
// Anything else is read as a binary level file. Returns false only when text parsing fails or the
// file cannot be opened.
bool ReadLevel(const std::string& path, Pippet2::LevelFileData& data)
{
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".txt") == 0)
    {
        std::string error;
        if (!Pippet2::LevelFromTextFile(path, data, error))
        {
            std::fprintf(stderr, "levelshot: %s: %s\n", path.c_str(), error.c_str());
            return false;
        }
        return true;
    }
    Zubo::IO::FileStream file(path.c_str(), Zubo::IO::kModeRead);
    if (!file.IsOpen())
    {
        std::fprintf(stderr, "levelshot: cannot read %s\n", path.c_str());
        return false;
    }
    Pippet2::ReadLevelFile(file, data);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: levelshot PROGRAM_DIR LEVEL OUT.tga\n");
        return 1;
    }
    Atlas atlas;
    if (!atlas.Load(argv[1]))
    {
        std::fprintf(stderr, "levelshot: %s holds no readable asset project and atlas\n", argv[1]);
        return 2;
    }
    Pippet2::LevelFileData data;
    if (!ReadLevel(argv[2], data))
        return 2;
    // The level only has Apply and ComputeShadows run on it and is never updated, so units stand
    // where the level places them at start.
    Pippet2::HeadlessContext context;
    Pippet2::Level level(context);
    level.Apply(data);
    level.ComputeShadows();

    Canvas canvas;
    // The background is tiled from the top-left corner and copied opaque; pieces past the edge are
    // clipped. Without "BG.1" the canvas stays black.
    if (const Section* background = atlas.Find("BG.1"))
        for (int y = 0; y < kHeight; y += background->h)
            for (int x = 0; x < kWidth; x += background->w)
                canvas.Draw(*background, x, y, false, true);
    // Each nonzero tile value v is drawn from section "Tile.<v+1>" at (column*20, row*20). For
    // example, value 3 in column 2, row 1 uses Tile.4 at (40, 20). Value 0 draws nothing.
    const auto& tiles = level.Tiles();
    for (std::int32_t row = 0; row < tiles.Height(); ++row)
        for (std::int32_t column = 0; column < tiles.Width(); ++column)
            if (const std::int32_t value = tiles.Get(column, row))
                if (const Section* tile = atlas.Find("Tile." + std::to_string(value + 1)))
                    canvas.Draw(*tile, column * 20, row * 20, false, true);
    // Units are drawn over the tiles in Units() order, alpha-blended and mirrored when facing
    // left. The animation name is used unless it is empty; units whose name is not in the atlas
    // are not drawn.
    for (const auto& unit : level.Units())
    {
        const std::string& name = unit->AnimationName().empty() ? unit->SectionName() : unit->AnimationName();
        if (const Section* image = atlas.Find(name))
            canvas.Draw(*image, unit->x, unit->y, unit->facingLeft, false);
    }
    // Each marker section is blended at every extra-item or flash-bubble start point. If a marker
    // section is missing, its whole list of points is skipped.
    for (const auto& [points, marker] : {std::pair{&data.extraStarts, "ExtraStart"}, {&data.flashStarts, "FlashStart"}})
        if (const Section* image = atlas.Find(marker))
            for (const Pippet2::LevelPoint& point : *points)
                canvas.Draw(*image, point.x, point.y, false, false);
    if (!canvas.SaveTga(argv[3]))
    {
        std::fprintf(stderr, "levelshot: cannot write %s\n", argv[3]);
        return 3;
    }
    return 0;
}
