// The edit control: UTF-8 text edited by characters, the typing filters,
// the editing keys, the mouse, the clipboard and the caret.
#include <gtest/gtest.h>

#include <string>

#include "gui/controls/ControlFixture.h"
#include "gui/controls/Edit.h"
#include "platform/ui.h"

namespace
{

using namespace ControlTest;
using GUI::AbstractEdit;
using GUI::TextPosition;
namespace K = GUI::Keys;

constexpr int kCtrl = 0x1;
constexpr int kShift = 0x2;

// e acute, e grave, a grave, u diaeresis, the euro sign.
const std::string kE = "\xC3\xA9", kEg = "\xC3\xA8", kAg = "\xC3\xA0", kUe = "\xC3\xBC", kEuro = "\xE2\x82\xAC";

class EditTest : public ScreenTest
{
public:
    EditTest()
    {
        GUI::SetClipboard(&clipboard);
        edit = Place<GUI::GUIEdit>(100, 100, 200, 24);
        edit->TakeFocus();
    }
    ~EditTest() override { GUI::SetClipboard(nullptr); }

    GUI::GUIEdit* MultiLineEdit()
    {
        auto* e = Place<GUI::GUIEdit>(100, 200, 300, 120);
        e->SetStyle(AbstractEdit::MultiLine, AbstractEdit::MultiLine);
        e->TakeFocus();
        return e;
    }

    Platform::FakeClipboard clipboard;
    GUI::GUIEdit* edit = nullptr;
};

TEST_F(EditTest, TypedCharactersPassTheFiltersAndAreStoredAsUtf8)
{
    const struct Case
    {
        const char* name;
        std::int32_t style;
        std::string allowed;
        int max;
        std::string typed;
        std::string expected;
    } cases[] = {
        {"a limit of three keeps three", 0, "", 3, "abcd", "abc"},
        {"the limit counts characters, not bytes", 0, "", 3, kE + kEg + kAg + kUe, kE + kEg + kAg},
        {"integer: minus only first", AbstractEdit::Integer, "", -1, "-1-2a", "-12"},
        {"integer without minus", AbstractEdit::Integer | AbstractEdit::NoMinus, "", -1, "-12", "12"},
        {"decimal: one point", AbstractEdit::Decimal, "", -1, "1.2.3", "1.23"},
        {"upper case, Latin-1 letters too", AbstractEdit::UpperCase, "", -1, "ab" + kE + "\xC3\xBF",
         "AB\xC3\x89\xC5\xB8"},
        {"lower case", AbstractEdit::LowerCase, "", -1, "AB\xC3\x89", "ab" + kE},
        {"allowed characters", 0, "a" + kE, -1, "ab" + kE + "z", "a" + kE},
        {"read only", AbstractEdit::ReadOnly, "", -1, "abc", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        edit->SetStyle(c.style, ~0);
        edit->SetAllowedCharacters(c.allowed);
        edit->SetMaxCharacters(c.max);
        edit->SetCaption("");
        Type(c.typed);
        EXPECT_EQ(edit->GetCaption(), c.expected);
    }
}

TEST_F(EditTest, TypingOverASelectionOnAFullLineIsStillTaken)
{
    edit->SetMaxCharacters(3);
    edit->SetCaption("abc");
    edit->SetSelection({1, 0}, {2, 0});
    Type("x");
    EXPECT_EQ(edit->GetCaption(), "axc");
    Type("y");
    EXPECT_EQ(edit->GetCaption(), "axc");
    // The caption follows what was typed: captions written again (a language
    // switch) keep it.
    EXPECT_EQ(edit->Caption(), "axc");
}

TEST_F(EditTest, ArrowPressesNeverInsertButTheLettersSharingTheirCodesDo)
{
    edit->SetCaption("");
    KeyDown(K::Right); // key down, then the navigation press with code 205
    EXPECT_EQ(edit->GetCaption(), "");
    EXPECT_EQ(displayer.GetFocus(), edit) << "the field used the arrow; the focus stays";
    Type("\xC3\x8D"); // I acute, Latin-1 code 205
    EXPECT_EQ(edit->GetCaption(), "\xC3\x8D");
}

TEST_F(EditTest, CaretAndSelectionMoveByCharacters)
{
    edit->SetStyle(AbstractEdit::FollowCaret, ~0);
    edit->SetCaption("a" + kE + kEuro + "b");
    EXPECT_EQ(edit->Caret().column, 4);
    Key(K::Home);
    Key(K::Right, kShift);
    Key(K::Right, kShift);
    EXPECT_EQ(edit->GetSelectedText(), "a" + kE);
    Key(K::Delete);
    EXPECT_EQ(edit->GetCaption(), kEuro + "b");
    Key(K::End);
    Key(K::Backspace);
    Key(K::Backspace);
    EXPECT_EQ(edit->GetCaption(), "");
    Key(K::Backspace);
    EXPECT_EQ(edit->GetCaption(), "") << "Backspace in column 0";

    // Shift+Right on an empty line starts no selection.
    Key(K::Right, kShift);
    EXPECT_FALSE(edit->HasSelection());
    EXPECT_EQ(outputs.CodesOf(edit), (std::vector<std::int32_t>{0x5000, 0x5000, 0x5000}));
}

TEST_F(EditTest, TheMousePlacesTheCaretInsideTheText)
{
    GUI::GUIEdit* e = MultiLineEdit();
    e->SetCaption(kE + kE + kE + "\n" + "ab");
    const GUI::Rect screen = e->ScreenRect();
    const int x0 = screen.x + e->GetClientOffset().x;
    const int y0 = screen.y + e->GetClientOffset().y;
    // Cells are 8 pixels: 13 is past the middle of the second character.
    ClickAt(x0 + 13, y0 + 4);
    EXPECT_EQ(e->Caret(), (TextPosition{2, 0}));
    // Beyond the end of a line, and below the last line: the nearest place.
    ClickAt(x0 + 150, y0 + 4);
    EXPECT_EQ(e->Caret(), (TextPosition{3, 0}));
    ClickAt(x0 + 150, y0 + 90);
    EXPECT_EQ(e->Caret(), (TextPosition{2, 1}));
    // A drag selects whole characters.
    MouseTo(x0 + 1, y0 + 4, 0);
    MouseTo(x0 + 1, y0 + 4, 1);
    MouseTo(x0 + 18, y0 + 4, 1);
    MouseTo(x0 + 18, y0 + 4, 0);
    EXPECT_EQ(e->GetSelectedText(), kE + kE);
    EXPECT_EQ(displayer.GetCapture(), nullptr);
}

TEST_F(EditTest, TheClipboardCarriesUtf8BothWays)
{
    edit->SetCaption("x" + kE + kEuro + "y");
    edit->SetSelection({1, 0}, {3, 0});
    Key(K::C, kCtrl);
    EXPECT_EQ(clipboard.text, kE + kEuro);
    Key(K::X, kCtrl);
    EXPECT_EQ(edit->GetCaption(), "xy");
    Key(K::V, kCtrl);
    Key(K::V, kCtrl);
    EXPECT_EQ(edit->GetCaption(), "x" + kE + kEuro + kE + kEuro + "y");

    // Carriage returns go; line feeds split lines in a several-line field and
    // become blanks on one line; broken UTF-8 is repaired.
    clipboard.text = "one\r\ntwo\xFF";
    GUI::GUIEdit* multi = MultiLineEdit();
    Key(K::V, kCtrl);
    EXPECT_EQ(multi->Lines(), (std::vector<std::string>{"one", "two\xEF\xBF\xBD"}));
    edit->TakeFocus();
    edit->SetCaption("");
    Key(K::V, kCtrl);
    EXPECT_EQ(edit->GetCaption(), "one two\xEF\xBF\xBD");

    // A clipboard that cannot be opened changes nothing.
    clipboard.available = false;
    Key(K::V, kCtrl);
    EXPECT_EQ(edit->GetCaption(), "one two\xEF\xBF\xBD");
}

TEST_F(EditTest, APasteIsCappedAtTheLimitOrSixtyFourKilobytes)
{
    clipboard.text = std::string(70000, 'x') + kE;
    clipboard.hasText = true;
    edit->SetCaption("");
    Key(K::V, kCtrl);
    EXPECT_EQ(edit->GetCaption().size(), AbstractEdit::kPasteLimit);

    // With a limit: characters, and the text after the caret keeps its place.
    clipboard.text = kE + kE + kE + kE;
    edit->SetMaxCharacters(4);
    edit->SetCaption("ab");
    Key(K::Home);
    Key(K::Right);
    Key(K::V, kCtrl);
    EXPECT_EQ(edit->GetCaption(), "a" + kE + kE + "b");
}

TEST_F(EditTest, EditingKeysOfSeveralLines)
{
    GUI::GUIEdit* e = MultiLineEdit();
    e->SetCaption("ab\ncd");
    Key(K::Up);
    Key(K::End);
    Key(K::Delete); // joins the next line
    EXPECT_EQ(e->GetCaption(), "abcd");
    Key(K::Right);
    Key(K::Return);
    EXPECT_EQ(e->Lines(), (std::vector<std::string>{"abc", "d"}));
    EXPECT_EQ(e->Caret(), (TextPosition{0, 1}));

    // Return with ReturnNotifies reports it and keeps the text.
    edit->TakeFocus();
    edit->SetStyle(AbstractEdit::ReturnNotifies, ~0);
    edit->SetCaption("keep");
    outputs.Clear();
    Key(K::Return);
    EXPECT_EQ(edit->GetCaption(), "keep");
    EXPECT_EQ(outputs.CodesOf(edit), (std::vector<std::int32_t>{0x5001}));
}

TEST_F(EditTest, FollowingTheCaretEndsEvenInAFieldNarrowerThanTwoLetters)
{
    for (const int width : {4, 12, 40})
    {
        SCOPED_TRACE(width);
        edit->SetStyle(AbstractEdit::FollowCaret, ~0);
        edit->SetSize(width, 24);
        edit->SetCaption(std::string(50, 'w'));
        EXPECT_LE(edit->FirstVisibleColumn(), edit->Caret().column);
        EXPECT_GT(edit->FirstVisibleColumn(), 0);
        Key(K::Home);
        EXPECT_EQ(edit->FirstVisibleColumn(), 0);
    }
}

TEST_F(EditTest, AFontWithoutLineHeightCountsTwentyPixelsALine)
{
    GuiTest::CellFont flat{8, 0};
    GUI::GUIEdit* e = MultiLineEdit();
    e->SetFont(&flat);
    e->SetSize(300, 100);
    EXPECT_EQ(e->LineHeight(), 20);
    EXPECT_EQ(e->VisibleLines(), 4); // (100 - 20 for the bar) / 20
}

TEST_F(EditTest, TheCaretBlinksOnlyWhileTheFieldHasTheFocus)
{
    GUI::Rect caret;
    EXPECT_TRUE(edit->GetCaretRect(caret));
    Tick(0.6f);
    EXPECT_FALSE(edit->GetCaretRect(caret));
    Tick(0.5f);
    EXPECT_TRUE(edit->GetCaretRect(caret));
    EXPECT_EQ(caret.width, 2);
    displayer.SetFocus(nullptr);
    EXPECT_FALSE(edit->GetCaretRect(caret));
}

} // namespace
