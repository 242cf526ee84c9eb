#pragma once
// The edit control: a text field of one line, or of several lines with
// scroll bars. The text is UTF-8; the caret and the selection count in
// characters and never stand inside one. Typed characters (Latin-1 codes
// from the input module) are filtered by the style and by a set of allowed
// characters; copy, cut and paste go through the platform's clipboard; the
// caret blinks while the field has the focus. The combo box uses a read-only
// field as its text part.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/GUIComponent.h"
#include "gui/controls/ControlSupport.h"

namespace GUI
{

class GUIScrollBar;

// A place in the text: a column (in characters) on a line.
struct TextPosition
{
    int column = 0;
    int line = 0;
    bool operator==(const TextPosition&) const = default;
};

class AbstractEdit : public GUIComponent
{
public:
    // Style bits.
    enum : std::int32_t
    {
        Decimal = 0x1,        // digits, one "." per line, "-" in column 0
        Integer = 0x2,        // digits, "-" in column 0
        UpperCase = 0x4,      // typed letters become upper case
        LowerCase = 0x8,      // typed letters become lower case (before UpperCase)
        NoMinus = 0x10,       // with Decimal or Integer: no "-"
        ReturnNotifies = 0x100, // Return outputs EnterPressed
        MultiLine = 0x200,    // several lines, with scroll bars
        ReadOnly = 0x400,     // typing and editing keys change nothing
        WordWrap = 0x800,     // inserted text wraps; no horizontal scroll bar
        FollowCaret = 0x1000  // scrolls to keep the caret in view
    };
    // Output codes, sent to all without data.
    enum : std::int32_t
    {
        TextChanged = 0x5000,
        EnterPressed = 0x5001
    };
    // IDs of the scroll bars of a several-line field.
    static constexpr std::int32_t kVerticalBarID = 2000000;
    static constexpr std::int32_t kHorizontalBarID = 2000001;
    static constexpr int kBarWidth = 20;
    // A paste into a field without a character limit takes at most this many bytes.
    static constexpr std::size_t kPasteLimit = 64 * 1024;
    // Line height when the font gives none.
    static constexpr int kDefaultLineHeight = 20;

    AbstractEdit();
    AbstractEdit(const AbstractEdit& other);
    ~AbstractEdit() override;
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;

    bool HandleEvent(ComponentEvent& event) override;
    bool OnEvent(const OutputEvent& event) override;
    using GUIComponent::OnEvent;
    std::int32_t SetStyle(std::int32_t value, std::int32_t mask) override;
    void Update(float seconds) override;
    // The lines joined with "\r\n".
    std::string GetCaption() const override;
    // "AllowedCharacters" (UTF-8, as written) and "MaxCharacters", each when present.
    void ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env) override;

    // Characters per line; -1: no limit.
    virtual void SetMaxCharacters(int count) { maxCharacters_ = count; }
    int GetMaxCharacters() const { return maxCharacters_; }
    void SetAllowedCharacters(const std::string& utf8);
    // The caret in client coordinates; false while it is not shown.
    virtual bool GetCaretRect(Rect& rect) const;
    // Scrolls so that the caret is in view (horizontally only with FollowCaret).
    virtual void KeepCaretVisible(bool onlyIfNeeded = true);
    virtual std::string GetSelectedText() const;
    virtual bool HasSelection() const;
    // From (-1, -1) to (-1, -1) selects everything; otherwise both places
    // must lie in the text, or nothing changes.
    virtual void SetSelection(TextPosition from, TextPosition to);

    const std::vector<std::string>& Lines() const { return lines_; }
    TextPosition Caret() const { return caret_; }
    TextPosition Anchor() const { return anchor_; }
    int FirstVisibleColumn() const { return firstColumn_; }
    int FirstVisibleLine() const { return firstLine_; }
    int VisibleLines() const { return visibleLines_; }
    int LineHeight() const;
    GUIScrollBar* VerticalBar() const { return vertical_; }
    GUIScrollBar* HorizontalBar() const { return horizontal_; }

protected:
    // The area the text is drawn in: the client area less the scroll bars.
    Rect TextArea() const;
    // Pixels from column `from` to column `to` of a line (0 when to <= from).
    int ColumnsWidth(int line, int from, int to) const;
    // The row a line is drawn on, in client coordinates; -1 when not shown.
    int RowTop(int line) const;
    // Selection in text order; false without one.
    bool SelectionRange(TextPosition& start, TextPosition& end) const;
    float BlinkPhase() const { return blink_; }

private:
    bool HandleKeyDown(const ComponentEvent& event);
    bool HandleTyped(const ComponentEvent& event);
    void HandleMouse(const ComponentEvent& event);
    // Shift: starts a selection at the caret (when the line is not empty);
    // without it an existing selection is dropped and the key goes no further.
    bool Extend(bool shift);
    void ClearSelection() { anchor_ = {-1, -1}; }
    bool DeleteSelection();
    // Inserts text at the caret as a paste does; the caret ends after it.
    void InsertText(const std::string& utf8);
    void Paste();
    void CopySelection();
    bool IsAllowed(char32_t c) const;
    // The caret placed at a point in client coordinates (kept in the text).
    TextPosition PositionAt(Point client) const;
    int LineLength(int line) const;
    std::size_t ByteOffset(int line, int column) const;
    void ClampCaret();
    void KeepLineVisible();
    void UpdateScrollBars();
    void MakeScrollBars();
    void RemoveScrollBars();
    void LayoutScrollBars();
    void CaretMoved();
    void ResetText(const std::string& text);
    // After the user changed the text: the caption follows, the change is reported.
    void TextEdited();

    bool selecting_ = false;
    std::u32string allowed_;
    int caretX_ = 0;
    TextPosition anchor_{-1, -1};
    int maxCharacters_ = -1;
    int firstColumn_ = 0;
    int firstLine_ = 0;
    TextPosition caret_;
    int visibleLines_ = 1;
    float blink_ = 0.0f;
    GUIScrollBar* horizontal_ = nullptr;
    GUIScrollBar* vertical_ = nullptr;
    std::vector<std::string> lines_{std::string()};
    ArrowKeys arrows_;
};

class GUIEdit : public AbstractEdit
{
public:
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    void DrawContent(GUIComponentDisplayer& displayer, int x, int y) override;
};

} // namespace GUI
