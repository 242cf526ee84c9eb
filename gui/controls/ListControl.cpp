/*
 * Implements a multi-column list: rows of cells under a header of named columns, with a vertical
 * and a horizontal scroll bar made as child components. Cells are stored per row in cells_ in the
 * order rows were added, while order_ maps each shown row to its key, the index of its cells in
 * cells_; sorting only reorders order_, and removing a row renumbers the keys above it.
 * UpdateLayout decides which bars show, how many rows fit a page, the columns' left edges and
 * filling widths, and both scroll ranges; changes to rows, columns, sizes and style call it.
 * Mouse, wheel and key events select rows, sort by a released header and report presses and double
 * clicks to listeners, while the bars' PositionChanged outputs move the first shown row and the
 * horizontal offset that GUIListControl's drawing reads.
 */
#include "gui/controls/ListControl.h"

#include <algorithm>

#include "devices/XFont.h"
#include "devices/XRenderer.h"
#include "gui/CloneFactory.h"
#include "gui/GUIComponentDisplayer.h"
#include "gui/controls/ItemNavigation.h"
#include "gui/controls/ScrollBar.h"
#include "gui/controls/Slider.h"
#include "io/XMLElement.h"
#include "services/Table.h"

namespace GUI
{

namespace
{

// Registers GUIListControl with the name "ListControl" while static objects are initialised; the
// constant only gives the call a place to run.
const bool registered = RegisterGUIClass<GUIListControl>("ListControl");

// Column positions stop here, as component coordinates do.
constexpr long long kMaxCoordinate = 1 << 24;

} // namespace

AbstractListCtrl::AbstractListCtrl()
{
    SetClassName("ListCtrl");
    flags_ |= TabStop;
    style_ = SelectOnPress | ShowHeader | AutoHideBar;
    // The bars must exist before SetRowHeight and SetSize, because UpdateLayout does nothing while
    // either bar is null.
    MakeBars();
    // The row height starts at the font's text height; without a font it keeps its default.
    if (GetFont()) SetRowHeight(GetFont()->GetTextHeight(nullptr));
    SetSize(20, 20);
}

// Copies the columns, cells, row order, sort state and sizes, but not the bar pointers: this copy
// makes its own bars and lays them out.
AbstractListCtrl::AbstractListCtrl(const AbstractListCtrl& other)
    : GUIComponent(other), headerHeight_(other.headerHeight_), headerHeightSet_(other.headerHeightSet_),
      cells_(other.cells_), order_(other.order_), columns_(other.columns_), sortColumn_(other.sortColumn_),
      descending_(other.descending_), rowHeight_(other.rowHeight_)
{
    MakeBars();
    LayoutBars();
    UpdateLayout();
}

AbstractListCtrl::~AbstractListCtrl() = default;

std::unique_ptr<Zubo::Gamebase::ICloneAble> AbstractListCtrl::Clone() const
{
    return std::make_unique<AbstractListCtrl>(*this);
}

// Each bar is added as a child and listened to, so its PositionChanged outputs reach OnEvent; only
// raw pointers to them are kept here.
void AbstractListCtrl::MakeBars()
{
    const auto make = [this](bool horizontal)
    {
        auto bar = std::make_unique<GUIScrollBar>();
        bar->SetFlags(NoClickFocus, TabStop | NoClickFocus);
        if (horizontal) bar->SetStyle(AbstractScrollbar::Horizontal, AbstractScrollbar::Horizontal);
        GUIScrollBar* raw = Add(std::move(bar));
        ListenTo(raw);
        return raw;
    };
    vertical_ = make(false);
    horizontal_ = make(true);
}

// ---------------------------------------------------------------- columns and rows

int AbstractListCtrl::AddColumn(const std::string& name, int width, std::int32_t alignment)
{
    Column c;
    c.name = name;
    // A width of -1 marks a filling column: it clamps to 0 here, and LayoutColumns later gives it
    // the room the fixed columns leave.
    c.fill = width == -1;
    c.width = std::clamp(width, 0, kMaxItemExtent);
    // Every column's text is centred vertically, whatever alignment is passed.
    c.alignment = alignment | AlignVCentre;
    columns_.push_back(c);
    // Existing rows grow an empty cell, so each row keeps one cell per column.
    for (std::vector<Cell>& row : cells_)
        row.resize(columns_.size());
    UpdateLayout();
    return GetColumnCount() - 1;
}

void AbstractListCtrl::SetColumnID(int column, std::int32_t id)
{
    // A nonzero id makes the column take its name from the text table on TextTableChanged.
    if (column >= 0 && column < GetColumnCount()) columns_[static_cast<std::size_t>(column)].id = id;
}

std::string AbstractListCtrl::GetColumnName(int column) const
{
    const Column* c = ColumnAt(column);
    return c ? c->name : std::string();
}

int AbstractListCtrl::GetColumnWidth(int column) const
{
    const Column* c = ColumnAt(column);
    return c ? c->width : 0;
}

const AbstractListCtrl::Column* AbstractListCtrl::ColumnAt(int column) const
{
    return column >= 0 && column < GetColumnCount() ? &columns_[static_cast<std::size_t>(column)] : nullptr;
}

// Maps a shown row to its key; -1 for any row out of range, including -1.
int AbstractListCtrl::GetRowKey(int row) const
{
    return row >= 0 && row < GetRowCount() ? order_[static_cast<std::size_t>(row)] : -1;
}

// Null for a row or column out of range, or for a column past the row's own cells.
const AbstractListCtrl::Cell* AbstractListCtrl::CellAt(int row, int column) const
{
    const int key = GetRowKey(row);
    if (key < 0 || column < 0) return nullptr;
    const std::vector<Cell>& cells = cells_[static_cast<std::size_t>(key)];
    return column < static_cast<int>(cells.size()) ? &cells[static_cast<std::size_t>(column)] : nullptr;
}

AbstractListCtrl::Cell* AbstractListCtrl::MutableCell(int row, int column)
{
    // The const_cast only undoes the const of the call; the cells belong to this object, reached
    // here without const.
    return const_cast<Cell*>(CellAt(row, column));
}

int AbstractListCtrl::AddRow(const std::string& text, std::intptr_t data)
{
    // Every row gets at least one cell, so the first cell can take the text and data even before
    // any column exists.
    cells_.emplace_back(std::max<std::size_t>(columns_.size(), 1));
    cells_.back()[0] = {text, data};
    // The new key goes to the end of order_, so the row shows last even while the list is sorted.
    order_.push_back(static_cast<int>(cells_.size()) - 1);
    UpdateLayout();
    return GetRowCount() - 1;
}

void AbstractListCtrl::RemoveRow(int row)
{
    const int key = GetRowKey(row);
    if (key < 0) return;
    cells_.erase(cells_.begin() + key);
    order_.erase(order_.begin() + row);
    // Keys above the removed one shift down so they still point at the same cells: order_ {2,0,1}
    // losing row 1 (key 0) becomes {1,0}.
    for (int& k : order_)
        if (k > key) --k;
    // The hot and selected rows are shown-row numbers, so those after the removed row move up by
    // one.
    if (hot_ == row)
        hot_ = -1;
    else if (hot_ > row)
        --hot_;
    if (first_ > row) --first_;
    if (selected_ == row)
    {
        selected_ = -1;
        // Losing the selected row reports -1 to every listener.
        OutputToAll(SelectionChanged, -1);
    }
    else if (selected_ > row)
        --selected_;
    UpdateLayout();
}

void AbstractListCtrl::RemoveAllRows()
{
    cells_.clear();
    order_.clear();
    hot_ = -1;
    first_ = 0;
    // The change is reported only when there was a selection to lose.
    if (selected_ != -1)
    {
        selected_ = -1;
        OutputToAll(SelectionChanged, -1);
    }
    UpdateLayout();
}

void AbstractListCtrl::RemoveAllColumns()
{
    columns_.clear();
    sortColumn_ = -1;
    // Clearing the pressed header keeps a pending header release from sorting a column that is
    // gone.
    pressedHeader_ = -1;
    // Rows are made of their columns' cells: they go with them.
    RemoveAllRows();
}

void AbstractListCtrl::RemoveAll()
{
    // Rows go too, since RemoveAllColumns clears them.
    RemoveAllColumns();
}

std::string AbstractListCtrl::GetCellText(int row, int column) const
{
    const Cell* c = CellAt(row, column);
    return c ? c->text : std::string();
}

void AbstractListCtrl::SetCellText(int row, int column, const std::string& text)
{
    if (Cell* c = MutableCell(row, column)) c->text = text;
}

void AbstractListCtrl::SetCellData(int row, int column, std::intptr_t data)
{
    if (Cell* c = MutableCell(row, column)) c->data = data;
}

std::intptr_t AbstractListCtrl::GetCellData(int row, int column) const
{
    const Cell* c = CellAt(row, column);
    return c ? c->data : 0;
}

int AbstractListCtrl::FindRow(int column, const std::string& text) const
{
    // Searches in shown order, so after a sort the first match is the topmost one; -1 when none
    // matches.
    for (int row = 0; row < GetRowCount(); ++row)
        if (const Cell* c = CellAt(row, column); c && c->text == text) return row;
    return -1;
}

// ---------------------------------------------------------------- sorting

void AbstractListCtrl::SortBy(int column)
{
    if (column < 0 || column >= GetColumnCount()) return;
    // Sorting by the same column again flips the direction; a new column always starts descending.
    descending_ = column == sortColumn_ ? !descending_ : true;
    sortColumn_ = column;
    // The selection is remembered by key, since sorting changes row numbers but not keys.
    const int selectedKey = GetRowKey(selected_);
    const auto text = [this, column](int key) -> const std::string&
    {
        // Rows with no cell in this column sort as empty text.
        static const std::string none;
        const std::vector<Cell>& row = cells_[static_cast<std::size_t>(key)];
        return column < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(column)].text : none;
    };
    // Byte by byte as unsigned characters, a beginning counting as smaller;
    // rows with equal texts keep their order.
    if (descending_)
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) { return text(b) < text(a); });
    else
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) { return text(a) < text(b); });
    // The hot row number no longer matches the row under the mouse; the next mouse move sets it
    // again.
    hot_ = -1;
    if (selectedKey >= 0)
    {
        // The selection stays on its row wherever the row went.
        selected_ = static_cast<int>(std::find(order_.begin(), order_.end(), selectedKey) - order_.begin());
        ScrollIntoView(selected_);
    }
}

// ---------------------------------------------------------------- layout

void AbstractListCtrl::SetRowHeight(int height)
{
    // Clamped between kMinRowHeight and kMaxItemExtent.
    rowHeight_ = std::clamp(height, kMinRowHeight, kMaxItemExtent);
    // Until a header height is set explicitly, the header follows the row height plus 2, and only
    // while a font is set.
    if (!headerHeightSet_ && GetFont()) headerHeight_ = rowHeight_ + 2;
    UpdateLayout();
}

void AbstractListCtrl::SetHeaderHeight(int height)
{
    headerHeight_ = std::clamp(height, 0, kMaxItemExtent);
    // From now on row height changes leave the header height alone.
    headerHeightSet_ = true;
    UpdateLayout();
}

void AbstractListCtrl::SetFont(Zubo::Gamebase::XFont* font)
{
    GUIComponent::SetFont(font);
    // A null font leaves the row height as it was.
    if (font) SetRowHeight(font->GetTextHeight(nullptr));
}

int AbstractListCtrl::TotalColumnsWidth() const
{
    // Many wide columns stop adding up at the largest coordinate.
    long long total = 0;
    for (const Column& c : columns_)
        total = std::min<long long>(total + c.width, kMaxCoordinate);
    return static_cast<int>(total);
}

Rect AbstractListCtrl::GetHeaderRect() const
{
    // An empty rect without the ShowHeader style; otherwise it spans the client width less a shown
    // vertical bar.
    if (!(style_ & ShowHeader)) return {};
    const int barWidth = vertical_ && !vertical_->HasFlag(Hidden) ? vertical_->Width() : 0;
    return {0, 0, std::max(GetClientRect().width - barWidth, 0), headerHeight_};
}

Rect AbstractListCtrl::GetRowsRect() const
{
    const Rect c = GetClientRect();
    const int barWidth = vertical_ && !vertical_->HasFlag(Hidden) ? vertical_->Width() : 0;
    const int barHeight = horizontal_ && !horizontal_->HasFlag(Hidden) ? horizontal_->Height() : 0;
    const int top = (style_ & ShowHeader) ? headerHeight_ : 0;
    // Below the header, left of a shown vertical bar and above a shown horizontal one; width and
    // height never go below zero.
    return {0, top, std::max(c.width - barWidth, 0), std::max(c.height - top - barHeight, 0)};
}

void AbstractListCtrl::LayoutColumns()
{
    const long long room = GetRowsRect().width;
    long long fixed = 0;
    for (const Column& c : columns_)
        if (!c.fill) fixed += c.width;
    long long left = 0;
    for (Column& c : columns_)
    {
        // A filling column takes what the others leave, never less than nothing.
        if (c.fill) c.width = static_cast<int>(std::clamp<long long>(room - fixed, 0, kMaxItemExtent));
        // Left edges add up in column order, capped at kMaxCoordinate.
        c.left = static_cast<int>(left);
        left = std::min<long long>(left + c.width, kMaxCoordinate);
    }
}

void AbstractListCtrl::LayoutBars()
{
    const Rect c = GetClientRect();
    // The vertical bar sits at the right edge from the top, the horizontal one at the bottom from
    // the left.
    if (vertical_) vertical_->SetPosition(std::max(c.width - vertical_->Width(), 0), 0);
    if (horizontal_) horizontal_->SetPosition(0, std::max(c.height - horizontal_->Height(), 0));
}

void AbstractListCtrl::UpdateLayout()
{
    if (!vertical_ || !horizontal_) return;
    const Rect c = GetClientRect();
    const int header = (style_ & ShowHeader) ? headerHeight_ : 0;
    const int rows = GetRowCount();
    long long fixed = 0;
    for (const Column& col : columns_)
        if (!col.fill) fixed += col.width;
    // Which bars show depends on each other: a horizontal bar takes rows,
    // a vertical one takes width.
    int barWidth = kBarWidth;
    // The first guess assumes a vertical bar: a horizontal one is needed when the fixed columns
    // are wider than the width the vertical bar leaves.
    int barHeight = fixed > c.width - barWidth ? kBarWidth : 0;
    int fit = std::max(c.height - header - barHeight, 0) / rowHeight_;
    // Without AutoHideBar the vertical bar always shows. With it, when every row fits, the
    // vertical bar goes and the horizontal test is redone on the full width: client 200x100,
    // header 14, row height 12, no horizontal bar gives fit 86/12 = 7, so up to 7 rows hide it.
    if ((style_ & AutoHideBar) && rows <= fit)
    {
        barWidth = 0;
        barHeight = fixed > c.width ? kBarWidth : 0;
        fit = std::max(c.height - header - barHeight, 0) / rowHeight_;
    }
    // A page never counts more rows than the list has.
    rowsPerPage_ = std::min(fit, rows);
    vertical_->SetVisible(barWidth > 0);
    vertical_->SetSize(barWidth, std::max(c.height - barHeight, 0));
    horizontal_->SetVisible(barHeight > 0);
    horizontal_->SetSize(std::max(c.width - barWidth, 0), barHeight);
    // Bars are sized before LayoutBars places them by their sizes, and columns are laid out after
    // the bars' visibility is set, since GetRowsRect reads which bars are hidden.
    LayoutBars();
    LayoutColumns();

    // The first shown row is refitted to the new row count and page through the vertical bar.
    first_ = FitScrollRange(*vertical_, rows, rowsPerPage_, first_);
    // The slider's page step is a page less one row, at least 1: 7 rows per page step by 6.
    if (GUISlider* slider = vertical_->Slider()) slider->SetPageStep(std::max(rowsPerPage_ - 1, 1));

    const int area = GetRowsRect().width;
    // The horizontal range is how far the columns overhang the rows area: columns totalling 500 in
    // a 300-wide area scroll from 0 to 200, and offset_ is clamped into that.
    const int wide = std::max(TotalColumnsWidth() - area, 0);
    horizontal_->SetRange(0, wide, std::max(area, 1));
    offset_ = std::clamp(offset_, 0, wide);
    horizontal_->SetScrollPosition(offset_);
    // Keeps the selected row on the page after the page size changed.
    ScrollIntoView(selected_);
}

void AbstractListCtrl::ScrollIntoView(int row)
{
    // Rows out of range, including -1, leave the scroll position alone.
    if (row < 0 || row >= GetRowCount() || !vertical_) return;
    first_ = ScrollRowIntoView(*vertical_, row, rowsPerPage_, first_);
}

bool AbstractListCtrl::GetRowRect(int row, Rect& rect) const
{
    // Rows far below the page are not shown: nothing to multiply out.
    if (row < first_ || row >= GetRowCount() || row - first_ > rowsPerPage_ + 1) return false;
    const Rect area = GetRowsRect();
    rect = {area.x, area.y + (row - first_) * rowHeight_, area.width, rowHeight_};
    // A row whose top is at or below the rows area's bottom is not shown; a partly shown last row
    // still counts.
    return rect.y < area.Bottom();
}

bool AbstractListCtrl::GetCellRect(int row, int column, Rect& rect) const
{
    const Column* c = ColumnAt(column);
    if (!c || !GetRowRect(row, rect)) return false;
    // Cells move left by the horizontal offset. The result is false when the cell lies wholly left
    // of 0 or starts at or past the rows area's right edge, yet rect is still filled then, which
    // DrawContent uses to stop early.
    rect.x = c->left - offset_;
    rect.width = c->width;
    return rect.Right() > 0 && rect.x < GetRowsRect().Right();
}

bool AbstractListCtrl::GetHeaderCellRect(int column, Rect& rect) const
{
    const Column* c = ColumnAt(column);
    if (!c || !(style_ & ShowHeader)) return false;
    // Header cells scroll sideways with the rows but always start at the top of the client area.
    rect = {c->left - offset_, 0, c->width, headerHeight_};
    return rect.Right() > 0 && rect.x < GetHeaderRect().Right();
}

int AbstractListCtrl::RowAt(Point p) const
{
    const Rect area = GetRowsRect();
    if (!area.Contains(p)) return -1;
    // Area top 14, row height 12, first_ 3: y 40 gives row 3 + 26/12 = 5.
    const int row = first_ + (p.y - area.y) / rowHeight_;
    return row < GetRowCount() ? row : -1;
}

int AbstractListCtrl::HeaderCellAt(Point p) const
{
    if (!GetHeaderRect().Contains(p)) return -1;
    for (int i = 0; i < GetColumnCount(); ++i)
    {
        Rect r;
        if (GetHeaderCellRect(i, r) && r.Contains(p)) return i;
    }
    return -1;
}

// ---------------------------------------------------------------- selection and input

void AbstractListCtrl::SelectRow(int row)
{
    // -1 clears the selection and reports it even when nothing was selected; a valid row is
    // reported even when it was already selected.
    if (row == -1)
    {
        selected_ = -1;
        OutputToAll(SelectionChanged, -1);
        return;
    }
    // Other out-of-range rows are ignored without a report.
    if (row < 0 || row >= GetRowCount()) return;
    selected_ = row;
    ScrollIntoView(row);
    OutputToAll(SelectionChanged, row);
}

bool AbstractListCtrl::KeyDown(const ComponentEvent& e)
{
    const int rows = GetRowCount();
    // With no rows every key is left to the base.
    if (rows == 0) return false;
    const int sel = selected_;
    if (Keys::IsReturn(e.key))
    {
        // Return reports ReturnPressed for the selected row, and is left unhandled without a
        // selection.
        if (sel < 0) return false;
        OutputToAll(ReturnPressed, sel);
        return true;
    }
    const int target = NavigationTarget(Keys::NavigationOf(e.key), sel, ItemLayout{rows, 1, rowsPerPage_});
    // A negative target leaves the key unhandled.
    if (target < 0) return false;
    SelectRow(target);
    return true;
}

bool AbstractListCtrl::HandleEvent(ComponentEvent& e)
{
    // A dead component takes no events.
    if (IsDead()) return false;
    switch (e.type)
    {
    case ComponentEvent::SetSize:
    case ComponentEvent::SetClientSize:
    case ComponentEvent::StyleChanged:
    case ComponentEvent::EdgeChanged:
    {
        // The base handles these first, then the layout is redone from the result.
        const bool used = GUIComponent::HandleEvent(e);
        UpdateLayout();
        return used;
    }
    case ComponentEvent::CustomSectionChanged:
    {
        const bool used = GUIComponent::HandleEvent(e);
        PassArrowSection(*this, vertical_, static_cast<int>(e.value));
        return used;
    }
    case ComponentEvent::TextTableChanged:
        // The event's value carries a table pointer; each column with a nonzero id takes its name
        // from the table's entry for that id.
        if (const auto* table = reinterpret_cast<const Zubo::Database::Table*>(e.value))
            for (Column& c : columns_)
                if (c.id != 0) c.name = table->Get(c.id, 0);
        return GUIComponent::HandleEvent(e);
    default:
        break;
    }
    bool mine = false;
    // Input only acts while the component is effectively enabled; the base still gets every event
    // below.
    if (IsEffectivelyEnabled())
    {
        const Component* under = e.IsPointer() ? ChildUnder(e.point, false, false) : nullptr;
        // Pointer events over either bar leave the rows, the hot row and the selection alone.
        const bool overBar = under && (under == vertical_ || under == horizontal_);
        switch (e.type)
        {
        case ComponentEvent::MouseLeave:
            hot_ = -1;
            break;
        case ComponentEvent::MouseMove:
            // A move with the left button up ends a press: the next press may select again, and a
            // header pressed earlier sorts only when the button is seen up over the same header
            // with SortOnHeader set.
            if (!(e.flags & ComponentEvent::LeftButton))
            {
                released_ = true;
                if (pressedHeader_ >= 0)
                {
                    const int column = HeaderCellAt(e.point);
                    if (column == pressedHeader_ && (style_ & SortOnHeader)) SortBy(column);
                    pressedHeader_ = -1;
                }
            }
            hot_ = overBar ? -1 : RowAt(e.point);
            // Off the rows the earlier click is forgotten, so a double click cannot span leaving
            // the list.
            if (hot_ < 0) clickedBefore_ = false;
            break;
        case ComponentEvent::MouseWheel:
            if (!overBar) mine = PassWheel(vertical_, e);
            break;
        case ComponentEvent::LeftDown:
        {
            if (overBar) break;
            // A header press reports HeaderPressed with the column and stays pending until the
            // button is seen up.
            const int column = HeaderCellAt(e.point);
            if (column >= 0)
            {
                OutputToAll(HeaderPressed, -1, column);
                pressedHeader_ = column;
                break;
            }
            const int row = RowAt(e.point);
            if (row < 0) break;
            int cellColumn = -1;
            // Keeps the last column whose shown cell spans the pointer's x, or -1 when none does.
            for (int i = 0; i < GetColumnCount(); ++i)
                if (Rect r; GetCellRect(row, i, r) && e.point.x >= r.x && e.point.x < r.Right()) cellColumn = i;
            // released_ allows one selection per press: cleared here, set again by a move with the
            // button up.
            if ((style_ & SelectOnPress) && (e.flags & ComponentEvent::LeftButton) && released_)
            {
                released_ = false;
                const std::uint32_t now = NowMs();
                // A double click is a second press on the already selected row within
                // DoubleClickMs of the last; the unsigned subtraction keeps the difference right
                // across a wrap of the millisecond count.
                const bool twice = row == selected_ && clickedBefore_ && now - lastClickMs_ <= DoubleClickMs();
                SelectRow(row);
                lastClickMs_ = now;
                clickedBefore_ = true;
                // CellPressed and DoubleClicked carry the row's key, whereas SelectionChanged
                // carries the shown row number.
                OutputToAll(CellPressed, GetRowKey(row), cellColumn);
                if (twice) OutputToAll(DoubleClicked, GetRowKey(row));
            }
            else if (!(style_ & SelectOnPress))
                OutputToAll(CellPressed, GetRowKey(row), cellColumn);
            break;
        }
        case ComponentEvent::KeyDown:
            mine = KeyDown(e);
            arrows_.Note(e, mine);
            break;
        case ComponentEvent::KeyPress:
            mine = arrows_.TakesPress(e);
            break;
        default:
            break;
        }
    }
    // If the component is dead by now, the base is not called and the event counts as used.
    if (IsDead()) return true;
    const bool base = GUIComponent::HandleEvent(e);
    return mine || base;
}

bool AbstractListCtrl::OnEvent(const OutputEvent& event)
{
    // Only PositionChanged from the two bars moves the list: the vertical bar's data becomes the
    // first shown row, the horizontal's the pixel offset, negatives as 0; the output is never
    // consumed.
    if (event.code != AbstractScrollbar::PositionChanged) return false;
    if (event.sender == vertical_)
        first_ = std::max(static_cast<int>(event.data), 0);
    else if (event.sender == horizontal_)
        offset_ = std::max(static_cast<int>(event.data), 0);
    return false;
}

void AbstractListCtrl::ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env)
{
    GUIComponent::ParseXML(element, env);
    if (!element) return;
    // The scroll bar's thumb pictures, passed on to the bar.
    ReadThumbSections(*this, *element, env);
    const auto number = [](const Zubo::Strings::XMLElement& e, const char* name)
    { return Definitions::ParseDecimal(e.GetAttribute(name)); };
    if (element->HasAttribute("ItemHeight")) SetRowHeight(number(*element, "ItemHeight"));
    if (element->HasAttribute("HeaderHeight")) SetHeaderHeight(number(*element, "HeaderHeight"));
    for (const Zubo::Strings::XMLElement* child : *element)
    {
        if (child->GetName() == "Column")
        {
            // A column with an ID has its name filled from the text table, so its Name attribute
            // is not read.
            const bool byId = child->HasAttribute("ID");
            const int column = AddColumn(byId ? std::string() : child->GetAttribute("Name"), number(*child, "Width"),
                                         number(*child, "TextAlignment"));
            if (byId) SetColumnID(column, Definitions::ParsePlain(child->GetAttribute("ID")));
        }
        else if (child->GetName() == "Row")
        {
            // The row's Data goes to its first cell; the Cell children then fill the columns left
            // to right, and cells past the row's last column are dropped by SetCellText.
            const int row = AddRow(std::string(), number(*child, "Data"));
            int column = 0;
            for (const Zubo::Strings::XMLElement* cell : *child)
            {
                if (cell->GetName() != "Cell") continue;
                SetCellText(row, column, cell->GetAttribute("Text"));
                if (cell->HasAttribute("Data")) SetCellData(row, column, number(*cell, "Data"));
                ++column;
            }
        }
    }
    // Laid out before selecting, so Selected scrolls within the final page; a Selected of -1
    // clears and reports.
    UpdateLayout();
    if (element->HasAttribute("Selected")) SelectRow(number(*element, "Selected"));
}

bool AbstractListCtrl::IsPartElement(const Zubo::Strings::XMLElement& child) const
{
    // Column and Row children are read by ParseXML itself.
    return child.GetName() == "Column" || child.GetName() == "Row";
}

// ---------------------------------------------------------------- GUIListControl

std::unique_ptr<Zubo::Gamebase::ICloneAble> GUIListControl::Clone() const
{
    return std::make_unique<GUIListControl>(*this);
}

void GUIListControl::DrawContent(GUIComponentDisplayer& displayer, int x, int y)
{
    Zubo::Gamebase::XRenderer* renderer = displayer.GetRenderer();
    // Without a renderer nothing is drawn.
    if (!renderer) return;
    const Rect area = GetRowsRect();
    // One row past a page is drawn to cover a partly shown last row.
    const int last = std::min(GetRowCount(), GetFirstVisible() + GetRowsPerPage() + 1);

    // Owner-drawn rows are each sent to listeners as a PaintRow output holding a PaintRecord that
    // lives only for that call; the header is still drawn below.
    if (HasFlag(OwnerDrawnRows))
    {
        for (int row = GetFirstVisible(); row < last; ++row)
        {
            Rect r;
            if (!GetRowRect(row, r)) break;
            PaintRecord paint;
            paint.component = this;
            paint.originX = x;
            paint.originY = y;
            paint.item = row;
            paint.x = r.x;
            paint.y = r.y;
            paint.width = r.width;
            paint.height = r.height;
            paint.renderer = renderer;
            Output(OutputEvent::PaintRow, reinterpret_cast<std::intptr_t>(&paint));
        }
    }
    else
    {
        const auto fill = [&](int row, std::uint32_t colour)
        {
            Rect r;
            if (!GetRowRect(row, r)) return;
            // The blend mode depends only on whether the colour's top byte is 0xFF.
            renderer->SetBlendMode((colour >> 24) == 0xFF ? 2 : 4);
            // The fill height is trimmed so it stops at the rows area's bottom.
            displayer.FillArea(x + r.x, y + r.y, r.width, std::min(r.height, area.Bottom() - r.y), colour);
        };
        // The selected row is filled first; the hot row gets its own fill only when it is a
        // different row.
        fill(GetSelectedRow(), GetColour(13));
        if (GetHot() != GetSelectedRow()) fill(GetHot(), GetColour(25));
        if (GetFont())
        {
            for (int row = GetFirstVisible(); row < last; ++row)
            {
                const std::uint32_t ink = row == GetSelectedRow() ? GetColour(14)
                                          : row == GetHot()       ? GetColour(33)
                                                                  : GetColour(8);
                for (int column = 0; column < GetColumnCount(); ++column)
                {
                    Rect r;
                    if (!GetCellRect(row, column, r))
                    {
                        if (r.x >= area.Right()) break; // the cells further right are not shown either
                        continue;
                    }
                    const Cell* cell = CellAt(row, column);
                    if (!cell || cell->text.empty()) continue;
                    // Each cell's text stays inside its column.
                    int cx, cy, cw, ch, ox, oy;
                    displayer.GetClip(cx, cy, cw, ch, ox, oy);
                    const Rect clip =
                        Rect{cx, cy, cw, ch}.Intersect({x + r.x, y + area.y, r.width, area.height});
                    displayer.PushClip();
                    displayer.SetClipRect(clip.x, clip.y, clip.width, clip.height);
                    if (!displayer.IsClipEmpty())
                    {
                        // Text is inset 2 pixels on each side of the cell.
                        const Rect text{r.x + 2, r.y, std::max(r.width - 4, 0), r.height};
                        displayer.DrawText(GetFont(), x, y, cell->text, Columns()[static_cast<std::size_t>(column)].alignment,
                                           ink, &text);
                    }
                    displayer.PopClip();
                }
            }
        }
    }

    // The header is drawn after the rows, over them, whether or not rows are owner-drawn.
    if ((style_ & ShowHeader) && GetColumnCount() > 0)
    {
        renderer->SetBlendMode(2);
        for (int column = 0; column < GetColumnCount(); ++column)
        {
            Rect r;
            if (!GetHeaderCellRect(column, r)) continue;
            displayer.DrawEdge(*this, EdgeRaised, {x + r.x, y + r.y, r.width, r.height}, false);
            if (!GetFont()) continue;
            const Rect text{r.x + 2, r.y + 2, std::max(r.width - 4, 0), std::max(r.height - 4, 0)};
            const Column& c = Columns()[static_cast<std::size_t>(column)];
            displayer.DrawText(GetFont(), x, y, c.name, c.alignment, GetColour(8), &text);
        }
    }
}

} // namespace GUI
