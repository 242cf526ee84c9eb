#pragma once
// What the standard controls share: whether a control takes input now, the
// GUI's millisecond clock for double clicks and delays, saturating
// arithmetic, the key codes the controls answer, and the rule by which a
// control that used an arrow key keeps the focus from moving as well.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "devices/SectionRecord.h"
#include "gui/ComponentEvent.h"

namespace Platform
{
class IClock;
class IClipboard;
} // namespace Platform
namespace Zubo
{
class IEnvironment;
namespace Strings
{
class XMLElement;
}
} // namespace Zubo

namespace GUI
{

class Component;
class ComponentContainer;
class GUIComponent;
class GUIComponentDisplayer;

namespace Keys
{
// Key codes (set-1 scan codes, 0x80 + code for the E0 keys). The keypad keys
// count as their grey twins, as they do without Num Lock.
inline constexpr int Backspace = 0x0E;
inline constexpr int Return = 0x1C;
inline constexpr int Escape = 0x01;
inline constexpr int Space = 0x39;
inline constexpr int A = 0x1E;
inline constexpr int X = 0x2D;
inline constexpr int C = 0x2E;
inline constexpr int V = 0x2F;
inline constexpr int PadHome = 0x47;
inline constexpr int PadUp = 0x48;
inline constexpr int PadPageUp = 0x49;
inline constexpr int PadLeft = 0x4B;
inline constexpr int PadRight = 0x4D;
inline constexpr int PadEnd = 0x4F;
inline constexpr int PadDown = 0x50;
inline constexpr int PadPageDown = 0x51;
inline constexpr int PadDelete = 0x53;
inline constexpr int NumpadEnter = 0x9C;
inline constexpr int Home = 0xC7;
inline constexpr int Up = 0xC8;
inline constexpr int PageUp = 0xC9;
inline constexpr int Left = 0xCB;
inline constexpr int Right = 0xCD;
inline constexpr int End = 0xCF;
inline constexpr int Down = 0xD0;
inline constexpr int PageDown = 0xD1;
inline constexpr int Delete = 0xD3;

// The keys as the controls tell them apart.
enum class Nav
{
    None,
    Home,
    Up,
    PageUp,
    Left,
    Right,
    End,
    Down,
    PageDown
};
Nav NavigationOf(int key);
bool IsReturn(int key);

// Modifier bits of a key-down event's value.
inline constexpr std::intptr_t ControlBit = 0x1;
inline constexpr std::intptr_t ShiftBit = 0x2;
} // namespace Keys

// Live, shown, enabled and without a disabled ancestor: the control acts on input.
bool IsOperable(const Component& c);
// The event's point in c's client coordinates. Events over the frame and
// events of the mouse capture come in c's own coordinates.
Point ClientPointOf(const Component& c, const ComponentEvent& event);
// Both not shown (hidden or dead) and not enabled: the lists and bars then
// leave every event to the default handling.
bool IsInert(const Component& c);

// Item and row sizes, indents and column widths stay within this many
// pixels, so products and sums along a list never leave the int range.
inline constexpr int kMaxItemExtent = 1 << 16;

// The value cut to the int32 range.
std::int32_t Saturate(std::int64_t value);

// Milliseconds on the GUI's clock (the system clock unless a test set another).
std::uint32_t NowMs();
// The clock NowMs reads; null restores the system clock.
void SetClock(Platform::IClock* clock);
// The clipboard the edit control copies to and pastes from: the system's
// unless a test set another (null restores the system's).
Platform::IClipboard& Clipboard();
void SetClipboard(Platform::IClipboard* clipboard);

// Two presses this close make a double click.
std::uint32_t DoubleClickMs();

// The component with the ID under root: a live child first, else depth first.
Component* FindInTree(ComponentContainer& root, std::int32_t id);

// Custom sections named by the given attribute names of a control's own
// vocabulary (those a plain definition may not set), each only when present.
struct SectionAttribute
{
    int index;
    const char* name;
};
void ReadSections(GUIComponent& component, const Zubo::Strings::XMLElement& element, Zubo::IEnvironment* env,
                  std::initializer_list<SectionAttribute> names);

// A bool attribute that is present and not switched off ("no", "false", "n").
bool IsOn(const Zubo::Strings::XMLElement& element, const char* name);

// A picture stretched over width x height. One drawn much wider or narrower
// than its shape asks for is cut in three upright strips: the two ends keep
// their width, the middle stretches, so rounded corners stay round.
void DrawFace(GUIComponentDisplayer& displayer, int x, int y, int width, int height,
              const Torvex::Asset::SectionRecord& section, std::uint32_t colour);
// The part of a section from (x, y), width x height, in the section's pixels.
Torvex::Asset::SectionRecord SubSection(const Torvex::Asset::SectionRecord& section, int x, int y, int width,
                                        int height);

// The displayer sends an arrow key twice: as a key down, which a control may
// use, and then as a navigation press that moves the focus. A control that
// used the key down takes the press as well, so the focus stays; one that
// had nothing to do there (the first item, the end of the track) lets it go.
class ArrowKeys
{
public:
    // Call with every key down an arrow may be, and whether the control used it.
    void Note(const ComponentEvent& event, bool used);
    // True for the navigation press that follows a used arrow key down.
    bool TakesPress(const ComponentEvent& event) const;

private:
    int key_ = 0;
    bool used_ = false;
};

} // namespace GUI
