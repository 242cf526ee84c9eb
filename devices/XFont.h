#pragma once
// A font made by the renderer module; the renderer's DrawText calls take it,
// the GUI and the console measure text with it. Texts are UTF-8, null-terminated;
// a null text counts as empty.
namespace Zubo::Gamebase
{

class XFont
{
public:
    // Width of text in pixels when drawn on one line.
    virtual int GetTextWidth(const char* text) const = 0;
    // Height of text in pixels; with no text, the height of one line.
    virtual int GetTextHeight(const char* text = nullptr) const = 0;
    // Pixels added between two characters.
    virtual int GetCharSpacing() const = 0;

protected:
    // Fonts belong to the module that made them.
    ~XFont() = default;
};

} // namespace Zubo::Gamebase
