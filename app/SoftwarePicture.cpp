/*
 * Keeps an 800 x 600 buffer of 32-bit pixels that stays empty until it is first cleared or drawn.
 * DrawText fills it black on first use, while ShowOn returns false and Pixel returns 0 for a
 * buffer not yet sized.
 */
#include "app/SoftwarePicture.h"

#include "base/TextEncoding.h"
#include "image/BitmapFont.h"
#include "platform/window.h"

namespace Zubo::Gamebase
{

namespace
{
constexpr std::size_t kPixelCount = static_cast<std::size_t>(SoftwarePicture::kWidth) * SoftwarePicture::kHeight;
// Bytes per row, four per pixel: 3200 for 800 pixels.
constexpr int kPitch = SoftwarePicture::kWidth * 4;
} // namespace

void SoftwarePicture::Clear(std::uint32_t colour)
{
    pixels_.assign(kPixelCount, colour);
}

void SoftwarePicture::DrawText(int x, int y, std::string_view utf8, std::uint32_t colour)
{
    if (pixels_.size() != kPixelCount)
        Clear(kBlack);
    // Converted to Latin-1 first, since the font holds only those characters.
    Graphic::BitmapFont::DrawText(pixels_.data(), kWidth, kHeight, kPitch, x, y, Text::Utf8ToLatin1(utf8), colour);
}

bool SoftwarePicture::ShowOn(Platform::IWindow& window) const
{
    // 0xAARRGGBB words lie in memory as the bytes B, G, R, A the window takes.
    if (pixels_.size() != kPixelCount)
        return false;
    return window.ShowPicture(pixels_.data(), kWidth, kHeight, kPitch);
}

std::uint32_t SoftwarePicture::Pixel(int x, int y) const
{
    if (pixels_.size() != kPixelCount || x < 0 || y < 0 || x >= kWidth || y >= kHeight)
        return 0;
    // Row-major index: (10, 2) is element 2 * 800 + 10 = 1610.
    return pixels_[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
}

} // namespace Zubo::Gamebase
