#pragma once
// Colour arithmetic the blend modes share (devices/RenderStates.h).
#include <algorithm>
#include <cstdint>

#include "devices/RenderStates.h"
#include "plugins/RendererCommon/PixelUpload.h"

namespace Zubo::Gamebase::Render
{

// The blend mode a SetBlendMode value draws with: unknown values act as
// BlendMode::Alpha.
constexpr int EffectiveBlendMode(int mode)
{
    switch (mode)
    {
    case BlendMode::Opaque:
    case BlendMode::OpaqueTested:
    case BlendMode::Alpha:
    case BlendMode::ColourAlpha:
    case BlendMode::Tinted:
    case BlendMode::Additive:
        return mode;
    default:
        return BlendMode::Alpha;
    }
}

// A colour multiplied by the colour record's tint (blend mode 6): 0x80 per
// colour channel leaves it unchanged, more brightens, up to 255; the alphas
// multiply.
constexpr std::uint32_t ApplyTint(std::uint32_t colour, std::uint32_t tint)
{
    const auto channel = [](std::uint32_t c, int shift) { return (c >> shift) & 0xFF; };
    const auto scale = [](std::uint32_t c, std::uint32_t t) { return std::min<std::uint32_t>(255, (c * t + 64) / 128); };
    return (MulDiv255(channel(colour, 24), channel(tint, 24)) << 24) |
           (scale(channel(colour, 16), channel(tint, 16)) << 16) | (scale(channel(colour, 8), channel(tint, 8)) << 8) |
           scale(channel(colour, 0), channel(tint, 0));
}

} // namespace Zubo::Gamebase::Render
