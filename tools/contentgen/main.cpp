// The content build: turns the sources under content/ into the files the
// game reads from its program folder.
//
//   contentgen --content DIR --out DIR --contact FILE
//              --display-font FILE --display-licence FILE --gui-font FILE --gui-licence FILE
//
// It rasterises the SVG art named by content/art/art.xml, packs the sections
// into atlas pages (gfx/atlas<n>.tga), compiles content/texts/*.tsv into the
// text database (data/texts.dat), copies the fonts with their licences into
// fonts/, and writes "Corvanta.assetproject" naming all of it together with
// the sounds and the GUI definitions of content/gui/gui.xml. A file whose
// bytes would not change is left alone, so the same sources give the same
// files and untouched timestamps.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AtlasPacker.h"
#include "ContactSheet.h"
#include "SvgRaster.h"
#include "TextSource.h"
#include "image/CFormatTGA.h"
#include "image/ImageData.h"
#include "io/ByteBuffer.h"
#include "io/MemoryStream.h"
#include "io/XMLDocument.h"
#include "io/XMLElement.h"
#include "io/XMLWriter.h"
#include "services/Database.h"

#ifdef CONTENTGEN_HAS_AUDIO
#include "audio/AudioContent.h"
#endif

namespace fs = std::filesystem;
using namespace ContentGen;
using Zubo::Strings::XMLDocument;
using Zubo::Strings::XMLElement;
using Zubo::Strings::XMLWriter;

namespace
{

// Page size handed to the atlas packer; a section that does not fit a page stops the build at the
// Add check in main.
constexpr int kPageSize = 1024;
// The sound effects the game plays by name; their files come from the audio stage.
const char* const kSounds[] = {"Player.Jump", "Player.Fire", "Spring.Jump", "Boss.Hit",   "Boss.Laugh",
                               "Pop",         "HitWall",     "Flash.Pop",   "Collect",    "Button",
                               "Bubble.Trap", "Diamond",     "Player.Die",  "Level.Won"};

// Every field is required: ParseArgs fills each one from its switch and fails on any left empty.
struct Options
{
    std::string content, out, contact, displayFont, displayLicence, guiFont, guiLicence;
};

struct Animation
{
    std::string name;
    // Both strings are kept exactly as written in art.xml. The length is never checked as a number
    // and reaches the project file and the contact sheet unchanged.
    std::vector<std::pair<std::string, std::string>> frames; // section, length in ms
};

// Always returns false after printing, so callers can write "return Fail(...)". In main, "return
// Fail(...), 1" uses the comma operator to drop that false and exit with status 1.
bool Fail(const std::string& message)
{
    std::fprintf(stderr, "contentgen: %s\n", message.c_str());
    return false;
}

// Writes bytes to out/relative unless the file already holds exactly them.
bool Emit(const Options& o, const std::string& relative, const std::string& bytes)
{
    const fs::path path = fs::path(o.out) / relative;
    std::error_code ec;
    // The directory error is ignored; if the folder cannot be made, opening the file fails and the
    // stream check at the end reports it.
    fs::create_directories(path.parent_path(), ec);
    {
        std::ifstream old(path, std::ios::binary);
        if (old)
        {
            std::ostringstream s;
            s << old.rdbuf();
            if (s.str() == bytes)
                return true;
        }
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    f.close();
    // close sets failbit when flushing fails, so this one test covers a failed open, write or
    // close.
    return f ? true : Fail(path.string() + ": cannot be written");
}

bool ReadFile(const std::string& path, std::string& bytes)
{
    // Binary mode copies the bytes unchanged, line endings included.
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return Fail(path + ": cannot be read");
    std::ostringstream s;
    s << f.rdbuf();
    bytes = s.str();
    return true;
}

bool Copy(const Options& o, const std::string& from, const std::string& relative)
{
    std::string bytes;
    // The && stops on an unreadable source, which has already reported its own error, so nothing
    // is written.
    return ReadFile(from, bytes) && Emit(o, relative, bytes);
}

std::string Bytes(const Zubo::IO::ByteBuffer& b)
{
    // The buffer's bytes become a string so they can go through Emit's comparison with the file on
    // disk.
    return std::string(reinterpret_cast<const char*>(b.Data()), b.Length());
}

bool WriteTga(const Options& o, const std::string& relative, const Picture& p)
{
    Zubo::Graphic::ImageData image;
    if (!image.CreateData(p.width, p.height, Zubo::Graphic::PF_A8R8G8B8))
        return Fail(relative + ": no image of that size");
    for (int y = 0; y < p.height; ++y)
    {
        // Rows are addressed through the pitch, since an image row may be longer than width * 4
        // bytes.
        std::uint8_t* row = image.Data() + std::size_t(y) * image.Pitch();
        for (int x = 0; x < p.width; ++x)
        {
            const std::uint32_t c = p.At(x, y); // stored blue, green, red, alpha
            // The packed pixel is split low byte first, so 0x80FF0000 becomes the bytes 00, 00,
            // FF, 80: full red at half alpha.
            row[x * 4] = c & 0xFF;
            row[x * 4 + 1] = (c >> 8) & 0xFF;
            row[x * 4 + 2] = (c >> 16) & 0xFF;
            row[x * 4 + 3] = c >> 24;
        }
    }
    Zubo::IO::ByteBuffer buffer;
    Zubo::IO::MemoryStream stream;
    Zubo::Graphic::CFormatTGA tga;
    // Both the memory stream and the TGA encoder must succeed before any bytes reach Emit.
    if (!stream.Open(&buffer, Zubo::IO::kModeWrite) || !tga.SaveTo(stream, &image))
        return Fail(relative + ": the TGA writer failed");
    return Emit(o, relative, Bytes(buffer));
}

bool BuildTexts(const Options& o)
{
    std::vector<fs::path> files;
    std::error_code ec;
    // The error code keeps a missing texts folder from throwing; the folder then yields no files
    // and the empty check fails. The extension match is exact, so ".TSV" files are skipped.
    for (const auto& e : fs::directory_iterator(fs::path(o.content) / "texts", ec))
        if (e.path().extension() == ".tsv")
            files.push_back(e.path());
    // Sorting makes the order in which files feed the database independent of the directory
    // listing, so repeated builds give the same bytes.
    std::sort(files.begin(), files.end());
    if (files.empty())
        return Fail(o.content + "/texts: no .tsv files");
    Zubo::Database::Database db;
    for (const fs::path& f : files)
    {
        std::string error;
        // All files add to one database, and the first file that fails stops the build with its
        // own error.
        if (!TextSource::AddFile(f.string(), db, error))
            return Fail(error);
    }
    Zubo::IO::ByteBuffer buffer;
    Zubo::IO::MemoryStream stream;
    if (!stream.Open(&buffer, Zubo::IO::kModeWrite) || !db.Save(stream))
        return Fail("the text database could not be written");
    return Emit(o, "data/texts.dat", Bytes(buffer));
}

bool ParseArgs(int argc, char** argv, Options& o)
{
    std::map<std::string, std::string*> names{{"--content", &o.content},          {"--out", &o.out},
                                              {"--contact", &o.contact},          {"--display-font", &o.displayFont},
                                              {"--display-licence", &o.displayLicence}, {"--gui-font", &o.guiFont},
                                              {"--gui-licence", &o.guiLicence}};
    // Arguments are read as switch/value pairs. A final switch with no value is ignored, and a
    // repeated switch keeps its last value.
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const auto it = names.find(argv[i]);
        if (it == names.end())
            return Fail(std::string("unknown switch ") + argv[i]);
        *it->second = argv[i + 1];
    }
    // The map iterates in name order, so when several switches are missing "--contact" is reported
    // before "--out". An empty value also counts as missing.
    for (const auto& [name, value] : names)
        if (value->empty())
            return Fail("missing " + name);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Timing starts before argument parsing, so the printed seconds cover the whole run.
    const auto start = std::chrono::steady_clock::now();
    Options o;
    if (!ParseArgs(argc, argv, o))
    {
        std::fprintf(stderr, "usage: contentgen --content DIR --out DIR --contact FILE --display-font FILE "
                             "--display-licence FILE --gui-font FILE --gui-licence FILE\n");
        return 2;
    }

    // Pictures: every sheet of the art list, cut into its sections.
    XMLDocument art;
    const std::string artList = o.content + "/art/art.xml";
    // A file that fails to load and a file without an Art element give the same error.
    const XMLElement* artRoot = art.LoadFile(artList) ? art.FindElement("Art") : nullptr;
    if (!artRoot)
        return Fail(artList + ": not an art list"), 1;
    AtlasPacker packer(kPageSize);
    ContactSheet contact;
    std::map<std::string, Picture> pictures;
    std::vector<std::string> sectionOrder;
    std::vector<Animation> animations;
    for (const XMLElement* sheet = artRoot->FirstChild(); sheet; sheet = sheet->NextSibling())
    {
        // Children other than Sheet are skipped without complaint.
        if (sheet->GetName() != "Sheet")
            continue;
        const std::string file = o.content + "/art/" + sheet->GetAttribute("File");
        Picture whole;
        std::string error;
        if (!SvgRaster::Render(file, whole, error))
            return Fail(error), 1;
        for (const XMLElement* e = sheet->FirstChild(); e; e = e->NextSibling())
        {
            const std::string name = e->GetAttribute("Name");
            if (e->GetName() == "Section")
            {
                // atoi gives 0 for a missing or non-numeric attribute. An absent X or Y therefore
                // means 0, and an absent W or H fails the size test below.
                const int x = std::atoi(e->GetAttribute("X").c_str()), y = std::atoi(e->GetAttribute("Y").c_str());
                const int w = std::atoi(e->GetAttribute("W").c_str()), h = std::atoi(e->GetAttribute("H").c_str());
                // In a drawing 256 wide, X=200 with W=64 ends at 264 and is rejected, while X=192
                // with W=64 reaches the edge exactly and passes.
                if (name.empty() || w < 1 || h < 1 || x < 0 || y < 0 || x + w > whole.width || y + h > whole.height)
                    return Fail(file + ": section '" + name + "' lies outside the drawing"), 1;
                // One map holds the sections of every sheet, so a name reused on a different sheet
                // is refused as well.
                if (!pictures.emplace(name, whole.Cut(x, y, w, h)).second)
                    return Fail("section '" + name + "' is named twice"), 1;
                sectionOrder.push_back(name);
                // pictures[name] looks up the entry inserted just above; std::map entries keep
                // their address as more are added.
                if (!packer.Add(name, pictures[name]))
                    return Fail("section '" + name + "' is larger than an atlas page"), 1;
                contact.AddSection(name, pictures[name]);
            }
            else if (e->GetName() == "Animation")
            {
                // Animations are only collected here and checked after every sheet is read, so a
                // frame may name a section from a later sheet.
                Animation a{name, {}};
                for (const XMLElement* f = e->FirstChild(); f; f = f->NextSibling())
                    if (f->GetName() == "Frame")
                        a.frames.emplace_back(f->GetAttribute("Section"), f->GetAttribute("Length"));
                animations.push_back(std::move(a));
            }
        }
    }
    for (const Animation& a : animations)
    {
        std::vector<std::pair<std::string, Picture>> frames;
        for (const auto& [section, length] : a.frames)
        {
            if (!pictures.count(section))
                return Fail("animation '" + a.name + "' shows the unknown section '" + section + "'"), 1;
            // The contact-sheet label is the 1-based frame number and the length as written, e.g.
            // "2: 120" for a second frame of 120.
            frames.emplace_back(std::to_string(frames.size() + 1) + ": " + length, pictures[section]);
        }
        // An animation whose children hold no Frame element ends the build here.
        if (frames.empty())
            return Fail("animation '" + a.name + "' has no frames"), 1;
        contact.AddAnimation(a.name, frames);
    }
    // Packing runs once, after every section is added. Pages are numbered from 1, matching the
    // Atlas.<n> image names in the project.
    packer.Pack();
    for (std::size_t n = 0; n < packer.Pages().size(); ++n)
        if (!WriteTga(o, "gfx/atlas" + std::to_string(n + 1) + ".tga", packer.Pages()[n]))
            return 1;

    if (!BuildTexts(o))
        return 1;
    // Fonts keep their own file name under fonts/, and each licence takes its font's stem:
    // /x/Foo.ttf brings fonts/Foo.ttf and fonts/Foo.LICENSE.txt.
    const std::string displayFont = "fonts/" + fs::path(o.displayFont).filename().string();
    const std::string guiFont = "fonts/" + fs::path(o.guiFont).filename().string();
    if (!Copy(o, o.displayFont, displayFont) || !Copy(o, o.guiFont, guiFont) ||
        !Copy(o, o.displayLicence, "fonts/" + fs::path(o.displayFont).stem().string() + ".LICENSE.txt") ||
        !Copy(o, o.guiLicence, "fonts/" + fs::path(o.guiFont).stem().string() + ".LICENSE.txt"))
        return 1;

    XMLDocument gui;
    const std::string guiFile = o.content + "/gui/gui.xml";
    const XMLElement* guiGroup = gui.LoadFile(guiFile) ? gui.FindElement("AssetGroup") : nullptr;
    // gui.xml is checked before the project is written, so a bad file leaves any earlier project
    // file as it was, though atlases, texts and fonts are already out.
    if (!guiGroup || guiGroup->GetAttribute("Type") != "GUIComponent")
        return Fail(guiFile + ": expected an AssetGroup of Type GUIComponent"), 1;

    // The asset project.
    XMLWriter w;
    w.Comment("Written by the content build from the sources under content/; edit those instead.");
    w.Open("AssetProject");
    w.Open("AssetGroup");
    w.Attribute("Type", "Image");
    for (std::size_t n = 0; n < packer.Pages().size(); ++n)
    {
        w.Open("Image");
        w.Attribute("Name", "Atlas." + std::to_string(n + 1));
        w.Attribute("File", "gfx/atlas" + std::to_string(n + 1) + ".tga");
        w.Close();
    }
    w.Close();
    w.Open("AssetGroup");
    w.Attribute("Type", "ImageSection");
    // Packed sections carry their page index from 0, hence the +1 in each Image name.
    std::vector<PackedSection> placed = packer.Sections();
    for (const PackedSection& s : placed)
    {
        w.Open("Section");
        w.Attribute("Name", s.name);
        w.Attribute("Image", "Atlas." + std::to_string(s.page + 1));
        w.Attribute("X", s.x);
        w.Attribute("Y", s.y);
        w.Attribute("W", s.w);
        w.Attribute("H", s.h);
        w.Close();
    }
    w.Close();
    w.Open("AssetGroup");
    w.Attribute("Type", "Animation");
    for (const Animation& a : animations)
    {
        w.Open("Animation");
        w.Attribute("Name", a.name);
        for (const auto& [section, length] : a.frames)
        {
            w.Open("Frame");
            w.Attribute("Section", section);
            w.Attribute("Length", length);
            w.Close();
        }
        w.Close();
    }
    w.Close();
    w.Open("AssetGroup");
    w.Attribute("Type", "Font");
    // "Game" is drawn doubled (menus, floating scores), "Font" as it is (score line, editor).
    struct FontDef
    {
        const char* name;
        // A reference to displayFont or guiFont above, both of which outlive the array.
        const std::string& file;
        int size;
        int outline;
        const char* shadow;
    } fonts[] = {{"Game", displayFont, 11, 0, nullptr}, {"Font", displayFont, 18, 1, "1,1"},
                 {"GUI.Default", guiFont, 13, 0, nullptr}};
    for (const FontDef& f : fonts)
    {
        w.Open("Font");
        w.Attribute("Name", f.name);
        w.Attribute("File", f.file);
        w.Attribute("Size", f.size);
        // An outline of 0 and a null shadow leave the attribute out entirely.
        if (f.outline)
            w.Attribute("Outline", f.outline);
        if (f.shadow)
            w.Attribute("Shadow", f.shadow);
        w.Close();
    }
    w.Close();
    w.Open("AssetGroup");
    w.Attribute("Type", "Sound");
    // A Sound entry is written for every name in kSounds, whether or not the audio stage runs or
    // makes that file.
    for (const char* s : kSounds)
    {
        w.Open("Sound");
        w.Attribute("Name", s);
        w.Attribute("File", std::string("sounds/") + s + ".wav");
        w.Close();
    }
    w.Close();
    w.Open("AssetGroup");
    w.Attribute("Type", "Textbase");
    w.Open("Textbase");
    w.Attribute("Name", "Texts");
    w.Attribute("File", "data/texts.dat");
    w.Close();
    w.Close();
    // The GUIComponent group from gui.xml goes into the project exactly as it was read.
    w.Element(*guiGroup);
    w.Close();
    // The project is emitted before the audio stage, so a failure there leaves atlases, texts,
    // fonts and project already written.
    if (!Emit(o, "Corvanta.assetproject", w.Finish()))
        return 1;

    // ---- Audio stage: the sound effects and music files (provided by the audio tools).
#ifdef CONTENTGEN_HAS_AUDIO
    {
        std::string error;
        // Present only when built with CONTENTGEN_HAS_AUDIO; the audio build writes into the same
        // output folder.
        if (!BuildAudioContent(o.content, o.out, error))
            return Fail("audio: " + error), 1;
    }
#endif

    std::string error;
    // The contact sheet goes to the --contact path, not under the output folder, and is written
    // only after every other stage has succeeded.
    if (!contact.Write(o.contact, error))
        return Fail(error), 1;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The first count is every packed Section, the second every Animation element, whether or not
    // it had frames checked by the contact sheet.
    std::printf("contentgen: %zu sections, %zu animations, %zu atlas pages in %.2f s\n", placed.size(),
                animations.size(), packer.Pages().size(), seconds);
    return 0;
}
