/*
 * Keeps a tree of owned nodes and shows its expanded part as rows, each with an optional toggle
 * box, picture and text. Adding, removing, expanding and collapsing nodes are followed by
 * UpdateLayout, which rebuilds rows_ depth first, recomputes the selected row and sizes the scroll
 * bar. The rectangle getters, hit testing, keys and drawing all read rows_, firstRow_ and
 * rowsPerPage_. Node pointers passed in from outside are checked against nodes_, which holds the
 * address of each node in the tree, so removed or foreign nodes are refused. Selection and expand
 * or collapse changes go to all listeners as output codes.
 */
#include "gui/controls/TreeControl.h"

#include <algorithm>
#include <functional>

#include "devices/XRenderer.h"
#include "gui/CloneFactory.h"
#include "gui/GUIComponentDisplayer.h"
#include "gui/controls/ItemNavigation.h"
#include "gui/SkinLookup.h"
#include "gui/controls/ScrollBar.h"
#include "gui/controls/Slider.h"
#include "io/XMLElement.h"

namespace GUI
{

namespace
{

// Registration runs while this unit's statics are initialised; the constant only holds its result.
const bool registered = RegisterGUIClass<GUITreeCtrl>("TreeControl");

// Definitions nest nodes no deeper than this.
constexpr int kMaxNodeDepth = 64;
// However deep a node lies, its parts start no further right than this.
constexpr long long kMaxIndentReach = 1 << 24;

// Copies a node and then its subtree, depth first; each copy's parent points at the new parent, so
// the copy shares no node with the source.
std::unique_ptr<TreeNode> CopyNode(const TreeNode& from, TreeNode* parent)
{
    auto node = std::make_unique<TreeNode>();
    node->collapsed = from.collapsed;
    node->text = from.text;
    node->data = from.data;
    node->picture = from.picture;
    node->parent = parent;
    for (const auto& child : from.children)
        node->children.push_back(CopyNode(*child, node.get()));
    return node;
}

// Calls f on a node and every node under it.
template <typename F>
void ForSubtree(const TreeNode& node, F&& f)
{
    // Visits a node before its children, the same order the rows use.
    f(&node);
    for (const auto& child : node.children)
        ForSubtree(*child, f);
}

// True when node is subtree itself or lies under it, found by walking up the parent chain; a null
// node gives false. A grandchild of A is inside A, but A is not inside its grandchild.
bool IsInside(const TreeNode* node, const TreeNode* subtree)
{
    for (const TreeNode* n = node; n; n = n->parent)
        if (n == subtree) return true;
    return false;
}

} // namespace

AbstractTreeCtrl::AbstractTreeCtrl()
{
    SetClassName("TreeCtrl");
    flags_ |= TabStop;
    style_ = SelectOnPress | ToggleBoxes | AutoHideBar;
    // Through ListenTo, the bar's PositionChanged outputs reach OnEvent, which scrolls firstRow_.
    auto bar = std::make_unique<GUIScrollBar>();
    bar->SetFlags(NoClickFocus, TabStop | NoClickFocus);
    bar_ = Add(std::move(bar));
    ListenTo(bar_);
    SetSize(20, 20);
}

// Copies the nodes, indent, picture width and row height; the selection, hot node and scroll
// position start empty, and the copy gets a new scroll bar of its own.
AbstractTreeCtrl::AbstractTreeCtrl(const AbstractTreeCtrl& other)
    : GUIComponent(other), indent_(other.indent_), pictureWidth_(other.pictureWidth_), rowHeight_(other.rowHeight_)
{
    for (const auto& root : other.roots_)
    {
        roots_.push_back(CopyNode(*root, nullptr));
        // The copy's own addresses go into nodes_, so Contains accepts this tree's nodes and not
        // the source's.
        ForSubtree(*roots_.back(), [this](const TreeNode* n) { nodes_.insert(n); });
    }
    auto bar = std::make_unique<GUIScrollBar>();
    bar->SetFlags(NoClickFocus, TabStop | NoClickFocus);
    bar_ = Add(std::move(bar));
    ListenTo(bar_);
    // Builds rows_ and sizes the bar for the copied nodes.
    UpdateLayout();
}

AbstractTreeCtrl::~AbstractTreeCtrl() = default;

std::unique_ptr<Zubo::Gamebase::ICloneAble> AbstractTreeCtrl::Clone() const
{
    return std::make_unique<AbstractTreeCtrl>(*this);
}

// ---------------------------------------------------------------- nodes

bool AbstractTreeCtrl::Contains(const TreeNode* node) const
{
    // Looked up by address alone: a pointer to a removed node is never read.
    return node && nodes_.count(node) != 0;
}

TreeNode* AbstractTreeCtrl::AddNode(TreeNode* parent, const std::string& text, std::intptr_t data)
{
    // A null parent makes a root; a parent not found in nodes_ is refused with null.
    if (parent && !Contains(parent)) return nullptr;
    auto node = std::make_unique<TreeNode>();
    node->text = text;
    node->data = data;
    node->parent = parent;
    TreeNode* raw = node.get();
    // Registered before the move; raw stays valid because only the unique_ptr moves, not the node.
    nodes_.insert(raw);
    (parent ? parent->children : roots_).push_back(std::move(node));
    // Rows are rebuilt at once, so adding n nodes rebuilds them n times.
    UpdateLayout();
    return raw;
}

void AbstractTreeCtrl::RemoveNode(TreeNode* node)
{
    if (!Contains(node)) return;
    // Nothing may point into the subtree once it is gone.
    if (IsInside(hot_, node)) hot_ = nullptr;
    // Computed while the subtree still exists, since IsInside reads the parents of selected_.
    const bool selectedGoes = IsInside(selected_, node);
    std::vector<std::unique_ptr<TreeNode>>& siblings = node->parent ? node->parent->children : roots_;
    const auto it =
        std::find_if(siblings.begin(), siblings.end(), [node](const auto& n) { return n.get() == node; });
    // A node missing from its parent's list leaves everything as it was, the selection included.
    if (it == siblings.end()) return;
    if (selectedGoes)
    {
        selected_ = nullptr;
        selectedRow_ = -1;
    }
    // The addresses are forgotten before the erase frees the nodes, because the walk reads them.
    ForSubtree(*node, [this](const TreeNode* n) { nodes_.erase(n); });
    siblings.erase(it);
    UpdateLayout();
    // Sent after the layout, so listeners see rows without the removed subtree.
    if (selectedGoes) OutputToAll(SelectionChanged, -1, 0);
}

void AbstractTreeCtrl::RemoveAll()
{
    const bool hadSelection = selected_ != nullptr;
    // Both point into the nodes cleared next.
    hot_ = selected_ = nullptr;
    selectedRow_ = -1;
    roots_.clear();
    nodes_.clear();
    firstRow_ = 0;
    UpdateLayout();
    // SelectionChanged goes out only when something was selected.
    if (hadSelection) OutputToAll(SelectionChanged, -1, 0);
}

void AbstractTreeCtrl::SetNodeData(TreeNode* node, std::intptr_t data)
{
    if (Contains(node)) node->data = data;
}

void AbstractTreeCtrl::SetNodePicture(TreeNode* node, int picture)
{
    if (Contains(node)) node->picture = picture;
}

int AbstractTreeCtrl::NodeCount() const
{
    int count = 0;
    // Counts every node, including hidden ones under collapsed parents; std::function lets the
    // lambda call itself.
    std::function<void(const std::vector<std::unique_ptr<TreeNode>>&)> walk = [&](const auto& list)
    {
        for (const auto& n : list)
        {
            ++count;
            walk(n->children);
        }
    };
    walk(roots_);
    return count;
}

TreeNode* AbstractTreeCtrl::FindNode(const std::string& text) const
{
    // Returns the first match in depth-first order, hidden nodes included. With root R1 whose
    // child is "A", and a later root R2 also named "A", R1's child is found.
    std::function<TreeNode*(const std::vector<std::unique_ptr<TreeNode>>&)> walk = [&](const auto& list) -> TreeNode*
    {
        for (const auto& n : list)
        {
            if (n->text == text) return n.get();
            if (TreeNode* found = walk(n->children)) return found;
        }
        return nullptr;
    };
    return walk(roots_);
}

TreeNode* AbstractTreeCtrl::NodeByData(std::intptr_t data) const
{
    // The same search by data value; null when no node has it.
    std::function<TreeNode*(const std::vector<std::unique_ptr<TreeNode>>&)> walk = [&](const auto& list) -> TreeNode*
    {
        for (const auto& n : list)
        {
            if (n->data == data) return n.get();
            if (TreeNode* found = walk(n->children)) return found;
        }
        return nullptr;
    };
    return walk(roots_);
}

int AbstractTreeCtrl::Depth(const TreeNode* node) const
{
    int depth = 0;
    // Counts ancestors: roots have depth 0, and so does a null node.
    for (const TreeNode* n = node ? node->parent : nullptr; n; n = n->parent)
        ++depth;
    return depth;
}

TreeNode* AbstractTreeCtrl::NodeAtRow(int row) const
{
    // Only visible rows count; an out-of-range row gives null.
    return row >= 0 && row < GetVisibleRowCount() ? rows_[static_cast<std::size_t>(row)] : nullptr;
}

int AbstractTreeCtrl::RowOf(const TreeNode* node) const
{
    // Linear search; gives -1 for a hidden, null or foreign node.
    const auto it = std::find(rows_.begin(), rows_.end(), node);
    return it == rows_.end() ? -1 : static_cast<int>(it - rows_.begin());
}

TreeNode* AbstractTreeCtrl::NextNode(const TreeNode* node) const
{
    const int row = RowOf(node);
    // The last row gives null, since NodeAtRow refuses row + 1.
    return row < 0 ? nullptr : NodeAtRow(row + 1);
}

TreeNode* AbstractTreeCtrl::PreviousNode(const TreeNode* node) const
{
    const int row = RowOf(node);
    // Row 0 gives null, since row -1 is refused.
    return row < 0 ? nullptr : NodeAtRow(row - 1);
}

// ---------------------------------------------------------------- layout

void AbstractTreeCtrl::RebuildRows()
{
    rows_.clear();
    std::function<void(const std::vector<std::unique_ptr<TreeNode>>&)> walk = [&](const auto& list)
    {
        for (const auto& n : list)
        {
            rows_.push_back(n.get());
            // Children of a collapsed node get no rows, however deep they lie.
            if (!n->collapsed) walk(n->children);
        }
    };
    walk(roots_);
    // Set to -1 when the selection lies under a collapsed node; Toggle relies on this.
    selectedRow_ = RowOf(selected_);
}

void AbstractTreeCtrl::SetRowHeight(int height)
{
    // The lower bound keeps the divisions by rowHeight_ in UpdateLayout and RowAtPoint away from
    // zero.
    rowHeight_ = std::clamp(height, kMinRowHeight, kMaxItemExtent);
    UpdateLayout();
}

Rect AbstractTreeCtrl::GetItemsRect() const
{
    Rect r = GetClientRect();
    // The items end where a shown bar begins, and their width is never below zero.
    if (bar_ && !bar_->HasFlag(Hidden)) r.width = std::max(r.width - bar_->Width(), 0);
    return r;
}

void AbstractTreeCtrl::UpdateLayout()
{
    RebuildRows();
    const Rect c = GetClientRect();
    const int rows = GetVisibleRowCount();
    // Counts whole rows that fit: height 100 with row height 12 gives 8. With 5 rows, rowsPerPage_
    // is 5 and AutoHideBar hides the bar; with 20 rows it is 8 and the bar is 20 wide.
    const int fit = c.height / rowHeight_;
    rowsPerPage_ = std::min(fit, rows);
    if (!bar_) return;
    const int barWidth = (style_ & AutoHideBar) && rows <= fit ? 0 : kBarWidth;
    bar_->SetVisible(barWidth > 0);
    bar_->SetPosition(std::max(c.width - barWidth, 0), 0);
    bar_->SetSize(barWidth, c.height);
    // The bar's range follows the new row count, which may pull firstRow_ back.
    firstRow_ = FitScrollRange(*bar_, rows, rowsPerPage_, firstRow_);
    // Keeps the selected row on the page after every layout.
    ScrollIntoView(selectedRow_);
}

void AbstractTreeCtrl::ScrollIntoView(int row)
{
    // Rows of -1 or past the end, such as a hidden selection, leave the scroll position alone.
    if (row < 0 || row >= GetVisibleRowCount() || !bar_) return;
    firstRow_ = ScrollRowIntoView(*bar_, row, rowsPerPage_, firstRow_);
}

bool AbstractTreeCtrl::GetRowRect(int row, Rect& rect) const
{
    // Rows far below the page are not shown: nothing to multiply out.
    if (row < firstRow_ || row >= GetVisibleRowCount() || row - firstRow_ > rowsPerPage_ + 1) return false;
    const Rect items = GetItemsRect();
    // Example: firstRow_ 3, row 5 and row height 12 give y 24.
    rect = {0, (row - firstRow_) * rowHeight_, items.width, rowHeight_};
    // A row whose top is at or below the bottom of the items is not shown.
    return rect.y < items.height;
}

bool AbstractTreeCtrl::GetTextRect(int row, Rect& rect) const
{
    if (!GetRowRect(row, rect)) return false;
    // Summed in 64 bits and capped at kMaxIndentReach. Depth 2, indent 12, picture width 0, toggle
    // boxes on and row height 12 give 36.
    long long left = static_cast<long long>(Depth(NodeAtRow(row))) * indent_ + pictureWidth_;
    if (style_ & ToggleBoxes) left += rowHeight_;
    if (style_ & Pictures) left += rowHeight_;
    rect.x = static_cast<int>(std::min<long long>(left, kMaxIndentReach));
    // The text runs to the items' right edge, and its width is never below zero.
    rect.width = std::max(GetItemsRect().width - rect.x, 0);
    return true;
}

bool AbstractTreeCtrl::GetToggleRect(int row, Rect& rect) const
{
    const TreeNode* node = NodeAtRow(row);
    // Only nodes with children get a box, rowHeight_ wide and one row high.
    if (!(style_ & ToggleBoxes) || !node || node->children.empty() || !GetRowRect(row, rect)) return false;
    // The box sits at the node's indent, left of its picture and text.
    rect.x = static_cast<int>(std::min<long long>(static_cast<long long>(Depth(node)) * indent_, kMaxIndentReach));
    rect.width = rowHeight_;
    return true;
}

bool AbstractTreeCtrl::GetPictureRect(int row, Rect& rect) const
{
    // The picture column is pictureWidth_ wide, plus one row height with Pictures; the text in
    // GetTextRect starts where this column ends.
    const int width = pictureWidth_ + ((style_ & Pictures) ? rowHeight_ : 0);
    if (width <= 0 || !GetRowRect(row, rect)) return false;
    rect.x = static_cast<int>(std::min<long long>(
        ((style_ & ToggleBoxes) ? rowHeight_ : 0) + static_cast<long long>(Depth(NodeAtRow(row))) * indent_,
        kMaxIndentReach));
    rect.width = width;
    return true;
}

int AbstractTreeCtrl::RowAtPoint(Point p) const
{
    if (!GetItemsRect().Contains(p)) return -1;
    // Example: y 30, row height 12 and firstRow_ 4 give row 6.
    const int row = firstRow_ + p.y / rowHeight_;
    return row < GetVisibleRowCount() ? row : -1;
}

// ---------------------------------------------------------------- selection and toggling

void AbstractTreeCtrl::SelectRow(int row)
{
    TreeNode* node = NodeAtRow(row);
    // Hidden or out-of-range rows are ignored; selecting a row that is already selected reports it
    // again.
    if (!node) return;
    selected_ = node;
    selectedRow_ = row;
    ScrollIntoView(row);
    OutputToAll(SelectionChanged, row, static_cast<std::int32_t>(node->data));
}

void AbstractTreeCtrl::SelectNode(TreeNode* node)
{
    if (!Contains(node)) return;
    // A node inside collapsed ones is shown first.
    bool opened = false;
    // Expands every collapsed ancestor so the node gets a row; the layout is rebuilt only when one
    // of them opened.
    for (TreeNode* p = node->parent; p; p = p->parent)
        if (p->collapsed)
        {
            p->collapsed = false;
            opened = true;
        }
    if (opened) UpdateLayout();
    // The node is now visible, so RowOf finds its row.
    SelectRow(RowOf(node));
}

void AbstractTreeCtrl::Toggle(TreeNode* node)
{
    if (!Contains(node)) return;
    // Also flips a childless node, or one hidden under a collapsed parent; then only its flag
    // changes.
    node->collapsed = !node->collapsed;
    const int keep = firstRow_;
    // Listeners hear of the change before the rows are rebuilt; data carries the node's address.
    OutputToAll(node->collapsed ? Collapsed : Expanded, reinterpret_cast<std::intptr_t>(node),
                static_cast<std::int32_t>(node->data));
    RebuildRows();
    // Puts back the first row from before the output, and the layout then fits it to the bar.
    firstRow_ = keep;
    // A selection that went out of sight moves to the node that hid it.
    if (selected_ && selectedRow_ < 0 && IsInside(selected_, node))
    {
        UpdateLayout();
        // Example: with a grandchild of A selected, collapsing A leaves selectedRow_ at -1, so A's
        // row becomes the selection and a SelectionChanged is sent.
        SelectRow(RowOf(node));
        return;
    }
    UpdateLayout();
}

void AbstractTreeCtrl::ToggleNode(TreeNode* node)
{
    Toggle(node);
}

void AbstractTreeCtrl::ExpandNode(TreeNode* node)
{
    // Calls Toggle only when the node is collapsed, so no output is sent when nothing changes.
    if (Contains(node) && node->collapsed) Toggle(node);
}

void AbstractTreeCtrl::CollapseNode(TreeNode* node)
{
    // Calls Toggle only when the node is expanded.
    if (Contains(node) && !node->collapsed) Toggle(node);
}

void AbstractTreeCtrl::CollapseAll()
{
    std::function<void(const std::vector<std::unique_ptr<TreeNode>>&)> walk = [&](const auto& list)
    {
        for (const auto& n : list)
        {
            // Leaves get the flag too; no Collapsed output is sent here.
            n->collapsed = true;
            walk(n->children);
        }
    };
    walk(roots_);
    // The selection goes up to its root.
    TreeNode* top = selected_;
    while (top && top->parent)
        top = top->parent;
    UpdateLayout();
    // A selected root, or no selection, stays as it is; a deeper selection moves to its root's
    // row, which is visible after collapsing.
    if (top != selected_) SelectRow(RowOf(top));
}

bool AbstractTreeCtrl::KeyDown(const ComponentEvent& e)
{
    const int rows = GetVisibleRowCount();
    // With no rows to move along, the key is left unused.
    if (roots_.empty() || rows == 0) return false;
    const int sel = selectedRow_;
    if (Keys::IsReturn(e.key))
    {
        if (!selected_) return false;
        // Return counts only with a selection; data is the selected row.
        OutputToAll(ReturnPressed, sel);
        return true;
    }
    // Left and Right walk the levels; the other keys move along the rows.
    switch (Keys::NavigationOf(e.key))
    {
    case Keys::Nav::Left:
        if (!selected_) return false;
        // An expanded parent collapses first and a second Left goes to its parent; Left on a root
        // that cannot collapse is unused.
        if (!selected_->children.empty() && !selected_->collapsed)
        {
            Toggle(selected_);
            return true;
        }
        if (!selected_->parent) return false;
        SelectNode(selected_->parent);
        return true;
    case Keys::Nav::Right:
        if (!selected_ || selected_->children.empty()) return false;
        // Right expands a collapsed parent, and the next Right moves to its first child; on a leaf
        // it is unused.
        if (selected_->collapsed)
        {
            Toggle(selected_);
            return true;
        }
        SelectNode(selected_->children.front().get());
        return true;
    default:
        break;
    }
    // Other navigation keys go to NavigationTarget over one column of rows, with rowsPerPage_ rows
    // to a page; a negative target leaves the key unused.
    const int target = NavigationTarget(Keys::NavigationOf(e.key), sel, ItemLayout{rows, 1, rowsPerPage_});
    if (target < 0) return false;
    SelectRow(target);
    return true;
}

bool AbstractTreeCtrl::HandleEvent(ComponentEvent& e)
{
    // A dead control handles no event.
    if (IsDead()) return false;
    switch (e.type)
    {
    case ComponentEvent::SetSize:
    case ComponentEvent::SetClientSize:
    case ComponentEvent::StyleChanged:
    case ComponentEvent::EdgeChanged:
    {
        // The base applies the change first, so the layout reads the new client rect.
        const bool used = GUIComponent::HandleEvent(e);
        UpdateLayout();
        return used;
    }
    case ComponentEvent::TreeRowHeight:
        // e.value is clamped in its own width before it is narrowed to int.
        rowHeight_ = static_cast<int>(std::clamp<std::intptr_t>(e.value, kMinRowHeight, kMaxItemExtent));
        ApplySizeAgain();
        return true;
    case ComponentEvent::CustomSectionChanged:
    {
        const bool used = GUIComponent::HandleEvent(e);
        // The changed arrow pictures are passed on to the bar.
        PassArrowSection(*this, bar_, static_cast<int>(e.value));
        return used;
    }
    default:
        break;
    }
    bool mine = false;
    if (IsEffectivelyEnabled())
    {
        // Pointer events over the bar are left to the bar and not taken as rows.
        const bool overBar = bar_ && e.IsPointer() && ChildUnder(e.point, false, false) == bar_;
        switch (e.type)
        {
        case ComponentEvent::MouseLeave:
            hot_ = nullptr;
            mine = true;
            break;
        case ComponentEvent::MouseMove:
        {
            // A press acts only once: released_ becomes true again only after a move without the
            // left button.
            if (!(e.flags & ComponentEvent::LeftButton)) released_ = true;
            const int row = overBar ? -1 : RowAtPoint(e.point);
            Rect text, toggle;
            const bool onText = GetTextRect(row, text) && text.Contains(e.point);
            // The node is hot only over its text, not over its toggle box or picture.
            hot_ = onText ? NodeAtRow(row) : nullptr;
            // Leaving the text cancels a double click that was starting.
            if (!hot_) clickedBefore_ = false;
            if ((e.flags & ComponentEvent::LeftButton) && released_)
            {
                if (onText && (style_ & SelectOnPress))
                {
                    released_ = false;
                    TreeNode* node = NodeAtRow(row);
                    const std::uint32_t now = NowMs();
                    // Two presses on the selected node within DoubleClickMs; the unsigned
                    // difference stays correct when the millisecond clock wraps.
                    const bool twice =
                        node == selected_ && clickedBefore_ && now - lastClickMs_ <= DoubleClickMs();
                    SelectRow(row);
                    lastClickMs_ = now;
                    clickedBefore_ = true;
                    if (twice)
                    {
                        // The node is toggled before DoubleClicked is sent with the row.
                        Toggle(node);
                        OutputToAll(DoubleClicked, selectedRow_);
                    }
                }
                else if (GetToggleRect(row, toggle) && toggle.Contains(e.point))
                {
                    // A press on a toggle box toggles that node.
                    released_ = false;
                    Toggle(NodeAtRow(row));
                }
            }
            break;
        }
        case ComponentEvent::MouseWheel:
            // The wheel over the rows scrolls through the bar.
            if (!overBar) mine = PassWheel(bar_, e);
            break;
        case ComponentEvent::KeyDown:
            mine = KeyDown(e);
            // arrows_ records whether the key down was used; the KeyPress case asks it whether to
            // take the press that follows.
            arrows_.Note(e, mine);
            break;
        case ComponentEvent::KeyPress:
            mine = arrows_.TakesPress(e);
            break;
        default:
            break;
        }
    }
    // Outputs above can destroy the control; the base is then not called.
    if (IsDead()) return true;
    const bool base = GUIComponent::HandleEvent(e);
    // The base sees every event too, and the event counts as used if either side used it.
    return mine || base;
}

bool AbstractTreeCtrl::OnEvent(const OutputEvent& event)
{
    if (bar_ && event.sender == bar_ && event.code == AbstractScrollbar::PositionChanged)
        firstRow_ = std::max(static_cast<int>(event.data), 0);
    return false;
}

// ---------------------------------------------------------------- definitions

void AbstractTreeCtrl::ReadNodeElement(TreeNode*, const Zubo::Strings::XMLElement&, Zubo::IEnvironment*) {}

void AbstractTreeCtrl::ReadNodes(TreeNode* parent, const Zubo::Strings::XMLElement& element,
                                 Zubo::IEnvironment* env, int depth)
{
    // Roots are read at depth 0, so nodes down to depth 64 are read; deeper ones are dropped with
    // their subtrees.
    if (depth > kMaxNodeDepth) return;
    for (const Zubo::Strings::XMLElement* child : element)
    {
        // Child elements other than "Node" are skipped.
        if (child->GetName() != "Node") continue;
        TreeNode* node =
            AddNode(parent, child->GetAttribute("Text"), Definitions::ParseDecimal(child->GetAttribute("Data")));
        if (!node) continue;
        // Nodes start collapsed unless "Expanded" is on.
        node->collapsed = !IsOn(*child, "Expanded");
        // The hook runs before the node's children are read.
        ReadNodeElement(node, *child, env);
        ReadNodes(node, *child, env, depth + 1);
        // Set after the children are read, so the last "Selected" node in document order wins, a
        // parent over its own children. Its row and output come in ParseXML.
        if (IsOn(*child, "Selected")) selected_ = node;
    }
}

void AbstractTreeCtrl::ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env)
{
    // The base parses first, even when element is null.
    GUIComponent::ParseXML(element, env);
    if (!element) return;
    // The scroll bar's thumb pictures, passed on to the bar.
    ReadThumbSections(*this, *element, env);
    if (element->HasAttribute("ItemHeight"))
        rowHeight_ = std::clamp(Definitions::ParseDecimal(element->GetAttribute("ItemHeight")), kMinRowHeight,
                                kMaxItemExtent);
    // SetIndent clamps the value to 0..4096.
    if (element->HasAttribute("Indent")) SetIndent(Definitions::ParseDecimal(element->GetAttribute("Indent")));
    TreeNode* chosen = selected_;
    // Nodes are added after any already in the tree.
    ReadNodes(nullptr, *element, env, 0);
    UpdateLayout();
    // A newly marked node is opened up to and selected through SelectNode, which sends
    // SelectionChanged.
    if (selected_ != chosen) SelectNode(selected_);
}

bool AbstractTreeCtrl::IsPartElement(const Zubo::Strings::XMLElement& child) const
{
    // "Node" children count as parts of this control; ReadNodes reads them.
    return child.GetName() == "Node";
}

// ---------------------------------------------------------------- GUITreeCtrl

std::unique_ptr<Zubo::Gamebase::ICloneAble> GUITreeCtrl::Clone() const
{
    // The copy keeps pictures_, so the nodes' picture indexes stay valid in it.
    return std::make_unique<GUITreeCtrl>(*this);
}

int GUITreeCtrl::AddPicture(const Section& section)
{
    pictures_.push_back(section);
    // Each call adds an entry, even for a section already added, so indexes are never shared.
    return static_cast<int>(pictures_.size()) - 1;
}

const Section* GUITreeCtrl::GetPicture(int index) const
{
    // Null for -1, the picture of a node without one, and for any index not added yet.
    return index >= 0 && index < static_cast<int>(pictures_.size()) ? &pictures_[static_cast<std::size_t>(index)]
                                                                     : nullptr;
}

void GUITreeCtrl::ReadNodeElement(TreeNode* node, const Zubo::Strings::XMLElement& element, Zubo::IEnvironment* env)
{
    // Each node with "Picture" adds an entry of its own.
    if (element.HasAttribute("Picture")) node->picture = AddPicture(LookupSection(env, element.GetAttribute("Picture")));
}

void GUITreeCtrl::DrawContent(GUIComponentDisplayer& displayer, int x, int y)
{
    Zubo::Gamebase::XRenderer* renderer = displayer.GetRenderer();
    if (!renderer) return;
    const Section* minus = GetCustomSection(ToggleMinus);
    const Section* plus = GetCustomSection(TogglePlus);
    // Skinned boxes need both sections with a width; otherwise boxes are drawn with lines.
    const bool skinnedToggles = minus && plus && minus->width > 0 && plus->width > 0;
    // Colour 8 is made opaque for the drawn boxes.
    const std::uint32_t ink = displayer.GetColour(8) | 0xFF000000u;
    // One row past the page is drawn, for a row cut off at the bottom.
    const int last = std::min(GetVisibleRowCount(), GetFirstVisibleRow() + GetRowsPerPage() + 1);
    for (int row = GetFirstVisibleRow(); row < last; ++row)
    {
        const TreeNode* node = NodeAtRow(row);
        Rect r;
        // GetRowRect fails for rows below the items, so the rest are skipped.
        if (!node || !GetRowRect(row, r)) break;
        if (const Section* picture = GetPicture(node->picture); picture && picture->width > 0 && GetPictureRect(row, r))
        {
            renderer->SetBlendMode(6);
            // The picture is centred vertically in its row.
            displayer.DrawSection(x + r.x, y + r.y + (r.height - picture->height) / 2, *picture, 0xFFFFFFFFu);
        }
        if (GetToggleRect(row, r))
        {
            if (skinnedToggles)
            {
                // Plus while collapsed, minus while expanded.
                const Section& s = node->collapsed ? *plus : *minus;
                renderer->SetBlendMode(6);
                displayer.DrawSection(x + r.x + (r.width - s.width) / 2, y + r.y + (r.height - s.height) / 2, s,
                                      0xFFFFFFFFu);
            }
            else if (r.width > 8)
            {
                renderer->SetBlendMode(2);
                // Example: row height 12 gives a box with side 8, inset 2 pixels, and its middle
                // line at 4.
                const int left = x + r.x + 2, top = y + r.y + 2, side = r.width - 4;
                displayer.OutlineRect({left, top}, {side, side}, ink);
                const int middle = side / 2;
                displayer.DrawLineTo({left + 2, top + middle}, {left + side - 3, top + middle}, ink);
                // Only a collapsed node gets the vertical stroke that makes the plus.
                if (node->collapsed) displayer.DrawLineTo({left + middle, top + 2}, {left + middle, top + side - 3}, ink);
            }
        }
        if (GetFont() && GetTextRect(row, r))
        {
            const bool selected = node == GetSelectedNode();
            // The selected node lies on the selection colour, as a list's
            // selected row does: it shows on a light skin and a dark one.
            if (selected)
            {
                const std::uint32_t fill = GetColour(13);
                // An opaque fill is drawn with one blend mode and a translucent fill with another.
                renderer->SetBlendMode((fill >> 24) == 0xFF ? 2 : 4);
                displayer.FillArea(x + r.x, y + r.y, r.width, r.height, fill);
            }
            renderer->SetBlendMode(3);
            // The text is inset 2 pixels from the left.
            const Rect text{r.x + 2, r.y, std::max(r.width - 2, 0), r.height};
            displayer.DrawText(GetFont(), x, y, node->text, AlignLeft | AlignVCentre,
                               selected ? GetColour(14) : GetColour(8), &text);
        }
    }
    // Shades the hot node's text unless the node is selected.
    if (const TreeNode* hot = GetHotNode(); hot && hot != GetSelectedNode())
    {
        Rect r;
        // A hot node with no visible row gives -1, and GetTextRect refuses it.
        if (GetTextRect(RowOf(hot), r))
        {
            renderer->SetBlendMode(4);
            displayer.FillArea(x + r.x, y + r.y, r.width, r.height, 0x803030A0u);
        }
    }
}

} // namespace GUI
