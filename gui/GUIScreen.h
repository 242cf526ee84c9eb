#pragma once
// The full-window component each game state is shown in. It may name a large
// background picture (an image asset): the displayer's first screen has its
// picture drawn by DisplayBackground, any other screen draws its own.
#include <memory>
#include <string>

#include "gui/GUIComponent.h"

namespace GUI
{

class BackgroundPicture;

class GUIScreen : public GUIComponent
{
public:
    GUIScreen();
    // A copy names the same picture and loads its own.
    GUIScreen(const GUIScreen& other);
    ~GUIScreen() override;

    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;

    const std::string& GetImage() const { return image_; }
    void SetImage(std::string image) { image_ = std::move(image); }

    // "Image" (empty when missing), then the attributes of every component.
    void ParseXML(const Zubo::Strings::XMLElement* element, Zubo::IEnvironment* env) override;
    // The frame, then the picture at (x, y) unless the displayer draws it.
    void DrawBorder(GUIComponentDisplayer& displayer, int x, int y) override;

private:
    std::string image_;
    std::unique_ptr<BackgroundPicture> picture_;
};

} // namespace GUI
