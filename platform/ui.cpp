#include "platform/ui.h"

#include <array>
#include <cerrno>
#include <cstdlib>

namespace Platform
{

bool RecordingMessageBox::ShowError(std::string_view caption, std::string_view text, IWindow*)
{
    shown.push_back({std::string(caption), std::string(text)});
    return true;
}

bool FakeClipboard::SetText(std::string_view utf8)
{
    if (!available)
        return false;
    text.assign(utf8);
    hasText = true;
    return true;
}

bool FakeClipboard::GetText(std::string& utf8)
{
    if (!available || !hasText)
        return false;
    utf8 = text;
    return true;
}

namespace
{

constexpr std::uint32_t Bgr(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return b << 16 | g << 8 | r; }

// A calm blue-grey scheme of our own.
constexpr std::array<std::uint32_t, kSystemColourCount> kColours = {
    Bgr(0xC8, 0xCC, 0xD2), // 0 scroll bar
    Bgr(0x2E, 0x3A, 0x46), // 1 desktop
    Bgr(0x2F, 0x5D, 0x8C), // 2 active caption
    Bgr(0x8A, 0x94, 0xA0), // 3 inactive caption
    Bgr(0xEC, 0xEE, 0xF1), // 4 menu
    Bgr(0xFF, 0xFF, 0xFF), // 5 window
    Bgr(0x1E, 0x22, 0x28), // 6 window frame
    Bgr(0x14, 0x16, 0x1A), // 7 menu text
    Bgr(0x14, 0x16, 0x1A), // 8 window text
    Bgr(0xFF, 0xFF, 0xFF), // 9 caption text
    Bgr(0xB4, 0xBA, 0xC2), // 10 active border
    Bgr(0xD2, 0xD6, 0xDC), // 11 inactive border
    Bgr(0x9A, 0xA2, 0xAC), // 12 application workspace
    Bgr(0x2F, 0x6F, 0xC0), // 13 selection
    Bgr(0xFF, 0xFF, 0xFF), // 14 selection text
    Bgr(0xDC, 0xDF, 0xE4), // 15 button face
    Bgr(0x8C, 0x93, 0x9C), // 16 button shadow
    Bgr(0x88, 0x8E, 0x96), // 17 disabled text
    Bgr(0x14, 0x16, 0x1A), // 18 button text
    Bgr(0xE4, 0xE7, 0xEB), // 19 inactive caption text
    Bgr(0xFF, 0xFF, 0xFF), // 20 button highlight
    Bgr(0x3C, 0x42, 0x4A), // 21 3-D dark shadow
    Bgr(0xEC, 0xEE, 0xF1), // 22 3-D light
    Bgr(0x14, 0x16, 0x1A), // 23 tooltip text
    Bgr(0xFF, 0xF8, 0xD8), // 24 tooltip background
    0,                     // 25 (no colour)
    Bgr(0x24, 0x55, 0xA8), // 26 hot-tracked item
    Bgr(0x6A, 0x9B, 0xD0), // 27 active caption gradient
    Bgr(0xB8, 0xC0, 0xCA), // 28 inactive caption gradient
    Bgr(0x2F, 0x6F, 0xC0), // 29 menu highlight
    Bgr(0xEC, 0xEE, 0xF1), // 30 menu bar
};

} // namespace

std::uint32_t SystemColour(int index)
{
    if (index < 0 || index >= kSystemColourCount)
        return 0;
    return kColours[static_cast<std::size_t>(index)];
}

unsigned DoubleClickTimeFromHint(const char* hint)
{
    constexpr unsigned kDefault = 500;
    if (!hint || !*hint)
        return kDefault;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(hint, &end, 10);
    if (errno != 0 || end == hint || *end != '\0' || value <= 0 || value > 60000)
        return kDefault;
    return static_cast<unsigned>(value);
}

} // namespace Platform
