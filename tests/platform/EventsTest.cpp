/*
 * Checks TranslateEvent, which turns one platform SystemEvent into zero or more window messages
 * addressed to a given window. The Translator fixture opens a window on a HeadlessMessagePump and
 * checks that every message it gets back names that window. The helpers build key, text and bare
 * events. The table test compares message kinds and wParam in order, and a second test checks the
 * fields packed into lParam.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/events.h"
#include "platform/headless.h"

namespace
{

using namespace Platform;

struct Expected
{
    Msg msg;
    WParam wParam;
};

// A key-down with the given scancode; alt and repeat set the modifier and auto-repeat flags.
SystemEvent Key(int scancode, bool alt = false, bool repeat = false)
{
    SystemEvent e;
    e.type = SystemEventType::KeyDown;
    e.scancode = scancode;
    e.alt = alt;
    e.repeat = repeat;
    return e;
}

SystemEvent Of(SystemEventType type)
{
    SystemEvent e;
    e.type = type;
    return e;
}

SystemEvent Text(const char* utf8)
{
    SystemEvent e;
    e.type = SystemEventType::TextInput;
    e.text = utf8;
    return e;
}

class Translator : public ::testing::Test
{
protected:
    std::vector<Message> Translate(const SystemEvent& e)
    {
        std::vector<Message> out;
        TranslateEvent(e, window.get(), out);
        for (const Message& m : out)
            EXPECT_EQ(m.window, window.get());
        return out;
    }

    HeadlessMessagePump pump;
    // Declared after pump, so the window is destroyed before the pump that opened it.
    std::unique_ptr<IWindow> window = pump.OpenWindow({});
};

TEST_F(Translator, EventsBecomeTheirMessages)
{
    struct Case
    {
        const char* what;
        SystemEvent event;
        std::vector<Expected> expected;
    };
    // Letter keys give only KeyDown and leave the character to TextInput. Return, Enter and
    // Backspace also give Char, while with Alt, Return gives only SysChar and F11 gives nothing.
    const Case cases[] = {
        {"window close", Of(SystemEventType::WindowClose), {{Msg::Close, kCloseByUser}}},
        {"SIGINT/SIGTERM", Of(SystemEventType::Quit), {{Msg::Close, 0}}},
        {"focus gained", Of(SystemEventType::FocusGained), {{Msg::Activate, 1}}},
        {"focus lost", Of(SystemEventType::FocusLost), {{Msg::Activate, 0}}},
        {"exposed", Of(SystemEventType::Exposed), {{Msg::Paint, 0}}},
        {"F11", Key(68), {{Msg::KeyDown, 0x7A}}},
        {"letter key: the character comes as text", Key(4), {{Msg::KeyDown, 'A'}}},
        {"Return", Key(40), {{Msg::KeyDown, 0x0D}, {Msg::Char, 13}}},
        {"keypad Enter", Key(88), {{Msg::KeyDown, 0x0D}, {Msg::Char, 13}}},
        {"Backspace", Key(42), {{Msg::KeyDown, 0x08}, {Msg::Char, 8}}},
        {"held Backspace repeats", Key(42, false, true), {{Msg::KeyDown, 0x08}, {Msg::Char, 8}}},
        {"Alt+Return: SysChar and no Char", Key(40, true), {{Msg::SysChar, 13}}},
        {"Alt+F11", Key(68, true), {}},
        {"Windows key", Key(227), {}},
        {"Latin-1 text", Text("a\xC3\xA9\xC3\x9F"), {{Msg::Char, 'a'}, {Msg::Char, 0xE9}, {Msg::Char, 0xDF}}},
        {"euro sign", Text("1\xE2\x82\xAC" "2"), {{Msg::Char, '1'}, {Msg::Char, 0x20AC}, {Msg::Char, '2'}}},
        {"emoji as one code point", Text("\xF0\x9F\x98\x80"), {{Msg::Char, 0x1F600}}},
        {"malformed text dropped whole", Text("a\xC3"), {}},
        {"empty text", Text(""), {}},
        {"other events", Of(SystemEventType::Other), {}},
    };
    for (const Case& c : cases)
    {
        const std::vector<Message> out = Translate(c.event);
        // ASSERT stops at a count mismatch, so the indexing below stays in range.
        ASSERT_EQ(out.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < out.size(); ++i)
        {
            EXPECT_EQ(out[i].msg, c.expected[i].msg) << c.what << " #" << i;
            EXPECT_EQ(out[i].wParam, c.expected[i].wParam) << c.what << " #" << i;
        }
    }
}

TEST_F(Translator, ParametersCarrySizeScanCodeAndCursorHit)
{
    SystemEvent size = Of(SystemEventType::SizeChanged);
    size.width = 1024;
    size.height = 768;
    const auto sized = Translate(size);
    ASSERT_EQ(sized.size(), 1u);
    EXPECT_EQ(sized[0].msg, Msg::Size);
    EXPECT_EQ(sized[0].wParam, kSizeRestored);
    // Width and height are packed into the low and high 16 bits of lParam.
    EXPECT_EQ(LowWord(static_cast<std::uintptr_t>(sized[0].lParam)), 1024);
    EXPECT_EQ(HighWord(static_cast<std::uintptr_t>(sized[0].lParam)), 768);

    // Scan code in bits 16-23, bit 24 for E0 keys, bit 30 on auto-repeat.
    const auto enter = Translate(Key(88, false, true));
    ASSERT_EQ(enter.size(), 2u);
    // Repeated keypad Enter: 0x1C in bits 16-23, plus bit 24 for the extended key and bit 30 for
    // the repeat, with 1 in the low bits.
    EXPECT_EQ(enter[0].lParam, (1 | 0x1C << 16 | 1 << 24 | 1 << 30));
    // The Char message carries the same lParam as its KeyDown.
    EXPECT_EQ(enter[1].lParam, enter[0].lParam);
    const auto f11 = Translate(Key(68));
    // F11 is neither extended nor repeated, so only scan code 0x57 and the low 1 are set.
    EXPECT_EQ(f11[0].lParam, (1 | 0x57 << 16));

    const auto entered = Translate(Of(SystemEventType::MouseEntered));
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered[0].msg, Msg::SetCursor);
    // Entering the window asks for a cursor, with the client-area hit code in the low word.
    EXPECT_EQ(LowWord(static_cast<std::uintptr_t>(entered[0].lParam)), kHitClient);
}

} // namespace
