#pragma once
// The image list: a list box whose items are pictures, drawn in cells (with
// the grid style, several to a row). Each item keeps its own copy of its
// picture. The selected item can be dragged out of the list: the drag
// shows its picture under the mouse.
#include <cstdint>
#include <memory>
#include <vector>

#include "gui/controls/ListBox.h"

namespace GUI
{

class GUIImageList : public AbstractListBox
{
public:
    // Index-handler key of the drag query: a handler that sets the event's
    // data keeps the list from offering its own drag image.
    static constexpr std::int32_t kDragQueryKey = 0x1000;

    GUIImageList();
    GUIImageList(const GUIImageList& other);
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    bool HandleEvent(ComponentEvent& event) override;
    void DrawContent(GUIComponentDisplayer& displayer, int x, int y) override;

    int AddImage(const Section& section, std::intptr_t data);
    void RemoveImage(int index);
    void Clear() override;
    const Section* GetImage(int index) const;

protected:
    void OnItemRemoved(int index) override;
    // "Item" elements name their picture with "Image" and carry "Data".
    void ReadItem(const Zubo::Strings::XMLElement& item, Zubo::IEnvironment* env) override;

private:
    void OfferDragImage(ComponentEvent& event);

    std::vector<Section> images_;
};

} // namespace GUI
