/*
 * A combo box made of three parts: a read-only edit showing the chosen item's text, a drop button,
 * and a list box. The edit and the button are children. The list is owned by closedList_ while
 * closed and moved to the root container while open, and list_ points at it in both states until
 * it is destroyed. The combo box listens to the outputs of all three parts and, while open, to the
 * root through pressWatch_, so that a press elsewhere closes the list. A choice goes through
 * Commit and SelectValue, which set the edit's caption and report ValueChanged.
 */
#include "gui/controls/ComboBox.h"

#include <algorithm>

#include "gui/CloneFactory.h"
#include "gui/GUIComponentDisplayer.h"
#include "gui/controls/Button.h"
#include "gui/controls/Edit.h"
#include "gui/controls/ListBox.h"
#include "gui/controls/ScrollBar.h"
#include "gui/controls/Slider.h"
#include "io/XMLElement.h"

namespace GUI
{

namespace
{

const bool registered = RegisterGUIClass<GUIComboBox>("Combobox");

} // namespace

AbstractComboBox::AbstractComboBox()
{
    SetClassName("ComboBox");
    flags_ |= TabStop;
    MakeParts();
}

AbstractComboBox::AbstractComboBox(const AbstractComboBox& other) : GUIComponent(other)
{
    // MakeParts builds this copy's own edit, button and list; the other's items, item size and
    // selection are then copied into them.
    MakeParts();
    for (int i = 0; i < other.list_->GetCount(); ++i)
        list_->AddItem(other.list_->GetItemText(i), other.list_->GetItemData(i));
    list_->SetItemSize(other.list_->GetItemHeight(), other.list_->GetItemWidth());
    LayoutParts();
    // This reports ValueChanged from the new copy.
    SelectValue(other.GetValue());
}

AbstractComboBox::~AbstractComboBox()
{
    // An open list is closed first, so it is destroyed once, here. The tree
    // around may be going too: nothing takes the focus now.
    CloseList(false);
    // closedList_ is destroyed only after this body, so the watcher is removed first to keep the
    // dying list from calling back here.
    if (list_)
        list_->RemoveDestroyWatcher(
            Zubo::MakeDelegate<void(Component*)>(this, &AbstractComboBox::OnListDestroyed));
}

std::unique_ptr<Zubo::Gamebase::ICloneAble> AbstractComboBox::Clone() const
{
    return std::make_unique<AbstractComboBox>(*this);
}

void AbstractComboBox::MakeParts()
{
    auto edit = std::make_unique<GUIEdit>();
    // A mask of ~0 replaces all style bits: the edit is only read-only. It is no tab stop and
    // takes no focus on a click.
    edit->SetStyle(AbstractEdit::ReadOnly, ~0);
    edit->SetFlags(NoClickFocus, TabStop | NoClickFocus);
    edit->SetEdge(EdgeNoBackground, ~0);
    edit_ = Add(std::move(edit));
    ListenTo(edit_);

    auto button = std::make_unique<GUIButton>();
    button->SetCaption("V");
    button->SetFlags(NoClickFocus, TabStop | NoClickFocus);
    button_ = Add(std::move(button));
    ListenTo(button_);

    // closedList_ owns the list while it is closed; list_ is the non-owning pointer used in both
    // states.
    closedList_ = std::make_unique<GUIListBox>();
    list_ = closedList_.get();
    list_->SetCaption("ComboLBox");
    list_->SetVisible(false);
    list_->SetEdge(EdgeThin, ~0);
    list_->SetStyle(AbstractListBox::SelectOnPress | AbstractListBox::AutoHideBar, ~0);
    list_->SetFlags(NoClickFocus, TabStop | NoClickFocus);
    list_->SetItemSize(kPartHeight, 1);
    list_->SetOwner(this);
    // The watcher clears list_ when the list is destroyed elsewhere, for instance while the root
    // owns it.
    list_->AddDestroyWatcher(Zubo::MakeDelegate<void(Component*)>(this, &AbstractComboBox::OnListDestroyed));
    ListenTo(list_);
}

void AbstractComboBox::OnListDestroyed(Component* list)
{
    // A destroy report for any list other than the current one is ignored.
    if (list != list_) return;
    list_ = nullptr;
    dropped_ = false;
    StopWatchingPresses();
}

void AbstractComboBox::StopWatchingPresses()
{
    if (pressWatch_.root) pressWatch_.root->RemoveListener(&pressWatch_);
    pressWatch_.root = nullptr;
}

void AbstractComboBox::LayoutParts()
{
    const Rect c = GetClientRect();
    // The button is kButtonWidth wide, or as wide as the client area when that is narrower; the
    // edit takes the rest. A kButtonWidth of 20 in a client 100 wide puts the edit at 0 with width
    // 80 and the button at 80.
    const int buttonWidth = std::min(kButtonWidth, c.width);
    if (edit_)
    {
        edit_->SetPosition(0, 0);
        edit_->SetSize(c.width - buttonWidth, c.height);
    }
    if (button_)
    {
        button_->SetPosition(c.width - buttonWidth, 0);
        button_->SetSize(buttonWidth, c.height);
    }
}

bool AbstractComboBox::IsRelated(const Component* c) const
{
    // While open, the list is a child of the root, not of the combo box, so Contains alone would
    // miss it.
    return c && (Contains(c) || (list_ && list_->Contains(c)));
}

// ---------------------------------------------------------------- value

int AbstractComboBox::GetValue() const
{
    return list_ ? list_->GetSelected() : -1;
}

void AbstractComboBox::SelectValue(int index)
{
    if (!list_) return;
    if (list_->GetSelected() != index)
    {
        // navigating_ keeps the list's SelectionChanged from being taken as a commit while the
        // value is set from code.
        navigating_ = true;
        list_->Select(index);
        navigating_ = false;
    }
    // The value reported is the one the list holds after Select, not index itself.
    const int value = list_->GetSelected();
    if (value < 0)
    {
        if (edit_) edit_->SetCaption("");
        // With no selection, the field is cleared and -1 is reported, with data 0.
        OutputToAll(ValueChanged, -1, 0);
        return;
    }
    if (edit_) edit_->SetCaption(list_->GetItemText(value));
    OutputToAll(ValueChanged, value, static_cast<std::int32_t>(list_->GetItemData(value)));
}

void AbstractComboBox::Commit()
{
    // The choice is read before closing, because CloseList may change the focus.
    const int chosen = list_ ? list_->GetSelected() : -1;
    // Chosen with the mouse or the keys: the keys go on from the combo box.
    CloseList(true);
    armed_ = false;
    // The list already holds the choice: the field and the listeners follow.
    SelectValue(chosen);
}

// ---------------------------------------------------------------- opening and closing

void AbstractComboBox::Open(bool byMouse)
{
    // Opening twice does nothing. A mouse open also waits for armed_, which is set once the
    // pointer has moved over the combo box with the left button up.
    if (dropped_ || !list_ || !closedList_ || (byMouse && !armed_)) return;
    ComponentContainer* root = GetRoot();
    // A combo box that is its own root has no tree in which to host the list.
    if (root == this || !IsOperable(*this)) return;
    dropped_ = true;
    armed_ = false;
    valueBeforeOpening_ = list_->GetSelected();
    // Ownership passes to the root; closedList_ stays empty until CloseList takes the list back.
    root->Add(std::move(closedList_));
    pressWatch_.combo = this;
    pressWatch_.root = root;
    root->AddListener(&pressWatch_);

    const Rect area = root->GetClientRect();
    // Just below the combo box's frame, or above it when only there is room.
    const Rect combo = ScreenRect();
    // The list is framed as the combo box is.
    for (int i = 0; i < Definitions::kSkinSectionCount; ++i)
        list_->SetSkinSection(i, GetSkinSection(i));
    // The list takes the combo box's framed edge bits, or a thin edge when it has none.
    list_->SetEdge((edge_ & EdgeFramed) ? (edge_ & EdgeFramed) : EdgeThin, EdgeFramed);
    // edges is the extra size the list's frame adds around a client area of 0 by 0.
    const Point edges = list_->AdjustSize({0, 0}, true);
    const int itemHeight = list_->GetItemHeight();
    const long long needed = static_cast<long long>(itemHeight) * list_->GetCount();
    const int below = area.Bottom() - combo.Bottom() - edges.y;
    const int above = combo.y - area.y - edges.y;
    const auto fit = [&](int space)
    {
        const long long h = std::min<long long>(needed, std::max(space, 0));
        // The height is rounded down to whole items. With items 16 high, five items (80) and 70
        // free below, min gives 70 and rounding gives 64: four rows.
        return static_cast<int>(h - h % std::max(itemHeight, 1));
    };
    // Downwards unless the items fit only above the combo box; never a
    // negative height.
    const bool up = needed > below && above > below;
    const int height = std::max(fit(up ? above : below), 0);
    // Upwards, the list's frame ends at the combo box's top edge.
    const int top = up ? combo.y - height - edges.y : combo.Bottom();
    list_->SetVisible(true);
    list_->SetEnabled(true);
    list_->SetPosition(combo.x, top);
    list_->SetClientSize(GetClientRect().width, height);
    list_->UpdateLayout();
}

void AbstractComboBox::Close()
{
    CloseList(false);
}

void AbstractComboBox::CloseList(bool takeFocus)
{
    // A second close does nothing; dropped_ is cleared before anything else.
    if (!dropped_) return;
    dropped_ = false;
    StopWatchingPresses();
    // With the list gone, there is nothing to take back.
    if (!list_) return;
    ComponentContainer* root = list_->GetParent();
    if (root)
    {
        // A modal list is the only modality the combo box may end.
        if (root->GetModal() == list_) root->SetModal(nullptr);
        // Ownership returns to closedList_, ready for the next Open.
        std::unique_ptr<Component> back = root->RemoveComponent(list_);
        closedList_.reset(static_cast<GUIListBox*>(back.release()));
    }
    list_->SetVisible(false);
    // The focus is taken only while the combo box is still in a live, shown tree.
    if (takeFocus && IsLive() && IsEffectivelyVisible() && GetParent()) TakeFocus();
}

// ---------------------------------------------------------------- events

bool AbstractComboBox::HandleDroppedKey(const ComponentEvent& e)
{
    if (e.key == Keys::Escape)
    {
        navigating_ = true;
        // Escape restores the selection from before opening and closes, with no ValueChanged.
        list_->Select(valueBeforeOpening_);
        navigating_ = false;
        Close();
        return true;
    }
    if (Keys::IsReturn(e.key) || e.key == Keys::Space)
    {
        Commit();
        return true;
    }
    switch (Keys::NavigationOf(e.key))
    {
    case Keys::Nav::Up:
    case Keys::Nav::Down:
    case Keys::Nav::PageUp:
    case Keys::Nav::PageDown:
    case Keys::Nav::Home:
    case Keys::Nav::End:
    {
        // A copy is made because e is const; navigating_ lets the list move its selection without
        // committing it.
        ComponentEvent key = e;
        navigating_ = true;
        list_->HandleEvent(key);
        navigating_ = false;
        return true;
    }
    default:
        return false;
    }
}

bool AbstractComboBox::HandleEvent(ComponentEvent& e)
{
    if (IsDead()) return false;
    switch (e.type)
    {
    case ComponentEvent::SetSize:
    case ComponentEvent::SetClientSize:
    case ComponentEvent::EdgeChanged:
    {
        const bool used = GUIComponent::HandleEvent(e);
        // The parts are laid out after the base class has applied the new size or edge.
        LayoutParts();
        return used;
    }
    case ComponentEvent::Enable:
    {
        for (Component* part : {static_cast<Component*>(edit_), static_cast<Component*>(button_),
                                static_cast<Component*>(list_)})
            if (part) part->SetEnabled(e.value != 0);
        // Disabling also closes an open list.
        if (!e.value) Close();
        break;
    }
    case ComponentEvent::CustomSectionChanged:
    {
        const bool used = GUIComponent::HandleEvent(e);
        const int index = static_cast<int>(e.value);
        const Section* s = GetCustomSection(index);
        // The button faces are the drop button's; the arrows its list's.
        if (button_ && (index == GUIButton::FaceNormal || index == GUIButton::FaceMouseOver ||
                        index == GUIButton::FacePushed || index == GUIButton::FaceDisabled))
        {
            button_->SetCustomSection(index, s ? *s : Section{});
            // A usable normal face turns the button flat and clears its "V" caption, so the face
            // alone shows.
            if (index == GUIButton::FaceNormal && s && s->width > 0)
            {
                button_->SetStyle(AbstractButton::Flat, AbstractButton::Flat);
                button_->SetCaption("");
            }
        }
        if (list_) PassArrowSection(*this, list_->ScrollBar(), index);
        return used;
    }
    case ComponentEvent::FocusLost:
        // The parts take no focus on a click, so picking an item does not end up here.
        Close();
        break;
    default:
        break;
    }
    bool mine = false;
    if (IsOperable(*this) && list_)
    {
        switch (e.type)
        {
        case ComponentEvent::MouseMove:
            if (!(e.flags & ComponentEvent::LeftButton)) armed_ = true;
            break;
        case ComponentEvent::MouseWheel:
            if (dropped_)
                PassWheel(list_->ScrollBar(), e);
            else if (list_->GetSelected() >= 0)
            {
                // Turned away from the user: the item above.
                const int next = list_->GetSelected() + (e.value > 0 ? -1 : 1);
                if (next >= 0 && next < list_->GetCount()) SelectValue(next);
            }
            mine = true;
            break;
        case ComponentEvent::KeyDown:
            if (dropped_)
            {
                mine = HandleDroppedKey(e);
                // Whether the key down was used is recorded, so TakesPress can decide on the
                // KeyPress that follows.
                arrows_.Note(e, mine);
            }
            break;
        case ComponentEvent::KeyPress:
            mine = arrows_.TakesPress(e);
            break;
        case ComponentEvent::Click:
            // A Click opens the list but never closes it.
            if (!dropped_) Open(false);
            mine = true;
            break;
        default:
            break;
        }
    }
    if (IsDead()) return true;
    const bool base = GUIComponent::HandleEvent(e);
    return mine || base;
}

bool AbstractComboBox::OnEvent(const OutputEvent& event)
{
    if (IsDead()) return false;
    const Component* from = event.sender;
    // The drop button toggles the list.
    if (from == button_ && event.code == AbstractButton::Clicked)
    {
        if (dropped_)
            Close();
        else
            Open(false);
    }
    else if (from == edit_ && event.code == OutputEvent::LeftDown)
    {
        // A press on the read-only edit toggles it as well, by the mouse rule that needs armed_.
        if (dropped_)
            Close();
        else
            Open(true);
    }
    else if (from == list_ && event.code == AbstractListBox::SelectionChanged && !navigating_ && dropped_)
        Commit();
    else if (dropped_ && from == list_ && event.code == OutputEvent::CaptureLost &&
             !IsRelated(reinterpret_cast<const Component*>(event.data)))
        Close();
    return false;
}

bool AbstractComboBox::PressWatch::OnEvent(const OutputEvent& event)
{
    // A press anywhere else closes the list: the root hands on every press.
    if (combo && event.code == OutputEvent::LeftDown && !combo->IsRelated(event.sender)) combo->Close();
    return false;
}

void AbstractComboBox::Update(float seconds)
{
    GUIComponent::Update(seconds);
    // An open list closes once the combo box is hidden or dead, or when the list's root is no
    // longer the combo box's root.
    if (dropped_ && (!IsEffectivelyVisible() || !IsLive() || (list_ && list_->GetRoot() != GetRoot()))) Close();
    // The "Open" attribute opens the list once, the first time the combo box is shown inside a
    // tree.
    if (openWhenShown_ && GetRoot() != this && IsEffectivelyVisible())
    {
        openWhenShown_ = false;
        Open(false);
    }
}

void AbstractComboBox::SetFont(Zubo::Gamebase::XFont* font)
{
    GUIComponent::SetFont(font);
    if (edit_) edit_->SetFont(font);
    if (button_) button_->SetFont(font);
    if (list_)
    {
        list_->SetFont(font);
        // Item height is reset to kPartHeight; the width is kept.
        list_->SetItemSize(kPartHeight, list_->GetItemWidth());
    }
    // The client height is fixed at kPartHeight; the width is kept.
    SetClientSize(GetClientRect().width, kPartHeight);
}

void AbstractComboBox::ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env)
{
    GUIComponent::ParseXML(element, env);
    if (!element || !list_) return;
    // The list's scroll bar takes the thumb pictures.
    ReadThumbSections(*this, *element, env);
    if (element->HasAttribute("ItemHeight"))
        list_->SetItemSize(Definitions::ParseDecimal(element->GetAttribute("ItemHeight")), 1);
    for (const Zubo::Strings::XMLElement* child : *element)
        if (child->GetName() == "Item")
            list_->AddItem(child->GetAttribute("Text"), Definitions::ParseDecimal(child->GetAttribute("Data")));
    if (element->HasAttribute("Selected")) SelectValue(Definitions::ParseDecimal(element->GetAttribute("Selected")));
    // IsOn reads the "Open" attribute; the list opens later, in Update.
    openWhenShown_ = IsOn(*element, "Open");
}

bool AbstractComboBox::IsPartElement(const Zubo::Strings::XMLElement& child) const
{
    // Item children are read by ParseXML above; this answers true for them alone.
    return child.GetName() == "Item";
}

// ---------------------------------------------------------------- GUIComboBox

std::unique_ptr<Zubo::Gamebase::ICloneAble> GUIComboBox::Clone() const
{
    return std::make_unique<GUIComboBox>(*this);
}

} // namespace GUI
