#pragma once
// The pull-in: a panel that hides behind one edge of its parent, leaving
// only its caption strip in view, and slides out while the mouse is over it
// (or over anything it holds, or while the keyboard focus is inside it),
// back again when neither is.
#include <cstdint>
#include <memory>

#include "gui/GUIComponent.h"

namespace GUI
{

class AbstractPullIn : public GUIComponent
{
public:
    // Style bits: 0x3 the edge it hides behind; 0x4 pinned (shown, still).
    enum : std::int32_t
    {
        EdgeMask = 0x3,
        Bottom = 0,
        Top = 1,
        Left = 2,
        Right = 3,
        Pinned = 0x4
    };
    static constexpr int kCaptionSize = 20;
    static constexpr float kRetractSpeed = 200.0f; // pixels per second
    static constexpr float kShowSpeed = 800.0f;

    AbstractPullIn();
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    bool HandleEvent(ComponentEvent& event) override;
    void Update(float seconds) override;
    void UpdateClientRect() override;
    Point AdjustSize(Point size, bool grow) const override;
    // "CaptionSize" when present.
    void ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env) override;

    int GetCaptionSize() const { return captionSize_; }
    void SetCaptionSize(int size);
    // The caption strip in the pull-in's own coordinates.
    Rect CaptionRect() const;
    // Places it at once where it rests: shown when pinned, else retracted.
    void PlaceAtRest();
    // Whether the user wants it out now.
    bool IsWanted() const;

private:
    int Edge() const { return style_ & EdgeMask; }
    // Positions along the axis where it is wholly shown and where only the strip shows.
    int ShownPosition() const;
    int RetractedPosition() const;
    bool Horizontal() const { return Edge() == Left || Edge() == Right; }

    int captionSize_ = kCaptionSize;
    float retractSpeed_ = kRetractSpeed;
    float showSpeed_ = kShowSpeed;
    float offset_ = 0.0f;
};

class GUIPullIn : public AbstractPullIn
{
public:
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    void DrawBorder(GUIComponentDisplayer& displayer, int x, int y) override;
};

} // namespace GUI
