/*
 * Checks an asset project and returns one line of text per problem found. Run first reads the raw
 * XML for what the loader does not keep: unknown group types, a GUIComponent group without
 * children, and duplicate names within a kind. It then loads the project into XAssetLoader and
 * checks images, sections, animations, tilesets, fonts, sounds, the text database and the names
 * the game looks up, in that order. CheckImages fills imageSizes_, which CheckSections measures
 * against. CheckTextbase loads database_, which CheckLookedUpNames queries. A failure in either
 * read ends the run with that single problem.
 */
#include "tools/assetcheck/AssetCheck.h"

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>

#include "assets/XAssetLoader.h"
#include "game/AssetNames.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "io/FileStream.h"
#include "io/Paths.h"
#include "io/XMLDocument.h"
#include "io/XMLElement.h"
#include "plugins/RendererCommon/AssetFont.h"
#include "services/Database.h"
#include "base/Strings.h"

namespace Tools
{

namespace
{

using namespace Torvex::Asset;
using Zubo::Strings::XMLElement;

class Checker
{
public:
    explicit Checker(const std::string& path) : path_(path) {}

    std::vector<std::string> Run()
    {
        // A malformed document stops the run before the loader sees the file.
        if (!ReadDocument())
            return problems_;
        if (!loader_.LoadProject(path_.c_str()))
        {
            Problem("%s: the project cannot be read", path_.c_str());
            return problems_;
        }
        CheckImages();
        CheckSections();
        CheckAnimations();
        CheckTilesets();
        CheckFonts();
        CheckSounds();
        CheckTextbase();
        CheckLookedUpNames();
        return problems_;
    }

private:
    void Problem(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        // vsnprintf cuts the line at 1023 characters, so a long path shortens the message instead
        // of overflowing it.
        char line[1024];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        problems_.emplace_back(line);
    }

    const char* Name(int kind, std::uint32_t i) const { return loader_.GetAssetName(kind, i); }
    std::string Attribute(int kind, std::uint32_t i, const char* name) const
    {
        return loader_.GetAssetAttributeString(kind, i, name);
    }
    int Integer(int kind, std::uint32_t i, const char* name) const
    {
        return static_cast<int>(Zubo::Strings::ParseInt(Attribute(kind, i, name)));
    }

    // The structure the store does not keep: duplicate names and groups it
    // drops.
    bool ReadDocument()
    {
        Zubo::Strings::XMLDocument document;
        if (!document.LoadFile(path_))
        {
            Problem("%s: missing, or not a well-formed XML file", path_.c_str());
            return false;
        }
        const XMLElement* project = document.FindElement("AssetProject");
        if (!project)
        {
            Problem("%s: no AssetProject element", path_.c_str());
            return false;
        }
        // Names are tracked per kind across all groups: a name repeated in two Sound groups is a
        // duplicate, while the same name as a Sound and a Font is not.
        std::map<int, std::set<std::string>> seen;
        for (const XMLElement* group : *project)
        {
            if (group->GetName() != "AssetGroup")
                continue;
            const std::string type = group->GetAttribute("Type");
            const int kind = AssetKindOfType(type.c_str());
            if (kind == AssetUnknown)
            {
                Problem("group of type \"%s\": unknown type, its assets are skipped", type.c_str());
                continue;
            }
            // Childless groups are skipped; only a GUIComponent group is reported, since its group
            // attributes have no asset to land on.
            if (group->GetChildCount() == 0)
            {
                if (kind == AssetGUIComponent)
                    Problem("GUIComponent group without children: its group attributes are dropped");
                continue;
            }
            for (const XMLElement* asset : *group)
            {
                const std::string name = asset->GetAttribute("Name");
                if (!seen[kind].insert(name).second)
                    Problem("%s %s: duplicate name, the later definition wins", type.c_str(), name.c_str());
            }
        }
        return true;
    }

    bool Has(int kind, const std::string& name) const { return loader_.FindAsset(kind, name.c_str()) >= 0; }

    void CheckImages()
    {
        Zubo::Graphic::ImageFormatManager& images = Zubo::Graphic::GetImageFormatManager();
        // An image that fails to decode gets no entry in imageSizes_, so its sections skip the
        // bounds check instead of being reported a second time.
        for (std::uint32_t i = 0; i < loader_.GetAssetCount(AssetImage); ++i)
        {
            const std::string file = loader_.ResolveAssetFile(AssetImage, i, "File");
            if (file.empty())
            {
                Problem("Image %s: no File", Name(AssetImage, i));
                continue;
            }
            const std::unique_ptr<Zubo::Graphic::ImageData> picture = images.LoadImage(file.c_str());
            if (!picture || picture->IsEmpty())
            {
                Problem("Image %s: %s is missing or does not decode", Name(AssetImage, i), file.c_str());
                continue;
            }
            // Keyed by name, so a later image with the same name replaces the earlier size.
            imageSizes_[Name(AssetImage, i)] = {picture->Width(), picture->Height(), picture->BitsPerPixel()};
        }
    }

    void CheckSections()
    {
        for (std::uint32_t i = 0; i < loader_.GetAssetCount(AssetImageSection); ++i)
        {
            const char* name = Name(AssetImageSection, i);
            const std::string image = Attribute(AssetImageSection, i, "Image");
            if (!Has(AssetImage, image))
            {
                Problem("ImageSection %s: image %s does not exist", name, image.c_str());
                continue;
            }
            const auto size = imageSizes_.find(image);
            if (size == imageSizes_.end())
                continue; // its image's problem is reported already
            const int x = Integer(AssetImageSection, i, "X");
            const int y = Integer(AssetImageSection, i, "Y");
            const int w = Integer(AssetImageSection, i, "W");
            const int h = Integer(AssetImageSection, i, "H");
            const auto [iw, ih, bits] = size->second;
            // The sums are done in long long so that a huge X plus W cannot wrap around. For
            // example, Wide at X 60 with W 16 ends at 76, past a width of 64.
            if (x < 0 || y < 0 || w <= 0 || h <= 0 || static_cast<long long>(x) + w > iw ||
                static_cast<long long>(y) + h > ih)
                Problem("ImageSection %s: %d,%d %dx%d lies outside its %dx%d image %s", name, x, y, w, h, iw, ih,
                        image.c_str());
            else if (bits < 8 && (static_cast<long long>(x) * bits) % 8 != 0)
                Problem("ImageSection %s: starts inside a byte of its %d-bit image %s", name, bits, image.c_str());
        }
    }

    void CheckAnimations()
    {
        for (std::uint32_t i = 0; i < loader_.GetAssetCount(AssetAnimation); ++i)
        {
            const XMLElement* definition = loader_.GetAssetDefinition(AssetAnimation, i);
            int frame = 0;
            for (const XMLElement* child : *definition)
            {
                if (child->GetName() != "Frame")
                    continue;
                // Frames are counted from 1 in the messages, and only Frame children count.
                ++frame;
                const std::string section = child->GetAttribute("Section");
                if (!Has(AssetImageSection, section))
                    Problem("Animation %s: frame %d names section %s, which does not exist",
                            Name(AssetAnimation, i), frame, section.c_str());
                const double length = Zubo::Strings::ParseDouble(child->GetAttribute("Length"));
                // -1 is accepted; any other negative length is reported, so Length "-5" prints as
                // -5.
                if (length < 0.0 && length != -1.0)
                    Problem("Animation %s: frame %d has the negative length %g", Name(AssetAnimation, i), frame,
                            length);
            }
            if (frame == 0)
                Problem("Animation %s: no frames", Name(AssetAnimation, i));
        }
    }

    void CheckTilesets()
    {
        for (std::uint32_t i = 0; i < loader_.GetAssetCount(AssetTileset); ++i)
        {
            int tile = 0;
            for (const XMLElement* child : *loader_.GetAssetDefinition(AssetTileset, i))
            {
                if (child->GetName() != "Tile")
                    continue;
                ++tile;
                // A tile with an Animation attribute is checked only for that animation; any other
                // tile is checked for its Section.
                if (child->HasAttribute("Animation"))
                {
                    const std::string animation = child->GetAttribute("Animation");
                    if (!Has(AssetAnimation, animation))
                        Problem("Tileset %s: tile %d names animation %s, which does not exist",
                                Name(AssetTileset, i), tile, animation.c_str());
                }
                else if (const std::string section = child->GetAttribute("Section"); !Has(AssetImageSection, section))
                    Problem("Tileset %s: tile %d names section %s, which does not exist", Name(AssetTileset, i), tile,
                            section.c_str());
            }
        }
    }

    void CheckFonts()
    {
        for (std::uint32_t i = 0; i < loader_.GetAssetCount(AssetFont); ++i)
        {
            const std::string file = loader_.ResolveAssetFile(AssetFont, i, "File");
            Zubo::Gamebase::Render::FontStyle style;
            // Without a Size attribute the font keeps FontStyle's default size.
            if (loader_.GetAssetDefinition(AssetFont, i)->HasAttribute("Size"))
                style.size = Integer(AssetFont, i, "Size");
            Zubo::Gamebase::Render::AssetFont font;
            if (file.empty())
                Problem("Font %s: no File", Name(AssetFont, i));
            else if (!font.Load(file, style))
                Problem("Font %s: %s does not load (%s)", Name(AssetFont, i), file.c_str(), font.Problem().c_str());
        }
    }

    // A sound file must exist and start like a WAV or an OGG file.
    void CheckSounds()
    {
        for (std::uint32_t i = 0; i < loader_.GetAssetCount(AssetSound); ++i)
        {
            const std::string file = loader_.ResolveAssetFile(AssetSound, i, "File");
            if (file.empty())
            {
                Problem("Sound %s: no File", Name(AssetSound, i));
                continue;
            }
            std::ifstream in(file, std::ios::binary);
            char magic[4] = {};
            // A file shorter than four bytes fails the read and is reported as missing, just like
            // a file that cannot be opened.
            if (!in || !in.read(magic, 4))
                Problem("Sound %s: %s is missing", Name(AssetSound, i), file.c_str());
            else if (std::string(magic, 4) != "RIFF" && std::string(magic, 4) != "OggS")
                Problem("Sound %s: %s is neither a WAV nor an OGG file", Name(AssetSound, i), file.c_str());
        }
    }

    void CheckTextbase()
    {
        // Only the first Textbase asset is checked. Without one, database_ stays unloaded, and
        // every looked-up text table is reported missing.
        if (loader_.GetAssetCount(AssetTextbase) == 0)
            return;
        const std::string file = loader_.ResolveAssetFile(AssetTextbase, 0, "File");
        Zubo::IO::FileStream stream(file.c_str(), 1);
        if (!stream.IsOpen() || !database_.Load(stream))
            Problem("Textbase %s: %s is missing or not a text database", Name(AssetTextbase, 0), file.c_str());
    }

    void CheckLookedUpNames()
    {
        // Music paths are built relative to the project's folder, or to the current folder when
        // the path has none.
        const std::string folder = Zubo::IO::DirectoryOf(path_, "/");
        for (const Pippet2::AssetName& wanted : Pippet2::LookedUpAssetNames())
        {
            const char* kind = Pippet2::AssetKindName(wanted.kind);
            if (wanted.kind == Pippet2::AssetKind::Music)
            {
                // Music is found as a file beside the project, not as an asset in the store.
                const std::string file = Zubo::IO::PathJoin(folder.empty() ? "." : folder,
                                                            std::string("sounds/") + wanted.name + ".ogg", "/");
                if (!std::ifstream(file))
                    Problem("music %s (%s): %s is missing", wanted.name, wanted.user, file.c_str());
                continue;
            }
            if (wanted.kind == Pippet2::AssetKind::TextTable)
            {
                if (!database_.GetTable(wanted.name))
                    Problem("text table %s (%s): not in the text database", wanted.name, wanted.user);
                continue;
            }
            const int expected = KindOf(wanted.kind);
            if (Has(expected, wanted.name))
                continue;
            std::string elsewhere;
            // Searches every other kind for the name, so a name defined only under another type is
            // reported as the wrong kind. For example, Game defined only as a Sound yields
            // "(Sound)"; several such types are joined with ", ".
            for (int other = 1; other < AssetKindCount; ++other)
                if (other != expected && Has(other, wanted.name))
                    elsewhere += std::string(elsewhere.empty() ? "" : ", ") + AssetTypeOfKind(other);
            if (elsewhere.empty())
                Problem("%s %s (%s): missing", kind, wanted.name, wanted.user);
            else
                Problem("%s %s (%s): of the wrong kind (%s)", kind, wanted.name, wanted.user, elsewhere.c_str());
        }
    }

    // Maps a looked-up kind to the store's kind; music and text tables never reach this point,
    // because CheckLookedUpNames handles them first.
    static int KindOf(Pippet2::AssetKind kind)
    {
        switch (kind)
        {
        case Pippet2::AssetKind::Section:
            return AssetImageSection;
        case Pippet2::AssetKind::Animation:
            return AssetAnimation;
        case Pippet2::AssetKind::Sound:
            return AssetSound;
        case Pippet2::AssetKind::Font:
            return AssetFont;
        case Pippet2::AssetKind::GuiDefinition:
            return AssetGUIComponent;
        default:
            return AssetUnknown;
        }
    }

    struct ImageSize
    {
        int width;
        int height;
        int bits;
    };

    std::string path_;
    XAssetLoader loader_;
    Zubo::Database::Database database_;
    std::map<std::string, ImageSize> imageSizes_;
    std::vector<std::string> problems_;
};

} // namespace

// Each call checks with a fresh Checker, so no problems or sizes carry over between projects.
std::vector<std::string> CheckAssetProject(const std::string& path) { return Checker(path).Run(); }

} // namespace Tools
