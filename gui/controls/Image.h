#pragma once
// The image: one picture stretched over the client area, tinted with the
// button-face colour (a definition that wants it untinted sets
// "Color.ButtonFace" to FFFFFFFF). It behaves as a label does.
#include <memory>

#include "gui/controls/Label.h"

namespace GUI
{

class GUIImage : public AbstractLabel
{
public:
    GUIImage();
    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    // "Image" names the image-section asset shown.
    void ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env) override;
    void DrawContent(GUIComponentDisplayer& displayer, int x, int y) override;

    const Section& GetPicture() const { return picture_; }
    void SetPicture(const Section& picture) { picture_ = picture; }

private:
    Section picture_{};
};

} // namespace GUI
