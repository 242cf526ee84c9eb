#pragma once
// A GUI component: a rectangle positioned in its parent's client area, with a
// caption, an ID, flag bits and children. It takes events inward through
// HandleEvent (at once or queued until the next tick) and reports outward
// through output events, to handlers registered per code and to the listeners
// of its output producer.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Delegate.h"
#include "base/ICloneAble.h"
#include "gui/ComponentContainer.h"
#include "gui/Definitions.h"

namespace Zubo
{
class IEnvironment;
namespace Strings
{
class XMLElement;
}
namespace Gamebase
{
class XFont;
}
} // namespace Zubo

namespace GUI
{

// Called with the output event; handlers of one code run in the order added.
using OutputHandler = Zubo::Delegate<void(OutputEvent& event)>;
// Called from a component's destructor with the component going away.
using DestroyWatcher = Zubo::Delegate<void(Component* component)>;

class Component : public ComponentContainer,
                  public Zubo::Gamebase::ICloneAble,
                  public Zubo::EventListener<ComponentEvent>
{
public:
    // Flag bits.
    enum : std::int32_t
    {
        Hidden = 0x1,
        Disabled = 0x2,
        Focused = 0x4,
        MouseOver = 0x8,
        Movable = 0x10,    // can be moved by dragging its frame
        BeingMoved = 0x20, // moved or dragged: input bypasses its handling
        Dead = 0x40,       // deleted, waiting to be destroyed
        TabStop = 0x80,
        NoClickFocus = 0x400,
        DragImage = 0x800,
        TableCaption = 0x1000, // caption from the text table by ID
        OwnerDrawn = 0x4000,   // sends the paint output instead of drawing its content
        DragSource = 0x8000,
        DropTarget = 0x10000,
        OwnerDrawnRows = 0x20000
    };
    // Edge bits.
    enum : std::int32_t
    {
        EdgeSunken = 0x1,
        EdgeThin = 0x2,
        EdgeRaised = 0x4,
        EdgeNoBackground = 0x8,
        EdgeTileBackground = 0x10,
        EdgeTilePieces = 0x20,
        EdgeNoOutline = 0x100,
        EdgeFramed = EdgeSunken | EdgeThin | EdgeRaised
    };
    // A left-button drag this far (in x or y) from the press starts drag and drop.
    static constexpr int kDragThreshold = 5;

    Component();
    // Copies the component's own fields; see Clone.
    Component(const Component& other);
    ~Component() override;

    // A copy of the component's own fields (geometry, flags, style, edge,
    // caption, ID, colours, font) carrying the same class name. It starts
    // without parent, children, handlers, listeners or root references:
    // those name objects that registered with the original only.
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;

    // ------------------------------------------------------------ the tree

    bool AddComponent(Component* child) override;
    std::unique_ptr<Component> RemoveComponent(Component* child) override;
    void DeleteAllComponents() override;
    // The first live child with that ID, else a depth-first search.
    virtual Component* FindComponent(std::int32_t id);
    Component* GetLogicalParent() const { return logicalParent_; }
    Component* GetOwner() const { return owner_; }
    void SetOwner(Component* owner);

    // ------------------------------------------------------------ output

    bool Output(std::int32_t code, std::intptr_t data = 0, std::int32_t p1 = 0, std::int32_t p2 = 0,
                std::int32_t p3 = 0);
    bool OutputToAll(std::int32_t code, std::intptr_t data = 0, std::int32_t p1 = 0, std::int32_t p2 = 0,
                     std::int32_t p3 = 0);
    void AddHandler(std::int32_t code, const OutputHandler& handler);
    void RemoveHandler(std::int32_t code, const OutputHandler& handler);
    // Removes every handler whose object is object.
    void RemoveHandlersOf(const void* object);
    // Calls the handlers of code with event, in order, over a snapshot: a
    // handler added meanwhile waits for the next event, one removed meanwhile
    // is not called.
    void CallHandlers(OutputEvent& event);
    // The second handler map, keyed by an index (the image list's drag query).
    void AddIndexHandler(std::int32_t key, const OutputHandler& handler);
    void CallIndexHandlers(std::int32_t key, OutputEvent& event);

    // Listens to producer's output events until either goes away.
    void ListenTo(Component* producer);
    void StopListeningTo(Component* producer);
    // Watchers called when this component is destroyed, whatever the path.
    void AddDestroyWatcher(const DestroyWatcher& watcher);
    void RemoveDestroyWatcher(const DestroyWatcher& watcher);

    // ------------------------------------------------------------ events

    bool HandleEvent(ComponentEvent& event) override;
    bool OnEvent(const ComponentEvent& event) override;
    using ComponentContainer::OnEvent;
    using Zubo::EventListener<ComponentEvent>::QueueEvent;
    using ComponentContainer::QueueEvent;
    // Every queued event in arrival order; the queue is empty afterwards.
    void ProcessQueue() override;
    virtual void Update(float seconds);

    // ------------------------------------------------------------ state

    std::int32_t GetID() const { return id_; }
    void SetID(std::int32_t id) { id_ = id; }
    std::int32_t GetHottipID() const { return hottipId_; }
    void SetHottipID(std::int32_t id) { hottipId_ = id; }
    std::int32_t GetFlags() const { return flags_; }
    std::int32_t GetStyle() const { return style_; }
    std::int32_t GetEdge() const { return edge_; }
    std::int32_t GetTextAlignment() const { return textAlignment_; }
    std::int32_t GetDragData() const { return dragData_; }
    void SetDragData(std::int32_t data) { dragData_ = data; }
    bool HasFlag(std::int32_t bits) const { return (flags_ & bits) != 0; }

    // Replace the masked bits (new = value | (old & ~mask)), send the change
    // event and return the new bits. Style and edge apply the size again.
    virtual std::int32_t SetStyle(std::int32_t value, std::int32_t mask);
    virtual std::int32_t SetFlags(std::int32_t value, std::int32_t mask);
    std::int32_t SetEdge(std::int32_t value, std::int32_t mask);
    virtual void SetTextAlignment(std::int32_t bits) { textAlignment_ = bits; }
    virtual void SetFont(Zubo::Gamebase::XFont* font) { font_ = font; }
    Zubo::Gamebase::XFont* GetFont() const { return font_; }

    // Through HandleEvent, so a control can refuse or adjust them. Positions
    // and sizes are kept within 2^24 pixels either way.
    virtual void SetSize(int width, int height);
    void SetPosition(int x, int y);
    virtual void SetCaption(const std::string& caption);
    void SetEnabled(bool enabled);
    void SetClientSize(int width, int height);
    // Hiding moves the focus out of the component to its parent's next tab stop.
    void SetVisible(bool visible);
    // Asks the root for the focus; refused when not in a tree, dead or not
    // effectively enabled.
    bool TakeFocus();

    virtual std::string GetCaption() const { return caption_; }
    const std::string& Caption() const { return caption_; }
    int X() const { return x_; }
    int Y() const { return y_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    Point PressPoint() const { return pressPoint_; }

    bool IsDead() const { return HasFlag(Dead); }
    // Neither dead nor disabled, and so every logical ancestor.
    bool IsEffectivelyEnabled() const;
    // Neither hidden nor dead, and so every logical ancestor.
    bool IsEffectivelyVisible() const;
    // Not dead, and no logical ancestor dead.
    bool IsLive() const;
    bool HasDisabledAncestor() const;

    std::uint32_t GetColour(int index) const;
    bool IsColourSet(int index) const;
    void SetColour(int index, std::uint32_t argb, bool markSet = true);
    const ColourTable& Colours() const { return colours_; }
    void SetColours(const ColourTable& colours) { colours_ = colours; }

    // ------------------------------------------------------------ geometry

    // Adds (grow) or removes the edge widths and heights to size.
    virtual Point AdjustSize(Point size, bool grow) const;
    virtual void UpdateClientRect();
    virtual bool IsMouseOver() const { return HasFlag(MouseOver); }
    // 0 <= x < width and 0 <= y < height, in own coordinates.
    virtual bool HitTest(Point local) const;
    virtual int GetEdgeWidth(int side) const;
    virtual int GetEdgeHeight(int side) const;

    // Screen coordinates are the root's client coordinates.
    Point ScreenToClient(Point screen) const;
    Point ScreenToLocal(Point screen) const;
    Point ClientToScreen(Point client) const;
    Point LocalToScreen(Point local) const;
    Rect ClientToScreenRect(const Rect& client) const;
    // The component's rectangle in screen coordinates.
    Rect ScreenRect() const;

    // ------------------------------------------------------------ definitions

    // Reads the element's attributes; env gives the services (may be null).
    virtual void ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env);
    virtual void SaveXML(Zubo::Strings::XMLElement& element) const;

protected:
    // The default handling by type, after the children had their turn.
    bool HandleOwnEvent(ComponentEvent& event);
    // Whether this component may start a drag now (left button held far enough).
    void MaybeStartDrag(const ComponentEvent& event);
    void ApplySizeAgain() { SetSize(width_, height_); }
    std::string& MutableCaption() { return caption_; }

    std::int32_t edge_ = 0;
    std::int32_t style_ = 0;
    std::int32_t flags_ = 0;
    std::int32_t textAlignment_ = 15;
    ColourTable colours_{};
    std::array<bool, kColourCount> colourSet_{};
    Zubo::Gamebase::XFont* font_ = nullptr;

private:
    friend class ComponentContainer;
    struct HandlerList
    {
        std::vector<OutputHandler> handlers;
    };
    static void CallList(std::map<std::int32_t, HandlerList>& map, std::int32_t code, OutputEvent& event);
    // Clears the back links of the listeners this component had.
    void ForgetListeners();
    // Stops listening to every producer.
    void StopListeningToAll();

    std::int32_t dragData_ = 0;
    int x_ = 0;
    int y_ = 0;
    Point grab_;
    int width_ = 0;
    int height_ = 0;
    std::string caption_;
    std::int32_t id_ = 0;
    std::int32_t hottipId_ = -1;
    Point pressPoint_;
    Component* logicalParent_ = nullptr;
    Component* owner_ = nullptr;
    std::vector<Component*> owned_; // components whose owner is this one
    std::map<std::int32_t, HandlerList> handlers_;
    std::map<std::int32_t, HandlerList> indexHandlers_;
    std::vector<Component*> listeningTo_; // producers this one listens to
    std::vector<Component*> listenedBy_;  // components listening to this one
    std::vector<DestroyWatcher> destroyWatchers_;
};

} // namespace GUI
