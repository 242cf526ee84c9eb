#pragma once
// The list box: text items with a data value each, shown in rows (or, with
// the grid style, in cells several to a row) beside a vertical scroll bar.
// It tracks the item under the mouse and one selected item, and reports
// selection, hot-item changes and double clicks; the arrow keys, Page Up,
// Page Down, Home and End move the selection, and Return, Space or the
// pad's A button activate the selected item as a double click does.
// GUIListBox draws text items; the image list and the combo box build on it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/GUIComponent.h"
#include "gui/controls/ControlSupport.h"

namespace GUI
{

class GUIScrollBar;

class AbstractListBox : public GUIComponent
{
public:
    // Style bits.
    enum : std::int32_t
    {
        SelectOnPress = 0x1, // a press selects the item under the mouse (and can double-click)
        Grid = 0x2,          // items are cells of the item width, several per row
        AutoHideBar = 0x4,   // the scroll bar is hidden while every row fits
        NoHotTracking = 0x8  // the hot item is not drawn
    };
    // Output codes, sent to all.
    enum : std::int32_t
    {
        HotChanged = 0x1200,       // data = index or -1, p1 = the item's data
        SelectionChanged = 0x7000, // data = index or -1, p1 = the item's data
        DoubleClicked = 0x7001     // data = index
    };
    static constexpr int kBarWidth = 20;

    AbstractListBox();
    AbstractListBox(const AbstractListBox& other);
    ~AbstractListBox() override;
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;

    bool HandleEvent(ComponentEvent& event) override;
    bool OnEvent(const OutputEvent& event) override;
    using GUIComponent::OnEvent;
    // "ItemWidth", "ItemHeight" (each at least 1), "Item" children with
    // "Text" and "Data", then "Selected".
    void ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env) override;
    bool IsPartElement(const Zubo::Strings::XMLElement& child) const override;

    virtual void UpdateLayout();
    virtual int FindText(const std::string& text) const;
    virtual int FindData(std::intptr_t data) const;
    virtual void Select(int index);
    virtual int GetSelected() const { return selected_; }
    virtual std::intptr_t GetSelectedData() const { return GetItemData(selected_); }
    virtual int GetCount() const { return static_cast<int>(items_.size()); }
    virtual int AddItem(const std::string& text, std::intptr_t data);
    // Removes one item: the selection, the hot item and the first visible
    // item follow it; losing the selected item reports the selection change.
    virtual void RemoveItem(int index);
    // Removes every item.
    virtual void Clear();
    virtual std::string GetItemText(int index) const;
    virtual void SetItemText(int index, const std::string& text);
    virtual void SetItemData(int index, std::intptr_t data);
    virtual std::intptr_t GetItemData(int index) const;
    // The item's cell in client coordinates; false when it is not shown.
    virtual bool GetItemRect(int index, Rect& rect) const;
    virtual Rect GetItemsRect() const;
    // Each at least 1.
    virtual void SetItemSize(int height, int width);

    int GetHot() const { return hot_; }
    int GetFirstVisible() const { return first_; }
    int GetColumns() const { return columns_; }
    int GetVisibleRows() const { return visibleRows_; }
    int GetItemHeight() const { return itemHeight_; }
    int GetItemWidth() const { return itemWidth_; }
    GUIScrollBar* ScrollBar() const { return bar_; }
    // The item under a point in client coordinates, or -1.
    int ItemAt(Point client) const;

protected:
    // Called before an item goes, so that what a subclass keeps per item follows.
    virtual void OnItemRemoved(int index);
    // One "Item" element of a definition.
    virtual void ReadItem(const Zubo::Strings::XMLElement& item, Zubo::IEnvironment* env);
    bool KeyDown(const ComponentEvent& event);
    void SetHot(int index);

private:
    struct Item
    {
        std::string text;
        std::intptr_t data = 0;
    };
    void MakeBar();
    void ScrollIntoView(int index);
    int RowCount() const;
    void LayoutBar();

    std::vector<Item> items_;
    int visibleRows_ = 0;
    int first_ = 0;
    int hot_ = -1;
    int selected_ = -1;
    int itemWidth_ = 0;
    int itemHeight_ = 12;
    int columns_ = 1;
    std::uint32_t lastClickMs_ = 0;
    bool clickedBefore_ = false;
    GUIScrollBar* bar_ = nullptr;
    bool released_ = true;
    ArrowKeys arrows_;
};

class GUIListBox : public AbstractListBox
{
public:
    GUIListBox();
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    void DrawContent(GUIComponentDisplayer& displayer, int x, int y) override;
};

} // namespace GUI
