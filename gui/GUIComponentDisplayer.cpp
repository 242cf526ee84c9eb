/*
 * Keeps the top-level components, draws them each frame through a renderer, and turns input
 * records into component events, including focus moves by keyboard and game pad. Each displayer
 * registers as the "GUI" service and joins a process-wide list whose last entry Current returns.
 * It follows the "Input" and "WindowFrame" services as they come and go, listening for input
 * records and resizing on window size events. Tick advances the components and drains queued
 * input. Display walks the top-level children and narrows a clip rectangle and origin for each
 * component, saving and restoring them on a stack; child walks survive the tree changing during a
 * callback.
 */
#include "gui/GUIComponentDisplayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Log.h"
#include "devices/XFont.h"
#include "devices/XInput.h"
#include "devices/XRenderer.h"
#include "gui/CloneFactory.h"
#include "gui/GUIScreen.h"
#include "gui/SkinLookup.h"
#include "gui/TextLines.h"
#include "platform/keys.h"
#include "services/RenderFrame.h"

namespace GUI
{

namespace
{

// HandleKey compares this with the key of a KeyDown event to step the focus in tab order; Shift
// reverses the step.
constexpr int kKeyTab = 0x0F;
// A component without a parent container may reach this far.
constexpr int kNoParentExtent = 500000;
// Several lines are laid out as a block this high per line.
constexpr int kBlockLineHeight = 20;
// Spatial focus moves reach only candidates nearer than this (squared pixels).
constexpr long long kMaxSpatialDistance2 = 100000;

// Every displayer alive, in construction order. The constructor appends and the destructor erases,
// so Current sees the newest one still alive.
std::vector<GUIComponentDisplayer*>& LiveDisplayers()
{
    static std::vector<GUIComponentDisplayer*> live;
    return live;
}

Rect Intersect(const Rect& a, const Rect& b)
{
    return a.Intersect(b);
}

bool IsArrowKey(int code)
{
    return code == Platform::kKeyUp || code == Platform::kKeyDown || code == Platform::kKeyLeft ||
           code == Platform::kKeyRight;
}

// An arrow's direction in degrees, counter-clockwise from right, the same way MoveFocusSpatially
// measures angles. Right, and any other key, give 0.
int ArrowDegrees(int code)
{
    switch (code)
    {
    case Platform::kKeyUp:
        return 90;
    case Platform::kKeyLeft:
        return 180;
    case Platform::kKeyDown:
        return 270;
    default:
        return 0;
    }
}

// The keyboard key a game-controller control stands for in the GUI: the
// pad's cross moves like the arrows, A activates like Return, B goes back
// like Escape. 0 for controls the GUI does not use.
int KeyOfPadControl(int code)
{
    switch (code)
    {
    case Platform::kJoyLeft:
        return Platform::kKeyLeft;
    case Platform::kJoyRight:
        return Platform::kKeyRight;
    case Platform::kJoyUp:
        return Platform::kKeyUp;
    case Platform::kJoyDown:
        return Platform::kKeyDown;
    case Platform::kJoyButton0:
        return Platform::kKeyReturn;
    case Platform::kJoyButton0 + 1:
        return Platform::kKeyEscape;
    default:
        return 0;
    }
}

// A component the focus can land on: a tab stop that is live, visible and enabled as the IsLive
// and Effectively checks report, not only by its own flags.
bool IsSelectable(const Component* c)
{
    return c->HasFlag(Component::TabStop) && c->IsLive() && c->IsEffectivelyVisible() &&
           c->IsEffectivelyEnabled();
}

// Tab stops under a container in definition order; a tab stop's own children
// are part of it, hidden and disabled branches are left out.
void CollectTabStops(const ComponentContainer& container, std::vector<Component*>& out, int depth = 0)
{
    // Recursion stops below 64 levels, so an over-deep tree cannot exhaust the stack; stops deeper
    // than that are left out.
    if (depth > 64) return;
    for (std::size_t i = 0; i < container.ChildCount(); ++i)
    {
        Component* c = container.ChildAt(i);
        // A flag test on the component itself drops the whole branch at once. A tab stop must
        // still pass IsSelectable.
        if (c->HasFlag(Component::Dead | Component::Hidden | Component::Disabled)) continue;
        if (c->HasFlag(Component::TabStop))
        {
            if (IsSelectable(c)) out.push_back(c);
            // A tab stop's children are never searched, even when the stop itself fails
            // IsSelectable.
            continue;
        }
        CollectTabStops(*c, out, depth + 1);
    }
}

// Every component under a container, each before its children.
void ListInOrder(const ComponentContainer& container, std::vector<const Component*>& out, int depth = 0)
{
    // Uses the same depth limit as CollectTabStops. Unlike it, this keeps hidden, disabled and
    // dead components, so a focus that is no longer a stop still has a place.
    if (depth > 64) return;
    for (std::size_t i = 0; i < container.ChildCount(); ++i)
    {
        out.push_back(container.ChildAt(i));
        ListInOrder(*container.ChildAt(i), out, depth + 1);
    }
}

Point Centre(const Rect& r)
{
    // Integer halves round toward zero: a rect at x 10 with width 5 gives a centre x of 12.
    return {r.x + r.width / 2, r.y + r.height / 2};
}

ComponentEvent KeyEvent(std::int32_t type, int key, std::intptr_t value)
{
    ComponentEvent e;
    e.type = type;
    e.key = key;
    e.value = value;
    return e;
}

} // namespace

// ---------------------------------------------------------------- life

GUIComponentDisplayer::GUIComponentDisplayer(Zubo::IEnvironment* env)
    : environment_(env), colours_(Definitions::SystemColours(false)),
      background_(std::make_unique<BackgroundPicture>())
{
    // Only a displayer built with an environment becomes the "GUI" service, but every one joins
    // the live list.
    LiveDisplayers().push_back(this);
    if (env) env->SetService("GUI", this);
}

GUIComponentDisplayer::~GUIComponentDisplayer()
{
    // The "GUI" service is removed only while it still points here, so a newer displayer
    // registered under that name is left in place.
    if (environment_ && environment_->GetService("GUI") == this) environment_->RemoveService("GUI");
    // Input and frame callbacks stop before the children are destroyed, so no event arrives while
    // the tree is torn down.
    DetachServices();
    // The components go while the displayer they draw with is still whole.
    DestroyChildren();
    std::erase(LiveDisplayers(), this);
}

GUIComponentDisplayer& GUIComponentDisplayer::Current()
{
    // The newest live displayer wins. With none alive, a static displayer that has no environment
    // is returned, giving default fonts, sections and colours.
    if (!LiveDisplayers().empty()) return *LiveDisplayers().back();
    // Defaults only: this one is no service, so it never stands in the way
    // of the displayer an application or a test registers as "GUI".
    static GUIComponentDisplayer defaults(nullptr);
    return defaults;
}

std::unique_ptr<GUIComponent> GUIComponentDisplayer::Create(const std::string& name) const
{
    return GetClassFactory().CreateAs<GUIComponent>(name);
}

std::uint32_t GUIComponentDisplayer::GetColour(int index) const
{
    // An index outside the colour table gives 0 instead of reading past the table.
    return index >= 0 && index < kColourCount ? colours_[static_cast<std::size_t>(index)] : 0u;
}

void GUIComponentDisplayer::SetDefaultSection(int index, const Section& section)
{
    // Indices outside the skin section range are ignored. The table grows on demand, and any index
    // skipped over holds a default-constructed section.
    if (index < 0 || index >= Definitions::kSkinSectionCount) return;
    if (defaultSections_.size() <= static_cast<std::size_t>(index))
        defaultSections_.resize(static_cast<std::size_t>(index) + 1);
    defaultSections_[static_cast<std::size_t>(index)] = section;
}

// ---------------------------------------------------------------- services

void GUIComponentDisplayer::OnRegistered()
{
    // Attaches the services already present at registration; services added later arrive through
    // OnServiceAdded.
    if (!environment_) return;
    if (Zubo::IService* input = environment_->GetService("Input")) AttachInput(input);
    if (Zubo::IService* frame = environment_->GetService("WindowFrame")) AttachWindowFrame(frame);
}

void GUIComponentDisplayer::OnUnregistered()
{
    DetachServices();
}

void GUIComponentDisplayer::OnServiceAdded(const char* name, Zubo::IService* service)
{
    if (!name) return;
    if (std::strcmp(name, "Input") == 0)
        AttachInput(service);
    else if (std::strcmp(name, "WindowFrame") == 0)
        AttachWindowFrame(service);
}

void GUIComponentDisplayer::OnServiceRemoved(const char* name, Zubo::IService* service)
{
    if (!name) return;
    // Detaches only when the removed service is the input this displayer listens to; another Input
    // instance going away changes nothing.
    if (std::strcmp(name, "Input") == 0 && input_ && Zubo::Gamebase::XInput::From(service) == input_)
    {
        input_->RemoveListener(this);
        input_ = nullptr;
    }
    else if (std::strcmp(name, "WindowFrame") == 0 && service == windowFrame_)
    {
        // The handler is removed with a delegate built from the same object and member as in
        // AttachWindowFrame.
        if (Zubo::RenderFrame* frame = Zubo::RenderFrame::From(windowFrame_))
            frame->RemoveHandler(Zubo::MakeDelegate<void(const Zubo::tRenderFrameEvent&)>(
                this, &GUIComponentDisplayer::OnFrameEvent));
        windowFrame_ = nullptr;
    }
}

void GUIComponentDisplayer::AttachInput(Zubo::IService* service)
{
    Zubo::Gamebase::XInput* input = Zubo::Gamebase::XInput::From(service);
    // Null, or the input already attached, changes nothing, so attaching twice does not add a
    // second listener.
    if (!input || input == input_) return;
    // When the input is switched, the listener is taken off the old input before it is added to
    // the new one.
    if (input_) input_->RemoveListener(this);
    input_ = input;
    input_->AddListener(this);
}

void GUIComponentDisplayer::AttachWindowFrame(Zubo::IService* service)
{
    Zubo::RenderFrame* frame = Zubo::RenderFrame::From(service);
    // A service that is not a render frame, or the frame already attached, changes nothing.
    if (!frame || service == windowFrame_) return;
    windowFrame_ = service;
    frame->AddHandler(
        Zubo::MakeDelegate<void(const Zubo::tRenderFrameEvent&)>(this, &GUIComponentDisplayer::OnFrameEvent));
}

void GUIComponentDisplayer::DetachServices()
{
    // Both pointers are cleared, so a second call finds nothing to detach and does nothing.
    if (input_) input_->RemoveListener(this);
    input_ = nullptr;
    if (windowFrame_)
        if (Zubo::RenderFrame* frame = Zubo::RenderFrame::From(windowFrame_))
            frame->RemoveHandler(Zubo::MakeDelegate<void(const Zubo::tRenderFrameEvent&)>(
                this, &GUIComponentDisplayer::OnFrameEvent));
    windowFrame_ = nullptr;
}

void GUIComponentDisplayer::OnFrameEvent(const Zubo::tRenderFrameEvent& event)
{
    // A size event with a zero width or height is ignored, and the last screen size stays.
    if (event.kind == Zubo::tRenderFrameEvent::NewSize && event.width != 0 && event.height != 0)
        SetScreenSize(event.width, event.height);
}

bool GUIComponentDisplayer::OnMessage(const char* text, std::intptr_t value)
{
    if (!text) return false;
    // Only the text after the last dot is compared, so "Any.AssetsLoaded" matches. Text without a
    // dot never matches.
    const char* dot = std::strrchr(text, '.');
    if (!dot || std::strcmp(dot + 1, "AssetsLoaded") != 0) return false;
    // Only the registered asset loader announces its assets.
    Zubo::IService* sender = environment_ ? environment_->FindService(value) : nullptr;
    if (!sender || sender != environment_->GetService("AssetLoader"))
    {
        Zubo::LogMessage("CAbstractComponentDisplayer No AssetLoader found");
        return false;
    }
    // The default font is replaced only when the lookup finds one; otherwise the previous font
    // stays.
    if (Zubo::Gamebase::XFont* font = LookupFont(environment_, "GUI.Default")) defaultFont_ = font;
    return true;
}

// ---------------------------------------------------------------- frame

void GUIComponentDisplayer::SetRenderer(Zubo::Gamebase::XRenderer* renderer)
{
    // A different renderer releases the background picture, so DisplayBackground prepares it again
    // on the new one. Setting the same renderer keeps it.
    if (renderer != renderer_) background_->Release();
    renderer_ = renderer;
}

void GUIComponentDisplayer::SetScreenSize(int width, int height)
{
    // Keeps the client area's position and replaces only its size. Negative sizes are clamped to 0
    // here but reach the components unclamped.
    const Rect& c = ClientArea();
    SetClientArea({c.x, c.y, std::max(0, width), std::max(0, height)});
    FrameScope busy(*this);
    BroadcastScreenSize(*this, {width, height});
}

void GUIComponentDisplayer::BroadcastScreenSize(ComponentContainer& container, Point size)
{
    // Depth first: each live child gets the event before its own children. Dead children are
    // skipped together with their subtrees.
    for (std::size_t i = 0; i < container.ChildCount(); ++i)
    {
        Component* c = container.ChildAt(i);
        if (c->IsDead()) continue;
        ComponentEvent e;
        e.type = ComponentEvent::ScreenSize;
        e.point = size;
        c->HandleEvent(e);
        BroadcastScreenSize(*c, size);
    }
}

namespace
{

// The next index to visit after handling child at i: the walk goes on after
// the last child it handled, whatever was added or removed meanwhile.
std::size_t NextIndex(const ComponentContainer& container, const Component* child, std::size_t i)
{
    // Example: handling the child at index 2 removed an earlier sibling, so that child now sits at
    // 1; IndexOf finds 1 and the walk resumes at 2. If the child itself was removed, index i is
    // visited again, and it now holds the next child.
    if (container.ChildAt(i) == child) return i + 1;
    const int now = container.IndexOf(child);
    return now >= 0 ? static_cast<std::size_t>(now) + 1 : i;
}

} // namespace

void GUIComponentDisplayer::Tick(float seconds)
{
    FrameScope busy(*this);
    tickTime_ = seconds;
    TickChildren(*this, seconds);
    // The displayer's own queue runs after every component has updated and drained its queue.
    ProcessQueue();
}

void GUIComponentDisplayer::TickChildren(ComponentContainer& container, float seconds)
{
    for (std::size_t i = 0; i < container.ChildCount();)
    {
        Component* c = container.ChildAt(i);
        if (!c->IsDead())
        {
            // Order per child: update, then its whole subtree, then its own queue, so a parent's
            // queued events see its children already updated.
            c->Update(seconds);
            TickChildren(*c, seconds);
            c->ProcessQueue();
        }
        i = NextIndex(container, c, i);
    }
}

void GUIComponentDisplayer::DisplayBackground()
{
    if (!renderer_ || ChildCount() == 0) return;
    // Only the first top-level child counts, and only when it is a GUIScreen whose class name is
    // "Screen" and whose image is not empty.
    auto* screen = dynamic_cast<GUIScreen*>(ChildAt(0));
    if (!screen || screen->GetClassName() != "Screen" || screen->GetImage().empty()) return;
    background_->Prepare(environment_, *renderer_, frameEvents_, screen->GetImage(),
                         "GUIComponentDisplayer::DisplayBackground");
    renderer_->SetBlendMode(1);
    background_->Draw(*renderer_, 0, 0);
}

void GUIComponentDisplayer::DisplayTopLevel(Component* component)
{
    if (!component || !renderer_) return;
    FrameScope busy(*this);
    PushClip();
    // Drawing refreshes a component without advancing its time: the tick did that.
    component->Update(0.0f);
    DrawTopLevel(component);
    PopClip();
    FlushAll();
}

void GUIComponentDisplayer::Display()
{
    DisplayOthers({});
}

// Components in skip are neither updated nor drawn, but they keep their place in the walk, so a
// caller can draw them on their own, for instance through DisplayTopLevel.
void GUIComponentDisplayer::DisplayOthers(const std::vector<const Component*>& skip)
{
    if (!renderer_) return;
    FrameScope busy(*this);
    renderer_->SetState(0, 1, 0);
    renderer_->SetBlendMode(1);
    PushClip();
    // Starts from the whole render target with origin 0,0, so each top-level component's position
    // is in screen coordinates.
    SetClipRect(0, 0, renderer_->GetWidth(), renderer_->GetHeight());
    SetOrigin(0, 0);
    for (std::size_t i = 0; i < ChildCount();)
    {
        Component* c = ChildAt(i);
        if (std::find(skip.begin(), skip.end(), c) == skip.end())
        {
            // Hidden components are still updated; only their drawing is skipped.
            c->Update(0.0f);
            if (!c->HasFlag(Component::Dead | Component::Hidden))
            {
                PushClip();
                DrawTopLevel(c);
                PopClip();
            }
        }
        i = NextIndex(*this, c, i);
    }
    PopClip();
    FlushAll();
}

void GUIComponentDisplayer::DrawTopLevel(Component* component)
{
    if (component->HasFlag(Component::Dead | Component::Hidden)) return;
    // Positions are relative to the current origin, so own is the component's rectangle in screen
    // coordinates.
    const Point o = origin_;
    const Rect own{o.x + component->X(), o.y + component->Y(), component->Width(), component->Height()};
    SetClipRect(own.x, own.y, own.width, own.height);
    SetOrigin(own.x, own.y);
    // SetClipRect has clamped the rectangle to the target; a component wholly off it draws
    // nothing, not even its focus mark.
    if (clipEmpty_) return;
    // The frame's clip is kept so that the focus mark can later draw over the edges after the
    // client clip has narrowed it.
    const Rect frameClip = clip_;
    auto* gui = dynamic_cast<GUIComponent*>(component);
    if (gui) gui->Draw(*this);
    const Rect& ca = component->ClientArea();
    const Rect client{own.x + ca.x, own.y + ca.y, ca.width, ca.height};
    // The client area is drawn only when it has a size and reaches past the target's top-left
    // corner; SetClipRect then trims whatever lies off the target.
    if (ca.width > 0 && ca.height > 0 && client.Right() > 0 && client.Bottom() > 0)
    {
        SetClipRect(client.x, client.y, client.width, client.height);
        SetOrigin(client.x, client.y);
        if (!clipEmpty_) DisplayClient(component);
    }
    MaybeDrawFocusMark(component, frameClip, {own.x, own.y});
}

void GUIComponentDisplayer::DisplayComponent(Component* component, Point origin, const Rect& clip)
{
    if (!component) return;
    const Rect own{origin.x + component->X(), origin.y + component->Y(), component->Width(),
                   component->Height()};
    // A component without a parent is limited to kNoParentExtent in each direction instead of to a
    // parent's client area.
    const ComponentContainer* parent = component->GetParent();
    const Point extent = parent ? Point{parent->ClientArea().width, parent->ClientArea().height}
                                : Point{kNoParentExtent, kNoParentExtent};
    // The parent's client area, seen from the origin: nothing draws left of
    // or above it, nor past its right and bottom.
    const Rect limit{origin.x, origin.y, extent.x, extent.y};
    // Example: a parent client of 100x50 and a component at (90,10), size 30x20, from origin
    // (0,0). own (90,10,30,20) meets limit (0,0,100,50) in (90,10,10,20), so only its first ten
    // columns draw.
    const Rect visible = Intersect(Intersect(own, clip), limit);
    if (visible.IsEmpty()) return;
    SetClipRect(visible.x, visible.y, visible.width, visible.height);
    // The origin is the unclipped corner, so a component that is partly cut keeps its content in
    // place.
    SetOrigin(own.x, own.y);
    if (clipEmpty_) return;
    const Rect frameClip = clip_;
    if (auto* gui = dynamic_cast<GUIComponent*>(component)) gui->Draw(*this);
    const Rect& ca = component->ClientArea();
    const Rect client{own.x + ca.x, own.y + ca.y, ca.width, ca.height};
    // The client area is cut by the caller's clip and the parent limit, not by the frame clip set
    // above.
    const Rect clientVisible = Intersect(Intersect(client, clip), limit);
    if (!clientVisible.IsEmpty())
    {
        SetClipRect(clientVisible.x, clientVisible.y, clientVisible.width, clientVisible.height);
        SetOrigin(client.x, client.y);
        if (!clipEmpty_) DisplayClient(component);
    }
    MaybeDrawFocusMark(component, frameClip, {own.x, own.y});
}

void GUIComponentDisplayer::DisplayClient(Component* component)
{
    // A component that is not live or not effectively visible draws neither its client content nor
    // any child.
    if (!component->IsLive() || !component->IsEffectivelyVisible()) return;
    if (auto* gui = dynamic_cast<GUIComponent*>(component)) gui->DrawClient(*this);
    DisplayChildren(*component);
}

void GUIComponentDisplayer::DisplayChildren(ComponentContainer& container)
{
    if (container.ChildCount() == 0) return;
    // Clip and origin are saved once. Each child changes them inside DisplayComponent, and every
    // next child starts from the copies taken here, not from what the previous child left.
    PushClip();
    const Rect clip = clip_;
    const Point origin = origin_;
    if (!clipEmpty_)
    {
        for (std::size_t i = 0; i < container.ChildCount();)
        {
            Component* c = container.ChildAt(i);
            c->Update(0.0f);
            // Each child is updated before the hidden test, matching DisplayOthers.
            if (!c->HasFlag(Component::Dead | Component::Hidden)) DisplayComponent(c, origin, clip);
            i = NextIndex(container, c, i);
        }
    }
    PopClip();
}

void GUIComponentDisplayer::MaybeDrawFocusMark(Component* component, const Rect& frameClip, Point origin)
{
    // Three conditions: the mark is switched on (by Tab or an arrow, and off again by a left
    // press), this component is the displayer's focus, and it still carries its Focused flag.
    if (!focusMarkShown_ || component != GetFocus() || !component->HasFlag(Component::Focused)) return;
    auto* gui = dynamic_cast<GUIComponent*>(component);
    if (!gui) return;
    // Restores the frame's clip, so the mark can cover the edge and not only the client area.
    SetClipRect(frameClip.x, frameClip.y, frameClip.width, frameClip.height);
    SetOrigin(origin.x, origin.y);
    if (!clipEmpty_) gui->DrawFocusMark(*this, origin.x, origin.y);
}

void GUIComponentDisplayer::CloseComponent(Component* component)
{
    // Null, and a component without a parent, are left alone.
    if (!component || !component->GetParent()) return;
    FrameScope busy(*this);
    component->SetEnabled(false);
    component->SetVisible(false);
    // The parent is read again after the setters run; if there is none by then, nothing is
    // deleted.
    if (ComponentContainer* parent = component->GetParent()) parent->DeleteComponent(component);
}

void GUIComponentDisplayer::CloseComponentByID(std::int32_t id)
{
    CloseComponent(FindComponent(id));
}

Component* GUIComponentDisplayer::FindComponent(std::int32_t id) const
{
    // The top level is searched first: every top-level ID is tried before any subtree, so a
    // top-level match wins over a nested one with the same ID.
    for (std::size_t i = 0; i < ChildCount(); ++i)
    {
        Component* c = ChildAt(i);
        if (!c->IsDead() && c->GetID() == id) return c;
    }
    for (std::size_t i = 0; i < ChildCount(); ++i)
    {
        Component* c = ChildAt(i);
        if (c->IsDead()) continue;
        if (Component* found = c->FindComponent(id)) return found;
    }
    return nullptr;
}

// ---------------------------------------------------------------- clip and origin

void GUIComponentDisplayer::SetClipRect(int x, int y, int width, int height)
{
    // Widened to long long so that adding a negative x to the width, and subtracting from the
    // target size, cannot overflow int.
    long long x0 = x;
    long long y0 = y;
    long long w = width;
    long long h = height;
    // Example: x -10 with width 30 becomes x 0 with width 20. On an 800 wide target, x 790 with
    // width 20 is cut to width 10.
    if (x0 < 0)
    {
        w += x0;
        x0 = 0;
    }
    if (y0 < 0)
    {
        h += y0;
        y0 = 0;
    }
    // Without a renderer the target is taken as kNoParentExtent in each direction.
    const long long targetW = renderer_ ? renderer_->GetWidth() : kNoParentExtent;
    const long long targetH = renderer_ ? renderer_->GetHeight() : kNoParentExtent;
    w = std::max(0LL, std::min(w, targetW - x0));
    h = std::max(0LL, std::min(h, targetH - y0));
    clip_ = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(w), static_cast<int>(h)};
    // An empty clip is recorded but never sent to the renderer, which keeps its last rectangle;
    // callers test clipEmpty_ before they draw.
    clipEmpty_ = w <= 0 || h <= 0;
    if (!clipEmpty_ && renderer_) renderer_->SetClipRect({clip_.x, clip_.y, clip_.width, clip_.height});
}

void GUIComponentDisplayer::PushClip()
{
    // Saves the clip and the origin together; every PushClip needs a matching PopClip.
    clipStack_.push_back({clip_, origin_});
}

void GUIComponentDisplayer::PushClipRect(int x, int y, int width, int height, int originX, int originY)
{
    PushClip();
    SetClipRect(x, y, width, height);
    SetOrigin(originX, originY);
}

void GUIComponentDisplayer::PopClip()
{
    // A pop with nothing saved is logged and ignored, and the clip and origin stay as they are.
    if (clipStack_.empty())
    {
        Zubo::LogWarning("GUIComponentDisplayer::PopClip without a saved clip");
        return;
    }
    const SavedClip saved = clipStack_.back();
    clipStack_.pop_back();
    // Restored through SetClipRect, so the renderer's clip is reset as well, unless the saved clip
    // is empty.
    SetClipRect(saved.clip.x, saved.clip.y, saved.clip.width, saved.clip.height);
    origin_ = saved.origin;
}

void GUIComponentDisplayer::GetClip(int& x, int& y, int& width, int& height, int& originX, int& originY) const
{
    x = clip_.x;
    y = clip_.y;
    width = clip_.width;
    height = clip_.height;
    originX = origin_.x;
    originY = origin_.y;
}

// ---------------------------------------------------------------- drawing

void GUIComponentDisplayer::DrawSection(int x, int y, const Section& section, std::uint32_t colour, int width,
                                        int height, int flags)
{
    // Does nothing without a renderer, like every drawing call here.
    if (renderer_) renderer_->DrawSection(x, y, section, colour, width, height, -1, flags);
}

namespace
{

bool IsQuarterTurned(const Section& s)
{
    // The low two bits hold a turn. Values 1 and 3 swap width and height on screen, as ShownSize
    // shows.
    const std::uint32_t turn = s.flags & 0x3u;
    return turn == 1 || turn == 3;
}

// The size a section shows on screen.
Point ShownSize(const Section& s)
{
    return IsQuarterTurned(s) ? Point{s.height, s.width} : Point{s.width, s.height};
}

// The section cut to a shown size no larger than its own; a quarter-turned
// section is cut along its height where the screen shows its width.
Section Cut(const Section& s, int shownWidth, int shownHeight)
{
    // Example: a section 16 wide with leftU 0 and rightU 1, cut to 4, gets width 4 and rightU
    // 0.25, so it shows the left quarter of the image instead of squeezing the whole of it.
    Section cut = s;
    const int w = IsQuarterTurned(s) ? shownHeight : shownWidth;
    const int h = IsQuarterTurned(s) ? shownWidth : shownHeight;
    if (w < s.width && s.width > 0)
    {
        cut.width = w;
        cut.rightU = s.leftU + (s.rightU - s.leftU) * static_cast<float>(w) / static_cast<float>(s.width);
    }
    if (h < s.height && s.height > 0)
    {
        cut.height = h;
        cut.bottomV = s.topV + (s.bottomV - s.topV) * static_cast<float>(h) / static_cast<float>(s.height);
    }
    return cut;
}

} // namespace

void GUIComponentDisplayer::TileSection(int x, int y, int width, int height, const Section& section,
                                        std::uint32_t colour)
{
    // The tile step is the section's size on screen, so a quarter-turned section steps across by
    // its height.
    const Point piece = ShownSize(section);
    // A piece without size would never cover anything.
    if (!renderer_ || piece.x <= 0 || piece.y <= 0 || width <= 0 || height <= 0) return;
    // Example: width 50 with 16-pixel pieces gives 3 whole columns and a 2-pixel strip on the
    // right, drawn with a cut section.
    const int columns = width / piece.x;
    const int rows = height / piece.y;
    const int restW = width % piece.x;
    const int restH = height % piece.y;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            DrawSection(x + column * piece.x, y + row * piece.y, section, colour);
    // The right strip, the bottom strip and the corner use cut sections, so nothing is drawn past
    // width by height.
    if (restW > 0)
    {
        const Section right = Cut(section, restW, piece.y);
        for (int row = 0; row < rows; ++row)
            DrawSection(x + columns * piece.x, y + row * piece.y, right, colour);
    }
    if (restH > 0)
    {
        const Section bottom = Cut(section, piece.x, restH);
        for (int column = 0; column < columns; ++column)
            DrawSection(x + column * piece.x, y + rows * piece.y, bottom, colour);
    }
    if (restW > 0 && restH > 0)
        DrawSection(x + columns * piece.x, y + rows * piece.y, Cut(section, restW, restH), colour);
}

void GUIComponentDisplayer::RepeatSection(int x, int y, int length, bool horizontal, const Section& section,
                                          std::uint32_t colour)
{
    const Point piece = ShownSize(section);
    const int step = horizontal ? piece.x : piece.y;
    if (!renderer_ || step <= 0 || length <= 0) return;
    int at = 0;
    // Example: length 40 with step 16 draws whole pieces at 0 and 16, and then one piece cut to 8
    // at 32.
    for (; at + step <= length; at += step)
        DrawSection(horizontal ? x + at : x, horizontal ? y : y + at, section, colour);
    const int rest = length - at;
    if (rest > 0)
    {
        const Section cut = horizontal ? Cut(section, rest, piece.y) : Cut(section, piece.x, rest);
        DrawSection(horizontal ? x + at : x, horizontal ? y : y + at, cut, colour);
    }
}

namespace
{

// Stretches a section over a shown size.
void Stretch(GUIComponentDisplayer& d, int x, int y, int width, int height, const Section& s,
             std::uint32_t colour)
{
    if (width <= 0 || height <= 0) return;
    // DrawSection takes the size in the section's own orientation, so a turned section gets width
    // and height swapped.
    if (IsQuarterTurned(s))
        d.DrawSection(x, y, s, colour, height, width);
    else
        d.DrawSection(x, y, s, colour, width, height);
}

} // namespace

void GUIComponentDisplayer::DrawEdge(GUIComponent& component, std::int32_t edge, const Rect& rect,
                                     bool skinned)
{
    if (!renderer_) return;
    renderer_->SetBlendMode(6);
    // Raised wins when both the raised and sunken bits are set.
    const bool raised = (edge & Component::EdgeRaised) != 0;
    const bool sunken = !raised && (edge & Component::EdgeSunken) != 0;
    if (raised || sunken)
    {
        // The eight edge sections follow base in this order: top-left, top, top-right, left,
        // right, bottom-left, bottom, bottom-right, as the placement below uses them.
        const int base = raised ? Definitions::EdgeTopLeft : Definitions::SunkenTopLeft;
        // Skinned drawing needs the corner section at base to have a width; otherwise the
        // two-pixel bevel below is drawn.
        if (skinned && component.HasSkinSection(base))
        {
            const auto& s = [&](int i) -> const Section& { return component.GetSkinSection(base + i); };
            const std::uint32_t tint = component.GetColour(30);
            // With EdgeTilePieces the sides repeat their section along the length; otherwise each
            // side is stretched over it once.
            const bool tiled = (edge & Component::EdgeTilePieces) != 0;
            const Point tl = ShownSize(s(0)), t = ShownSize(s(1)), tr = ShownSize(s(2)), l = ShownSize(s(3)),
                        r = ShownSize(s(4)), bl = ShownSize(s(5)), b = ShownSize(s(6)), br = ShownSize(s(7));
            const auto piece = [&](int i, int x, int y, int length, bool horizontal, Point size)
            {
                if (tiled)
                    RepeatSection(x, y, length, horizontal, s(i), tint);
                else if (horizontal)
                    Stretch(*this, x, y, length, size.y, s(i), tint);
                else
                    Stretch(*this, x, y, size.x, length, s(i), tint);
            };
            DrawSection(rect.x, rect.y, s(0), tint);
            // Example: a rect at x 0 that is 100 wide, with 8-pixel corners, has its top side
            // start at 8 and span 84 pixels.
            piece(1, rect.x + tl.x, rect.y, rect.Right() - tr.x - (rect.x + tl.x), true, t);
            DrawSection(rect.Right() - tr.x, rect.y, s(2), tint);
            piece(3, rect.x, rect.y + tl.y, rect.Bottom() - bl.y - (rect.y + tl.y), false, l);
            piece(4, rect.Right() - r.x, rect.y + tr.y, rect.Bottom() - br.y - (rect.y + tr.y), false, r);
            DrawSection(rect.x, rect.Bottom() - bl.y, s(5), tint);
            piece(6, rect.x + bl.x, rect.Bottom() - b.y, rect.Right() - br.x - (rect.x + bl.x), true, b);
            DrawSection(rect.Right() - br.x, rect.Bottom() - br.y, s(7), tint);
            return;
        }
        // Two one-pixel bevels: light above and left, shadow below and right
        // for a raised edge, the other way round for a sunken one.
        const std::uint32_t outerTL = GetColour(raised ? 22 : 21);
        const std::uint32_t innerTL = GetColour(raised ? 20 : 16);
        const std::uint32_t innerBR = GetColour(raised ? 16 : 22);
        const std::uint32_t outerBR = GetColour(raised ? 21 : 20);
        const int w = rect.width;
        const int h = rect.height;
        // An empty rectangle draws nothing; the inner lines also need more than two pixels each
        // way.
        if (w <= 0 || h <= 0) return;
        renderer_->SetTexture(0, nullptr);
        renderer_->FillRect(rect.x, rect.y, w, 1, outerTL);
        renderer_->FillRect(rect.x, rect.y, 1, h, outerTL);
        renderer_->FillRect(rect.x, rect.Bottom() - 1, w, 1, outerBR);
        renderer_->FillRect(rect.Right() - 1, rect.y, 1, h, outerBR);
        if (w > 2 && h > 2)
        {
            renderer_->FillRect(rect.x + 1, rect.y + 1, w - 2, 1, innerTL);
            renderer_->FillRect(rect.x + 1, rect.y + 1, 1, h - 2, innerTL);
            renderer_->FillRect(rect.x + 1, rect.Bottom() - 2, w - 2, 1, innerBR);
            renderer_->FillRect(rect.Right() - 2, rect.y + 1, 1, h - 2, innerBR);
        }
        return;
    }
    // Neither raised nor sunken: a thin edge gets a one-line outline, and without any of these
    // flags nothing is drawn.
    if (edge & Component::EdgeThin)
        OutlineRect({rect.x, rect.y}, {rect.width, rect.height}, component.GetColour(21));
}

namespace
{

int PlaceHorizontally(std::int32_t alignment, const Rect& r, int width)
{
    // The low two bits choose: 3 centres, 2 aligns right, anything else aligns left.
    switch (alignment & 0x3)
    {
    case 3:
        return r.x + (r.width - width) / 2;
    case 2:
        return r.Right() - width;
    default:
        return r.x;
    }
}

} // namespace

void GUIComponentDisplayer::DrawText(Zubo::Gamebase::XFont* font, int x, int y, const std::string& text,
                                     std::int32_t alignment, std::uint32_t colour, const Rect* rect)
{
    if (!font || !renderer_) return;
    // Without an explicit rect the displayer's client rect is the layout box. x and y are added to
    // every line's position after alignment.
    const Rect r = rect ? *rect : GetClientRect();
    renderer_->SetBlendMode(6);
    const auto draw = [&](int lx, int ly, const std::string& line)
    {
        // With AlignShadow, a copy shifted one pixel right and down is drawn first, under the
        // line.
        if (alignment & AlignShadow)
            renderer_->DrawText(font, x + lx + 1, y + ly + 1, line.c_str(), 0xFF000000u);
        renderer_->DrawText(font, x + lx, y + ly, line.c_str(), colour);
    };
    const int lineHeight = font->GetTextHeight(nullptr);
    if (alignment & AlignMultiLine)
    {
        // The text is split to fit the layout width, breaking at words only when AlignWordWrap is
        // set.
        const std::vector<std::string> lines =
            SplitTextLines(font, text, r.width, (alignment & AlignWordWrap) != 0);
        const int block = kBlockLineHeight * static_cast<int>(lines.size());
        int ly = r.y;
        // With both 0xC bits the block is centred vertically, with only 0x8 it sits at the bottom,
        // otherwise it starts at the top. Example: r.y 0, height 100, three lines give a block of
        // 60 and a start at 20.
        if ((alignment & 0xC) == 0xC)
            ly = r.y + (r.height - block) / 2;
        else if ((alignment & 0xC) == 0x8)
            ly = r.Bottom() - block;
        for (const std::string& line : lines)
        {
            draw(PlaceHorizontally(alignment, r, font->GetTextWidth(line.c_str())), ly, line);
            // Lines advance by the font's height, while the block placement above counts
            // kBlockLineHeight per line.
            ly += lineHeight;
        }
        return;
    }
    int ly = r.y;
    if ((alignment & 0xC) == 0xC)
        ly = r.y + (r.height - lineHeight) / 2;
    else if ((alignment & 0xC) == 0x8)
        ly = r.Bottom() - lineHeight;
    draw(PlaceHorizontally(alignment, r, font->GetTextWidth(text.c_str())), ly, text);
}

void GUIComponentDisplayer::DrawTextScaled(Zubo::Gamebase::XFont* font, int x, int y, const std::string& text,
                                           std::int32_t alignment, std::uint32_t colour, const Rect* rect,
                                           float scale)
{
    if (!font || !renderer_) return;
    const Rect r = rect ? *rect : GetClientRect();
    renderer_->SetBlendMode(6);
    const auto times = [scale](int v)
    {
        // A layout value is multiplied by the scale. A non-finite product gives 0, and the result
        // is clamped to plus or minus one billion so the cast to int stays in range.
        const double product = static_cast<double>(v) * scale;
        return std::isfinite(product) ? static_cast<int>(std::clamp(product, -1e9, 1e9)) : 0;
    };
    const int lineHeight = font->GetTextHeight(nullptr);
    std::vector<std::string> lines;
    if (alignment & AlignMultiLine)
        lines = SplitTextLines(font, text, r.width, (alignment & AlignWordWrap) != 0);
    // A single line, or text that was not split, keeps unscaled placement; only the glyphs are
    // drawn scaled.
    if (lines.size() <= 1)
    {
        const std::string& line = lines.empty() ? text : lines.front();
        int ly = r.y;
        if ((alignment & 0xC) == 0xC)
            ly = r.y + (r.height - lineHeight) / 2;
        else if ((alignment & 0xC) == 0x8)
            ly = r.Bottom() - lineHeight;
        const int lx = PlaceHorizontally(alignment, r, font->GetTextWidth(line.c_str()));
        renderer_->DrawTextScaled(font, x + lx, y + ly, line.c_str(), scale, scale, colour);
        return;
    }
    const int count = static_cast<int>(lines.size());
    int ly = r.y;
    // For several lines the offsets from the layout box edges are scaled, as are the line steps
    // below.
    if ((alignment & 0xC) == 0xC)
        ly = r.y + times((r.height - kBlockLineHeight * count) / 2);
    else if ((alignment & 0xC) == 0x8)
        ly = r.Bottom() - times(kBlockLineHeight * count);
    for (const std::string& line : lines)
    {
        const int width = font->GetTextWidth(line.c_str());
        int lx = r.x;
        if ((alignment & 0x3) == 3)
            lx = r.x + times((r.width - width) / 2);
        else if ((alignment & 0x3) == 2)
            lx = r.Right() - times(width);
        renderer_->DrawTextScaled(font, x + lx, y + ly, line.c_str(), scale, scale, colour);
        ly += times(lineHeight);
    }
}

void GUIComponentDisplayer::DrawOutline(GUIComponent& component, int x, int y, const Rect& rect)
{
    // EdgeNoOutline suppresses the outline completely.
    if (component.GetEdge() & Component::EdgeNoOutline) return;
    // The rect is relative to x and y, so the outline is drawn at their sum.
    OutlineRect({x + rect.x, y + rect.y}, {rect.width, rect.height}, component.GetColour(1));
}

void GUIComponentDisplayer::OutlineRect(Point topLeft, Point size, std::uint32_t colour)
{
    if (!renderer_) return;
    renderer_->SetTexture(0, nullptr);
    renderer_->DrawFrame({topLeft.x, topLeft.y}, {size.x, size.y}, colour);
}

void GUIComponentDisplayer::DrawLineTo(Point from, Point to, std::uint32_t colour)
{
    if (!renderer_) return;
    renderer_->SetTexture(0, nullptr);
    renderer_->DrawLine({from.x, from.y}, {to.x, to.y}, colour);
}

void GUIComponentDisplayer::FillArea(int x, int y, int width, int height, std::uint32_t topLeft,
                                     std::uint32_t topRight, std::uint32_t bottomLeft,
                                     std::uint32_t bottomRight)
{
    if (!renderer_) return;
    renderer_->SetTexture(0, nullptr);
    renderer_->FillRect(x, y, width, height, topLeft, topRight, bottomLeft, bottomRight);
}

// ---------------------------------------------------------------- input

bool GUIComponentDisplayer::OnEvent(const Torvex::tInputEvent& record)
{
    ComponentEvent e;
    switch (record.type)
    {
    case Torvex::tInputEvent::MouseMove:
        e.type = ComponentEvent::MouseMove;
        e.point = {record.x, record.y};
        // Only the left and right button bits are copied; HandleEvent turns changes in them into
        // press and release events.
        e.flags = record.value & (ComponentEvent::LeftButton | ComponentEvent::RightButton);
        break;
    case Torvex::tInputEvent::KeyTyped:
        e.type = ComponentEvent::KeyPress;
        e.key = record.TypedKey();
        // The input module sends the arrows as typed records without text;
        // typed characters always carry theirs.
        if (record.text.empty() && IsArrowKey(e.key)) e.flags = ComponentEvent::NavigationKey;
        break;
    case Torvex::tInputEvent::WheelBack:
    case Torvex::tInputEvent::WheelForward:
        e.type = ComponentEvent::MouseWheel;
        e.point = {record.x, record.y};
        // The wheel turns the record type into a step: -1 for back, 1 for forward.
        e.value = record.type == Torvex::tInputEvent::WheelBack ? -1 : 1;
        break;
    case Torvex::tInputEvent::KeyDown:
    case Torvex::tInputEvent::KeyUp:
    {
        const bool down = record.type == Torvex::tInputEvent::KeyDown;
        int key = record.ScanCode();
        // A game pad control becomes its keyboard key and is handled right here.
        if (const int padKey = KeyOfPadControl(key))
        {
            key = padKey;
            ComponentEvent pad = KeyEvent(down ? ComponentEvent::KeyDown : ComponentEvent::KeyUp, key, 0);
            bool used = HandleEvent(pad);
            // The cross moves the focus as the keyboard's arrows do.
            if (down && IsArrowKey(key))
            {
                ComponentEvent press = KeyEvent(ComponentEvent::KeyPress, key, 0);
                press.flags = ComponentEvent::NavigationKey;
                // Both the KeyDown and the navigation press are always sent; the record counts as
                // used when either was.
                used = HandleEvent(press) || used;
            }
            // The record is forgotten by its own pad scan code, not by the mapped key.
            if (down && used) ForgetPress(record.ScanCode());
            // Pad records stop here and never reach the general handling below.
            return false;
        }
        e = KeyEvent(down ? ComponentEvent::KeyDown : ComponentEvent::KeyUp, key, record.value);
        break;
    }
    default:
        return false;
    }
    const bool used = HandleEvent(e);
    // A key the GUI used is not seen again by the game or the next screen.
    if (used && (e.type == ComponentEvent::KeyDown || (e.flags & ComponentEvent::NavigationKey)))
        ForgetPress(e.key);
    // The producer's queue is not held up by a handled record.
    return false;
}

void GUIComponentDisplayer::ProcessQueue()
{
    // Output events run first, then the input records queued for the displayer.
    Zubo::EventListener<OutputEvent>::ProcessQueue();
    std::deque<Torvex::tInputEvent> records;
    // The queue is swapped out before the loop, so records that arrive during handling wait for
    // the next call instead of joining this one.
    records.swap(Zubo::EventListener<Torvex::tInputEvent>::queue_);
    for (const Torvex::tInputEvent& record : records)
        OnEvent(record);
}

bool GUIComponentDisplayer::HandleEvent(ComponentEvent& event)
{
    // While input is locked every event reports as used and nothing below runs.
    if (IsInputLocked()) return true;
    FrameScope busy(*this);
    if (event.IsKey()) return HandleKey(event);
    if (event.type == ComponentEvent::MouseMove)
    {
        const std::int32_t buttons = event.flags & (ComponentEvent::LeftButton | ComponentEvent::RightButton);
        // Example: the left button was held and the move reports none, so changed holds the left
        // bit and a LeftUp is routed before the move.
        const std::int32_t changed = buttons ^ lastButtons_;
        lastButtons_ = buttons;
        if (changed & ComponentEvent::LeftButton)
        {
            ComponentEvent b = event;
            b.type =
                (buttons & ComponentEvent::LeftButton) ? ComponentEvent::LeftDown : ComponentEvent::LeftUp;
            // A left press hides the focus mark until the next Tab or arrow.
            if (b.type == ComponentEvent::LeftDown) focusMarkShown_ = false;
            RouteEvent(b);
        }
        if (changed & ComponentEvent::RightButton)
        {
            ComponentEvent b = event;
            b.type =
                (buttons & ComponentEvent::RightButton) ? ComponentEvent::RightDown : ComponentEvent::RightUp;
            RouteEvent(b);
        }
    }
    // The move itself is routed after any synthesised button events.
    return RouteEvent(event);
}

void GUIComponentDisplayer::ForgetPress(int scanCode)
{
    if (input_) input_->ForgetPress(scanCode);
}

bool GUIComponentDisplayer::IsShiftDown(const ComponentEvent& event) const
{
    constexpr std::intptr_t kShiftBit = 0x2; // the input module's modifier bit in key records
    return (event.value & kShiftBit) != 0 || (input_ && input_->IsShiftDown());
}

Component* GUIComponentDisplayer::NavigationScope() const
{
    Component* modal = GetModal();
    // A modal component is the scope only while it is live and effectively visible; otherwise the
    // top-level search below decides.
    if (modal && modal->IsLive() && modal->IsEffectivelyVisible()) return modal;
    // The topmost screen or dialog: top-level components that belong to
    // another one (a shown hottip, a dropped list) and drag images are not.
    for (std::size_t i = ChildCount(); i-- > 0;)
    {
        Component* c = ChildAt(i);
        if (c->HasFlag(Component::Dead | Component::Hidden | Component::DragImage) || c->GetOwner()) continue;
        return c;
    }
    return nullptr;
}

bool GUIComponentDisplayer::FocusFirstInScope()
{
    Component* scope = NavigationScope();
    if (!scope) return false;
    std::vector<Component*> stops;
    CollectTabStops(*scope, stops);
    if (stops.empty()) return false;
    SetFocus(stops.front());
    // SetFocus may refuse the component, so success is judged by reading the focus back.
    return GetFocus() == stops.front();
}

bool GUIComponentDisplayer::MoveFocusInOrder(bool backwards)
{
    Component* scope = NavigationScope();
    if (!scope) return false;
    std::vector<Component*> stops;
    CollectTabStops(*scope, stops);
    if (stops.empty()) return false;
    Component* focus = GetFocus();
    const auto at = std::find(stops.begin(), stops.end(), focus);
    Component* target = nullptr;
    if (at != stops.end())
    {
        const std::size_t i = static_cast<std::size_t>(at - stops.begin());
        const std::size_t n = stops.size();
        // Tab order wraps around: with three stops and the focus at the first, going back picks
        // the third, since (0 + 3 - 1) % 3 is 2.
        target = stops[backwards ? (i + n - 1) % n : (i + 1) % n];
    }
    else
    {
        // A focus that cannot be a stop now (disabled, say) still marks the
        // place: the walk goes on from there in definition order.
        std::vector<const Component*> all;
        ListInOrder(*scope, all);
        const auto place = [&all](const Component* c)
        { return std::find(all.begin(), all.end(), c) - all.begin(); };
        // place returns all.size() for a component not under the scope, and for a null focus; the
        // first or last stop is then taken.
        const auto focusPlace = place(focus);
        target = backwards ? stops.back() : stops.front();
        if (focus && focusPlace < static_cast<std::ptrdiff_t>(all.size()))
        {
            if (backwards)
            {
                for (auto it = stops.rbegin(); it != stops.rend(); ++it)
                    if (place(*it) < focusPlace)
                    {
                        target = *it;
                        break;
                    }
            }
            else
            {
                for (Component* stop : stops)
                    if (place(stop) > focusPlace)
                    {
                        target = stop;
                        break;
                    }
            }
        }
    }
    // Landing back on the current focus, for example with a single stop, counts as not moved.
    if (target == focus) return false;
    SetFocus(target);
    return GetFocus() == target;
}

bool GUIComponentDisplayer::MoveFocusSpatially(int degrees)
{
    Component* scope = NavigationScope();
    Component* focus = GetFocus();
    if (!scope) return false;
    // Without a usable focus inside the scope, an arrow just focuses the first stop.
    if (!focus || !scope->Contains(focus) || !IsSelectable(focus)) return FocusFirstInScope();
    std::vector<Component*> stops;
    CollectTabStops(*scope, stops);
    const Point from = Centre(focus->ScreenRect());
    Component* best = nullptr;
    // Starts at the bound, so only candidates strictly nearer than it can win.
    long long bestDistance = kMaxSpatialDistance2;
    for (Component* candidate : stops)
    {
        if (candidate == focus) continue;
        const Point to = Centre(candidate->ScreenRect());
        const long long dx = to.x - from.x;
        const long long dy = from.y - to.y; // up is positive
        double angle =
            std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 180.0 / 3.14159265358979323846;
        if (angle < 0) angle += 360.0;
        const double difference = std::fabs(angle - degrees);
        // A candidate passes within 45 degrees either side of the direction; the 315 bound lets a
        // direction of 0 accept angles near 360. Example: focus centre (100,100) and candidate
        // (100,40) give dx 0, dy 60 and angle 90, a candidate for Up at distance 3600.
        if (difference > 45.0 && difference < 315.0) continue;
        const long long distance = dx * dx + dy * dy;
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = candidate;
        }
    }
    if (!best) return false;
    SetFocus(best);
    return GetFocus() == best;
}

bool GUIComponentDisplayer::SendBack()
{
    Component* scope = NavigationScope();
    Component* focus = GetFocus();
    // Back starts at the focus while it is live and inside the scope; otherwise it starts at the
    // scope itself.
    Component* from = focus && scope && scope->Contains(focus) && focus->IsLive() ? focus : scope;
    return from && from->OutputToAll(OutputEvent::Back);
}

bool GUIComponentDisplayer::HandleKey(ComponentEvent& e)
{
    Component* scope = NavigationScope();
    Component* focus = GetFocus();
    // Keys reach the focus only while it is usable and on the screen the user
    // sees: a covered screen's buttons never take keys meant for the top one.
    const bool focusUsable = focus && focus->IsLive() && focus->IsEffectivelyVisible() &&
                             focus->IsEffectivelyEnabled() && (!scope || scope->Contains(focus));
    if (e.type == ComponentEvent::KeyDown && e.key == kKeyTab)
    {
        focusMarkShown_ = true;
        // When the tab move fails, the Tab key falls through and is offered to the focus like any
        // other key.
        if (MoveFocusInOrder(IsShiftDown(e))) return true;
    }
    // The focus gets first refusal on every key, arrows included, before navigation applies.
    if (focusUsable && focus->HandleEvent(e)) return true;
    if (e.type == ComponentEvent::KeyPress && (e.flags & ComponentEvent::NavigationKey))
    {
        focusMarkShown_ = true;
        // An arrow the focus left unused moves the focus by direction, and the move's result is
        // returned, so an arrow with nowhere to go reports unused.
        return MoveFocusSpatially(ArrowDegrees(e.key));
    }
    // Escape, Return, Numpad Enter and Space act only on key down; other event types end here as
    // unused.
    if (e.type != ComponentEvent::KeyDown) return false;
    // Escape counts as used only when a state or a component went back on it.
    if (e.key == Platform::kKeyEscape) return SendBack();
    if (focusUsable &&
        (e.key == Platform::kKeyReturn || e.key == Platform::kKeyNumpadEnter || e.key == Platform::kKeySpace))
    {
        // A control that left the key alone is activated as by a click.
        ComponentEvent click;
        click.type = ComponentEvent::Click;
        click.key = e.key;
        // The Click's result is reported as the key's result.
        return focus->HandleEvent(click);
    }
    return false;
}

} // namespace GUI
