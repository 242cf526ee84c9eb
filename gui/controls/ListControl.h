#pragma once
// The list control: a table of text cells under an optional header of named
// columns, with a data value per cell, a selected row, sorting by a click on
// a header cell (the selection stays on its row), and a vertical and a
// horizontal scroll bar. Only the rows in view are laid out and drawn, so a
// long table costs no more to draw than a short one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/GUIComponent.h"
#include "gui/controls/ControlSupport.h"

namespace GUI
{

class GUIScrollBar;

class AbstractListCtrl : public GUIComponent
{
public:
    // Style bits.
    enum : std::int32_t
    {
        SelectOnPress = 0x1, // a press selects the row (and can double-click)
        ShowHeader = 0x2,
        AutoHideBar = 0x4,   // the vertical scroll bar is hidden while every row fits
        SortOnHeader = 0x8   // a click on a header cell sorts by that column
    };
    // Output codes, sent to all.
    enum : std::int32_t
    {
        SelectionChanged = 0x7000, // data = row or -1
        DoubleClicked = 0x7001,    // data = row key
        ReturnPressed = 0x7002,    // data = row
        CellPressed = 0x7003,      // data = row key, p1 = column
        HeaderPressed = 0x7010     // data = -1, p1 = column
    };
    static constexpr int kBarWidth = 20;
    static constexpr int kMinRowHeight = 4;

    AbstractListCtrl();
    AbstractListCtrl(const AbstractListCtrl& other);
    ~AbstractListCtrl() override;
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;

    bool HandleEvent(ComponentEvent& event) override;
    bool OnEvent(const OutputEvent& event) override;
    using GUIComponent::OnEvent;
    void SetFont(Zubo::Gamebase::XFont* font) override;
    // "ItemHeight", "HeaderHeight"; "Column" children ("Name" or "ID",
    // "Width", "TextAlignment"); "Row" children with "Data" and "Cell"
    // children ("Text", "Data"); "Selected".
    void ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env) override;
    bool IsPartElement(const Zubo::Strings::XMLElement& child) const override;

    virtual void UpdateLayout();
    // width -1: the room the other columns leave.
    virtual int AddColumn(const std::string& name, int width, std::int32_t alignment);
    virtual void LayoutColumns();
    // The first row whose cell in column has exactly that text, or -1.
    virtual int FindRow(int column, const std::string& text) const;
    virtual void SelectRow(int row);
    virtual int GetSelectedRow() const { return selected_; }
    virtual int GetRowCount() const { return static_cast<int>(order_.size()); }
    // A new row at the end, its first cell holding text; returns its row.
    virtual int AddRow(const std::string& text, std::intptr_t data);
    virtual void RemoveRow(int row);
    virtual void RemoveAllColumns();
    virtual void RemoveAllRows();
    virtual void RemoveAll();
    virtual std::string GetCellText(int row, int column) const;
    virtual void SetCellText(int row, int column, const std::string& text);
    virtual void SetCellData(int row, int column, std::intptr_t data);
    virtual std::intptr_t GetCellData(int row, int column) const;
    // Rectangles in client coordinates; false when not shown.
    virtual bool GetRowRect(int row, Rect& rect) const;
    virtual bool GetCellRect(int row, int column, Rect& rect) const;
    virtual Rect GetRowsRect() const;
    virtual Rect GetHeaderRect() const;
    virtual bool GetHeaderCellRect(int column, Rect& rect) const;

    // Sorts by a column as a header click does: descending the first time,
    // then the other way on each further click.
    void SortBy(int column);
    int GetSortColumn() const { return sortColumn_; }
    bool IsSortDescending() const { return descending_; }
    int GetColumnCount() const { return static_cast<int>(columns_.size()); }
    std::string GetColumnName(int column) const;
    int GetColumnWidth(int column) const;
    void SetColumnID(int column, std::int32_t id);
    // The key a row is stored under (reported by presses and double clicks).
    int GetRowKey(int row) const;
    int GetHot() const { return hot_; }
    int GetFirstVisible() const { return first_; }
    int GetRowsPerPage() const { return rowsPerPage_; }
    int GetRowHeight() const { return rowHeight_; }
    // At least 4.
    void SetRowHeight(int height);
    int GetHeaderHeight() const { return headerHeight_; }
    void SetHeaderHeight(int height);
    int GetHorizontalOffset() const { return offset_; }
    GUIScrollBar* VerticalBar() const { return vertical_; }
    GUIScrollBar* HorizontalBar() const { return horizontal_; }
    // The row under a point in client coordinates, or -1.
    int RowAt(Point client) const;
    // The header cell under a point, or -1.
    int HeaderCellAt(Point client) const;

protected:
    struct Cell
    {
        std::string text;
        std::intptr_t data = 0;
    };
    struct Column
    {
        std::string name;
        int width = 0;
        std::int32_t alignment = 0;
        std::int32_t id = 0;
        int left = 0;
        bool fill = false; // width -1: takes the room left
    };
    const Column* ColumnAt(int column) const;
    const Cell* CellAt(int row, int column) const;
    const std::vector<Column>& Columns() const { return columns_; }
    int TotalColumnsWidth() const;

private:
    Cell* MutableCell(int row, int column);
    void MakeBars();
    void LayoutBars();
    void ScrollIntoView(int row);
    bool KeyDown(const ComponentEvent& event);

    int headerHeight_ = 12;
    bool headerHeightSet_ = false;
    std::vector<std::vector<Cell>> cells_; // by row key, then column
    std::vector<int> order_;               // row keys in display order
    std::vector<Column> columns_;
    int rowsPerPage_ = 0;
    int selected_ = -1;
    int hot_ = -1;
    int first_ = 0;
    int pressedHeader_ = -1;
    int sortColumn_ = -1;
    bool descending_ = true;
    int rowHeight_ = 12;
    int offset_ = 0;
    std::uint32_t lastClickMs_ = 0;
    bool clickedBefore_ = false;
    GUIScrollBar* vertical_ = nullptr;
    GUIScrollBar* horizontal_ = nullptr;
    bool released_ = true;
    ArrowKeys arrows_;
};

class GUIListControl : public AbstractListCtrl
{
public:
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    void DrawContent(GUIComponentDisplayer& displayer, int x, int y) override;
};

} // namespace GUI
