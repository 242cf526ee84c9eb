#pragma once
// The numbers the renderer interface takes for its states, blend modes and
// colour record, named once here with their meaning. XRenderer's operations
// keep plain ints (their order and types are part of the plug-in contract);
// callers and modules use these names instead of bare numbers.
#include <cstdint>

namespace Zubo::Gamebase
{

// XRenderer::SetState(state, value, stage). A module keeps values for the
// states it knows and ignores the others.
namespace RenderState
{
// 1 (the default): projected quad corners are rounded to whole pixels, so
// quads whose corners land on pixel edges draw exactly like DrawSection and
// tiles meet without seams; 0 keeps sub-pixel positions.
inline constexpr int CornerSnap = 0;
// 0 off (the default), 1 on. The application turns it off at each frame
// start; 2-D drawing then happens in call order.
inline constexpr int DepthTest = 1;
// Texture coordinates outside 0..1 of rasterised quads: TextureAddressing.
inline constexpr int TextureAddressing = 2;
// How texels and the drawing colour combine: ColourOperation.
inline constexpr int ColourOperation = 3;
// The two alpha operands used while ColourOperation is AlphaFromArguments:
// AlphaArgument.
inline constexpr int AlphaArgument1 = 5;
inline constexpr int AlphaArgument2 = 6;
// Magnification, minification and mip filter: TextureFilter.
inline constexpr int MagFilter = 22;
inline constexpr int MinFilter = 23;
inline constexpr int MipFilter = 24;
} // namespace RenderState

namespace TextureAddressing
{
inline constexpr int Clamp = 0; // stops at the texture's edge (the default)
inline constexpr int Wrap = 1;  // repeats the texture
} // namespace TextureAddressing

namespace ColourOperation
{
inline constexpr int AlphaFromArguments = 0; // alpha from AlphaArgument1 and 2
inline constexpr int Modulate = 1;           // texel times colour (the default)
} // namespace ColourOperation

namespace AlphaArgument
{
inline constexpr int TexelAlpha = 4;  // the texel's alpha (AlphaArgument1's default)
inline constexpr int ColourAlpha = 5; // the colour's alpha (AlphaArgument2's default)
} // namespace AlphaArgument

namespace TextureFilter
{
inline constexpr int Nearest = 25; // the nearest texel (the default)
inline constexpr int Linear = 26;  // mixed from the neighbouring texels
} // namespace TextureFilter

// XRenderer::SetBlendMode. "Alpha" is texel alpha times colour alpha; any
// other number acts as Alpha.
namespace BlendMode
{
// The source replaces the picture; all alpha is ignored.
inline constexpr int Opaque = 1;
// The source replaces the picture where its alpha is at least 128 and leaves
// it alone elsewhere: hard-edged sprites without the cost of blending.
inline constexpr int OpaqueTested = 2;
// Source over picture: s + d x (1 - alpha).
inline constexpr int Alpha = 3;
// As Alpha, but only the colour's alpha counts: a whole picture fades evenly.
inline constexpr int ColourAlpha = 4;
// As Alpha, with the colour first multiplied by the colour record's tint.
inline constexpr int Tinted = 6;
// d + s x alpha per channel, saturating: glows brighten what lies below.
inline constexpr int Additive = 8;
} // namespace BlendMode

// XRenderer::SetColorRecord's five words.
namespace ColourRecord
{
inline constexpr int kWords = 5;
// Word 0: the colour each scene starts with, 0xAARRGGBB (alpha ignored).
inline constexpr int ClearColour = 0;
// Word 1: the tint of BlendMode::Tinted, per channel 0x80 leaves the colour
// as it is (so the default makes Tinted look exactly like Alpha).
inline constexpr int Tint = 1;
inline constexpr std::uint32_t kDefaultTint = 0xFF808080u;
// Words 2 to 4 are kept by the module and mean nothing yet.
} // namespace ColourRecord

} // namespace Zubo::Gamebase
