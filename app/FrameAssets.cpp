/*
 * Wraps the engine's asset passes and lookup for the application. Load reads the project into the
 * store and runs the loading pass. Setup then picks the text table and starts the tile animations.
 * OnAssetsLoaded runs once the renderer has made its fonts and resolves the GUI font and frame
 * edges. The lookup is built over the passes' animation table, and Unload, which the destructor
 * also calls, clears the store and every pointer and section cached from it.
 */
#include "app/FrameAssets.h"

#include "assets/XAssetLoader.h"
#include "devices/IAssetLoader.h"
#include "devices/RenderStates.h"
#include "devices/XRenderer.h"
#include "io/Paths.h"
#include "io/XMLElement.h"
#include "services/Database.h"
#include "base/Log.h"

namespace Zubo::Gamebase
{

using namespace Torvex::Asset;

const char* const FrameAssets::kEdgeAttributes[kEdgeCount] = {
    "EdgeTopLeft", "EdgeTop", "EdgeTopRight", "EdgeLeft", "EdgeRight", "EdgeBottomLeft", "EdgeBottom",
    "EdgeBottomRight"};

// lookup_ is declared after passes_, so passes_ already exists when the address of its animation
// table is taken here.
FrameAssets::FrameAssets() : lookup_(&passes_.Animations()) {}

FrameAssets::~FrameAssets() { Unload(); }

bool FrameAssets::Load(const std::string& projectFile, Zubo::Database::Database& database)
{
    // A path starting with '/' is used as given; any other, e.g. "game.xml", is resolved against
    // the program folder through ModulePath.
    const std::string path = !projectFile.empty() && projectFile.front() == '/' ? projectFile : IO::ModulePath("%s", projectFile.c_str());
    XAssetLoader& loader = GetAssetLoader();
    const bool read = loader.LoadProject(path.c_str());
    if (!read)
        LogError("XFrameApp::LoadAssets asset project %s cannot be read", path.c_str());
    // The store is published even when empty, so that every lookup names
    // what it misses instead of failing silently.
    return passes_.LoadAssets(loader, &database) && read;
}

void FrameAssets::Unload()
{
    passes_.UnloadAssets();
    // The cached font, edges and cursor came from the store that was just cleared, so they are
    // reset; the text table is dropped too, so TextTable() answers null until Setup runs again.
    textTable_ = nullptr;
    guiFont_ = nullptr;
    for (SectionRecord& edge : guiEdges_)
        edge = SectionRecord{};
    cursor_ = SectionRecord{};
}

const Zubo::Strings::XMLElement* FrameAssets::Setup(Zubo::Database::Database& database)
{
    IAssetLoader* loader = IAssetLoader::Find(GetEnvironment());
    if (!loader)
        return nullptr;
    const Zubo::Strings::XMLElement* group = loader->GetAssetDefinition(AssetGUIComponent, IAssetLoader::kGroupIndex);
    if (group)
    {
        const std::string table = group->GetAttribute("TextTable");
        // An empty or absent TextTable attribute clears the current table instead of asking the
        // database for an empty name.
        textTable_ = table.empty() ? nullptr : database.GetTable(table);
    }
    // Tile animations start even when the project has no GUI group.
    lookup_.SetupTileAnimations();
    return group;
}

bool FrameAssets::OnAssetsLoaded()
{
    IAssetLoader* loader = IAssetLoader::Find(GetEnvironment());
    const Zubo::Strings::XMLElement* group =
        loader ? loader->GetAssetDefinition(AssetGUIComponent, IAssetLoader::kGroupIndex) : nullptr;
    if (!group)
        return false;
    // An absent Font attribute looks up an empty name, and whatever the lookup answers becomes the
    // GUI font.
    guiFont_ = lookup_.Font(group->GetAttribute("Font").c_str());
    for (int edge = 0; edge < kEdgeCount; ++edge)
        if (group->HasAttribute(kEdgeAttributes[edge]))
            guiEdges_[edge] = lookup_.Section(group->GetAttribute(kEdgeAttributes[edge]).c_str());
    return true;
}

void FrameAssets::SetCursor(const char* section, int hotX, int hotY, std::uint32_t colour, bool hasAlpha)
{
    cursor_ = lookup_.Section(section);
    cursorHotX_ = hotX;
    cursorHotY_ = hotY;
    cursorColour_ = colour;
    cursorAlpha_ = hasAlpha;
}

void FrameAssets::DrawCursor(XRenderer& renderer, int mouseX, int mouseY) const
{
    // A cursor section without a texture, as after construction or Unload, draws nothing.
    if (!cursor_.texture)
        return;
    renderer.SetBlendMode(cursorAlpha_ ? BlendMode::Alpha : BlendMode::Opaque);
    // The hot spot is subtracted: with hot spot (3, 5), a mouse at (100, 100) draws the section's
    // corner at (97, 95).
    renderer.DrawSection(mouseX - cursorHotX_, mouseY - cursorHotY_, cursor_, cursorColour_);
}

} // namespace Zubo::Gamebase
