// A small screen drawn through the software renderer with a test skin: a
// skinned frame over a tiled background, unskinned bevels, a thin outline,
// centred, wrapped and shadowed captions and the keyboard focus mark. The
// picture must match the reference pixel for pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/Screenshots.h"
#include "devices/SectionRecord.h"
#include "devices/XRenderer.h"
#include "gui/GUIComponentDisplayer.h"
#include "gui/GUIScreen.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "services/IService.h"
#include "support/SoftRendererModule.h"

namespace
{

using namespace Zubo::Gamebase;
using GUI::Component;
using GUI::Section;
namespace D = GUI::Definitions;

// A texture of straight ARGB words and the section of all of it.
Section Texture(XRenderer& renderer, int width, int height, const std::vector<std::uint32_t>& argb)
{
    // The argb words are read row by row, index y * width + x, so the vector must hold at least
    // width * height entries. Each word is stored lowest byte first: for 0xFF6A5ACD the pixel's
    // bytes become CD, 5A, 6A, FF, which is blue, green, red, alpha in memory order.
    Zubo::Graphic::ImageData image;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
    // return void.
    EXPECT_TRUE(image.CreateData(width, height, Zubo::Graphic::PF_A8R8G8B8));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const std::uint32_t c = argb[static_cast<std::size_t>(y * width + x)];
            std::uint8_t* p = image.PixelAddress(x, y);
            p[0] = static_cast<std::uint8_t>(c);
            p[1] = static_cast<std::uint8_t>(c >> 8);
            p[2] = static_cast<std::uint8_t>(c >> 16);
            p[3] = static_cast<std::uint8_t>(c >> 24);
        }
    Section s;
    // The texture has the same size and format as the image, and the section spans all of it, so
    // drawing the section draws the whole texture.
    s.texture = renderer.CreateTexture(width, height, Zubo::Graphic::PF_A8R8G8B8);
    renderer.UpdateTexture(s.texture, image);
    s.width = width;
    s.height = height;
    return s;
}

// The test skin: dark corners with a light dot, two-tone edge strips and a
// checked background tile.
void ApplySkin(XRenderer& renderer, GUI::GUIComponent& c)
{
    constexpr std::uint32_t dark = 0xFF2B2140u, mid = 0xFF6A5ACDu, light = 0xFFD8D0F0u;
    // Read as four rows of four, the corner has a dark rim, light at (1,1), (2,1) and (1,2), and
    // mid at (2,2).
    const std::vector<std::uint32_t> corner = {dark, dark,  dark, dark, dark, light, light, dark,
                                               dark, light, mid,  dark, dark, dark,  dark,  dark};
    // One corner section is shared by all four corners. The 1x4 strip is used for the top and
    // bottom edges and the 4x1 strip for the left and right.
    const Section cornerSection = Texture(renderer, 4, 4, corner);
    const Section across = Texture(renderer, 1, 4, {dark, light, mid, dark});
    const Section down = Texture(renderer, 4, 1, {dark, light, mid, dark});
    for (const int i : {D::EdgeTopLeft, D::EdgeTopRight, D::EdgeBottomLeft, D::EdgeBottomRight})
        c.SetSkinSection(i, cornerSection);
    c.SetSkinSection(D::EdgeTop, across);
    c.SetSkinSection(D::EdgeBottom, across);
    c.SetSkinSection(D::EdgeLeft, down);
    c.SetSkinSection(D::EdgeRight, down);
    // The 8x8 tile alternates colours in 4x4 blocks. (x/4) ^ (y/4) is 1 when exactly one of x and
    // y is 4 or more: x=5, y=2 gives 1 and the first colour; x=5, y=6 gives 0 and the second.
    std::vector<std::uint32_t> tile(64);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tile[static_cast<std::size_t>(y * 8 + x)] = ((x / 4) ^ (y / 4)) ? 0xFFF4F0E6u : 0xFFE6E0F4u;
    c.SetSkinSection(D::Background, Texture(renderer, 8, 8, tile));
}

// A control that shows its caption with its own alignment.
class CaptionLabel final : public GUI::GUIComponent
{
public:
    // The client rectangle is passed both as the clip and as the box that the caption's alignment
    // is resolved in. Colour slot 18 is the text colour.
    void DrawContent(GUI::GUIComponentDisplayer& displayer, int x, int y) override
    {
        const GUI::Rect area = GetClientRect();
        displayer.DrawText(GetFont(), x, y, Caption(), GetTextAlignment(), GetColour(18), &area);
    }
};

// The parent takes ownership through Add. The returned pointer stays valid only while the parent
// keeps the label. The mask ~0 applies every bit of edge.
CaptionLabel* Place(GUI::ComponentContainer& parent, int x, int y, int w, int h, std::int32_t edge,
                    const char* text, std::int32_t alignment)
{
    auto c = std::make_unique<CaptionLabel>();
    c->SetPosition(x, y);
    c->SetSize(w, h);
    c->SetEdge(edge, ~0);
    c->SetCaption(text);
    c->SetTextAlignment(alignment);
    c->SetColour(18, 0xFF2B2140u);
    return parent.Add(std::move(c));
}

std::string ScratchFile(const char* name)
{
    // Prefixing the process id keeps test processes that run at the same time from writing the
    // same temporary file.
    return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name)).string();
}

// rgb holds width * height values from GetPixel, in rows. A picture that failed to load has zero
// size and no values.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;
};

Picture Load(const std::string& path)
{
    Picture p;
    const std::unique_ptr<Zubo::Graphic::ImageData> image =
        Zubo::Graphic::GetImageFormatManager().LoadImage(path.c_str());
    if (!image) return p;
    p.width = image->Width();
    p.height = image->Height();
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.rgb.push_back(image->GetPixel(x, y));
    return p;
}

TEST(GoldenScreen, SmallScreenMatchesTheReference)
{
    XRenderer* renderer = TestSupport::SoftRenderer();
    ASSERT_NE(renderer, nullptr) << "RendererSoft.so did not load from the program folder";
    ASSERT_TRUE(renderer->Initialize(240, 160, 32, nullptr, false, Zubo::GetEnvironment()));
    // The inner block destroys the FrameScope, the displayer and its components before
    // SaveScreenshot reads back what the renderer drew.
    ASSERT_TRUE(renderer->BeginScene());
    {
        GUI::GUIComponentDisplayer displayer(nullptr);
        displayer.SetDefaultFont(renderer->GetDefaultFont());
        displayer.SetRenderer(renderer);
        displayer.SetScreenSize(240, 160);

        auto* screen = displayer.Add(std::make_unique<GUI::GUIScreen>());
        screen->SetSize(240, 160);
        ApplySkin(*renderer, *screen);
        // The screen gets a raised skinned frame and the checked background tile repeated across
        // its face.
        screen->SetEdge(Component::EdgeRaised | Component::EdgeTileBackground, ~0);

        CaptionLabel* start = Place(*screen, 8, 8, 108, 64, Component::EdgeSunken, "Start", GUI::AlignCentre);
        start->SetColour(15, 0xFFFFF8ECu);
        // With multi-line and word-wrap, "Sound and music" can break at its blanks to fit the
        // 108-pixel box.
        CaptionLabel* wrapped = Place(*screen, 124, 8, 108, 64, Component::EdgeThin, "Sound and music",
                                      GUI::AlignCentre | GUI::AlignMultiLine | GUI::AlignWordWrap);
        wrapped->SetColour(15, 0xFFFFFFFFu);
        // Slot 18 is set to white for the shadowed caption. TabStop lets the label take the focus
        // given at the end of the set-up.
        CaptionLabel* options = Place(*screen, 8, 84, 224, 36, Component::EdgeRaised, "Options",
                                      GUI::AlignCentre | GUI::AlignShadow);
        options->SetColour(15, 0xFF7CC2FFu);
        options->SetColour(18, 0xFFFFFFFFu);
        options->SetFlags(Component::TabStop, ~0);
        // A translucent strip: the background shows through its face.
        CaptionLabel* quit =
            Place(*screen, 8, 128, 224, 24, Component::EdgeThin, "Quit", GUI::AlignRight | GUI::AlignVCentre);
        quit->SetColour(15, 0x80FF5FA2u);
        options->TakeFocus();
        // The focus mark is drawn around the focused control, here options.
        displayer.ShowFocusMark(true);

        GUI::GUIComponentDisplayer::FrameScope frame(displayer);
        displayer.DisplayTopLevel(screen);
    }
    const std::string path = ScratchFile("gui-screen.tga");
    // The renderer is released only after the screenshot has been written.
    ASSERT_TRUE(Zubo::Gamebase::SaveScreenshot(*renderer, path));
    renderer->Release();

    const std::string reference = std::string(CORVANTA_TEST_DATA) + "/GuiScreen.tga";
    // Setting CORVANTA_WRITE_GOLDEN replaces the reference with this run's picture and skips the
    // comparison. Use it only when the picture is meant to change.
    if (std::getenv("CORVANTA_WRITE_GOLDEN"))
    {
        std::filesystem::copy_file(path, reference, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(path);
        GTEST_SKIP() << "reference written to " << reference;
    }
    const Picture expected = Load(reference);
    const Picture actual = Load(path);
    std::filesystem::remove(path);
    // Load returns width 0 on failure, so this check also reports a missing reference.
    ASSERT_EQ(expected.width, 240) << "missing or unreadable " << reference;
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    int differences = 0;
    // Every differing pixel is counted, but only the first five are reported one by one. Index i
    // maps to x = i % 240 and y = i / 240, so i = 481 is pixel 1,2.
    for (std::size_t i = 0; i < actual.rgb.size(); ++i)
        if (actual.rgb[i] != expected.rgb[i] && ++differences <= 5)
            ADD_FAILURE() << "pixel " << i % 240 << "," << i / 240 << ": " << std::hex << actual.rgb[i]
                          << " instead of " << expected.rgb[i];
    EXPECT_EQ(differences, 0);
}

} // namespace
