#pragma once
// What the renderer modules' tests share: the module loaded from the program
// folder, textures from ARGB words, pictures read back through screenshots,
// the golden scene every renderer draws, and the comparison of a picture
// with a reference within a tolerance.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "devices/SectionRecord.h"
#include "devices/XRenderer.h"

namespace TestSupport
{

// The renderer a module in the program folder hands out, or null.
Zubo::Gamebase::XRenderer* LoadRenderer(const char* moduleName);

// A temporary folder, removed with everything in it.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// A picture as 0xRRGGBB words.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;
    std::uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

// A 24-bit picture file read through the engine's codecs (empty on failure).
Picture LoadPicture(const std::string& path);
bool SavePicture(const Picture& picture, const std::string& path);
std::vector<char> FileBytes(const std::string& path);

// A texture from straight 0xAARRGGBB words, and the section of all of it.
Torvex::Asset::SectionRecord MakeTexture(Zubo::Gamebase::XRenderer& renderer, int width, int height,
                                         const std::vector<std::uint32_t>& argb, bool mirrored = false);
Torvex::Asset::SectionRecord SolidTexture(Zubo::Gamebase::XRenderer& renderer, int width, int height,
                                          std::uint32_t argb);

// Projection that makes world units the pixels of a width x height picture
// (y down), as the game's menu scene sets it up.
void PixelProjection(Zubo::Gamebase::XRenderer& renderer, int width, int height);

// A fixed scene touching every kind of drawing, kSceneWidth x kSceneHeight;
// the software renderer's picture of it is the reference every renderer is
// compared with. Begins and ends the scene itself.
inline constexpr int kSceneWidth = 240;
inline constexpr int kSceneHeight = 160;
void DrawScene(Zubo::Gamebase::XRenderer& renderer);
std::string SceneReferencePath();

// One blend mode over a known background: a 4 x 4 square at the top-left
// corner of the picture, filled with the background, then drawn over in
// mode with colour, as a FillRect (texel 0) or as a section of a texture of
// that texel; expected is the colour the square then has (0xRRGGBB).
struct BlendCase
{
    const char* name;
    int mode;
    std::uint32_t tint;
    std::uint32_t colour;
    std::uint32_t texel;
    std::uint32_t expected;
};
inline constexpr std::uint32_t kBlendBackground = 0xFF204060u;
const std::vector<BlendCase>& BlendCases();
// Begins a scene and draws the case; the caller reads the picture.
void DrawBlendCase(Zubo::Gamebase::XRenderer& renderer, const BlendCase& blend);

// Drawing calls of every kind, for checks that hold whatever is drawn; they
// draw into a kClipWidth x kClipHeight picture and make their textures on
// renderer (given back when it is released).
struct DrawCase
{
    std::string name;
    std::function<void(Zubo::Gamebase::XRenderer&)> draw;
};
inline constexpr int kClipWidth = 64;
inline constexpr int kClipHeight = 48;
inline constexpr Zubo::Gamebase::XRect kClipRect{16, 12, 32, 24};
// Ordinary calls that reach beyond the clip rectangle.
std::vector<DrawCase> ClipCases(Zubo::Gamebase::XRenderer& renderer);
// Extreme coordinates, scales and numbers that are no numbers.
std::vector<DrawCase> ExtremeCases(Zubo::Gamebase::XRenderer& renderer);
// Draws the case in a scene clipped to kClipRect with blend mode, reads the
// picture back with shot, and checks nothing lies outside the clip (and,
// with mustDraw, that something lies inside).
void ExpectInsideClip(Zubo::Gamebase::XRenderer& renderer, const DrawCase& draw, int mode, bool mustDraw,
                      const std::function<Picture()>& shot);

// How far a picture may stray from its reference: a pixel differs when one
// of its channels is more than channelTolerance away; at most
// differingShare of all pixels may differ.
struct Tolerance
{
    int channelTolerance = 0;
    double differingShare = 0.0;
};

struct Comparison
{
    bool sameSize = false;
    int largestChannelDifference = 0;
    int differingPixels = 0;
    double differingShare = 0.0;
    Picture difference; // per channel |actual - expected|, scaled up to be seen
    bool Within(const Tolerance& tolerance) const
    {
        return sameSize && differingShare <= tolerance.differingShare;
    }
};

Comparison ComparePictures(const Picture& actual, const Picture& expected, const Tolerance& tolerance);

} // namespace TestSupport
