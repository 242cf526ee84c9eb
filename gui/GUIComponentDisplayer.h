#pragma once
// The root of the GUI: the top-level components (the game's screens) are its
// children. It is the service "GUI", turns the input module's records into
// component events, keeps the keyboard focus moving without a mouse (Tab,
// arrows, the game controller), and draws every component from its skin
// through the renderer with a clip and origin stack.
//
// Drawing a frame: SetRenderer, SetScreenSize, then inside a FrameScope
// DisplayBackground and DisplayTopLevel for each screen (or Display for all
// of them). Components deleted meanwhile are destroyed when the scope ends,
// never halfway through the screens.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devices/InputEvent.h"
#include "gui/BackgroundPicture.h"
#include "gui/GUIComponent.h"
#include "services/EventProducer.h"
#include "services/Service.h"

namespace Zubo
{
struct tRenderFrameEvent;
namespace Gamebase
{
class XFont;
class XInput;
class XRenderer;
} // namespace Gamebase
} // namespace Zubo

namespace GUI
{

class BackgroundPicture;

// Alignment bits of DrawText.
enum TextAlign : std::int32_t
{
    AlignLeft = 0x0,
    AlignRight = 0x2,
    AlignHCentre = 0x3,
    AlignTop = 0x0,
    AlignBottom = 0x8,
    AlignVCentre = 0xC,
    AlignCentre = 0xF,
    AlignMultiLine = 0x10,
    AlignWordWrap = 0x20,
    AlignShadow = 0x40
};

class GUIComponentDisplayer : public ComponentContainer,
                              public Zubo::Service::Service,
                              public Zubo::EventListener<Torvex::tInputEvent>
{
public:
    // Registers itself as "GUI" in env (when given) and becomes the current
    // displayer, whose defaults new GUIComponents take.
    explicit GUIComponentDisplayer(Zubo::IEnvironment* env);
    ~GUIComponentDisplayer() override;

    // The displayer new components take their defaults from: the newest one
    // alive, else a process-wide one with the system colours (made on first
    // use, registered nowhere).
    static GUIComponentDisplayer& Current();

    // ------------------------------------------------------------ classes

    // A new component of a registered class, its class name set to name.
    std::unique_ptr<GUIComponent> Create(const std::string& name) const;

    // ------------------------------------------------------------ defaults

    Zubo::Gamebase::XFont* GetDefaultFont() const { return defaultFont_; }
    void SetDefaultFont(Zubo::Gamebase::XFont* font) { defaultFont_ = font; }
    const ColourTable& GetColours() const { return colours_; }
    std::uint32_t GetColour(int index) const;
    void SetColours(const ColourTable& colours) { colours_ = colours; }
    // Default skin sections, copied into every new component.
    void SetDefaultSection(int index, const Section& section);
    const std::vector<Section>& DefaultSections() const { return defaultSections_; }
    void SetDefaultCustomSection(int index, const Section& section) { defaultCustom_[index] = section; }
    const std::map<int, Section>& DefaultCustomSections() const { return defaultCustom_; }

    // ------------------------------------------------------------ frame

    using FrameScope = BusyScope;
    // The renderer to draw with. Before a renderer goes, set another or null:
    // the background picture gives its textures back to the old one then.
    void SetRenderer(Zubo::Gamebase::XRenderer* renderer);
    // The frame's events, which tell background pictures when the renderer goes.
    void SetFrameEvents(FrameEvents* events) { frameEvents_ = events; }
    FrameEvents* GetFrameEvents() const { return frameEvents_; }
    Zubo::Gamebase::XRenderer* GetRenderer() const { return renderer_; }
    // The root's client area becomes width x height; every component hears of it.
    void SetScreenSize(int width, int height);
    Point ScreenSize() const { return {ClientArea().width, ClientArea().height}; }
    // Walks the tree: Update, then children, then queued events, depth first.
    void Tick(float seconds);
    float TickTime() const { return tickTime_; }

    void DisplayBackground();
    // Draws one top-level component and its subtree.
    void DisplayTopLevel(Component* component);
    // Draws every live, visible top-level child in list order.
    void Display();
    // Draws the live, visible top-level children not in skip, in list order.
    void DisplayOthers(const std::vector<const Component*>& skip);
    // Destroys the pending deletions of the whole tree (later, inside a frame).
    void FlushAll() { FlushDeletions(); }

    void CloseComponent(Component* component);
    void CloseComponentByID(std::int32_t id);
    // The first live component with the ID in the whole tree.
    Component* FindComponent(std::int32_t id) const;

    // ------------------------------------------------------------ drawing

    void SetClipRect(int x, int y, int width, int height);
    void SetOrigin(int x, int y) { origin_ = {x, y}; }
    Point Origin() const { return origin_; }
    void PushClip();
    void PushClipRect(int x, int y, int width, int height, int originX, int originY);
    void PopClip();
    // The clip as x, y, width, height, and the origin.
    void GetClip(int& x, int& y, int& width, int& height, int& originX, int& originY) const;
    bool IsClipEmpty() const { return clipEmpty_; }
    Rect CurrentClip() const { return clip_; }
    std::size_t ClipDepth() const { return clipStack_.size(); }

    // A section at (x, y) relative to the origin; -1 keeps its own size.
    void DrawSection(int x, int y, const Section& section, std::uint32_t colour, int width = -1,
                     int height = -1, int flags = 0);
    // Covers the rectangle with whole copies of the section, cut at the right
    // and bottom edges.
    void TileSection(int x, int y, int width, int height, const Section& section, std::uint32_t colour);
    // A piece repeated along a length: horizontal (true) or vertical.
    void RepeatSection(int x, int y, int length, bool horizontal, const Section& section,
                       std::uint32_t colour);
    void DrawEdge(GUIComponent& component, std::int32_t edge, const Rect& rect, bool skinned);
    // Text in the rectangle (default: the root's client area) as alignment says.
    void DrawText(Zubo::Gamebase::XFont* font, int x, int y, const std::string& text, std::int32_t alignment,
                  std::uint32_t colour, const Rect* rect = nullptr);
    void DrawTextScaled(Zubo::Gamebase::XFont* font, int x, int y, const std::string& text,
                        std::int32_t alignment, std::uint32_t colour, const Rect* rect, float scale);
    void DrawOutline(GUIComponent& component, int x, int y, const Rect& rect);
    void OutlineRect(Point topLeft, Point size, std::uint32_t colour);
    void DrawLineTo(Point from, Point to, std::uint32_t colour);
    void FillArea(int x, int y, int width, int height, std::uint32_t topLeft, std::uint32_t topRight = 0,
                  std::uint32_t bottomLeft = 0, std::uint32_t bottomRight = 0);

    // ------------------------------------------------------------ input

    // The root's handling: keys to the focus, navigation, button changes.
    bool HandleEvent(ComponentEvent& event) override;
    // One record of the input module.
    bool OnEvent(const Torvex::tInputEvent& record) override;
    using ComponentContainer::OnEvent;
    using Zubo::EventListener<Torvex::tInputEvent>::QueueEvent;
    using ComponentContainer::QueueEvent;
    // Every queued record, not only up to the first one handled: a record a
    // screen took must not wait for the next frame and reach the next screen.
    void ProcessQueue() override;

    // The focus mark shows after a key or pad moved the focus, until the mouse is pressed.
    bool IsFocusMarkShown() const { return focusMarkShown_; }
    void ShowFocusMark(bool shown) { focusMarkShown_ = shown; }
    // Moves the focus as Tab does, through every tab stop of the focus's
    // screen (or of the modal component) in definition order, wrapping.
    bool MoveFocusInOrder(bool backwards);
    // Moves the focus to the nearest tab stop in a direction: 0 right, 90 up,
    // 180 left, 270 down.
    bool MoveFocusSpatially(int degrees);

    // ------------------------------------------------------------ service

    bool OnMessage(const char* text, std::intptr_t value) override;
    void OnServiceAdded(const char* name, Zubo::IService* service) override;
    void OnServiceRemoved(const char* name, Zubo::IService* service) override;
    void OnRegistered() override;
    void OnUnregistered() override;

private:
    void DisplayComponent(Component* component, Point origin, const Rect& clip);
    void DisplayClient(Component* component);
    void DisplayChildren(ComponentContainer& container);
    // Draws a top-level child: steps shared by DisplayTopLevel and Display.
    void DrawTopLevel(Component* component);
    void MaybeDrawFocusMark(Component* component, const Rect& frameClip, Point origin);
    void TickChildren(ComponentContainer& container, float seconds);
    void BroadcastScreenSize(ComponentContainer& container, Point size);
    bool HandleKey(ComponentEvent& event);
    bool IsShiftDown(const ComponentEvent& event) const;
    // The component whose tab stops the keys move between: the modal
    // component, else the focus's top-level component, else the topmost
    // top-level component that has a tab stop.
    Component* NavigationScope() const;
    bool FocusFirstInScope();
    bool SendBack();
    void ForgetPress(int scanCode);
    void OnFrameEvent(const Zubo::tRenderFrameEvent& event);
    void AttachInput(Zubo::IService* service);
    void AttachWindowFrame(Zubo::IService* service);
    void DetachServices();

    Zubo::IEnvironment* environment_ = nullptr;
    Zubo::Gamebase::XFont* defaultFont_ = nullptr;
    Zubo::Gamebase::XInput* input_ = nullptr;
    Zubo::IService* windowFrame_ = nullptr;
    float tickTime_ = 0.0f;
    struct SavedClip
    {
        Rect clip;
        Point origin;
    };
    std::vector<SavedClip> clipStack_;
    ColourTable colours_{};
    Rect clip_;
    bool clipEmpty_ = false;
    std::map<int, Section> defaultCustom_;
    std::vector<Section> defaultSections_;
    Point origin_;
    Zubo::Gamebase::XRenderer* renderer_ = nullptr;
    FrameEvents* frameEvents_ = nullptr;
    std::unique_ptr<BackgroundPicture> background_;
    std::int32_t lastButtons_ = 0;
    bool focusMarkShown_ = false;
};

} // namespace GUI
