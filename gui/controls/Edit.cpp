/*
 * Implements an editable text field that keeps its text as a vector of UTF-8 lines, with the caret
 * and the selection anchor held as line and column positions counted in code points. Keys and
 * typed characters arrive through HandleEvent, go to HandleKeyDown or HandleTyped, and change
 * lines_ through DeleteSelection and InsertText. After a change, CaretMoved scrolls the view and
 * updates the bars, then TextEdited copies the text into the caption and tells listeners. A
 * multi-line field owns two child scroll bars, whose position changes come back through OnEvent as
 * the first visible line and column. GUIEdit draws the visible lines with the selection and a
 * blinking caret.
 */
#include "gui/controls/Edit.h"

#include <algorithm>

#include "base/TextEncoding.h"
#include "devices/XFont.h"
#include "devices/XRenderer.h"
#include "gui/CloneFactory.h"
#include "gui/GUIComponentDisplayer.h"
#include "gui/controls/ScrollBar.h"
#include "gui/controls/Slider.h"
#include "io/XMLElement.h"
#include "platform/ui.h"

namespace GUI
{

namespace
{

// The variable only makes the registration run during static initialisation, so the name "Edit"
// creates a GUIEdit.
const bool registered = RegisterGUIClass<GUIEdit>("Edit");

namespace T = Zubo::Text;

// The horizontal bar always spans this many columns, whatever the text's length. Its position is
// read back as firstColumn_.
constexpr std::int32_t kHorizontalScrollRange = 2000;
// Columns the field moves by when it scrolls sideways to the caret.
constexpr int kScrollStep = 3;

bool IsDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

// Latin-1 letters change case by their own rule; the rest stay.
char32_t ToLower(char32_t c)
{
    // Lower-cases A to Z and the Latin-1 capitals 0xC0 to 0xDE except 0xD7 by adding 0x20, so 0xC9
    // becomes 0xE9.
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
    return c;
}

char32_t ToUpper(char32_t c)
{
    // Mirrors ToLower: a to z and 0xE0 to 0xFE except 0xF7 drop by 0x20.
    if ((c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
    if (c == 0xFF) return 0x178; // y with diaeresis has its capital outside Latin-1
    return c;
}

// Encodes one code point as its UTF-8 bytes, for insertion and measuring.
std::string Utf8Of(char32_t c)
{
    std::string s;
    T::AppendUtf8(s, c);
    return s;
}

// Caps a size at int's maximum, so counts can be compared with int positions without wrapping
// negative.
int ToInt(std::size_t n)
{
    return static_cast<int>(std::min<std::size_t>(n, 0x7FFFFFFF));
}

} // namespace

// Fields are tab stops and show their text left-aligned and vertically centred.
AbstractEdit::AbstractEdit()
{
    SetClassName("Edit");
    flags_ |= TabStop;
    textAlignment_ = AlignLeft | AlignVCentre;
    // The background follows the enabled state: the window colour while enabled.
    SetColour(15, GetColour(5), IsColourSet(15));
}

// Only the characters allowed, the limit and the lines are copied explicitly. A multi-line copy
// builds its own scroll bars, and their ranges are set from the copied lines.
AbstractEdit::AbstractEdit(const AbstractEdit& other)
    : GUIComponent(other), allowed_(other.allowed_), maxCharacters_(other.maxCharacters_), lines_(other.lines_)
{
    if (style_ & MultiLine) MakeScrollBars();
    UpdateScrollBars();
}

AbstractEdit::~AbstractEdit() = default;

std::unique_ptr<Zubo::Gamebase::ICloneAble> AbstractEdit::Clone() const
{
    return std::make_unique<AbstractEdit>(*this);
}

// ---------------------------------------------------------------- text and places

int AbstractEdit::LineHeight() const
{
    // With no font, or a font reporting no height, the default height is used. Line height is a
    // divisor in PositionAt and UpdateScrollBars, so it must never be zero.
    const int h = GetFont() ? GetFont()->GetTextHeight(nullptr) : 0;
    return h > 0 ? h : kDefaultLineHeight;
}

int AbstractEdit::LineLength(int line) const
{
    // Lines out of range count as empty. The length is in code points, not bytes.
    if (line < 0 || line >= ToInt(lines_.size())) return 0;
    return ToInt(T::CodePointCount(lines_[static_cast<std::size_t>(line)]));
}

// Turns a code-point column into a byte offset in the line's UTF-8. Negative columns count as 0,
// and lines out of range give 0.
std::size_t AbstractEdit::ByteOffset(int line, int column) const
{
    if (line < 0 || line >= ToInt(lines_.size())) return 0;
    return T::CodePointOffset(lines_[static_cast<std::size_t>(line)], static_cast<std::size_t>(std::max(column, 0)));
}

// Adds the character spacing once per column to the measured width. If columns 2 to 5 measure 21
// pixels and the spacing is 1, the result is 21 + 3 = 24.
int AbstractEdit::ColumnsWidth(int line, int from, int to) const
{
    const Zubo::Gamebase::XFont* font = GetFont();
    if (!font || to <= from || line < 0 || line >= ToInt(lines_.size())) return 0;
    const std::string& text = lines_[static_cast<std::size_t>(line)];
    const std::size_t a = ByteOffset(line, from), b = ByteOffset(line, to);
    const std::string piece = text.substr(a, b - a);
    return font->GetTextWidth(piece.c_str()) + font->GetCharSpacing() * (to - from);
}

// The client rectangle less whichever scroll bars are shown, so text never runs under a bar.
Rect AbstractEdit::TextArea() const
{
    Rect area = GetClientRect();
    if (vertical_ && !vertical_->HasFlag(Hidden)) area.width = std::max(area.width - vertical_->Width(), 0);
    if (horizontal_ && !horizontal_->HasFlag(Hidden)) area.height = std::max(area.height - horizontal_->Height(), 0);
    return area;
}

// On one line only the caret's line has a row, centred vertically. Multi-line rows run from
// firstLine_ through one row past the visible count, so a partly shown last row is still drawn.
// Any other line gives -1.
int AbstractEdit::RowTop(int line) const
{
    const Rect area = TextArea();
    const int lh = LineHeight();
    if (!(style_ & MultiLine)) return line == caret_.line ? area.y + (area.height - lh) / 2 : -1;
    if (line < firstLine_ || line >= firstLine_ + visibleLines_ + 1) return -1;
    return area.y + (line - firstLine_) * lh;
}

// A negative anchor line means no selection, and an anchor equal to the caret is an empty one,
// which also counts as none.
bool AbstractEdit::HasSelection() const
{
    return anchor_.line >= 0 && anchor_ != caret_;
}

// Orders anchor and caret so start comes first in the text, whichever way the user dragged.
bool AbstractEdit::SelectionRange(TextPosition& start, TextPosition& end) const
{
    if (!HasSelection()) return false;
    const bool anchorFirst =
        anchor_.line < caret_.line || (anchor_.line == caret_.line && anchor_.column < caret_.column);
    start = anchorFirst ? anchor_ : caret_;
    end = anchorFirst ? caret_ : anchor_;
    return true;
}

// Joins the selected part of each line with CR LF. The first and last lines are cut at the
// selection's columns.
std::string AbstractEdit::GetSelectedText() const
{
    TextPosition a, b;
    if (!SelectionRange(a, b)) return {};
    std::string out;
    for (int line = a.line; line <= b.line; ++line)
    {
        const std::string& text = lines_[static_cast<std::size_t>(line)];
        const std::size_t from = line == a.line ? ByteOffset(line, a.column) : 0;
        const std::size_t to = line == b.line ? ByteOffset(line, b.column) : text.size();
        if (line > a.line) out += "\r\n";
        out.append(text, from, to - from);
    }
    return out;
}

// Joins the lines with CR LF, while the caption TextEdited stores uses LF only.
std::string AbstractEdit::GetCaption() const
{
    std::string out;
    for (std::size_t i = 0; i < lines_.size(); ++i)
    {
        if (i > 0) out += "\r\n";
        out += lines_[i];
    }
    return out;
}

// Decodes the UTF-8 into code points. An empty list lets IsAllowed accept every character.
void AbstractEdit::SetAllowedCharacters(const std::string& utf8)
{
    allowed_.clear();
    for (std::size_t pos = 0; pos < utf8.size();)
        allowed_.push_back(T::NextCodePoint(utf8, pos));
}

bool AbstractEdit::IsAllowed(char32_t c) const
{
    return allowed_.empty() || allowed_.find(c) != std::u32string::npos;
}

// Keeps the caret within the text. It relies on lines_ holding at least one line, as ResetText
// ensures.
void AbstractEdit::ClampCaret()
{
    caret_.line = std::clamp(caret_.line, 0, ToInt(lines_.size()) - 1);
    caret_.column = std::clamp(caret_.column, 0, LineLength(caret_.line));
}

// Turns a point in client coordinates into the text position nearest it.
TextPosition AbstractEdit::PositionAt(Point client) const
{
    const Rect area = TextArea();
    const int lh = LineHeight();
    TextPosition p;
    if (style_ & MultiLine)
    {
        const int dy = client.y - area.y;
        // Floor division, so points above the text give negative rows. With a height of 16 and dy
        // of -5, the row is -((5 + 15) / 16) = -1.
        const int row = dy >= 0 ? dy / lh : -((-dy + lh - 1) / lh);
        p.line = firstLine_ + row;
    }
    else
        p.line = caret_.line;
    // A point above, below or beside the text stands for its nearest place.
    p.line = std::clamp(p.line, 0, ToInt(lines_.size()) - 1);
    const int length = LineLength(p.line);
    const int x = client.x - area.x;
    // Walks right from the first visible column, one character at a time. The walk stops where the
    // point lies before the middle of the next character. With 8-pixel characters and x = 11, the
    // second character's middle is 12, so the result is firstColumn_ + 1.
    int column = std::min(firstColumn_, length);
    int left = 0;
    while (column < length)
    {
        const int w = ColumnsWidth(p.line, column, column + 1);
        if (x < left + w / 2) break;
        left += w;
        ++column;
        if (left > area.width + w) break; // beyond the field: no need to measure further
    }
    p.column = std::clamp(column, 0, length);
    return p;
}

// ---------------------------------------------------------------- scrolling

void AbstractEdit::KeepCaretVisible(bool)
{
    // The argument is unused. Horizontal scrolling happens only with FollowCaret and a font, but
    // caretX_ is always refreshed at the end.
    ClampCaret();
    if ((style_ & FollowCaret) && GetFont())
    {
        if (caret_.column < firstColumn_)
        {
            // Scrolls left in steps of three until the caret shows. From column 10 with the caret
            // at 5, this goes 10, 7, 4.
            while (firstColumn_ > caret_.column)
                firstColumn_ = std::max(firstColumn_ - kScrollStep, 0);
        }
        else
        {
            // Keeps a margin of two "W" widths, so the caret does not sit on the right edge.
            const int limit = TextArea().width - 2 * GetFont()->GetTextWidth("W");
            // The first column the caret can be seen from: measured backwards
            // from the caret, so a long line costs no more than a short one.
            int start = caret_.column;
            int width = 0;
            while (start > firstColumn_ && limit > 0)
            {
                width += ColumnsWidth(caret_.line, start - 1, start);
                if (width > limit) break;
                --start;
            }
            // Forward in whole steps, but never past the caret: the loop ends
            // even in a field narrower than two letters.
            if (start > firstColumn_)
            {
                // Rounds the distance up to whole steps. With firstColumn_ 4 and start 10, that is
                // (6 + 2) / 3 = 2 steps, giving column 10, capped at the caret.
                const int steps = (start - firstColumn_ + kScrollStep - 1) / kScrollStep;
                firstColumn_ = std::min(firstColumn_ + steps * kScrollStep, caret_.column);
            }
        }
    }
    // The caret's pixel offset from the first visible column, which GetCaretRect uses.
    caretX_ = ColumnsWidth(caret_.line, firstColumn_, caret_.column);
}

void AbstractEdit::KeepLineVisible()
{
    if (!(style_ & MultiLine)) return;
    if (caret_.line < firstLine_)
        firstLine_ = caret_.line;
    else if (caret_.line >= firstLine_ + visibleLines_)
        firstLine_ = caret_.line - visibleLines_ + 1;
    firstLine_ = std::max(firstLine_, 0);
}

void AbstractEdit::UpdateScrollBars()
{
    const int lh = LineHeight();
    if (style_ & MultiLine)
    {
        const int barHeight = horizontal_ && !horizontal_->HasFlag(Hidden) ? horizontal_->Height() : 0;
        // Whole rows that fit above the horizontal bar, never fewer than one.
        visibleLines_ = std::max((GetClientRect().height - barHeight) / lh, 1);
    }
    else
        visibleLines_ = 1;
    if (vertical_)
    {
        // The range ends where the last page starts, with a page the size of the visible rows.
        // Twelve lines with five visible give 0 to 7.
        vertical_->SetRange(0, std::max(ToInt(lines_.size()) - visibleLines_, 0), visibleLines_);
        vertical_->SetScrollPosition(firstLine_);
    }
    if (horizontal_)
    {
        horizontal_->SetRange(0, kHorizontalScrollRange, 0);
        horizontal_->SetScrollPosition(firstColumn_);
    }
}

// Resetting blink_ shows the caret at once. The horizontal pass clamps the caret before the line
// pass reads it, and the bars then show the new scroll values.
void AbstractEdit::CaretMoved()
{
    blink_ = 0.0f;
    KeepCaretVisible();
    KeepLineVisible();
    UpdateScrollBars();
}

void AbstractEdit::MakeScrollBars()
{
    // Each bar is a child that cannot take focus by click or by Tab. Listening routes its
    // PositionChanged events to OnEvent.
    const auto make = [this](std::int32_t id, bool horizontal)
    {
        auto bar = std::make_unique<GUIScrollBar>();
        bar->SetID(id);
        bar->SetFlags(NoClickFocus, TabStop | NoClickFocus);
        if (horizontal) bar->SetStyle(AbstractScrollbar::Horizontal, AbstractScrollbar::Horizontal);
        GUIScrollBar* raw = Add(std::move(bar));
        ListenTo(raw);
        return raw;
    };
    if (!vertical_)
    {
        vertical_ = make(kVerticalBarID, false);
        // The vertical bar gets the field's custom sections, so it is drawn with the field's arrow
        // pictures.
        for (const auto& [index, section] : CustomSections())
            PassArrowSection(*this, vertical_, index);
    }
    if (!horizontal_) horizontal_ = make(kHorizontalBarID, true);
    LayoutScrollBars();
}

void AbstractEdit::RemoveScrollBars()
{
    // Stops listening before deleting, so no event comes from a freed bar. The pointers are
    // cleared, so TextArea and UpdateScrollBars skip the bars afterwards.
    for (GUIScrollBar** bar : {&vertical_, &horizontal_})
        if (*bar)
        {
            StopListeningTo(*bar);
            DeleteComponent(*bar);
            *bar = nullptr;
        }
}

void AbstractEdit::LayoutScrollBars()
{
    const Rect c = GetClientRect();
    // Word-wrapped text never scrolls sideways, so the horizontal bar gets no height and is
    // hidden.
    const int barHeight = (style_ & WordWrap) ? 0 : kBarWidth;
    if (horizontal_)
    {
        horizontal_->SetPosition(0, std::max(c.height - barHeight, 0));
        horizontal_->SetSize(c.width, barHeight);
        horizontal_->SetVisible(barHeight > 0);
    }
    if (vertical_)
    {
        // The vertical bar takes the right edge and stops above the horizontal bar.
        vertical_->SetPosition(std::max(c.width - kBarWidth, 0), 0);
        vertical_->SetSize(kBarWidth, std::max(c.height - barHeight, 0));
    }
    UpdateScrollBars();
}

// ---------------------------------------------------------------- editing

bool AbstractEdit::Extend(bool shift)
{
    if (shift)
    {
        if (!HasSelection() && LineLength(caret_.line) > 0) anchor_ = caret_;
        return true;
    }
    if (HasSelection())
    {
        ClearSelection();
        return false;
    }
    ClearSelection();
    return true;
}

// Removes the selected text and leaves the caret at its start. Returns whether there was anything
// to remove.
bool AbstractEdit::DeleteSelection()
{
    TextPosition a, b;
    if (!SelectionRange(a, b))
    {
        ClearSelection();
        return false;
    }
    std::string& first = lines_[static_cast<std::size_t>(a.line)];
    const std::string& last = lines_[static_cast<std::size_t>(b.line)];
    const std::string tail = last.substr(ByteOffset(b.line, b.column));
    first.erase(ByteOffset(a.line, a.column));
    first += tail;
    lines_.erase(lines_.begin() + a.line + 1, lines_.begin() + b.line + 1);
    caret_ = a;
    ClearSelection();
    return true;
}

// Inserts input at the caret. The caret's line is split into head and tail, new lines are
// collected in made, the tail is added back after the last one, and the result is spliced into
// lines_. The caret ends after the inserted text. For "hello" with the caret at column 2 and input
// "X\nY", made becomes "heX" and "Yllo", and the caret lands on the next line at column 1.
void AbstractEdit::InsertText(const std::string& input)
{
    ClampCaret();
    std::string& caretLine = lines_[static_cast<std::size_t>(caret_.line)];
    const std::size_t split = ByteOffset(caret_.line, caret_.column);
    const std::string tail = caretLine.substr(split);
    const int tailLength = ToInt(T::CodePointCount(tail));
    std::vector<std::string> made;
    std::string current = caretLine.substr(0, split);
    int length = caret_.column;

    const Zubo::Gamebase::XFont* font = GetFont();
    const bool wrap = (style_ & WordWrap) && font;
    int wrapAt = 0;
    int width = 0;
    const auto measure = [font](const std::string& s) { return font ? font->GetTextWidth(s.c_str()) : 0; };
    if (wrap)
    {
        const int bar = vertical_ ? vertical_->Width() : 0;
        // Wraps one "W" width short of the text area's right edge. The width starts as the head's,
        // since it shares the line.
        wrapAt = GetClientRect().width - bar - measure("W");
        width = measure(current);
    }
    // The tail of the caret's line comes back after the last line break, so
    // the characters after that break leave room for it under the limit.
    const std::size_t lastBreak = (style_ & MultiLine) ? input.rfind('\n') : std::string::npos;
    // Returns -1 when there is no limit. With a limit of 10 and a 4-character tail, characters
    // after the last break stop once the line holds 6. With the caret at column 3, that leaves
    // room for three more.
    const auto limitAt = [&](std::size_t pos)
    {
        if (maxCharacters_ < 0) return -1;
        const bool joinsTail = lastBreak == std::string::npos || pos > lastBreak;
        return joinsTail ? std::max(maxCharacters_ - tailLength, 0) : maxCharacters_;
    };
    for (std::size_t pos = 0; pos < input.size();)
    {
        const std::size_t at = pos;
        char32_t c = T::NextCodePoint(input, pos);
        // One line holds no line breaks: they become blanks.
        if (c == U'\n' && !(style_ & MultiLine)) c = U' ';
        const int limit = limitAt(at);
        // Reaching the limit ends the whole insertion, so the rest of the input is dropped.
        if (limit >= 0 && length >= limit) break;
        if (c == U'\n')
        {
            made.push_back(std::move(current));
            current.clear();
            length = width = 0;
            continue;
        }
        // Other control characters are skipped, so a CR from CR LF text leaves a single break.
        if (c < 32 || c == 0x7F) continue;
        // Once the line reaches the wrap width, it breaks at its last blank, which may lie in the
        // head. The blank is dropped and the word after it moves down. A line without a blank
        // breaks where it stands.
        if (wrap && width >= wrapAt)
        {
            const std::size_t blank = current.rfind(' ');
            if (blank != std::string::npos)
            {
                std::string rest = current.substr(blank + 1);
                current.erase(blank);
                made.push_back(std::move(current));
                current = std::move(rest);
            }
            else
            {
                made.push_back(std::move(current));
                current.clear();
            }
            length = ToInt(T::CodePointCount(current));
            width = measure(current);
        }
        const std::string bytes = Utf8Of(c);
        current += bytes;
        ++length;
        // Adds spacing per character, as ColumnsWidth does, so wrap widths match the drawn widths.
        if (wrap) width += measure(bytes) + font->GetCharSpacing();
    }
    caret_.line += ToInt(made.size());
    caret_.column = length;
    current += tail;
    made.push_back(std::move(current));
    // The caret's old line is where made's first line goes. With caret line L and two made lines,
    // at is L + 1 - 2 + 1 = L.
    const auto at = lines_.begin() + (caret_.line - ToInt(made.size()) + 1);
    *at = std::move(made.front());
    lines_.insert(at + 1, std::make_move_iterator(made.begin() + 1), std::make_move_iterator(made.end()));
}

void AbstractEdit::TextEdited()
{
    // The caption follows the text, so captions written again (a language
    // switch) keep what the user typed.
    std::string& caption = MutableCaption();
    // The caption is rebuilt with LF between lines, and listeners then get TextChanged.
    caption.clear();
    for (std::size_t i = 0; i < lines_.size(); ++i)
    {
        if (i > 0) caption += '\n';
        caption += lines_[i];
    }
    OutputToAll(TextChanged);
}

void AbstractEdit::CopySelection()
{
    if (!HasSelection()) return;
    // The clipboard of this system separates lines with line feeds.
    std::string text = GetSelectedText();
    std::string out;
    out.reserve(text.size());
    // Drops each CR that comes before an LF.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    Clipboard().SetText(out);
}

void AbstractEdit::Paste()
{
    std::string text;
    if (!Clipboard().GetText(text)) return;
    // The clipboard text is repaired first, so the code-point walks below see valid UTF-8.
    text = T::RepairUtf8(text);
    if (!allowed_.empty())
    {
        std::string kept;
        for (std::size_t pos = 0; pos < text.size();)
        {
            const char32_t c = T::NextCodePoint(text, pos);
            if (IsAllowed(c)) T::AppendUtf8(kept, c);
        }
        text = std::move(kept);
    }
    // Without a limit of its own a field takes a bounded paste.
    if (maxCharacters_ < 0) text = std::string(T::CutUtf8(text, kPasteLimit));
    // Read-only is not checked here; the Ctrl+V and Ctrl+X paths check it before calling.
    DeleteSelection();
    InsertText(text);
}

void AbstractEdit::SetSelection(TextPosition from, TextPosition to)
{
    const TextPosition none{-1, -1};
    // Two {-1, -1} positions ask for the whole text, as Ctrl+A sends. Otherwise both ends must lie
    // within the text, or nothing changes.
    if (from == none && to == none)
    {
        anchor_ = {0, 0};
        caret_ = {LineLength(ToInt(lines_.size()) - 1), ToInt(lines_.size()) - 1};
    }
    else
    {
        const auto valid = [this](TextPosition p)
        { return p.line >= 0 && p.line < ToInt(lines_.size()) && p.column >= 0 && p.column <= LineLength(p.line); };
        if (!valid(from) || !valid(to)) return;
        anchor_ = from;
        caret_ = to;
    }
    CaretMoved();
}

void AbstractEdit::ResetText(const std::string& text)
{
    // Starts from one empty line, so InsertText always has a line to split.
    lines_.assign(1, std::string());
    caret_ = {};
    ClearSelection();
    firstColumn_ = firstLine_ = 0;
    caretX_ = 0;
    // Goes through InsertText, so the limit, the line-break rules and wrapping apply to set text
    // as well.
    InsertText(T::RepairUtf8(text));
    // Without FollowCaret, the caret goes back to column 0 of the line the text ended on, and the
    // view is unscrolled.
    if (!(style_ & FollowCaret))
    {
        caret_.column = 0;
        firstColumn_ = 0;
        caretX_ = 0;
    }
    KeepCaretVisible();
    UpdateScrollBars();
}

// ---------------------------------------------------------------- events

bool AbstractEdit::HandleTyped(const ComponentEvent& e)
{
    if (!e.IsTypedCharacter()) return false;
    if (style_ & ReadOnly) return false;
    // Only the key's low byte is read, so characters above 0xFF cannot be typed through this path.
    char32_t c = static_cast<char32_t>(e.key & 0xFF);
    // Rejected characters return true, which marks the key as taken so nothing else acts on it.
    // Read-only fields return false instead, so the key goes on.
    if (c < 32 || !IsAllowed(c)) return true;
    const std::string& line = lines_[static_cast<std::size_t>(caret_.line)];
    const bool numeric = (style_ & (Decimal | Integer)) != 0;
    if (numeric)
    {
        // A minus is accepted only at column 0 of a line not already starting with one, unless
        // NoMinus is set. A point is accepted only once, and only with Decimal.
        const bool minusOk = !(style_ & NoMinus) && caret_.column == 0 && (line.empty() || line[0] != '-');
        const bool pointOk = (style_ & Decimal) && line.find('.') == std::string::npos;
        if (!IsDigit(c) && !(c == U'-' && minusOk) && !(c == U'.' && pointOk)) return true;
    }
    // A full line rejects the character unless a selection exists that it will replace.
    if (maxCharacters_ >= 0 && LineLength(caret_.line) >= maxCharacters_ && !HasSelection()) return true;
    if (style_ & LowerCase) c = ToLower(c);
    if (style_ & UpperCase) c = ToUpper(c);
    DeleteSelection();
    InsertText(Utf8Of(c));
    CaretMoved();
    TextEdited();
    return true;
}

bool AbstractEdit::HandleKeyDown(const ComponentEvent& e)
{
    const bool control = (e.value & Keys::ControlBit) != 0;
    const bool shift = (e.value & Keys::ShiftBit) != 0;
    const bool readOnly = (style_ & ReadOnly) != 0;
    const bool multi = (style_ & MultiLine) != 0;
    const auto moved = [this]()
    {
        CaretMoved();
        return true;
    };
    const auto changed = [this](bool didChange)
    {
        CaretMoved();
        if (didChange) TextEdited();
        return true;
    };
    // Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+A are handled before navigation. Ctrl+V always reports a
    // change, even when the clipboard gave nothing.
    if (control)
    {
        switch (e.key)
        {
        case Keys::C:
            CopySelection();
            return true;
        case Keys::X:
        {
            if (readOnly) return true;
            CopySelection();
            return changed(DeleteSelection());
        }
        case Keys::V:
            if (readOnly) return true;
            Paste();
            return changed(true);
        case Keys::A:
            SetSelection({-1, -1}, {-1, -1});
            return true;
        default:
            break;
        }
    }
    switch (Keys::NavigationOf(e.key))
    {
    case Keys::Nav::Home:
        // A caret already at the start returns true without touching the selection. Ctrl+Home also
        // goes to the first line and scrolls to it.
        if (caret_.column == 0 && (!control || caret_.line == 0)) return true;
        if (!Extend(shift)) return moved();
        caret_.column = 0;
        firstColumn_ = 0;
        if (control) caret_.line = firstLine_ = 0;
        return moved();
    case Keys::Nav::End:
    {
        const int last = ToInt(lines_.size()) - 1;
        if (caret_.column == LineLength(caret_.line) && (!control || caret_.line == last)) return true;
        if (!Extend(shift)) return moved();
        if (control) caret_.line = last;
        caret_.column = LineLength(caret_.line);
        return moved();
    }
    case Keys::Nav::Up:
    case Keys::Nav::Down:
    {
        // A one-line field returns Up and Down unused, so they reach the parent.
        if (!multi) return false;
        const bool up = Keys::NavigationOf(e.key) == Keys::Nav::Up;
        if (up ? caret_.line == 0 : caret_.line == ToInt(lines_.size()) - 1)
        {
            ClearSelection();
            return moved();
        }
        if (!Extend(shift)) return moved();
        caret_.line += up ? -1 : 1;
        caret_.column = std::min(caret_.column, LineLength(caret_.line));
        return moved();
    }
    case Keys::Nav::Left:
        // Left and Right never cross into another line. At either end they only drop the
        // selection.
        if (caret_.column == 0)
        {
            ClearSelection();
            return moved();
        }
        if (!Extend(shift)) return moved();
        --caret_.column;
        return moved();
    case Keys::Nav::Right:
        if (caret_.column >= LineLength(caret_.line))
        {
            ClearSelection();
            return moved();
        }
        if (!Extend(shift)) return moved();
        ++caret_.column;
        return moved();
    // Page keys are passed on unused.
    case Keys::Nav::PageUp:
    case Keys::Nav::PageDown:
        return false;
    case Keys::Nav::None:
        break;
    }
    if (e.key == Keys::Delete || e.key == Keys::PadDelete)
    {
        if (readOnly) return true;
        if (DeleteSelection()) return changed(true);
        std::string& line = lines_[static_cast<std::size_t>(caret_.line)];
        if (caret_.column < LineLength(caret_.line))
        {
            const std::size_t a = ByteOffset(caret_.line, caret_.column);
            line.erase(a, ByteOffset(caret_.line, caret_.column + 1) - a);
            return changed(true);
        }
        // At the end of a line, Delete joins the next line onto this one. At the end of the text
        // it does nothing.
        if (caret_.line + 1 >= ToInt(lines_.size())) return true;
        line += lines_[static_cast<std::size_t>(caret_.line + 1)];
        lines_.erase(lines_.begin() + caret_.line + 1);
        return changed(true);
    }
    if (e.key == Keys::Backspace)
    {
        if (readOnly) return true;
        if (DeleteSelection()) return changed(true);
        // Backspace at column 0 does not join lines.
        if (caret_.column == 0) return true;
        std::string& line = lines_[static_cast<std::size_t>(caret_.line)];
        const std::size_t a = ByteOffset(caret_.line, caret_.column - 1);
        line.erase(a, ByteOffset(caret_.line, caret_.column) - a);
        --caret_.column;
        return changed(true);
    }
    if (Keys::IsReturn(e.key))
    {
        if (readOnly) return false;
        const bool deleted = DeleteSelection();
        // With ReturnNotifies, Return sends EnterPressed instead of breaking the line. A selection
        // it deleted still counts as an edit.
        if (style_ & ReturnNotifies)
        {
            if (deleted) TextEdited();
            OutputToAll(EnterPressed);
            CaretMoved();
            return true;
        }
        if (multi)
        {
            std::string& line = lines_[static_cast<std::size_t>(caret_.line)];
            std::string rest = line.substr(ByteOffset(caret_.line, caret_.column));
            line.erase(ByteOffset(caret_.line, caret_.column));
            lines_.insert(lines_.begin() + caret_.line + 1, std::move(rest));
            ++caret_.line;
            caret_.column = 0;
            firstColumn_ = 0;
            return changed(true);
        }
        // A one-line field uses Return only when it deleted a selection; otherwise the key goes
        // on.
        if (deleted) return changed(true);
        return false;
    }
    return false;
}

void AbstractEdit::HandleMouse(const ComponentEvent& e)
{
    const Point p = ClientPointOf(*this, e);
    ComponentContainer* root = GetRoot();
    switch (e.type)
    {
    // A press drops the selection and captures the mouse, so drags outside the field still arrive.
    // The caret moves only with the first MouseMove, which also sets the anchor there.
    case ComponentEvent::LeftDown:
        if (!IsEffectivelyEnabled()) return;
        ClearSelection();
        if (root != this) root->SetCapture(this);
        selecting_ = true;
        return;
    case ComponentEvent::MouseMove:
        if (!(e.flags & ComponentEvent::LeftButton) || !selecting_) return;
        caret_ = PositionAt(p);
        if (anchor_.line < 0) anchor_ = caret_;
        CaretMoved();
        return;
    case ComponentEvent::LeftUp:
        // Releases only a capture this field holds. A press with no drag leaves no anchor behind.
        if (root != this && root->GetCapture() == this) root->ReleaseCapture();
        selecting_ = false;
        if (!HasSelection()) ClearSelection();
        return;
    default:
        return;
    }
}

bool AbstractEdit::HandleEvent(ComponentEvent& e)
{
    // A field already marked dead ignores events.
    if (IsDead()) return false;
    bool mine = false;
    switch (e.type)
    {
    case ComponentEvent::SetCaption:
    {
        const bool used = GUIComponent::HandleEvent(e);
        // The base stores the caption first, and the lines are then rebuilt from the event's text.
        ResetText(e.text);
        return used;
    }
    case ComponentEvent::SetSize:
    case ComponentEvent::SetClientSize:
    {
        const bool used = GUIComponent::HandleEvent(e);
        // New sizes move the bars and recompute what fits before the caret is kept in view.
        LayoutScrollBars();
        KeepCaretVisible();
        return used;
    }
    case ComponentEvent::Enable:
    {
        const bool used = GUIComponent::HandleEvent(e);
        // Disabled fields take the displayer's colour 15, forced fully opaque. Enabled ones take
        // colour 5.
        SetColour(15, e.value ? GetColour(5) : (GUIComponentDisplayer::Current().GetColour(15) | 0xFF000000u),
                  IsColourSet(15));
        return used;
    }
    case ComponentEvent::FocusGained:
        blink_ = 0.0f;
        break;
    case ComponentEvent::CustomSectionChanged:
    {
        const bool used = GUIComponent::HandleEvent(e);
        PassArrowSection(*this, vertical_, static_cast<int>(e.value));
        return used;
    }
    case ComponentEvent::MouseWheel:
        if (IsEffectivelyEnabled() && PassWheel(vertical_, e)) return true;
        break;
    case ComponentEvent::MouseMove:
    case ComponentEvent::LeftDown:
    case ComponentEvent::LeftUp:
        // Presses on a scroll bar are the bar's.
        if (IsEffectivelyEnabled() && (selecting_ || !ChildUnder(e.point, false, false))) HandleMouse(e);
        break;
    case ComponentEvent::KeyDown:
        if (IsEffectivelyEnabled())
        {
            mine = HandleKeyDown(e);
            // Tells arrows_ whether the field used the key. Its TakesPress can then take the
            // matching KeyPress before HandleTyped sees it.
            arrows_.Note(e, mine);
        }
        break;
    case ComponentEvent::KeyPress:
        if (IsEffectivelyEnabled()) mine = arrows_.TakesPress(e) || HandleTyped(e);
        break;
    default:
        break;
    }
    // Handlers send events to listeners, which may mark this field dead, so the base is skipped
    // then.
    if (IsDead()) return true;
    const bool base = GUIComponent::HandleEvent(e);
    return mine || base;
}

// Scroll bar moves set the first visible line or column. Only the column changes caretX_. It
// returns false.
bool AbstractEdit::OnEvent(const OutputEvent& event)
{
    if (event.code != AbstractScrollbar::PositionChanged) return false;
    if (event.sender == vertical_ && vertical_)
        firstLine_ = std::max(static_cast<int>(event.data), 0);
    else if (event.sender == horizontal_ && horizontal_)
    {
        firstColumn_ = std::max(static_cast<int>(event.data), 0);
        caretX_ = ColumnsWidth(caret_.line, firstColumn_, caret_.column);
    }
    return false;
}

std::int32_t AbstractEdit::SetStyle(std::int32_t value, std::int32_t mask)
{
    // Turning MultiLine on builds the bars, and turning it off removes them. Layout then follows
    // the new style.
    const std::int32_t style = GUIComponent::SetStyle(value, mask);
    if ((style & MultiLine) && !vertical_)
        MakeScrollBars();
    else if (!(style & MultiLine) && vertical_)
        RemoveScrollBars();
    LayoutScrollBars();
    return style;
}

void AbstractEdit::Update(float seconds)
{
    GUIComponent::Update(seconds);
    blink_ += seconds;
    // Keeps blink_ in [0, 1), so 0.8 plus 0.3 gives 0.1. GetCaretRect shows the caret for the
    // first half-second.
    while (blink_ >= 1.0f)
        blink_ -= 1.0f;
}

bool AbstractEdit::GetCaretRect(Rect& rect) const
{
    if (!HasFlag(Focused) || !IsEffectivelyEnabled() || blink_ > 0.5f) return false;
    const int top = RowTop(caret_.line);
    const Rect area = TextArea();
    // A caret scrolled off to either side, or on a row that is not shown, has no rectangle. The
    // rectangle is two pixels wide.
    if (top < 0 || caret_.column < firstColumn_ || caretX_ > area.width) return false;
    rect = {area.x + caretX_, top, 2, LineHeight()};
    return true;
}

void AbstractEdit::ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env)
{
    GUIComponent::ParseXML(element, env);
    if (!element) return;
    // The scroll bar's thumb pictures, passed on to the bar.
    ReadThumbSections(*this, *element, env);
    // Limits are set before the text is rebuilt from the caption the base just read.
    if (element->HasAttribute("AllowedCharacters")) SetAllowedCharacters(element->GetAttribute("AllowedCharacters"));
    if (element->HasAttribute("MaxCharacters"))
        SetMaxCharacters(Definitions::ParseDecimal(element->GetAttribute("MaxCharacters")));
    // The limits apply to the caption the definition gave as well.
    if (element->HasAttribute("AllowedCharacters") || element->HasAttribute("MaxCharacters"))
        ResetText(Caption());
}

// ---------------------------------------------------------------- GUIEdit

std::unique_ptr<Zubo::Gamebase::ICloneAble> GUIEdit::Clone() const
{
    return std::make_unique<GUIEdit>(*this);
}

void GUIEdit::DrawContent(GUIComponentDisplayer& displayer, int x, int y)
{
    Zubo::Gamebase::XRenderer* renderer = displayer.GetRenderer();
    if (!renderer) return;
    const Rect area = TextArea();
    const int lh = LineHeight();
    Zubo::Gamebase::XFont* font = GetFont();
    if (font)
    {
        const std::uint32_t ink = IsEffectivelyEnabled() ? GetColour(8) : GetColour(17);
        const std::uint32_t selectedInk = GetColour(14);
        const std::uint32_t selection = displayer.GetColour(13);
        TextPosition a{}, b{};
        const bool selected = SelectionRange(a, b);
        // One-line fields draw only the caret's line. Multi-line fields draw up to one row past
        // the visible count, capped at the last line.
        const int first = (style_ & MultiLine) ? FirstVisibleLine() : Caret().line;
        const int last = (style_ & MultiLine) ? std::min(first + VisibleLines(), static_cast<int>(Lines().size()) - 1)
                                              : first;
        for (int line = first; line <= last; ++line)
        {
            const int top = RowTop(line);
            if (top < 0) continue;
            const std::string& text = Lines()[static_cast<std::size_t>(line)];
            const int length = static_cast<int>(Zubo::Text::CodePointCount(text));
            const int from = std::min(FirstVisibleColumn(), length);
            // Only the characters that fit are drawn, however long the line.
            int to = from;
            // Adds columns while the width so far fits. With 100 pixels and 30-pixel characters,
            // this stops at column 4, and the fourth is clipped by the row rectangle.
            for (int w = 0; to < length && w <= area.width; ++to)
                w += ColumnsWidth(line, to, to + 1);
            // Without a selection on this line, both bounds sit at to, so only the first piece
            // draws text.
            int selFrom = to, selTo = to;
            if (selected && line >= a.line && line <= b.line)
            {
                // Clamps the selected columns to the drawn range. Inner lines are selected from
                // column 0 to their end.
                selFrom = std::clamp(line == a.line ? a.column : 0, from, to);
                selTo = std::clamp(line == b.line ? b.column : length, from, to);
            }
            const auto piece = [&](int c0, int c1, std::uint32_t colour, bool highlighted)
            {
                if (c1 <= c0 && !highlighted) return;
                const int px = area.x + ColumnsWidth(line, from, c0);
                const int width = ColumnsWidth(line, c0, c1);
                if (highlighted)
                {
                    // A selected line break shows as a little block.
                    const int shown = width > 0 ? width : (line < b.line ? 4 : 0);
                    // A fully opaque selection colour uses blend mode 2, and any other uses mode
                    // 4.
                    renderer->SetBlendMode((selection >> 24) == 0xFF ? 2 : 4);
                    displayer.FillArea(x + px, y + top, shown, lh, selection);
                    if (c1 <= c0) return;
                }
                const std::size_t s = Zubo::Text::CodePointOffset(text, static_cast<std::size_t>(c0));
                const std::size_t e = Zubo::Text::CodePointOffset(text, static_cast<std::size_t>(c1));
                // The row rectangle clips each piece at the text area's right edge.
                const Rect row{px, top, std::max(area.Right() - px, 0), lh};
                displayer.DrawText(font, x, y, text.substr(s, e - s), AlignLeft | AlignVCentre, colour, &row);
            };
            piece(from, selFrom, ink, false);
            if (selected && line >= a.line && line <= b.line) piece(selFrom, selTo, selectedInk, true);
            piece(selTo, to, ink, false);
        }
    }
    Rect caret;
    // The caret is drawn after the text, over it, in colour 32.
    if (GetCaretRect(caret))
    {
        const std::uint32_t colour = GetColour(32);
        renderer->SetBlendMode((colour >> 24) == 0xFF ? 2 : 4);
        displayer.FillArea(x + caret.x, y + caret.y, caret.width, caret.height, colour);
    }
}

} // namespace GUI
