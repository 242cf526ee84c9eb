#pragma once
// The numbers a renderer understands in SetState and SetBlendMode, and what
// they mean. Every renderer module gives them the same meaning, so the same
// calls draw the same picture on each.
//
// States (SetState(state, value, stage); values are kept for states 0..31 of
// stages 0..3, others are ignored; only stage 0 changes drawing):
//   0  corner snapping: 1 (the default) rounds projected corners to whole
//      pixels, so quads whose corners land on pixel edges draw exactly like
//      DrawSection (tiles meet without seams); 0 keeps sub-pixel positions
//   1  depth test: 0 off (the default), 1 on; the value is kept, but every
//      renderer draws in call order (no depth buffer), so the picture does
//      not depend on it
//   2  texture addressing of rasterised quads (DrawQuad, and 3-D quads that
//      are not flat rectangles): 0 (the default) stops coordinates outside
//      0..1 at the texture's edge, 1 repeats the texture
//   3  colour operation: 1 (the default) multiplies texels by the colour;
//      0 takes the alpha from states 5 and 6
//   5, 6  alpha operands while state 3 is 0: 4 the texel's alpha, 5 the
//      colour's alpha (defaults 4 and 5); both settings the program uses
//      describe texel alpha times colour alpha, which is what is drawn
//   22, 23, 24  magnification, minification and mip filter: 25 nearest
//      texel (the default), 26 linear where the renderer can filter (the
//      software renderer always takes the nearest texel)
//
// Blend modes (SetBlendMode). A texel is multiplied by the call's colour
// channel by channel first (-1, opaque white, leaves it as it is); "alpha"
// below is texel alpha x colour alpha.
//   1 opaque         the source replaces the picture; all alpha is ignored
//   2 opaque, tested the source replaces the picture where its alpha is at
//                    least 128 and leaves it alone elsewhere: hard-edged
//                    sprites without the cost of blending
//   3 alpha          source over picture: s x alpha + d x (1 - alpha)
//   4 colour alpha   as 3, but only the colour's alpha counts: the texture's
//                    own alpha is ignored, so a whole picture fades evenly
//   6 tinted alpha   as 3, with the colour first multiplied by the colour
//                    record's tint (word 1; 0x80 per channel is unchanged,
//                    the default 0xFF808080 makes 6 look exactly like 3)
//   8 additive       d + s x alpha per channel, saturating at 255: glows and
//                    highlights brighten what lies below
//   any other value acts as 3.
// Text is a coverage mask: where a glyph has no pixel nothing is drawn, so
// in the opaque modes glyph pixels are drawn solid and the cell around them
// stays as it was.
//
// Colour record (SetColorRecord, five words):
//   0  clear colour of BeginScene (0xAARRGGBB, alpha ignored; default 0,
//      black)
//   1  tint of blend mode 6 (default 0xFF808080)
//   2..4  kept, unused
#include <cstdint>

namespace Zubo::Gamebase::RenderStates
{

inline constexpr int kStates = 32;
inline constexpr int kStages = 4;

enum State : int
{
    Snap = 0,
    DepthTest = 1,
    Addressing = 2,
    ColourOperation = 3,
    AlphaOperand1 = 5,
    AlphaOperand2 = 6,
    MagFilter = 22,
    MinFilter = 23,
    MipFilter = 24
};

enum Value : int
{
    AddressClamp = 0,
    AddressWrap = 1,
    TexelAlpha = 4,
    ColourAlpha = 5,
    FilterNearest = 25,
    FilterLinear = 26
};

enum BlendMode : int
{
    BlendOpaque = 1,
    BlendOpaqueTested = 2,
    BlendAlpha = 3,
    BlendColourAlpha = 4,
    BlendTinted = 6,
    BlendAdditive = 8
};

// The mode a SetBlendMode value draws with: unknown values act as alpha.
constexpr int EffectiveBlendMode(int mode)
{
    switch (mode)
    {
    case BlendOpaque:
    case BlendOpaqueTested:
    case BlendAlpha:
    case BlendColourAlpha:
    case BlendTinted:
    case BlendAdditive:
        return mode;
    default:
        return BlendAlpha;
    }
}

inline constexpr std::uint32_t kDefaultTint = 0xFF808080u;

} // namespace Zubo::Gamebase::RenderStates
