/*
 * Types UTF-8 text as one Latin-1 key record per character.
 */
#include "gui/controls/ControlFixture.h"

#include "base/TextEncoding.h"

namespace ControlTest
{

void ScreenTest::Type(const std::string& utf8)
{
    std::u16string units;
    ASSERT_TRUE(Zubo::Text::Utf8ToUtf16(utf8, units));
    for (const char16_t unit : units)
    {
        // Units above 0xFF fit no Latin-1 byte, so the test stops before sending one.
        ASSERT_LE(unit, 0xFF) << "the input module types Latin-1 only";
        Torvex::tInputEvent typed;
        typed.type = Torvex::tInputEvent::KeyTyped;
        typed.value = unit;
        typed.text = Zubo::Text::Latin1ToUtf8(std::string(1, static_cast<char>(unit)));
        Send(typed);
    }
}

} // namespace ControlTest
