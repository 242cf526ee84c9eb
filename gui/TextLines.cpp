/*
 * Splits a caption into display lines in one pass over a working copy of the text. start marks
 * where the current line begins and i the character under test; each break pushes start..i and
 * moves start past it.
 */
#include "gui/TextLines.h"

#include "devices/XFont.h"

namespace GUI
{

std::vector<std::string> SplitTextLines(const Zubo::Gamebase::XFont* font, std::string_view text, int width,
                                        bool wrap)
{
    std::vector<std::string> lines;
    std::string s(text);
    std::size_t start = 0;
    std::size_t i = 0;
    std::string measured;
    while (true)
    {
        // At the end, the remaining tail becomes the last line; an empty text still gives one
        // empty line.
        if (i >= s.size())
        {
            if (start < s.size() || lines.empty()) lines.push_back(s.substr(start));
            return lines;
        }
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 32 && c != '\n')
        {
            // The character is erased from the copy, so i already points at the next one.
            s.erase(i, 1);
            continue;
        }
        const bool escapedBreak = c == '\\' && i + 1 < s.size() && s[i + 1] == 'n';
        if (c == '\n' || escapedBreak)
        {
            lines.push_back(s.substr(start, i - start));
            i += escapedBreak ? 2 : 1;
            start = i;
            continue;
        }
        // The first character of a line always stays on it.
        if (wrap && font && i > start)
        {
            measured.assign(s, start, i - start);
            // The characters before i are measured. With width 0 every one-character prefix
            // reaches the width, so each character gets a line of its own.
            if (font->GetTextWidth(measured.c_str()) >= width)
            {
                // Searches back for a blank after the line's first character; the blank is dropped
                // and the next line starts after it.
                std::size_t blank = i - 1;
                while (blank > start && s[blank] != ' ')
                    --blank;
                if (blank > start)
                {
                    lines.push_back(s.substr(start, blank - start));
                    start = i = blank + 1;
                }
                else
                {
                    // No blank in the line: the word is cut just before i.
                    lines.push_back(s.substr(start, i - start));
                    start = i;
                }
                continue;
            }
        }
        ++i;
    }
}

} // namespace GUI
