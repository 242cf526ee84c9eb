#pragma once
// The component that carries a skin: 17 image sections for its frame and
// background (the raised edge pieces, the sunken ones, the background) and a
// map of custom sections that the controls draw their parts from. Every
// control and the screen derive from it. A new one takes the default font,
// sections and colours of the current displayer.
#include <array>
#include <map>
#include <memory>

#include "devices/SectionRecord.h"
#include "gui/Component.h"
#include "gui/Definitions.h"

namespace GUI
{

class GUIComponentDisplayer;

using Section = Torvex::Asset::SectionRecord;

class GUIComponent : public Component
{
public:
    GUIComponent();
    GUIComponent(const GUIComponent& other);
    ~GUIComponent() override;

    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;

    // ------------------------------------------------------------ drawing

    // The frame and background (DrawBorder at the current origin).
    virtual void Draw(GUIComponentDisplayer& displayer);
    // The background over the client area and the edge around the component.
    virtual void DrawBorder(GUIComponentDisplayer& displayer, int x, int y);
    // An owner-drawn component sends the paint output; others DrawContent.
    virtual void DrawClient(GUIComponentDisplayer& displayer);
    // The control's content at (x, y), the client area's top-left corner.
    virtual void DrawContent(GUIComponentDisplayer& displayer, int x, int y);
    // The keyboard focus mark, drawn over the component at (x, y), its
    // top-left corner, while the user moves around with keys or a pad.
    virtual void DrawFocusMark(GUIComponentDisplayer& displayer, int x, int y);
    // Opaque colours draw straight, others blended.
    virtual void SetColourState(GUIComponentDisplayer& displayer, std::uint32_t colour);

    // ------------------------------------------------------------ skin

    // Sets section index here and on every current descendant; the size is
    // applied again, so the client area and the parts inside it follow.
    virtual void SetSkinSection(int index, const Section& section);
    // Stores a custom section and sends the custom-section event with its index.
    virtual void SetCustomSection(int index, const Section& section);
    const Section& GetSkinSection(int index) const;
    // The custom section of index, or null when none is set.
    const Section* GetCustomSection(int index) const;
    const std::map<int, Section>& CustomSections() const { return customSections_; }
    bool HasSkinSection(int index) const { return GetSkinSection(index).width > 0; }

    // ------------------------------------------------------------ geometry

    Point AdjustSize(Point size, bool grow) const override;
    void UpdateClientRect() override;
    int GetEdgeWidth(int side) const override;
    int GetEdgeHeight(int side) const override;

    // ------------------------------------------------------------ definitions

    // The component attributes, then, with an "AssetLoader" service, the
    // font and the skin and custom sections named by asset.
    void ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env) override;
    // Whether a child element of this component's definition describes a part
    // the component reads itself (a list's items, a table's columns) rather
    // than a child component; the loader builds no component from those.
    virtual bool IsPartElement(const Zubo::Strings::XMLElement&) const { return false; }

protected:
    // The frame's widths on each side.
    struct Insets
    {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };
    Insets EdgeInsets() const;

private:
    std::array<Section, Definitions::kSkinSectionCount> sections_{};
    std::map<int, Section> customSections_;
};

} // namespace GUI
