#pragma once
// The tree control: text nodes that can be expanded and collapsed, each with
// a data value and (in GUITreeCtrl) a picture. The visible rows are the root
// nodes and, under every expanded node, its children. The keyboard moves
// the selection (Left collapses or goes to the parent, Right expands or goes
// to the first child); removing a node forgets every reference to it and to
// the nodes under it.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "gui/GUIComponent.h"
#include "gui/controls/ControlSupport.h"

namespace GUI
{

class GUIScrollBar;

struct TreeNode
{
    bool collapsed = true;
    std::string text;
    std::intptr_t data = 0;
    int picture = -1;
    TreeNode* parent = nullptr;
    std::vector<std::unique_ptr<TreeNode>> children;
};

class AbstractTreeCtrl : public GUIComponent
{
public:
    // Style bits.
    enum : std::int32_t
    {
        SelectOnPress = 0x1, // a press selects the node (and can double-click)
        ToggleBoxes = 0x2,   // nodes with children show a toggle box
        Pictures = 0x4,      // nodes show their pictures
        AutoHideBar = 0x8    // the scroll bar is hidden while every row fits
    };
    // Output codes, sent to all.
    enum : std::int32_t
    {
        SelectionChanged = 0x8000, // data = row or -1, p1 = the node's data
        DoubleClicked = 0x8001,    // data = row (the node is toggled too)
        Expanded = 0x8002,         // data = the node, p1 = its data
        Collapsed = 0x8003,        // data = the node, p1 = its data
        ReturnPressed = 0x8004     // data = row
    };
    static constexpr int kBarWidth = 20;
    static constexpr int kMinRowHeight = 4;

    AbstractTreeCtrl();
    AbstractTreeCtrl(const AbstractTreeCtrl& other);
    ~AbstractTreeCtrl() override;
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;

    bool HandleEvent(ComponentEvent& event) override;
    bool OnEvent(const OutputEvent& event) override;
    using GUIComponent::OnEvent;
    // "ItemHeight", "Indent"; nested "Node" children with "Text", "Data",
    // "Expanded", "Selected" (and "Picture" in GUITreeCtrl).
    void ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env) override;
    bool IsPartElement(const Zubo::Strings::XMLElement& child) const override;

    void UpdateLayout();
    TreeNode* FindNode(const std::string& text) const;
    void SelectRow(int row);
    void SelectNode(TreeNode* node);
    void CollapseAll();
    void ToggleNode(TreeNode* node);
    void ExpandNode(TreeNode* node);
    void CollapseNode(TreeNode* node);
    TreeNode* NodeByData(std::intptr_t data) const;
    int NodeCount() const;
    TreeNode* FirstRoot() const { return roots_.empty() ? nullptr : roots_.front().get(); }
    // A new last child of parent (a root with none); null parents that are
    // not in this tree are refused.
    TreeNode* AddNode(TreeNode* parent, const std::string& text, std::intptr_t data);
    // The node and every node under it go; nothing keeps pointing at them.
    void RemoveNode(TreeNode* node);
    void RemoveAll();
    void SetNodeData(TreeNode* node, std::intptr_t data);
    void SetNodePicture(TreeNode* node, int picture);
    // Rectangles of a row in client coordinates; false when not shown.
    bool GetRowRect(int row, Rect& rect) const;
    bool GetTextRect(int row, Rect& rect) const;
    bool GetToggleRect(int row, Rect& rect) const;
    bool GetPictureRect(int row, Rect& rect) const;
    Rect GetItemsRect() const;
    // The next and previous visible rows' nodes.
    TreeNode* NextNode(const TreeNode* node) const;
    TreeNode* PreviousNode(const TreeNode* node) const;

    TreeNode* GetSelectedNode() const { return selected_; }
    int GetSelectedRow() const { return selectedRow_; }
    TreeNode* GetHotNode() const { return hot_; }
    int GetFirstVisibleRow() const { return firstRow_; }
    int GetVisibleRowCount() const { return static_cast<int>(rows_.size()); }
    int GetRowsPerPage() const { return rowsPerPage_; }
    TreeNode* NodeAtRow(int row) const;
    int RowOf(const TreeNode* node) const;
    int Depth(const TreeNode* node) const;
    int GetRowHeight() const { return rowHeight_; }
    // At least 4.
    void SetRowHeight(int height);
    // Indent and picture width keep a row's parts within the row's reach.
    void SetIndent(int indent) { indent_ = indent < 0 ? 0 : indent > 4096 ? 4096 : indent; }
    void SetPictureWidth(int width) { pictureWidth_ = width < 0 ? 0 : width > kMaxItemExtent ? kMaxItemExtent : width; }
    // Whether the node belongs to this tree; a pointer to a removed node does not (and is never read).
    bool Contains(const TreeNode* node) const;
    using GUIComponent::Contains;
    GUIScrollBar* ScrollBar() const { return bar_; }

protected:
    virtual void ReadNodeElement(TreeNode* node, const Zubo::Strings::XMLElement& element, Zubo::IEnvironment* env);

private:
    void ReadNodes(TreeNode* parent, const Zubo::Strings::XMLElement& element, Zubo::IEnvironment* env, int depth);
    void RebuildRows();
    void ScrollIntoView(int row);
    void Toggle(TreeNode* node);
    bool KeyDown(const ComponentEvent& event);
    int RowAtPoint(Point client) const;

    std::vector<std::unique_ptr<TreeNode>> roots_;
    std::unordered_set<const TreeNode*> nodes_; // every node of the tree, for checking pointers handed in
    std::vector<TreeNode*> rows_; // the visible rows, depth first
    TreeNode* selected_ = nullptr;
    TreeNode* hot_ = nullptr;
    int firstRow_ = 0;
    int indent_ = 12;
    int pictureWidth_ = 0;
    int rowHeight_ = 12;
    int rowsPerPage_ = 0;
    int selectedRow_ = -1;
    std::uint32_t lastClickMs_ = 0;
    bool clickedBefore_ = false;
    GUIScrollBar* bar_ = nullptr;
    bool released_ = true;
    ArrowKeys arrows_;
};

class GUITreeCtrl : public AbstractTreeCtrl
{
public:
    enum : int
    {
        ToggleMinus = 4,
        TogglePlus = 5
    };
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    void DrawContent(GUIComponentDisplayer& displayer, int x, int y) override;

    int AddPicture(const Section& section);
    const Section* GetPicture(int index) const;

protected:
    void ReadNodeElement(TreeNode* node, const Zubo::Strings::XMLElement& element, Zubo::IEnvironment* env) override;

private:
    std::vector<Section> pictures_;
};

} // namespace GUI
