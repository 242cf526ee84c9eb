/*
 * Gives renderer tests shared pieces: loading a renderer module, a temporary folder, reading and
 * writing pictures, building textures, and fixed drawing workloads with their checks. DrawScene
 * draws one picture to be compared against the reference at SceneReferencePath. BlendCases and
 * DrawBlendCase cover blend modes on a 4 by 4 area, and ClipCases and ExtremeCases return draws
 * that ExpectInsideClip runs inside kClipRect. ComparePictures measures how far two pictures
 * differ. Pictures are read back through a shot function the caller supplies; the kit itself does
 * not read the renderer's pixels.
 */
#include "support/RendererTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

#include <unistd.h>

#include "devices/ModuleSlot.h"
#include "devices/XFont.h"
#include "image/IAbstractFormat.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "platform/module.h"

namespace TestSupport
{

using Torvex::Asset::SectionRecord;
using Zubo::Gamebase::ArgbColour;
using Zubo::Gamebase::XRenderer;
using Zubo::Graphic::ImageData;

// Loads the shared object by name through the platform loader and returns the renderer only when
// the module loads and reports the renderer kind; any other outcome gives nullptr. The module
// handle is not kept, so nothing here unloads it.
Zubo::Gamebase::XRenderer* LoadRenderer(const char* moduleName)
{
    void* module = nullptr;
    void* exported = nullptr;
    if (Zubo::Gamebase::LoadModuleOfKind(Platform::SharedObjectLoader(), moduleName, XRenderer::kModuleKind, module,
                                         exported) != Zubo::Gamebase::eModuleLoad::Loaded)
        return nullptr;
    return XRenderer::FromModule(exported);
}

// mkdtemp replaces the trailing XXXXXX in place with a unique name and creates the folder; when it
// fails, path_ stays empty.
ScratchFolder::ScratchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "renderer-XXXXXX").string();
    if (mkdtemp(pattern.data()))
        path_ = pattern;
}

// Removes the folder and everything in it, ignoring errors; if the folder was never made, there is
// nothing to remove.
ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    if (!path_.empty())
        std::filesystem::remove_all(path_, ignored);
}

// Reads any format the image manager knows but keeps only 24-bit RGB images. A failed load or any
// other format returns the picture as default-constructed. Pixels go in row by row from the top,
// so index y * width + x holds pixel (x, y).
Picture LoadPicture(const std::string& path)
{
    Picture picture;
    const std::unique_ptr<ImageData> image = Zubo::Graphic::GetImageFormatManager().LoadImage(path.c_str());
    if (!image || image->Format() != Zubo::Graphic::PF_R8G8B8)
        return picture;
    picture.width = image->Width();
    picture.height = image->Height();
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.rgb.push_back(image->GetPixel(x, y));
    return picture;
}

// Writes through the TGA codec. False when that codec is not registered, when the image cannot be
// created, or when saving fails.
bool SavePicture(const Picture& picture, const std::string& path)
{
    Zubo::Graphic::IAbstractFormat* tga = Zubo::Graphic::GetImageFormatManager().FindFormat("TGA Image");
    ImageData image;
    if (!tga || !image.CreateData(picture.width, picture.height, Zubo::Graphic::PF_R8G8B8))
        return false;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            const std::uint32_t c = picture.At(x, y);
            std::uint8_t* p = image.PixelAddress(x, y);
            // Low byte first: a pixel 0x112233 is stored as the bytes 0x33, 0x22, 0x11, the
            // reverse of the value's written order.
            p[0] = static_cast<std::uint8_t>(c);
            p[1] = static_cast<std::uint8_t>(c >> 8);
            p[2] = static_cast<std::uint8_t>(c >> 16);
        }
    return tga->Save(path.c_str(), &image);
}

// The whole file as bytes; a file that cannot be read gives an empty vector.
std::vector<char> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// argb is read row-major and must hold at least width * height entries; each value is split, low
// byte first, into the four bytes of an A8R8G8B8 pixel. A failed EXPECT is reported but does not
// stop the function, so a texture that could not be made still comes back, with a null texture
// pointer.
SectionRecord MakeTexture(XRenderer& renderer, int width, int height, const std::vector<std::uint32_t>& argb,
                          bool mirrored)
{
    ImageData image;
    EXPECT_TRUE(image.CreateData(width, height, Zubo::Graphic::PF_A8R8G8B8));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const std::uint32_t c = argb[static_cast<std::size_t>(y) * width + x];
            std::uint8_t* p = image.PixelAddress(x, y);
            p[0] = static_cast<std::uint8_t>(c);
            p[1] = static_cast<std::uint8_t>(c >> 8);
            p[2] = static_cast<std::uint8_t>(c >> 16);
            p[3] = static_cast<std::uint8_t>(c >> 24);
        }
    SectionRecord section;
    section.texture = renderer.CreateTexture(width, height, Zubo::Graphic::PF_A8R8G8B8);
    EXPECT_NE(section.texture, nullptr);
    renderer.UpdateTexture(section.texture, image);
    section.width = width;
    section.height = height;
    // Only the mirrored flag is ever set here; every other flag bit starts cleared.
    section.flags = mirrored ? std::uint32_t{SectionRecord::Mirrored} : 0u;
    return section;
}

// One colour in every texel; for example, 8 by 8 gives 64 copies of argb.
SectionRecord SolidTexture(XRenderer& renderer, int width, int height, std::uint32_t argb)
{
    return MakeTexture(renderer, width, height,
                       std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, argb));
}

// Maps pixel coordinates straight to the screen. With the translation in elements 12 and 13, x = 0
// goes to -1 and x = width to +1, while y = 0 goes to +1 and y = height to -1, so y grows
// downward. World and view are reset to identity, which also undoes any turn set earlier.
void PixelProjection(XRenderer& renderer, int width, int height)
{
    const float projection[16] = {2.0f / width, 0, 0, 0, 0, -2.0f / height, 0, 0, 0, 0, 0.01f, 0, -1, 1, 0, 1};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    renderer.SetTransform(XRenderer::World, identity);
    renderer.SetTransform(XRenderer::View, identity);
    renderer.SetTransform(XRenderer::Projection, projection);
}

// CORVANTA_TEST_DATA is a folder path supplied by the build.
std::string SceneReferencePath() { return std::string(CORVANTA_TEST_DATA) + "/RendererSoftScene.tga"; }

void DrawScene(XRenderer& r)
{
    constexpr int kW = kSceneWidth;
    constexpr int kH = kSceneHeight;
    constexpr ArgbColour kWhite = 0xFFFFFFFFu;
    std::vector<std::uint32_t> tile(16 * 16);
    std::vector<std::uint32_t> sprite(16 * 16);
    std::vector<std::uint32_t> arrow(8 * 8, 0x00000000u);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            // Checks of 4 by 4 texels, with a darker line along the top row and the left column.
            // At x = 5, y = 2, (1 + 0) % 2 is 1, so that texel takes the second green.
            const bool light = ((x / 4) + (y / 4)) % 2 == 0;
            tile[y * 16 + x] = (x == 0 || y == 0) ? 0xFF1E4E1Eu : light ? 0xFF3C8C3Cu : 0xFF2E6E2Eu;
            // Distance from the tile's centre. Under 6 the disc is opaque, from 6 up to 7.5 it is
            // a ring with alpha 0x80, and beyond that it is fully transparent, which leaves the
            // corners clear.
            const double d = std::hypot(x - 7.5, y - 7.5);
            sprite[y * 16 + x] = d < 6.0 ? 0xFFE08020u : d < 7.5 ? 0x80E0C040u : 0u;
            if (x >= 10 && x <= 11 && y >= 5 && y <= 6)
                sprite[y * 16 + x] = 0xFF000000u; // an eye on the right: shows which way it faces
        }
    // Row 0 lights x 0 to 1, rows 3 and 4 reach x 4, and row 7 again lights x 0 to 1, so the
    // widest column is the tip, on the right.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (x <= y + 1 && x <= 8 - y) // a triangle pointing right
                arrow[y * 8 + x] = 0xFFFFFFFFu;

    const SectionRecord tiles = MakeTexture(r, 16, 16, tile);
    const SectionRecord ball = MakeTexture(r, 16, 16, sprite);
    const SectionRecord ballMirrored = MakeTexture(r, 16, 16, sprite, true);
    const SectionRecord pointer = MakeTexture(r, 8, 8, arrow);
    // Shares pointer's texture with only the flag changed, so it is not released on its own at the
    // end.
    SectionRecord pointerMirrored = pointer;
    pointerMirrored.flags = SectionRecord::Mirrored;
    Zubo::Gamebase::XFont* font = r.GetDefaultFont();

    // The second entry is the tint, here 0xFF808080, the value the blend cases label neutral.
    const std::uint32_t record[5] = {0xFF101828u, 0xFF808080u, 0, 0, 0};
    r.SetColorRecord(record);
    // ASSERT_TRUE returns from this function when the scene does not begin.
    ASSERT_TRUE(r.BeginScene());

    // A four-colour rectangle, opaque tiles, additive light over them.
    r.SetBlendMode(1);
    r.FillRect(0, 0, kW, 32, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 8; ++i)
            r.DrawSection(i * 16, 32 + j * 16, tiles);
    r.SetBlendMode(2);
    r.DrawSection(4, 36, pointer);
    r.DrawSection(16, 36, pointerMirrored);
    r.SetBlendMode(8);
    r.FillRect(64, 32, 64, 32, 0x80FF8000u);

    // Sprites with alpha: plain, mirrored, scaled, scaled mirrored and tinted.
    r.SetBlendMode(3);
    r.DrawSection(132, 36, ball);
    r.DrawSection(152, 36, ballMirrored);
    // The last two arguments scale the 16 by 16 section, here to 32 by 32 and on the next line to
    // 24 by 24.
    r.DrawSection(172, 32, ball, kWhite, 32, 32);
    r.DrawSection(208, 36, ballMirrored, 0xC080C0FFu, 24, 24);

    // Lines and frames.
    r.DrawLine({0, 70}, {120, 100}, 0xFFFFFF00u);
    r.DrawLine({0, 100}, {120, 70}, 0x80FFFFFFu);
    r.DrawLine({0, 104}, {119, 104}, 0xFF00FFFFu);
    r.DrawFrame({124, 68}, {40, 36}, 0xFFFF00FFu);
    r.DrawFrame({128, 72}, {32, 28}, 0x80FFFFFFu);

    // Clipped drawing.
    r.SetClipRect({170, 68, 60, 36});
    // The clip rectangle covers x 170 to 229 and y 68 to 103. This sprite, the text and the line
    // all start outside it, and the clip is reset to the whole scene afterwards so later drawing
    // is not cut.
    r.DrawSection(160, 60, ball, kWhite, 48, 48);
    r.DrawText(font, 168, 80, "CLIPPED", kWhite);
    r.DrawLine({160, 60}, {239, 110}, 0xFF40FF40u);
    r.SetClipRect({0, 0, kW, kH});

    // Text, plain and scaled.
    r.DrawText(font, 4, 108, "Corvanta \xC3\xA4\xC3\xB6\xC3\xBC", kWhite);
    r.DrawTextScaled(font, 4, 126, "x2", 2.0f, 2.0f, 0xFFFFC040u);
    r.DrawTextScaled(font, 40, 126, "wide", 1.5f, 1.0f, 0xC040FFC0u);

    // A tile receding in perspective (w = z).
    const float perspective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 1, 0, 0, 0, 0};
    // Element 11 copies z into w, so the near edge at z = 1 keeps its size and the far edge at z =
    // 2 comes out at half.
    r.SetTransform(XRenderer::Projection, perspective);
    const Zubo::Gamebase::XVector3 plane[4] = {
        {0.0833f, -0.8f, 2.0f}, {0.6333f, -0.8f, 2.0f}, {0.6333f, -0.95f, 1.0f}, {0.0833f, -0.95f, 1.0f}};
    r.DrawSection3D(plane, tiles, kWhite);

    // A four-colour quad and turned text in world pixels.
    r.SetTexture(0, nullptr);
    const float corners[8] = {202, 110, 238, 112, 236, 132, 204, 130};
    const float uv[8] = {};
    const ArgbColour colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    // The texture was unbound just before, so the quad is coloured only by its corners.
    r.DrawQuad(corners, uv, colours);
    PixelProjection(r, kW, kH);
    const float angle = -0.35f;
    // Rotation by -0.35 radians, with the text's origin moved to pixel 206, 140 through elements
    // 12 and 13; the PixelProjection call after the text resets the world transform to identity.
    const float turn[16] = {std::cos(angle), std::sin(angle), 0, 0, -std::sin(angle), std::cos(angle), 0, 0, 0, 0, 1,
                            0, 206, 140, 0, 1};
    r.SetTransform(XRenderer::World, turn);
    r.DrawText3D(font, {0, 0, 0}, "3D", {1.5f, 1.5f, 0}, 0xFFFFFF80u);
    PixelProjection(r, kW, kH);
    r.EndScene();
    for (const SectionRecord* s : {&tiles, &ball, &ballMirrored, &pointer})
        r.ReleaseTexture(s->texture);
}

// Built once on the first call and shared by every later call. The expectations fix behaviour per
// mode: under mode 2, alpha 0x7F and 0x80 fall on either side of the test, mode 5 is expected to
// match mode 3, and in the doubled-blue case a tint with blue 0xFF turns the colour's blue 0x30
// into 0x60.
const std::vector<BlendCase>& BlendCases()
{
    static const std::vector<BlendCase> cases = {
        {"opaque ignores alpha", 1, 0xFF808080u, 0x10FF0000u, 0, 0xFF0000},
        {"tested, below half", 2, 0xFF808080u, 0x7FFF0000u, 0, 0x204060},
        {"tested, from half", 2, 0xFF808080u, 0x80FF0000u, 0, 0xFF0000},
        {"alpha", 3, 0xFF808080u, 0x80FF0000u, 0, 0x902030},
        {"colour alpha, fill", 4, 0xFF808080u, 0x80FF0000u, 0, 0x902030},
        {"tinted, neutral tint", 6, 0xFF808080u, 0x80FF0000u, 0, 0x902030},
        {"tinted, doubled blue", 6, 0xFF8080FFu, 0xFF102030u, 0, 0x102060},
        {"additive saturates", 8, 0xFF808080u, 0xFF80C0C0u, 0, 0xA0FFFF},
        {"additive weighs by alpha", 8, 0xFF808080u, 0x80FF0000u, 0, 0xA04060},
        {"unknown acts as alpha", 5, 0xFF808080u, 0x80FF0000u, 0, 0x902030},
        {"alpha, half texel", 3, 0xFF808080u, 0xFFFFFFFFu, 0x80FFFFFFu, 0x90A0B0},
        {"colour alpha ignores the texel's", 4, 0xFF808080u, 0xFFFFFFFFu, 0x80FFFFFFu, 0x808080},
        {"colour alpha fades evenly", 4, 0xFF808080u, 0x80FFFFFFu, 0x80FFFFFFu, 0x506070},
        {"opaque writes the texel", 1, 0xFF808080u, 0xFFFFFFFFu, 0x80FFFFFFu, 0x808080},
        {"modulated texel", 3, 0xFF808080u, 0xFF8080FFu, 0xFFFFFFFFu, 0x8080FF},
        {"tested texel, below half", 2, 0xFF808080u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x204060},
        {"tested texel, from half", 2, 0xFF808080u, 0xFFFFFFFFu, 0x80FFFFFFu, 0x808080},
        {"additive texel", 8, 0xFF808080u, 0xFFFFFFFFu, 0x80FF0000u, 0xA04060},
        {"tinted texel", 6, 0xFF8080FFu, 0xFF102030u, 0xFFFFFFFFu, 0x102060},
    };
    return cases;
}

// First paints the 4 by 4 area with kBlendBackground in mode 1, so every case starts from the same
// pixels. It then draws the case in its own mode: a plain fill of colour when texel is 0,
// otherwise a solid texture of texel tinted by colour. The tint goes in the colour record's second
// entry. A texel of exactly 0 cannot be tested through a texture, because 0 selects the fill.
void DrawBlendCase(XRenderer& r, const BlendCase& c)
{
    ASSERT_TRUE(r.BeginScene());
    const std::uint32_t record[5] = {0, c.tint, 0, 0, 0};
    r.SetColorRecord(record);
    r.SetBlendMode(1);
    r.FillRect(0, 0, 4, 4, kBlendBackground);
    r.SetBlendMode(c.mode);
    if (c.texel == 0)
        r.FillRect(0, 0, 4, 4, c.colour);
    else
    {
        const SectionRecord section = SolidTexture(r, 4, 4, c.texel);
        r.DrawSection(0, 0, section, c.colour);
        r.ReleaseTexture(section.texture);
    }
    r.EndScene();
}

// The draws reach past kClipRect on purpose. big and small are created once and copied into each
// lambda, so their textures must stay alive for as long as the cases run; nothing here releases
// them.
std::vector<DrawCase> ClipCases(XRenderer& r)
{
    using Zubo::Gamebase::XVector3;
    constexpr ArgbColour kWhite = 0xFFFFFFFFu;
    Zubo::Gamebase::XFont* font = r.GetDefaultFont();
    const SectionRecord big = SolidTexture(r, 80, 64, kWhite);
    const SectionRecord small = SolidTexture(r, 8, 8, kWhite);
    SectionRecord smallMirrored = small;
    // Shares small's texture and only flips the flag.
    smallMirrored.flags = SectionRecord::Mirrored;
    return {
        {"section", [=](XRenderer& x) { x.DrawSection(-8, -8, big); }},
        {"scaled section", [=](XRenderer& x) { x.DrawSection(0, 0, small, kWhite, kClipWidth, kClipHeight); }},
        {"mirrored section", [=](XRenderer& x) { x.DrawSection(-4, -4, smallMirrored, kWhite, 72, 56); }},
        {"3-D rectangle",
         [=](XRenderer& x) {
             const XVector3 whole[4] = {{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}};
             x.DrawSection3D(whole, small, kWhite);
         }},
        {"3-D turned quad",
         [=](XRenderer& x) {
             const XVector3 diamond[4] = {{0, 1.5f, 0}, {1.5f, 0, 0}, {0, -1.5f, 0}, {-1.5f, 0, 0}};
             x.DrawSection3D(diamond, small, kWhite);
         }},
        {"textured quad",
         [=](XRenderer& x) {
             const float fullQuad[8] = {-10, -10, 80, -10, 80, 60, -10, 60};
             const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
             const ArgbColour white4[4] = {kWhite, kWhite, kWhite, kWhite};
             x.SetTexture(0, small.texture);
             x.DrawQuad(fullQuad, uv, white4);
         }},
        {"coloured quad",
         [=](XRenderer& x) {
             const float fullQuad[8] = {-10, -10, 80, -10, 80, 60, -10, 60};
             const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
             const ArgbColour white4[4] = {kWhite, kWhite, kWhite, kWhite};
             x.SetTexture(0, nullptr);
             x.DrawQuad(fullQuad, uv, white4);
         }},
        {"filled rectangle", [=](XRenderer& x) { x.FillRect(-5, -5, 100, 100, kWhite); }},
        {"gradient",
         [=](XRenderer& x) { x.FillRect(0, 0, kClipWidth, kClipHeight, kWhite, 0xFF00FF00u, 0xFF0000FFu, 0); }},
        {"lines",
         [=](XRenderer& x) {
             // One diagonal inside the picture, then two lines running far past both ends, one in
             // x and one in y.
             x.DrawLine({0, 0}, {63, 47}, kWhite);
             x.DrawLine({-10000, 30}, {10000, 30}, kWhite);
             x.DrawLine({30, -10000}, {30, 10000}, kWhite);
         }},
        {"frame", [=](XRenderer& x) { x.DrawFrame({20, 16}, {60, 60}, kWhite); }},
        {"text", [=](XRenderer& x) { x.DrawText(font, -4, 14, "WWWWWWWWWWWW", kWhite); }},
        {"scaled text", [=](XRenderer& x) { x.DrawTextScaled(font, -4, 0, "MMMMMM", 3.0f, 3.0f, kWhite); }},
        {"3-D text",
         [=](XRenderer& x) { x.DrawText3D(font, {-1.2f, -0.5f, 0}, "MMMMMMMMMM", {0.05f, 0.05f, 0}, kWhite); }},
    };
}

// Inputs at the limits: int minimum and maximum positions and sizes, whose sums lie beyond int's
// range, and floats of 1e30, infinity and NaN. ExpectInsideClip checks that none of these draws
// lands outside the clip.
std::vector<DrawCase> ExtremeCases(XRenderer& r)
{
    using Zubo::Gamebase::XVector3;
    constexpr ArgbColour kWhite = 0xFFFFFFFFu;
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr float kHuge = 1e30f;
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    Zubo::Gamebase::XFont* font = r.GetDefaultFont();
    const SectionRecord s = SolidTexture(r, 8, 8, kWhite);
    // A source rectangle from x 6, y -3, 40 by 40 in size, reaching past every edge of the 8 by 8
    // texture.
    SectionRecord outside = s;
    outside.x = 6;
    outside.y = -3;
    outside.width = 40;
    outside.height = 40;
    struct Quad
    {
        ArgbColour colours[4] = {kWhite, 0xFF00FF00u, 0xFF0000FFu, 0x80FF0000u};
        float uv[8] = {};
    };
    Quad q;
    // Texture coordinates of plus or minus 1e30 and plus or minus infinity, shared by the quad
    // cases.
    const float uvHuge[8] = {-kHuge, 0, kHuge, 0, kInf, kHuge, -kInf, 1};
    std::copy(std::begin(uvHuge), std::end(uvHuge), q.uv);
    return {
        {"fill from the far corner", [=](XRenderer& x) { x.FillRect(kMin, kMin, kMax, kMax, kWhite); }},
        {"gradient from the far corner",
         [=](XRenderer& x) { x.FillRect(kMin, kMin, kMax, kMax, kWhite, 0xFF000001u, 0xFF0000FFu, 0); }},
        {"fill beyond the end", [=](XRenderer& x) { x.FillRect(kMax, kMax, kMax, kMax, kWhite); }},
        {"line corner to corner", [=](XRenderer& x) { x.DrawLine({kMin, kMin}, {kMax, kMax}, kWhite); }},
        {"long flat line", [=](XRenderer& x) { x.DrawLine({kMin, 20}, {kMax, 21}, kWhite); }},
        {"line across", [=](XRenderer& x) { x.DrawLine({kMax, kMin}, {kMin, kMax}, kWhite); }},
        {"huge frame", [=](XRenderer& x) { x.DrawFrame({kMin, kMin}, {kMax, kMax}, kWhite); }},
        {"frame beyond the end", [=](XRenderer& x) { x.DrawFrame({kMax, kMax}, {kMax, kMax}, kWhite); }},
        {"section beyond the end", [=](XRenderer& x) { x.DrawSection(kMax, kMax, s); }},
        {"huge section", [=](XRenderer& x) { x.DrawSection(kMin, kMin, s, kWhite, kMax, kMax); }},
        {"section reaching the end", [=](XRenderer& x) { x.DrawSection(kMax - 4, 0, s, kWhite, kMax, 30); }},
        {"section beyond its texture", [=](XRenderer& x) { x.DrawSection(20, 20, outside); }},
        {"scaled section beyond its texture", [=](XRenderer& x) { x.DrawSection(20, 20, outside, kWhite, 3, 1000); }},
        {"huge quad",
         [=](XRenderer& x) {
             const float corners[8] = {-kHuge, -kHuge, kHuge, -kHuge, kHuge, kHuge, -kHuge, kHuge};
             x.DrawQuad(corners, q.uv, q.colours);
         }},
        {"far, repeated quad",
         [=](XRenderer& x) {
             const float corners[8] = {-3e6f, 20, 30, -5e6f, 9e6f, 4e6f, 20, 40};
             x.SetTexture(0, s.texture);
             // State 2 is set to 1 only for this draw and put back to 0 afterwards, as the texture
             // is unbound, so later cases see neither.
             x.SetState(2, 1, 0);
             x.DrawQuad(corners, q.uv, q.colours);
             x.SetState(2, 0, 0);
             x.SetTexture(0, nullptr);
         }},
        {"quad with no numbers",
         [=](XRenderer& x) {
             const float corners[8] = {kNaN, 0, 10, 0, 10, 10, 0, kInf};
             x.DrawQuad(corners, q.uv, q.colours);
         }},
        {"huge text", [=](XRenderer& x) { x.DrawTextScaled(font, 0, 0, "MM", kHuge, kHuge, kWhite); }},
        {"text scaled by no number", [=](XRenderer& x) { x.DrawTextScaled(font, 0, 0, "MM", kNaN, 2.0f, kWhite); }},
        {"text scaled below 0", [=](XRenderer& x) { x.DrawTextScaled(font, 0, 0, "MM", -2.0f, 2.0f, kWhite); }},
        {"large text far away",
         [=](XRenderer& x) { x.DrawTextScaled(font, kMax, kMin, "MM", 4000.0f, 4000.0f, kWhite); }},
        {"text at the end", [=](XRenderer& x) { x.DrawText(font, kMax - 3, kMax - 3, "MMMM\nMM", kWhite); }},
        {"huge 3-D text", [=](XRenderer& x) { x.DrawText3D(font, {0, 0, 0}, "MM", {kHuge, kHuge, 0}, kWhite); }},
        {"3-D text at no number",
         [=](XRenderer& x) { x.DrawText3D(font, {kNaN, 0, 0}, "MM", {0.1f, 0.1f, 0}, kWhite); }},
        {"huge 3-D section",
         [=](XRenderer& x) {
             const XVector3 huge[4] = {
                 {-kHuge, kHuge, 0}, {kHuge, kHuge, 0}, {kHuge, -kHuge, 0}, {-kHuge, -kHuge, 0}};
             x.DrawSection3D(huge, s, kWhite);
         }},
        {"3-D section behind the eye",
         [=](XRenderer& x) {
             // One corner behind the eye: the quad is not drawn.
             const float perspective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
             x.SetTransform(XRenderer::Projection, perspective);
             const XVector3 behind[4] = {{-1, 1, 1}, {1, 1, 1}, {1, -1, -1}, {-1, -1, 1}};
             x.DrawSection3D(behind, s, kWhite);
             // Puts back a pixel projection at the clip picture's size, replacing the perspective
             // used here.
             PixelProjection(x, kClipWidth, kClipHeight);
         }},
    };
}

// Draws one case with kClipRect set and the given blend mode, then takes a picture with shot.
// Every non-zero pixel counts as drawn, so the shot must be zero wherever nothing was drawn. Any
// drawn pixel outside the rectangle fails the check, and with mustDraw at least one pixel inside
// is required. SCOPED_TRACE adds the case name and mode to every failure.
void ExpectInsideClip(XRenderer& r, const DrawCase& draw, int mode, bool mustDraw,
                      const std::function<Picture()>& shot)
{
    SCOPED_TRACE(testing::Message() << draw.name << ", blend mode " << mode);
    ASSERT_TRUE(r.BeginScene());
    r.SetClipRect(kClipRect);
    r.SetBlendMode(mode);
    draw.draw(r);
    r.EndScene();
    const Picture picture = shot();
    // The inside test below uses kClipRect coordinates, so a picture of another width stops the
    // check here.
    ASSERT_EQ(picture.width, kClipWidth);
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            const bool in = x >= kClipRect.x && x < kClipRect.x + kClipRect.width && y >= kClipRect.y &&
                            y < kClipRect.y + kClipRect.height;
            if (picture.At(x, y) != 0)
                ++(in ? inside : outside);
        }
    EXPECT_EQ(outside, 0);
    if (mustDraw)
    {
        EXPECT_GT(inside, 0);
    }
}

// Pictures that differ in size, have no pixels, or whose rgb lengths disagree give sameSize false,
// with the other fields left at their defaults.
Comparison ComparePictures(const Picture& actual, const Picture& expected, const Tolerance& tolerance)
{
    Comparison result;
    result.sameSize = actual.width == expected.width && actual.height == expected.height && actual.width > 0 &&
                      actual.rgb.size() == expected.rgb.size();
    if (!result.sameSize)
        return result;
    result.difference.width = actual.width;
    result.difference.height = actual.height;
    result.difference.rgb.resize(actual.rgb.size());
    for (std::size_t i = 0; i < actual.rgb.size(); ++i)
    {
        int largest = 0;
        std::uint32_t shown = 0;
        // For each channel the absolute difference is kept for the largest and written into the
        // difference picture at four times its size, capped at 255. Channels of 200 and 190 give
        // 10 and show as 40; a gap of 70 shows as 255.
        for (const int shift : {16, 8, 0})
        {
            const int a = static_cast<int>((actual.rgb[i] >> shift) & 0xFF);
            const int e = static_cast<int>((expected.rgb[i] >> shift) & 0xFF);
            const int d = std::abs(a - e);
            largest = std::max(largest, d);
            shown |= static_cast<std::uint32_t>(std::min(255, d * 4)) << shift;
        }
        result.difference.rgb[i] = shown;
        result.largestChannelDifference = std::max(result.largestChannelDifference, largest);
        // A pixel counts as differing only when its largest channel gap exceeds channelTolerance;
        // a gap equal to the tolerance still passes.
        if (largest > tolerance.channelTolerance)
            ++result.differingPixels;
    }
    // Share of all pixels; for example, 3 differing out of 100 gives 0.03.
    result.differingShare = static_cast<double>(result.differingPixels) / static_cast<double>(actual.rgb.size());
    return result;
}

} // namespace TestSupport
