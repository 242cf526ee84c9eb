/*
 * A list box of text and data items laid out in rows, several cells to a row with the Grid style,
 * scrolled by a child scroll bar whose position is a row number. first_ is the first shown item
 * and is kept a multiple of columns_; UpdateLayout recomputes the columns, the visible rows and
 * whether the bar is shown whenever the items, the size or the style change. Selection and hot
 * item changes are sent to all listeners as outputs. Keys go through NavigationTarget, and mouse
 * presses are recognised from MouseMove and LeftDown events. ParseXML reads the item size and
 * "Item" children.
 */
#include "gui/controls/ListBox.h"

#include <algorithm>

#include "devices/XRenderer.h"
#include "gui/CloneFactory.h"
#include "gui/GUIComponentDisplayer.h"
#include "gui/controls/ItemNavigation.h"
#include "gui/controls/ScrollBar.h"
#include "gui/controls/Slider.h"
#include "io/XMLElement.h"

namespace GUI
{

namespace
{

// Registers GUIListBox under the class name "Listbox".
const bool registered = RegisterGUIClass<GUIListBox>("Listbox");

} // namespace

AbstractListBox::AbstractListBox()
{
    SetClassName("ListBox");
    flags_ |= TabStop;
    textAlignment_ = AlignLeft | AlignVCentre;
    // The bar exists before the item width is set; a non-grid item spans the client width less the
    // bar, never less than 1.
    MakeBar();
    itemWidth_ = std::max(GetClientRect().width - kBarWidth, 1);
}

AbstractListBox::AbstractListBox(const AbstractListBox& other)
    : GUIComponent(other), items_(other.items_), itemWidth_(other.itemWidth_), itemHeight_(other.itemHeight_)
{
    // The other list's bar is not reused; a new one is made and laid out for the copied items.
    MakeBar();
    LayoutBar();
    UpdateLayout();
}

AbstractListBox::~AbstractListBox() = default;

std::unique_ptr<Zubo::Gamebase::ICloneAble> AbstractListBox::Clone() const
{
    return std::make_unique<AbstractListBox>(*this);
}

void AbstractListBox::MakeBar()
{
    auto bar = std::make_unique<GUIScrollBar>();
    bar->SetFlags(NoClickFocus, TabStop | NoClickFocus);
    bar_ = Add(std::move(bar));
    // Listening lets OnEvent follow the bar's PositionChanged to scroll the items.
    ListenTo(bar_);
}

// ---------------------------------------------------------------- items

int AbstractListBox::AddItem(const std::string& text, std::intptr_t data)
{
    items_.push_back({text, data});
    // The layout is updated so that the row count and the bar's range include the new item.
    UpdateLayout();
    return GetCount() - 1;
}

void AbstractListBox::OnItemRemoved(int) {}

// The hook sees the index before the item is erased. first_ drops to the row start of its new
// index, so with 3 columns and first_ 6, removing item 2 makes first_ 3.
void AbstractListBox::RemoveItem(int index)
{
    if (index < 0 || index >= GetCount()) return;
    OnItemRemoved(index);
    items_.erase(items_.begin() + index);
    // Indices after the removed item move up by one; the removed item itself
    // leaves nothing behind that could point past the end.
    if (hot_ == index)
        SetHot(-1);
    else if (hot_ > index)
        --hot_;
    // The items shown stay in place (to the row) when one above them goes.
    if (first_ > index) first_ = ((first_ - 1) / columns_) * columns_;
    if (selected_ == index)
    {
        selected_ = -1;
        // A removed selection is reported as -1 with data 0.
        OutputToAll(SelectionChanged, -1, 0);
    }
    else if (selected_ > index)
        --selected_;
    UpdateLayout();
}

void AbstractListBox::Clear()
{
    // Hooks run from last to first, so each index a subclass receives is still valid in its own
    // data.
    for (int i = GetCount() - 1; i >= 0; --i)
        OnItemRemoved(i);
    items_.clear();
    first_ = 0;
    // SetHot reports only on a change, which this guard repeats.
    if (hot_ != -1) SetHot(-1);
    if (selected_ != -1)
    {
        selected_ = -1;
        OutputToAll(SelectionChanged, -1, 0);
    }
    UpdateLayout();
}

int AbstractListBox::FindText(const std::string& text) const
{
    // Returns the first match when texts repeat; FindData likewise.
    for (int i = 0; i < GetCount(); ++i)
        if (items_[static_cast<std::size_t>(i)].text == text) return i;
    return -1;
}

int AbstractListBox::FindData(std::intptr_t data) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (items_[static_cast<std::size_t>(i)].data == data) return i;
    return -1;
}

std::string AbstractListBox::GetItemText(int index) const
{
    // Out-of-range indices give empty text here and data 0 in GetItemData.
    return index >= 0 && index < GetCount() ? items_[static_cast<std::size_t>(index)].text : std::string();
}

void AbstractListBox::SetItemText(int index, const std::string& text)
{
    if (index >= 0 && index < GetCount()) items_[static_cast<std::size_t>(index)].text = text;
}

void AbstractListBox::SetItemData(int index, std::intptr_t data)
{
    if (index >= 0 && index < GetCount()) items_[static_cast<std::size_t>(index)].data = data;
}

std::intptr_t AbstractListBox::GetItemData(int index) const
{
    return index >= 0 && index < GetCount() ? items_[static_cast<std::size_t>(index)].data : 0;
}

// ---------------------------------------------------------------- geometry

Rect AbstractListBox::GetItemsRect() const
{
    Rect r = GetClientRect();
    // With the bar hidden the items use the whole client width.
    if (bar_ && !bar_->HasFlag(Hidden)) r.width = std::max(r.width - bar_->Width(), 0);
    return r;
}

bool AbstractListBox::GetItemRect(int index, Rect& rect) const
{
    if (index < first_ || index >= GetCount()) return false;
    const int k = index - first_;
    const int row = k / columns_;
    // visibleRows_ + 1 rows are accepted so a partly shown last row still has rectangles.
    if (row >= visibleRows_ + 1) return false;
    const Rect items = GetItemsRect();
    const bool grid = (style_ & Grid) != 0;
    // With 3 columns, cells 40 by 20 and first_ 3, item 7 has k = 4, row 1, and its rectangle is x
    // 40, y 20, 40 by 20.
    rect = {grid ? (k % columns_) * itemWidth_ : 0, row * itemHeight_, grid ? itemWidth_ : items.width, itemHeight_};
    // Only rows that start inside the items area count as shown.
    return rect.y < items.height;
}

int AbstractListBox::ItemAt(Point p) const
{
    const Rect items = GetItemsRect();
    if (!items.Contains(p)) return -1;
    const bool grid = (style_ & Grid) != 0;
    const int column = grid ? p.x / itemWidth_ : 0;
    // Space to the right of the last whole cell of a row belongs to no item.
    if (column >= columns_) return -1;
    // Computed in long long so a large row count cannot overflow; point (90, 45) with cells 40 by
    // 20, 3 columns and first_ 3 gives 2 * 3 + 3 + 2 = 11.
    const long long index = static_cast<long long>(p.y / itemHeight_) * columns_ + first_ + column;
    return index < GetCount() ? static_cast<int>(index) : -1;
}

void AbstractListBox::SetItemSize(int height, int width)
{
    // Sizes are clamped to at least 1, so the divisions by item size never divide by zero.
    itemHeight_ = std::clamp(height, 1, kMaxItemExtent);
    itemWidth_ = std::clamp(width, 1, kMaxItemExtent);
    UpdateLayout();
}

int AbstractListBox::RowCount() const
{
    // Rounds up: 7 items in 3 columns need 3 rows.
    return (GetCount() + columns_ - 1) / columns_;
}

void AbstractListBox::LayoutBar()
{
    if (!bar_) return;
    const Rect c = GetClientRect();
    bar_->SetPosition(std::max(c.width - bar_->Width(), 0), 0);
    bar_->SetSize(bar_->Width(), c.height);
}

void AbstractListBox::UpdateLayout()
{
    const Rect c = GetClientRect();
    const bool grid = (style_ & Grid) != 0;
    const auto layout = [&](int barWidth)
    {
        columns_ = grid ? std::max((c.width - barWidth) / itemWidth_, 1) : 1;
        if (!grid) itemWidth_ = std::max(c.width - barWidth, 1);
        visibleRows_ = std::min(RowCount(), c.height / itemHeight_);
    };
    // The layout is computed with the bar first; with AutoHideBar and every row fitting, it is
    // done again at full width. A 100-pixel client with 20-pixel items fits 5 rows, so 12
    // single-column items keep the bar.
    layout(kBarWidth);
    const bool fits = RowCount() <= c.height / itemHeight_;
    const int barWidth = (style_ & AutoHideBar) && fits ? 0 : kBarWidth;
    if (barWidth == 0) layout(0);
    if (bar_)
    {
        bar_->SetVisible(barWidth > 0);
        bar_->SetPosition(std::max(c.width - barWidth, 0), 0);
        bar_->SetSize(barWidth, c.height);
        // The bar returns a row in its range, and first_ becomes that row times columns_.
        first_ = FitScrollRange(*bar_, RowCount(), visibleRows_, first_ / columns_) * columns_;
    }
    // Every layout change brings the selected item back into view.
    ScrollIntoView(selected_);
}

void AbstractListBox::ScrollIntoView(int index)
{
    if (index < 0 || index >= GetCount() || !bar_) return;
    // The scroll works in rows; the item's row is brought into view and first_ is set to a row
    // start.
    first_ = ScrollRowIntoView(*bar_, index / columns_, visibleRows_, first_ / columns_) * columns_;
}

// ---------------------------------------------------------------- selection

void AbstractListBox::Select(int index)
{
    // -1 always clears and reports, even when nothing was selected.
    if (index == -1)
    {
        selected_ = -1;
        OutputToAll(SelectionChanged, -1, 0);
        return;
    }
    // Other out-of-range indices change nothing and send no output.
    if (index < 0 || index >= GetCount()) return;
    selected_ = index;
    ScrollIntoView(index);
    // The item's data is sent as a 32-bit value.
    OutputToAll(SelectionChanged, index, static_cast<std::int32_t>(GetItemData(index)));
}

void AbstractListBox::SetHot(int index)
{
    // HotChanged goes out only when the hot item actually changes.
    if (index == hot_) return;
    hot_ = index;
    OutputToAll(HotChanged, index, static_cast<std::int32_t>(GetItemData(index)));
}

bool AbstractListBox::KeyDown(const ComponentEvent& e)
{
    // A page is a whole screen of cells, for example 3 columns by 4 rows is 12; Left and Right
    // move only in a grid.
    const ItemLayout layout{GetCount(), columns_, columns_ * std::max(visibleRows_, 1), (style_ & Grid) != 0};
    const int target = NavigationTarget(Keys::NavigationOf(e.key), selected_, layout);
    // A key that leads nowhere is left unused for other handlers.
    if (target < 0) return false;
    Select(target);
    return true;
}

// ---------------------------------------------------------------- events

bool AbstractListBox::HandleEvent(ComponentEvent& e)
{
    if (IsDead()) return false;
    switch (e.type)
    {
    case ComponentEvent::SetSize:
    case ComponentEvent::SetClientSize:
    case ComponentEvent::StyleChanged:
    {
        const bool used = GUIComponent::HandleEvent(e);
        // Without the grid style the list is one column before the bar and layout are redone.
        if (!(style_ & Grid)) columns_ = 1;
        LayoutBar();
        UpdateLayout();
        return used;
    }
    case ComponentEvent::CustomSectionChanged:
    {
        const bool used = GUIComponent::HandleEvent(e);
        PassArrowSection(*this, bar_, static_cast<int>(e.value));
        return used;
    }
    default:
        break;
    }
    bool mine = false;
    if (IsEffectivelyEnabled())
    {
        // Pointer events over the shown bar are left to the bar.
        const bool overBar = bar_ && e.IsPointer() && bar_->IsLive() && !bar_->HasFlag(Hidden) &&
                             ChildUnder(e.point, false, false) == bar_;
        switch (e.type)
        {
        case ComponentEvent::MouseLeave:
            SetHot(-1);
            break;
        case ComponentEvent::MouseMove:
            // released_ marks that the button was up since the last press, which LeftDown
            // requires.
            if (!(e.flags & ComponentEvent::LeftButton)) released_ = true;
            if (!overBar && GetItemsRect().Contains(e.point))
            {
                const int item = ItemAt(e.point);
                // Moving over empty space resets clickedBefore_, so the next click cannot complete
                // a double click.
                if (item < 0) clickedBefore_ = false;
                SetHot(item);
            }
            break;
        case ComponentEvent::MouseWheel:
            // The wheel over the items is passed on to the bar.
            if (IsMouseOver() && !overBar) mine = PassWheel(bar_, e);
            break;
        case ComponentEvent::LeftDown:
            if (!overBar && (style_ & SelectOnPress) && (e.flags & ComponentEvent::LeftButton) && released_ &&
                GetItemsRect().Contains(e.point))
            {
                released_ = false;
                const int item = ItemAt(e.point);
                const std::uint32_t now = NowMs();
                // A double click is a second press on the item already selected within the
                // double-click time; a press on empty space selects -1.
                const bool twice =
                    item >= 0 && item == selected_ && clickedBefore_ && now - lastClickMs_ <= DoubleClickMs();
                Select(item);
                lastClickMs_ = now;
                clickedBefore_ = true;
                if (twice) OutputToAll(DoubleClicked, selected_);
            }
            break;
        case ComponentEvent::KeyDown:
            mine = KeyDown(e);
            arrows_.Note(e, mine);
            break;
        case ComponentEvent::KeyPress:
            mine = arrows_.TakesPress(e);
            break;
        case ComponentEvent::Click:
            // Return, Space and the pad's A button act on the selected item.
            if (selected_ >= 0)
            {
                OutputToAll(DoubleClicked, selected_);
                mine = true;
            }
            break;
        default:
            break;
        }
    }
    // An output handler may have destroyed the list; then the base handler is skipped.
    if (IsDead()) return true;
    const bool base = GUIComponent::HandleEvent(e);
    return mine || base;
}

bool AbstractListBox::OnEvent(const OutputEvent& event)
{
    if (bar_ && event.sender == bar_ && event.code == AbstractScrollbar::PositionChanged)
        first_ = std::max(static_cast<int>(event.data), 0) * columns_;
    return false;
}

void AbstractListBox::ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env)
{
    GUIComponent::ParseXML(element, env);
    if (!element) return;
    // The scroll bar's thumb pictures, passed on to the bar.
    ReadThumbSections(*this, *element, env);
    const auto number = [](const Zubo::Strings::XMLElement& e, const char* name)
    { return Definitions::ParseDecimal(e.GetAttribute(name)); };
    // Item sizes are read before the items, and "Selected" after UpdateLayout, so selecting can
    // scroll over the final layout.
    if (element->HasAttribute("ItemWidth")) itemWidth_ = std::clamp(number(*element, "ItemWidth"), 1, kMaxItemExtent);
    if (element->HasAttribute("ItemHeight"))
        itemHeight_ = std::clamp(number(*element, "ItemHeight"), 1, kMaxItemExtent);
    for (const Zubo::Strings::XMLElement* child : *element)
        if (child->GetName() == "Item") ReadItem(*child, env);
    UpdateLayout();
    if (element->HasAttribute("Selected")) Select(number(*element, "Selected"));
}

void AbstractListBox::ReadItem(const Zubo::Strings::XMLElement& item, Zubo::IEnvironment*)
{
    AddItem(item.GetAttribute("Text"), Definitions::ParseDecimal(item.GetAttribute("Data")));
}

bool AbstractListBox::IsPartElement(const Zubo::Strings::XMLElement& child) const
{
    // "Item" children belong to the list.
    return child.GetName() == "Item";
}

// ---------------------------------------------------------------- GUIListBox

GUIListBox::GUIListBox() = default;

std::unique_ptr<Zubo::Gamebase::ICloneAble> GUIListBox::Clone() const
{
    return std::make_unique<GUIListBox>(*this);
}

void GUIListBox::DrawContent(GUIComponentDisplayer& displayer, int x, int y)
{
    Zubo::Gamebase::XRenderer* renderer = displayer.GetRenderer();
    if (!renderer || !GetFont()) return;
    const bool tracking = !(style_ & NoHotTracking);
    const auto fill = [&](int index, std::uint32_t colour)
    {
        Rect r;
        if (!GetItemRect(index, r)) return;
        // Colours whose top byte is 0xFF use blend mode 2, all others mode 4.
        renderer->SetBlendMode((colour >> 24) == 0xFF ? 2 : 4);
        displayer.FillArea(x + r.x, y + r.y, r.width, r.height, colour);
    };
    fill(GetSelected(), GetColour(13));
    if (tracking && GetHot() != GetSelected()) fill(GetHot(), GetColour(25));
    renderer->SetBlendMode(3);
    const int end = std::min(GetCount(), GetFirstVisible() + GetColumns() * (GetVisibleRows() + 1));
    for (int i = GetFirstVisible(); i < end; ++i)
    {
        Rect r;
        if (!GetItemRect(i, r)) continue;
        // Selected and hot items use text colour 14 over their fill, the others colour 8.
        const bool lit = i == GetSelected() || (tracking && i == GetHot());
        // Text is inset 2 pixels on each side of the cell.
        const Rect text{r.x + 2, r.y, std::max(r.width - 4, 0), r.height};
        displayer.DrawText(GetFont(), x, y, GetItemText(i), textAlignment_, lit ? GetColour(14) : GetColour(8), &text);
    }
}

} // namespace GUI
