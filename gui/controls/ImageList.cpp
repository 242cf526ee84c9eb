/*
 * A list box that keeps a picture for each item in images_, at the same index as the item.
 * AddImage appends both together; removal goes through the base class, whose OnItemRemoved hook
 * erases the matching picture before the item itself goes. On a drag query the list asks its index
 * handlers first and, unless one answers, offers a GUIImage of the selected picture. DrawContent
 * draws the visible pictures and then overlays the selected and hot cells.
 */
#include "gui/controls/ImageList.h"

#include "devices/XRenderer.h"
#include "gui/CloneFactory.h"
#include "gui/GUIComponentDisplayer.h"
#include "gui/SkinLookup.h"
#include "gui/controls/Image.h"
#include "io/XMLElement.h"

namespace GUI
{

namespace
{

const bool registered = RegisterGUIClass<GUIImageList>("ImageList");

} // namespace

GUIImageList::GUIImageList()
{
    SetClassName("ImageList");
}

GUIImageList::GUIImageList(const GUIImageList& other) : AbstractListBox(other), images_(other.images_) {}

std::unique_ptr<Zubo::Gamebase::ICloneAble> GUIImageList::Clone() const
{
    return std::make_unique<GUIImageList>(*this);
}

int GUIImageList::AddImage(const Section& section, std::intptr_t data)
{
    images_.push_back(section);
    // The item gets empty text; since pictures and items grow together, the index returned is also
    // the picture's index.
    return AddItem(std::string(), data);
}

void GUIImageList::RemoveImage(int index)
{
    // The base RemoveItem calls OnItemRemoved before erasing the item, which keeps images_ in
    // step.
    RemoveItem(index);
}

void GUIImageList::OnItemRemoved(int index)
{
    // Out-of-range indices leave images_ unchanged.
    if (index >= 0 && index < static_cast<int>(images_.size())) images_.erase(images_.begin() + index);
}

void GUIImageList::Clear()
{
    AbstractListBox::Clear();
    // The base Clear already called OnItemRemoved for each item from last to first, so images_ is
    // empty by this point.
    images_.clear();
}

const Section* GUIImageList::GetImage(int index) const
{
    return index >= 0 && index < static_cast<int>(images_.size()) ? &images_[static_cast<std::size_t>(index)]
                                                                   : nullptr;
}

void GUIImageList::ReadItem(const Zubo::Strings::XMLElement& item, Zubo::IEnvironment* env)
{
    // The picture comes from the environment's section lookup and "Data" is read as a decimal
    // number.
    AddImage(LookupSection(env, item.GetAttribute("Image")), Definitions::ParseDecimal(item.GetAttribute("Data")));
}

bool GUIImageList::HandleEvent(ComponentEvent& e)
{
    if (!IsDead() && e.type == ComponentEvent::DragQuery) OfferDragImage(e);
    return AbstractListBox::HandleEvent(e);
}

void GUIImageList::OfferDragImage(ComponentEvent& e)
{
    // The event's value carries a pointer to the drag record; without a record or a selected
    // picture nothing is offered.
    auto* record = reinterpret_cast<DragRecord*>(e.value);
    const int selected = GetSelected();
    const Section* picture = GetImage(selected);
    if (!record || !picture) return;
    // The record gets the selected index even when a handler then takes over the drag.
    record->data = selected;
    OutputEvent query;
    query.code = kDragQueryKey;
    query.id = selected;
    query.sender = this;
    CallIndexHandlers(kDragQueryKey, query);
    // A handler that answered leaves the drag to the listeners' query.
    if (query.data != 0) return;
    auto image = std::make_unique<GUIImage>();
    image->SetPicture(*picture);
    // Colour 15 is the tint GUIImage draws with; white keeps the dragged picture untinted.
    image->SetColour(15, 0xFFFFFFFFu);
    image->SetSize(picture->width, picture->height);
    image->SetDragData(selected);
    // The mouse sits at the picture's centre: a 64 by 32 picture gives (-32, -16).
    record->point = {-picture->width / 2, -picture->height / 2};
    record->offered = std::move(image);
}

void GUIImageList::DrawContent(GUIComponentDisplayer& displayer, int x, int y)
{
    Zubo::Gamebase::XRenderer* renderer = displayer.GetRenderer();
    if (!renderer) return;
    renderer->SetBlendMode(3);
    // One row past the visible rows is drawn so a partly shown row appears: first item 6, 3
    // columns and 4 rows give items 6 to 20.
    const int end = std::min(GetCount(), GetFirstVisible() + GetColumns() * (GetVisibleRows() + 1));
    for (int i = GetFirstVisible(); i < end; ++i)
    {
        Rect r;
        const Section* picture = GetImage(i);
        if (!picture || picture->width <= 0 || !GetItemRect(i, r)) continue;
        displayer.DrawSection(x + r.x, y + r.y, *picture, 0xFFFFFFFFu, r.width, r.height);
    }
    const auto overlay = [&](int index, std::uint32_t colour)
    {
        Rect r;
        if (!GetItemRect(index, r)) return;
        renderer->SetBlendMode(4);
        displayer.FillArea(x + r.x, y + r.y, r.width, r.height, colour);
    };
    // The selected cell is overlaid after the pictures; the hot cell only when it differs and hot
    // tracking is on.
    overlay(GetSelected(), 0x80FFFFFFu);
    if (!(style_ & NoHotTracking) && GetHot() != GetSelected()) overlay(GetHot(), 0x808080FFu);
}

} // namespace GUI
