/*
 * Shared helpers for the standard controls: key mapping, input and coordinate checks, saturating
 * arithmetic, clock and clipboard access, tree search, XML section reading and the three-strip
 * face drawing. The clock and clipboard are process-wide file-local pointers; each accessor falls
 * back to the platform's system object while its pointer is null. ArrowKeys keeps only the last
 * noted key down, so a control must call Note before the matching navigation press arrives for
 * TakesPress to hold.
 */
#include "gui/controls/ControlSupport.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "gui/Component.h"
#include "gui/Definitions.h"
#include "devices/IAssetLoader.h"
#include "gui/GUIComponentDisplayer.h"
#include "gui/SkinLookup.h"
#include "io/XMLElement.h"
#include "platform/clock.h"
#include "platform/ui.h"

namespace GUI
{

namespace
{

// Shared by every control; a test that sets one must set it back to null, or later code keeps
// reading its clock or clipboard.
Platform::IClock* g_clock = nullptr;
Platform::IClipboard* g_clipboard = nullptr;

} // namespace

// Each grey key and its keypad twin give the same Nav; every other code gives None, which callers
// can test to skip keys that do not navigate.
Keys::Nav Keys::NavigationOf(int key)
{
    switch (key)
    {
    case Home:
    case PadHome:
        return Nav::Home;
    case Up:
    case PadUp:
        return Nav::Up;
    case PageUp:
    case PadPageUp:
        return Nav::PageUp;
    case Left:
    case PadLeft:
        return Nav::Left;
    case Right:
    case PadRight:
        return Nav::Right;
    case End:
    case PadEnd:
        return Nav::End;
    case Down:
    case PadDown:
        return Nav::Down;
    case PageDown:
    case PadPageDown:
        return Nav::PageDown;
    default:
        return Nav::None;
    }
}

bool Keys::IsReturn(int key)
{
    return key == Return || key == NumpadEnter;
}

bool IsOperable(const Component& c)
{
    return c.IsLive() && c.IsEffectivelyVisible() && c.IsEffectivelyEnabled();
}

Point ClientPointOf(const Component& c, const ComponentEvent& e)
{
    switch (e.type)
    {
    // Frame events carry the point in c's own coordinates, so the client offset is taken off: with
    // offset (4, 20), a point (10, 30) becomes (6, 10).
    case ComponentEvent::FrameMouseMove:
    case ComponentEvent::FrameLeftDown:
    case ComponentEvent::FrameLeftUp:
    case ComponentEvent::FrameRightDown:
    case ComponentEvent::FrameRightUp:
        return e.point - c.GetClientOffset();
    default:
        break;
    }
    const ComponentContainer* root = c.GetRoot();
    // A pointer event sent to c because it holds the capture also comes in c's own coordinates;
    // the root is excluded. Any other event's point is already in client coordinates and is
    // returned unchanged.
    if (e.IsPointer() && root != &c && root->GetCapture() == &c) return e.point - c.GetClientOffset();
    return e.point;
}

bool IsInert(const Component& c)
{
    // Both must hold: a hidden but enabled control, or a shown but disabled one, is not inert.
    return !c.IsEffectivelyVisible() && !c.IsEffectivelyEnabled();
}

std::int32_t Saturate(std::int64_t value)
{
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    // Example: 3,000,000,000 gives 2147483647 and -3,000,000,000 gives -2147483648.
    return static_cast<std::int32_t>(value < lo ? lo : value > hi ? hi : value);
}

std::uint32_t NowMs()
{
    return (g_clock ? *g_clock : Platform::SystemClock()).Milliseconds();
}

void SetClock(Platform::IClock* clock)
{
    g_clock = clock;
}

Platform::IClipboard& Clipboard()
{
    return g_clipboard ? *g_clipboard : Platform::SystemClipboard();
}

void SetClipboard(Platform::IClipboard* clipboard)
{
    g_clipboard = clipboard;
}

std::uint32_t DoubleClickMs()
{
    return Platform::DoubleClickTimeMs();
}

// Two passes: every direct child is checked before any subtree, so a child with the ID wins over a
// deeper match. Dead children are skipped in both passes; among duplicates the first in child
// order wins.
Component* FindInTree(ComponentContainer& root, std::int32_t id)
{
    for (std::size_t i = 0; i < root.ChildCount(); ++i)
    {
        Component* c = root.ChildAt(i);
        if (!c->IsDead() && c->GetID() == id) return c;
    }
    for (std::size_t i = 0; i < root.ChildCount(); ++i)
    {
        Component* c = root.ChildAt(i);
        if (c->IsDead()) continue;
        if (Component* found = c->FindComponent(id)) return found;
    }
    return nullptr;
}

void ReadSections(GUIComponent& component, const Zubo::Strings::XMLElement& element, Zubo::IEnvironment* env,
                  std::initializer_list<SectionAttribute> names)
{
    // Without an asset loader in the environment no attribute is read, even when present.
    if (!Torvex::Asset::IAssetLoader::Find(env)) return;
    for (const SectionAttribute& attribute : names)
        if (element.HasAttribute(attribute.name))
            component.SetCustomSection(attribute.index, LookupSection(env, element.GetAttribute(attribute.name)));
}

bool IsOn(const Zubo::Strings::XMLElement& element, const char* name)
{
    return element.HasAttribute(name) && !Definitions::IsOff(element.GetAttribute(name));
}

Torvex::Asset::SectionRecord SubSection(const Torvex::Asset::SectionRecord& section, int x, int y, int width,
                                        int height)
{
    Torvex::Asset::SectionRecord part = section;
    // The origin is clamped into the section first, then the size to what remains: with a
    // 32-pixel-wide section, x 40 and width 10 give x 32 and width 0; a negative width gives 0.
    x = std::clamp(x, 0, section.width);
    y = std::clamp(y, 0, section.height);
    part.width = std::clamp(width, 0, section.width - x);
    part.height = std::clamp(height, 0, section.height - y);
    // Texture coordinates follow the cut in proportion, so a section whose
    // texture knows no size (a test stand-in) is cut the same way.
    const float du = section.width > 0 ? (section.rightU - section.leftU) / float(section.width) : 0.0f;
    // Example: leftU 0, rightU 1 and width 32 give du 1/32, so x 8 and width 16 give leftU 0.25
    // and rightU 0.75. A zero-sized section gets step 0 and keeps its coordinates.
    const float dv = section.height > 0 ? (section.bottomV - section.topV) / float(section.height) : 0.0f;
    part.x = section.x + x;
    part.y = section.y + y;
    part.leftU = section.leftU + du * float(x);
    part.rightU = part.leftU + du * float(part.width);
    part.topV = section.topV + dv * float(y);
    part.bottomV = part.topV + dv * float(part.height);
    return part;
}

void DrawFace(GUIComponentDisplayer& displayer, int x, int y, int width, int height,
              const Torvex::Asset::SectionRecord& section, std::uint32_t colour)
{
    // An empty section or an empty target draws nothing.
    if (section.width <= 0 || section.height <= 0 || width <= 0 || height <= 0) return;
    // Quarter-turned and mirrored pictures, and ones scaled without changing
    // their shape (or hardly), are stretched whole.
    const long long shapeA = static_cast<long long>(width) * section.height;
    const long long shapeB = static_cast<long long>(height) * section.width;
    // A 32x16 section drawn at 64x32 has the same shape (64*16 == 32*32); one drawn 36 wide is
    // within an eighth of its width (8*4 <= 32). Either is stretched whole.
    const bool sameShape = shapeA == shapeB || 8 * std::llabs(width - section.width) <= section.width;
    if (sameShape || (section.flags & 0x7u) != 0)
    {
        displayer.DrawSection(x, y, section, colour, width, height);
        return;
    }
    // Example: a 32x16 section drawn at 100x20 gets cap min(15, 8, 50) = 8 and middle 16, drawn as
    // strips 8, 84 and 8 wide.
    const int cap = std::min({section.width / 2 - 1, section.height / 2, width / 2});
    // A section at most 3 pixels wide or 1 high, or a target under 2 wide, gives no cap and is
    // stretched whole.
    if (cap <= 0)
    {
        displayer.DrawSection(x, y, section, colour, width, height);
        return;
    }
    const int middle = section.width - 2 * cap;
    displayer.DrawSection(x, y, SubSection(section, 0, 0, cap, section.height), colour, cap, height);
    displayer.DrawSection(x + cap, y, SubSection(section, cap, 0, middle, section.height), colour,
                          width - 2 * cap, height);
    displayer.DrawSection(x + width - cap, y, SubSection(section, section.width - cap, 0, cap, section.height),
                          colour, cap, height);
}

void ArrowKeys::Note(const ComponentEvent& event, bool used)
{
    // A later key down replaces the noted key, so only the latest one counts.
    key_ = event.key;
    used_ = used;
}

bool ArrowKeys::TakesPress(const ComponentEvent& event) const
{
    // The press must be a navigation KeyPress for the same key as the last key down, and that key
    // down must have been used; otherwise the focus moves.
    return event.type == ComponentEvent::KeyPress && (event.flags & ComponentEvent::NavigationKey) &&
           event.key == key_ && used_;
}

} // namespace GUI
