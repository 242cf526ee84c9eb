/*
 * The base skinnable component: it draws a client background and a framed edge from skin sections,
 * and works out its client area from the edge. A new instance copies its font, colours and default
 * sections from the current displayer. Later skin changes arrive through SetSkinSection and
 * SetCustomSection. SetSkinSection spreads down the child tree and re-applies the size, so the
 * geometry methods below see the new edge sections. Drawing runs Draw for the frame and DrawClient
 * for the client area, which owner-drawn components hand to their owner through a Paint output.
 */
#include "gui/GUIComponent.h"

#include <algorithm>

#include "devices/XRenderer.h"
#include "gui/CloneFactory.h"
#include "gui/GUIComponentDisplayer.h"
#include "gui/SkinLookup.h"

namespace GUI
{

namespace
{

// Registers the class under its definition name during static initialization; the flag itself is
// never read.
const bool registered = RegisterGUIClass<GUIComponent>("GUI.Component");

// A static empty section, so GetSkinSection can return a reference that stays valid for
// out-of-range indices.
const Section kNoSection{};

bool IsQuarterTurned(const Section& s)
{
    // The low two bits of a section's flags; values 1 and 3 make DrawBorder pass the client width
    // and height swapped.
    const std::uint32_t turn = s.flags & 0x3u;
    return turn == 1 || turn == 3;
}

} // namespace

GUIComponent::GUIComponent()
{
    SetClassName("GUI.Component");
    const GUIComponentDisplayer& displayer = GUIComponentDisplayer::Current();
    font_ = displayer.GetDefaultFont();
    colours_ = displayer.GetColours();
    customSections_ = displayer.DefaultCustomSections();
    const std::vector<Section>& defaults = displayer.DefaultSections();
    // Copies only as many defaults as both containers hold; any further sections keep their
    // default-constructed value.
    for (std::size_t i = 0; i < defaults.size() && i < sections_.size(); ++i)
        sections_[i] = defaults[i];
}

GUIComponent::GUIComponent(const GUIComponent& other) = default;

GUIComponent::~GUIComponent() = default;

std::unique_ptr<Zubo::Gamebase::ICloneAble> GUIComponent::Clone() const
{
    return std::make_unique<GUIComponent>(*this);
}

// ---------------------------------------------------------------- drawing

void GUIComponent::Draw(GUIComponentDisplayer& displayer)
{
    const Point origin = displayer.Origin();
    DrawBorder(displayer, origin.x, origin.y);
}

void GUIComponent::DrawBorder(GUIComponentDisplayer& displayer, int x, int y)
{
    Zubo::Gamebase::XRenderer* renderer = displayer.GetRenderer();
    if (!renderer) return;
    renderer->SetBlendMode(6);
    // The background covers only the client area. With a background skin section it is tiled or
    // stretched in colour 15 (ButtonFace); without one it is a solid fill of that colour, skipped
    // for an empty client area. The edge is drawn afterwards, over the full component rectangle.
    if (!(edge_ & EdgeNoBackground))
    {
        const Rect& c = ClientArea();
        const int cx = x + c.x;
        const int cy = y + c.y;
        const std::uint32_t face = GetColour(15);
        const Section& background = sections_[Definitions::Background];
        if (background.width > 0)
        {
            if (edge_ & EdgeTileBackground)
                displayer.TileSection(cx, cy, c.width, c.height, background, face);
            else if (IsQuarterTurned(background))
                displayer.DrawSection(cx, cy, background, face, c.height, c.width);
            else
                displayer.DrawSection(cx, cy, background, face, c.width, c.height);
        }
        else if (c.width > 0 && c.height > 0)
        {
            renderer->SetBlendMode((face >> 24) == 0xFF ? 2 : 4);
            renderer->SetTexture(0, nullptr);
            renderer->FillRect(cx, cy, c.width, c.height, face);
        }
    }
    displayer.DrawEdge(*this, edge_, {x, y, Width(), Height()}, true);
}

void GUIComponent::DrawClient(GUIComponentDisplayer& displayer)
{
    const Point origin = displayer.Origin();
    // Owner-drawn components skip DrawContent entirely. The PaintRecord is a local variable, so
    // the address sent with the Paint output is valid only until DrawClient returns.
    if (HasFlag(OwnerDrawn))
    {
        PaintRecord paint;
        paint.component = this;
        paint.originX = origin.x;
        paint.originY = origin.y;
        paint.width = ClientArea().width;
        paint.height = ClientArea().height;
        paint.renderer = displayer.GetRenderer();
        Output(OutputEvent::Paint, reinterpret_cast<std::intptr_t>(&paint));
        return;
    }
    DrawContent(displayer, origin.x, origin.y);
}

void GUIComponent::DrawContent(GUIComponentDisplayer&, int, int) {}

void GUIComponent::DrawFocusMark(GUIComponentDisplayer& displayer, int x, int y)
{
    Zubo::Gamebase::XRenderer* renderer = displayer.GetRenderer();
    if (!renderer || Width() <= 0 || Height() <= 0) return;
    // Two rings just inside the component in the selection colour: visible
    // on light and dark skins, and never outside the component's own clip.
    const std::uint32_t colour = displayer.GetColour(13) | 0xFF000000u;
    renderer->SetBlendMode(3);
    displayer.OutlineRect({x, y}, {Width(), Height()}, colour);
    // The inner ring needs at least 3 pixels each way; a 3x3 component gets a 1x1 inner ring.
    if (Width() > 2 && Height() > 2)
        displayer.OutlineRect({x + 1, y + 1}, {Width() - 2, Height() - 2}, colour);
}

void GUIComponent::SetColourState(GUIComponentDisplayer& displayer, std::uint32_t colour)
{
    Zubo::Gamebase::XRenderer* renderer = displayer.GetRenderer();
    if (!renderer) return;
    if ((colour >> 24) == 0xFF)
    {
        renderer->SetState(3, 1, 0);
        return;
    }
    renderer->SetState(3, 0, 0);
    renderer->SetState(5, 4, 0);
    renderer->SetState(6, 5, 0);
}

// ---------------------------------------------------------------- skin

void GUIComponent::SetSkinSection(int index, const Section& section)
{
    // Out-of-range indices are ignored. Children that are not GUIComponents do not receive the
    // section, and the size is re-applied only after all descendants have been updated.
    if (index < 0 || index >= Definitions::kSkinSectionCount) return;
    sections_[static_cast<std::size_t>(index)] = section;
    for (std::size_t i = 0; i < ChildCount(); ++i)
        if (auto* child = dynamic_cast<GUIComponent*>(ChildAt(i))) child->SetSkinSection(index, section);
    // Through a size event, so controls lay their parts out in the new client area.
    ApplySizeAgain();
}

void GUIComponent::SetCustomSection(int index, const Section& section)
{
    // This has no range check: any index is stored, and a new entry is created if none exists. The
    // change event goes only to this component, synchronously, not to its children.
    customSections_[index] = section;
    ComponentEvent changed;
    changed.type = ComponentEvent::CustomSectionChanged;
    changed.value = index;
    HandleEvent(changed);
}

const Section& GUIComponent::GetSkinSection(int index) const
{
    if (index < 0 || index >= Definitions::kSkinSectionCount) return kNoSection;
    return sections_[static_cast<std::size_t>(index)];
}

const Section* GUIComponent::GetCustomSection(int index) const
{
    const auto it = customSections_.find(index);
    return it == customSections_.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- geometry

GUIComponent::Insets GUIComponent::EdgeInsets() const
{
    // An unframed component has zero insets. A sunken edge uses the sunken corners only when that
    // skin exists, otherwise it falls through to the raised skin or to 1 (thin) or 2 pixels per
    // side.
    if (!(edge_ & EdgeFramed)) return {};
    const Section& sunkenFirst = sections_[Definitions::SunkenTopLeft];
    const Section& raisedFirst = sections_[Definitions::EdgeTopLeft];
    if ((edge_ & EdgeSunken) && sunkenFirst.width > 0)
    {
        const Section& last = sections_[Definitions::SunkenBottomRight];
        return {sunkenFirst.width, sunkenFirst.height, last.width, last.height};
    }
    if ((edge_ & (EdgeThin | EdgeRaised)) && raisedFirst.width > 0)
    {
        const Section& last = sections_[Definitions::EdgeBottomRight];
        return {raisedFirst.width, raisedFirst.height, last.width, last.height};
    }
    const int inset = (edge_ & EdgeThin) ? 1 : 2;
    return {inset, inset, inset, inset};
}

Point GUIComponent::AdjustSize(Point size, bool grow) const
{
    // The same insets as the client rectangle, so a client size set through
    // SetClientSize comes back unchanged.
    const Insets in = EdgeInsets();
    const Point d{in.left + in.right, in.top + in.bottom};
    // For example, 2-pixel insets turn a client size of 100x50 into 104x54 when growing, and back
    // again when shrinking.
    return grow ? size + d : size - d;
}

void GUIComponent::UpdateClientRect()
{
    const Insets in = EdgeInsets();
    // The max keeps the client rectangle from inverting. A 3-pixel-wide component with 2-pixel
    // insets gets right = max(2, 1) = 2, a zero width.
    const int right = std::max(in.left, Width() - in.right);
    const int bottom = std::max(in.top, Height() - in.bottom);
    SetClientArea(Rect::FromEdges(in.left, in.top, right, bottom));
}

int GUIComponent::GetEdgeWidth(int side) const
{
    // When a framed component has no raised top-left skin, every edge side reports the fixed 1 or
    // 2, even sunken sides that do have a skin. Background always reports its own section.
    if (side != Definitions::Background && (edge_ & EdgeFramed) &&
        sections_[Definitions::EdgeTopLeft].width <= 0)
        return (edge_ & EdgeThin) ? 1 : 2;
    return GetSkinSection(side).width;
}

int GUIComponent::GetEdgeHeight(int side) const
{
    if (side != Definitions::Background && (edge_ & EdgeFramed) &&
        sections_[Definitions::EdgeTopLeft].width <= 0)
        return (edge_ & EdgeThin) ? 1 : 2;
    return GetSkinSection(side).height;
}

// ---------------------------------------------------------------- definitions

void GUIComponent::ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env)
{
    // The base class sees the element even when it is null; skin attributes are applied only
    // afterwards and only for a real element.
    Component::ParseXML(element, env);
    if (element) ApplySkinAttributes(*this, *element, env);
}

} // namespace GUI
