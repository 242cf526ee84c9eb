#include "platform/events.h"

#include "base/TextEncoding.h"
#include "platform/keys.h"

namespace Platform
{

namespace
{

// Scancodes of the keys that also type a control character.
constexpr int kScancodeReturn = 40;
constexpr int kScancodeBackspace = 42;
constexpr int kScancodeKeypadEnter = 88;

void Add(std::vector<Message>& out, IWindow* window, Msg msg, WParam wParam, LParam lParam)
{
    Message m;
    m.window = window;
    m.msg = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    out.push_back(std::move(m));
}

// The key-message lParam: repeat count 1, the scan code in bits 16-23, bit 24
// for E0 keys, bit 29 while Alt is held, bit 30 when the key was already down.
LParam KeyLParam(int code, bool alt, bool repeat)
{
    std::uint32_t value = 1;
    value |= static_cast<std::uint32_t>(code & 0x7F) << 16;
    if (code & 0x80)
        value |= 1u << 24;
    if (alt)
        value |= 1u << 29;
    if (repeat)
        value |= 1u << 30;
    return static_cast<LParam>(value);
}

void TranslateKey(const SystemEvent& event, IWindow* window, std::vector<Message>& out)
{
    const int code = KeyCodeFromScancode(event.scancode);
    const LParam lParam = KeyLParam(code, event.alt, event.repeat);
    // With Alt held the system would send its own key message, which the
    // frame does not handle: no KeyDown then.
    const int vk = VirtualKeyFromKeyCode(code);
    if (vk != 0 && !event.alt)
        Add(out, window, Msg::KeyDown, static_cast<WParam>(vk), lParam);

    int typed = 0;
    if (event.scancode == kScancodeReturn || event.scancode == kScancodeKeypadEnter)
        typed = 13;
    else if (event.scancode == kScancodeBackspace)
        typed = 8;
    if (typed != 0)
        Add(out, window, event.alt ? Msg::SysChar : Msg::Char, static_cast<WParam>(typed), lParam);
}

void TranslateText(const SystemEvent& event, IWindow* window, std::vector<Message>& out)
{
    std::u16string units;
    if (!Zubo::Text::Utf8ToUtf16(event.text, units))
        return;
    // One character message per code point; the receiver keeps text UTF-8.
    for (std::size_t i = 0; i < units.size(); ++i)
    {
        char32_t cp = units[i];
        if (cp >= 0xD800 && cp <= 0xDBFF) // well formed: a low surrogate follows
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
        Add(out, window, Msg::Char, static_cast<WParam>(cp), 1);
    }
}

} // namespace

void TranslateEvent(const SystemEvent& event, IWindow* window, std::vector<Message>& out)
{
    switch (event.type)
    {
    case SystemEventType::Quit:
        Add(out, window, Msg::Close, 0, 0);
        break;
    case SystemEventType::WindowClose:
        Add(out, window, Msg::Close, kCloseByUser, 0);
        break;
    case SystemEventType::FocusGained:
        Add(out, window, Msg::Activate, kActivateActive, 0);
        break;
    case SystemEventType::FocusLost:
        Add(out, window, Msg::Activate, kActivateInactive, 0);
        break;
    case SystemEventType::SizeChanged:
        Add(out, window, Msg::Size, kSizeRestored, MakeLParam(event.width, event.height));
        break;
    case SystemEventType::Exposed:
        Add(out, window, Msg::Paint, 0, 0);
        break;
    case SystemEventType::MouseEntered:
        Add(out, window, Msg::SetCursor, reinterpret_cast<WParam>(window), MakeLParam(kHitClient, kMouseMoveMessage));
        break;
    case SystemEventType::KeyDown:
        TranslateKey(event, window, out);
        break;
    case SystemEventType::TextInput:
        TranslateText(event, window, out);
        break;
    case SystemEventType::Other:
        break;
    }
}

} // namespace Platform
