#pragma once
// The dialog: a window with an optional title bar by which it is dragged,
// kept inside its root as its style says. Shown modal, it takes the input
// of the whole tree (Tab and the arrows stay inside it) until it goes.
#include <cstdint>
#include <memory>

#include "gui/GUIComponent.h"

namespace GUI
{

class AbstractDialog : public GUIComponent
{
public:
    // Style bits.
    enum : std::int32_t
    {
        TitleBar = 0x1,        // shown, and the dialog can be dragged by it
        KeepTitleOnScreen = 0x2, // positions keep the frame and the title inside the root
        KeepOnScreen = 0x4       // positions keep the whole dialog inside the root
    };
    static constexpr int kTitleHeight = 20;

    AbstractDialog();
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    bool HandleEvent(ComponentEvent& event) override;
    void UpdateClientRect() override;
    Point AdjustSize(Point size, bool grow) const override;
    // "Modal": the dialog takes the tree's input as soon as it is in one.
    void ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env) override;

    // The title bar in the dialog's own coordinates; false without one.
    virtual bool GetTitleRect(Rect& rect) const;
    int GetTitleHeight() const { return titleHeight_; }
    // Makes the dialog the root's modal component and gives the focus to its
    // first tab stop; it stays modal until it leaves the tree.
    void ShowModal();
    bool IsModal() const;

private:
    int titleHeight_ = kTitleHeight;
    bool modalWhenAdded_ = false;
};

class GUIDialog : public AbstractDialog
{
public:
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    void DrawBorder(GUIComponentDisplayer& displayer, int x, int y) override;
};

} // namespace GUI
