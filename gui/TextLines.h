#pragma once
// How a caption is split into lines: at line feeds and at the two characters
// backslash and n, and, on request, at the last blank before the text grows
// as wide as the box. Every line holds at least one character, so a word
// wider than the box, or a box of width 0, still ends.
#include <string>
#include <string_view>
#include <vector>

namespace Zubo::Gamebase
{
class XFont;
}

namespace GUI
{

// Control characters other than the line feed are dropped. An empty text is
// one empty line; a text ending in a line break has no empty line after it.
std::vector<std::string> SplitTextLines(const Zubo::Gamebase::XFont* font, std::string_view text, int width,
                                        bool wrap);

} // namespace GUI
