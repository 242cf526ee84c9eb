#pragma once
// Small user-interface services of the system: the error message box, the
// clipboard, the system colours and the double-click time. The real ones use
// SDL; the fakes record what they are asked.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform
{

class IWindow;

class IMessageBox
{
public:
    virtual ~IMessageBox() = default;
    // Shows an error box and waits until the user closes it. True when a box
    // was shown; false when the text went to stderr instead.
    virtual bool ShowError(std::string_view caption, std::string_view text, IWindow* parent) = 0;
};

// SDL's message box. Under a headless video driver, or when no box can be
// shown (no display), it writes "caption: text" to stderr instead, so a
// headless run never waits for a click.
IMessageBox& SystemMessageBox();

class RecordingMessageBox final : public IMessageBox
{
public:
    struct Shown
    {
        std::string caption;
        std::string text;
    };
    bool ShowError(std::string_view caption, std::string_view text, IWindow* parent) override;
    std::vector<Shown> shown;
};

// The clipboard holds UTF-8 text, as the engine's strings do.
class IClipboard
{
public:
    virtual ~IClipboard() = default;
    // False when the clipboard cannot be opened (the text is then unchanged).
    virtual bool SetText(std::string_view utf8) = 0;
    // False when the clipboard cannot be opened or holds no text. The text
    // is well-formed UTF-8: what another program left malformed is repaired.
    virtual bool GetText(std::string& utf8) = 0;
};

// SDL's clipboard. Needs a live VideoSystem.
IClipboard& SystemClipboard();

class FakeClipboard final : public IClipboard
{
public:
    bool SetText(std::string_view utf8) override;
    bool GetText(std::string& utf8) override;
    std::string text;
    bool hasText = false;
    bool available = true; // false: behaves as a clipboard that cannot be opened
};

// Our fixed system colours by the classic indices (0 scroll bar, 1 desktop,
// 5 window, 8 window text, 13 selection, 14 selection text, 15 button face
// ... 30 menu bar), in the system's 0x00BBGGRR form; 0 for unknown indices.
inline constexpr int kSystemColourCount = 31;
std::uint32_t SystemColour(int index);

// Two presses within this many milliseconds make a double click: 500 unless
// SDL's double-click hint (SDL_MOUSE_DOUBLE_CLICK_TIME) gives a positive number.
unsigned DoubleClickTimeMs();
// The rule on the hint's text (null when unset).
unsigned DoubleClickTimeFromHint(const char* hint);

} // namespace Platform
