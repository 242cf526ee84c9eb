#pragma once
// The hottip: a small tip window attached to another component by ID. When
// the mouse has rested on the target for the delay (500 ms) the tip moves to
// the root, so that it lies above everything, and shows centred above the
// target; it hides at once when the mouse leaves or the target is hidden,
// disabled or destroyed. Hidden again, it goes back to the container it was
// defined in.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/GUIComponent.h"

namespace GUI
{

class AbstractHottip : public GUIComponent
{
public:
    static constexpr float kDefaultDelayMs = 500.0f;
    // Gap between the tip and its target.
    static constexpr int kGap = 2;

    AbstractHottip();
    AbstractHottip(const AbstractHottip& other);
    ~AbstractHottip() override;
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;

    // "AttachTo": the ID of the target, in the C library's decimal form.
    void ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env) override;
    bool HandleEvent(ComponentEvent& event) override;
    bool OnEvent(const OutputEvent& event) override;
    using GUIComponent::OnEvent;
    void Update(float seconds) override;
    void SetTextAlignment(std::int32_t bits) override;
    void SetFont(Zubo::Gamebase::XFont* font) override;

    std::int32_t GetAttachID() const { return attachId_; }
    // Takes effect the next time the tip is added to a tree (or at once when in one).
    void SetAttachID(std::int32_t id);
    Component* GetTarget() const { return target_; }
    float GetDelayMs() const { return delayMs_; }
    void SetDelayMs(float ms) { delayMs_ = ms; }

protected:
    // The caption's lines as the tip shows them.
    std::vector<std::string> Lines() const;

private:
    void Attach();
    void Detach();
    void Resize();
    void Reposition();
    void Hide();
    void Show();
    void OnTargetGone(Component* target);

    std::int32_t attachId_ = 0;
    Component* target_ = nullptr;
    float restMs_ = 0.0f;
    float delayMs_ = kDefaultDelayMs;
    bool mouseOnTarget_ = false;
    bool moving_ = false;       // between parents: added and removed events change nothing
    bool visitingRoot_ = false; // moved to the root to show
};

class GUIHottip : public AbstractHottip
{
public:
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    void DrawContent(GUIComponentDisplayer& displayer, int x, int y) override;
};

} // namespace GUI
