#pragma once
// The combo box: a read-only field showing the chosen item, a drop button,
// and a list that drops down over everything else (it lies on the root
// while open, so nothing covers it). The keyboard focus stays on the combo
// box while the list is open: the arrow keys, Page Up, Page Down, Home and
// End move through the list, Return (or the pad's A button) takes the item,
// Escape closes the list and keeps the value. A press anywhere else, or the
// focus moving on, closes it too.
#include <cstdint>
#include <memory>

#include "gui/GUIComponent.h"
#include "gui/controls/ControlSupport.h"

namespace GUI
{

class GUIButton;
class GUIEdit;
class GUIListBox;

class AbstractComboBox : public GUIComponent
{
public:
    // Output code, sent to all: data = index or -1, p1 = the item's data.
    enum : std::int32_t
    {
        ValueChanged = 0xA000
    };
    static constexpr int kButtonWidth = 20;
    static constexpr int kPartHeight = 20;

    AbstractComboBox();
    AbstractComboBox(const AbstractComboBox& other);
    ~AbstractComboBox() override;
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;

    bool HandleEvent(ComponentEvent& event) override;
    bool OnEvent(const OutputEvent& event) override;
    using GUIComponent::OnEvent;
    void Update(float seconds) override;
    void SetFont(Zubo::Gamebase::XFont* font) override;
    // The list's "Item" children and "ItemHeight"; "Selected" picks the
    // value; "Open" shows the list as soon as the combo box is in a tree.
    void ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env) override;
    bool IsPartElement(const Zubo::Strings::XMLElement& child) const override;

    // Selects the item and shows it; reports the value.
    virtual void SelectValue(int index);
    int GetValue() const;
    bool IsDropped() const { return dropped_; }
    // Opens the list (a mouse opening needs the combo armed by a move).
    void Open(bool byMouse = false);
    void Close();

    GUIEdit* EditPart() const { return edit_; }
    GUIButton* DropButton() const { return button_; }
    GUIListBox* List() const { return list_; }

private:
    void MakeParts();
    void LayoutParts();
    // The combo, its parts, the list and what lies inside them.
    bool IsRelated(const Component* c) const;
    void OnListDestroyed(Component* list);
    void StopWatchingPresses();
    void CloseList(bool takeFocus);
    bool HandleDroppedKey(const ComponentEvent& event);
    void Commit();

    bool dropped_ = false;
    bool armed_ = false;
    bool openWhenShown_ = false;
    // While the combo moves through the open list, its selection is not yet the value.
    bool navigating_ = false;
    int valueBeforeOpening_ = -1;
    GUIEdit* edit_ = nullptr;
    GUIButton* button_ = nullptr;
    GUIListBox* list_ = nullptr;
    // The list while it is closed (and so belongs to no tree).
    std::unique_ptr<GUIListBox> closedList_;
    // Listens to the root while the list is open, for presses elsewhere.
    struct PressWatch : Zubo::EventListener<OutputEvent>
    {
        bool OnEvent(const OutputEvent& event) override;
        AbstractComboBox* combo = nullptr;
        ComponentContainer* root = nullptr;
    } pressWatch_;
    ArrowKeys arrows_;
};

class GUIComboBox : public AbstractComboBox
{
public:
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
};

} // namespace GUI
