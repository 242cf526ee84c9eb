#pragma once
// The application's side of the assets: it reads the asset project at
// start-up and runs the engine's loading pass, answers the game's lookups
// by name (sections, fonts, sounds, animation positions), keeps the tile
// animations running, takes the GUI's default font and frame edges from
// the GUI definitions once the renderer has made the fonts, and draws the
// optional drawn mouse cursor.
#include <string>

#include "devices/SectionRecord.h"
#include "assets/AssetLookup.h"
#include "assets/AssetPasses.h"

namespace Zubo::Database
{
class Database;
class Table;
} // namespace Zubo::Database

namespace Zubo::Strings
{
class XMLElement;
}

namespace Zubo::Gamebase
{

class XFont;
class XRenderer;
class XSoundObject;

class FrameAssets
{
public:
    static constexpr int kEdgeCount = 8;
    // The GUI group's attributes naming the frame edges, edge 0 to 7.
    static const char* const kEdgeAttributes[kEdgeCount];

    FrameAssets();
    ~FrameAssets();
    FrameAssets(const FrameAssets&) = delete;
    FrameAssets& operator=(const FrameAssets&) = delete;

    // Reads projectFile (relative to the program folder unless absolute)
    // into the process-wide store and runs the loading pass, which also
    // fills database from the project's text database. False when the
    // project cannot be read (the store is published all the same, empty)
    // or the store cannot be published.
    bool Load(const std::string& projectFile, Zubo::Database::Database& database);
    // The loading pass's objects go and the store is cleared.
    void Unload();
    // After loading: the text table named by the GUI definitions'
    // "TextTable" becomes the current one, and every animated tile starts
    // its animation. Returns the GUI definitions' group element (null when
    // the project has none) for the GUI loader.
    const Zubo::Strings::XMLElement* Setup(Zubo::Database::Database& database);
    // Every frame: the tiles' animations move on.
    void AdvanceTiles(float milliseconds) { lookup_.AdvanceTileAnimations(milliseconds); }
    // The renderer announced its fonts and sections: the GUI's default font
    // is the font named by the GUI definitions' "Font", and each edge named
    // there is looked up. False when there is no store or no GUI group.
    bool OnAssetsLoaded();

    Torvex::Asset::SectionRecord Section(const char* name) { return lookup_.Section(name); }
    XFont* Font(const char* name) const { return lookup_.Font(name); }
    XSoundObject* Sound(const char* name) const { return lookup_.Sound(name); }
    Torvex::Asset::AnimationPos AnimationPosOf(const char* name) const { return lookup_.AnimationPosOf(name); }
    Torvex::Asset::SectionRecord SectionOfAnimation(const Torvex::Asset::AnimationPos& position)
    {
        return lookup_.SectionOfAnimation(position);
    }
    const std::string& AdvanceAnimation(float milliseconds, Torvex::Asset::AnimationPos& position) const
    {
        return lookup_.AdvanceAnimation(milliseconds, position);
    }
    const Torvex::Asset::AnimationTable& Animations() const { return passes_.Animations(); }

    Zubo::Database::Table* TextTable() const { return textTable_; }
    XFont* GuiFont() const { return guiFont_; }
    const Torvex::Asset::SectionRecord& GuiEdge(int edge) const { return guiEdges_[edge]; }

    // The drawn cursor: a section drawn at the mouse position less the hot
    // spot, blended when its picture has alpha. The application draws it
    // only while it wants no system cursor and has the drawn one on.
    void SetCursor(const char* section, int hotX, int hotY, std::uint32_t colour, bool hasAlpha);
    void DrawCursor(XRenderer& renderer, int mouseX, int mouseY) const;

private:
    Torvex::Asset::AssetPasses passes_;
    Torvex::Asset::AssetLookup lookup_;
    Zubo::Database::Table* textTable_ = nullptr;
    XFont* guiFont_ = nullptr;
    Torvex::Asset::SectionRecord guiEdges_[kEdgeCount];

    Torvex::Asset::SectionRecord cursor_;
    int cursorHotX_ = 0;
    int cursorHotY_ = 0;
    std::uint32_t cursorColour_ = 0xFFFFFFFFu;
    bool cursorAlpha_ = false;
};

} // namespace Zubo::Gamebase
