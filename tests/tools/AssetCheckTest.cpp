// assetcheck as a user runs it: a project in, one line per problem out,
// exit status 1 when there is any.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "game/AssetNames.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "io/Paths.h"

namespace
{

namespace fs = std::filesystem;

// SetUp copies this font into the project as face.ttf and stops the test when it is absent.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct CheckRun
{
    int status = -1;
    std::vector<std::string> lines;
};

// Runs the assetcheck program that sits beside the tests through the shell, with stderr merged
// into stdout, and keeps each output line without its newline.
CheckRun AssetCheck(const fs::path& project)
{
    CheckRun run;
    // The single quotes keep a project path that contains spaces together as one argument.
    const std::string command = Zubo::IO::ModulePath("assetcheck") + " '" + project.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 1024> line{};
    while (std::fgets(line.data(), static_cast<int>(line.size()), pipe))
    {
        std::string text(line.data());
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        run.lines.push_back(text);
    }
    const int status = pclose(pipe);
    // The status stays -1 when the program was ended by a signal; otherwise it is the program's
    // exit code.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class AssetCheckTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(kFont)) << kFont << " is missing: bash scripts/deps.sh test";
        // The folder name carries the process id, so test programs running at the same time never
        // share a folder; TearDown removes it after every test.
        folder_ = fs::temp_directory_path() / ("assetcheck-" + std::to_string(getpid()));
        fs::create_directories(folder_ / "sounds");
        Zubo::Graphic::ImageData picture;
        // The picture is 64x32; EveryProblemGetsItsOwnLine relies on this size in its "outside its
        // 64x32 image sheet" line.
        ASSERT_TRUE(picture.CreateData(64, 32, Zubo::Graphic::PF_R8G8B8));
        ASSERT_TRUE(Zubo::Graphic::GetImageFormatManager().SaveImage((folder_ / "sheet.tga").c_str(), &picture));
        fs::copy_file(kFont, folder_ / "face.ttf");
        // The checker reads only the first four bytes of a sound, so a file that starts with RIFF
        // counts as a WAV.
        Write("sound.wav", "RIFF....WAVE");
        // CheckLookedUpNames looks for music as sounds/<name>.ogg beside the project, so music
        // files belong in this folder.
        Write("sounds/ingame.ogg", "OggS");
        Write("sounds/boss.ogg", "OggS");
        WriteTextbase();
    }
    void TearDown() override { fs::remove_all(folder_); }

    void Write(const std::string& name, const std::string& bytes)
    {
        // Binary mode writes the bytes exactly as given.
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
    }
    // A text database with one empty table "GUI".
    void WriteTextbase()
    {
        // Each integer is appended as four bytes in the host's byte order. The file has a header,
        // then two tables ("GUI" and "Game"), each with its kind, name length, name, version and
        // language count.
        std::string bytes;
        const auto add = [&bytes](std::int32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
        add(0x1234); // magic
        add(4);      // version
        add(0);      // language
        add(2);      // tables
        for (const char* name : {"GUI", "Game"})
        {
            add(0); // a simple table
            add(static_cast<std::int32_t>(std::strlen(name)));
            bytes += name;
            add(1); // table version
            add(0); // no languages
        }
        Write("texts.db", bytes);
    }
    fs::path Project(const std::string& groups)
    {
        // Every call overwrites the same project file.
        const fs::path path = folder_ / "Test.assetproject";
        std::ofstream(path) << "<AssetProject>" << groups << "</AssetProject>";
        return path;
    }
    // Every name the game looks up, well defined.
    std::string Complete() const
    {
        // Gives each looked-up name a definition of its own kind. Sections cover a 16x16 corner of
        // the sheet, and every animation's single frame names Tile.1. Music and text tables take
        // the default branch; the sounds folder and texts.db cover them.
        std::string sections, animations, sounds, fonts, screens;
        for (const Pippet2::AssetName& name : Pippet2::LookedUpAssetNames())
        {
            const std::string n = name.name;
            switch (name.kind)
            {
            case Pippet2::AssetKind::Section:
                sections += "<S Name=\"" + n + "\" Image=\"sheet\" X=\"0\" Y=\"0\" W=\"16\" H=\"16\"/>";
                break;
            case Pippet2::AssetKind::Animation:
                animations += "<A Name=\"" + n + "\"><Frame Section=\"Tile.1\" Length=\"100\"/></A>";
                break;
            case Pippet2::AssetKind::Sound:
                sounds += "<W Name=\"" + n + "\" File=\"sound.wav\"/>";
                break;
            case Pippet2::AssetKind::Font:
                fonts += "<F Name=\"" + n + "\" File=\"face.ttf\" Size=\"12\"/>";
                break;
            case Pippet2::AssetKind::GuiDefinition:
                screens += "<C Name=\"" + n + "\" Class=\"Screen\"/>";
                break;
            default:
                break;
            }
        }
        return R"(<AssetGroup Type="Image"><I Name="sheet" File="sheet.tga"/></AssetGroup>)"
               R"(<AssetGroup Type="Textbase"><T Name="texts" File="texts.db"/></AssetGroup>)"
               R"(<AssetGroup Type="ImageSection">)" + sections + "</AssetGroup>" +
               R"(<AssetGroup Type="Animation">)" + animations + "</AssetGroup>" +
               R"(<AssetGroup Type="Sound">)" + sounds + "</AssetGroup>" + R"(<AssetGroup Type="Font">)" + fonts +
               "</AssetGroup>" + R"(<AssetGroup Type="GUIComponent">)" + screens + "</AssetGroup>";
    }

    fs::path folder_;
};

TEST_F(AssetCheckTest, ACompleteProjectIsClean)
{
    const CheckRun run = AssetCheck(Project(Complete()));
    // Any output line counts as a failure: a clean project exits with 0 and prints nothing.
    EXPECT_EQ(run.status, 0);
    for (const std::string& line : run.lines)
        ADD_FAILURE() << line;
}

TEST_F(AssetCheckTest, TheGamesBuiltProjectIsClean)
{
    // The built project lies beside the test programs; it is there only after the content has been
    // built.
    const fs::path project = Zubo::IO::ModulePath("Corvanta.assetproject");
    ASSERT_TRUE(fs::exists(project)) << "the content is not built";
    const CheckRun run = AssetCheck(project);
    EXPECT_EQ(run.status, 0);
    for (const std::string& line : run.lines)
        ADD_FAILURE() << line;
}

TEST_F(AssetCheckTest, EveryProblemGetsItsOwnLine)
{
    // Breaks piled onto the complete project; each must be reported.
    const std::string broken = Complete() + R"(
        <AssetGroup Type="Image"><I Name="gone" File="missing.png"/><I Name="noise" File="sound.wav"/></AssetGroup>
        <AssetGroup Type="ImageSection">
          <S Name="Wide" Image="sheet" X="60" Y="0" W="16" H="16"/>
          <S Name="Orphan" Image="nowhere" X="0" Y="0" W="4" H="4"/>
          <S Name="BG.1" Image="sheet" X="0" Y="0" W="8" H="8"/>
        </AssetGroup>
        <AssetGroup Type="Animation"><A Name="Bad"><Frame Section="Nope" Length="-5"/></A></AssetGroup>
        <AssetGroup Type="Tileset"><T Name="Tiles"><Tile Type="1" Animation="Absent"/><Tile Type="2" Section="Lost"/></T></AssetGroup>
        <AssetGroup Type="Font"><F Name="Broken" File="sound.wav"/></AssetGroup>
        <AssetGroup Type="Sound"><W Name="Button.Old" File="sheet.tga"/></AssetGroup>
        <AssetGroup Type="GUIComponent" Font="GUI.Default"/>
        <AssetGroup Type="Sound"><W Name="Game" File="sound.wav"/></AssetGroup>)";
    // Complete emits a font named Game, because Game is a looked-up font. Renaming it leaves Game
    // defined only as a Sound, which yields the "of the wrong kind (Sound)" line. find must
    // succeed, or replace throws.
    std::string withoutGame = broken;
    withoutGame.replace(withoutGame.find("<F Name=\"Game\""), std::string("<F Name=\"Game\"").size(),
                        "<F Name=\"Other\"");
    const CheckRun run = AssetCheck(Project(withoutGame));
    // Both error and success cases are checked in full: any problem gives exit status 1.
    EXPECT_EQ(run.status, 1);
    const std::vector<std::string> expected = {
        "ImageSection BG.1: duplicate name, the later definition wins",
        "GUIComponent group without children: its group attributes are dropped",
        "Image gone: " + (folder_ / "missing.png").string() + " is missing or does not decode",
        "Image noise: " + (folder_ / "sound.wav").string() + " is missing or does not decode",
        "ImageSection Orphan: image nowhere does not exist",
        "ImageSection Wide: 60,0 16x16 lies outside its 64x32 image sheet",
        "Animation Bad: frame 1 names section Nope, which does not exist",
        "Animation Bad: frame 1 has the negative length -5",
        "Tileset Tiles: tile 1 names animation Absent, which does not exist",
        "Tileset Tiles: tile 2 names section Lost, which does not exist",
        "Sound Button.Old: " + (folder_ / "sheet.tga").string() + " is neither a WAV nor an OGG file",
        "font Game (game texts, menus): of the wrong kind (Sound)",
    };
    // Order is not checked; the duplicate and empty-group lines come from the XML pass and appear
    // before the loader's lines.
    for (const std::string& line : expected)
        EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), line), run.lines.end()) << "missing: " << line;
    // The Broken font's line ends with the font loader's own explanation, so only its prefix is
    // matched.
    bool fontReported = false;
    for (const std::string& line : run.lines)
        fontReported = fontReported || line.rfind("Font Broken: ", 0) == 0;
    EXPECT_TRUE(fontReported);
    // The extra line is the Broken font's, so no unexpected problem may appear.
    EXPECT_EQ(run.lines.size(), expected.size() + 1);
}

TEST_F(AssetCheckTest, UnreadableProjectsAndMissingNames)
{
    // The unclosed group stops the checker at the XML read, and that read produces the only line.
    Write("bad.assetproject", "<AssetProject><AssetGroup>");
    CheckRun run = AssetCheck(folder_ / "bad.assetproject");
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_NE(run.lines[0].find("not a well-formed XML file"), std::string::npos);

    // An empty project leaves every looked-up name undefined and loads no text database, so every
    // text table is reported too; two of these lines are sampled.
    run = AssetCheck(Project(""));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), "section Tile.1 (editor): missing"), run.lines.end());
    EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), "text table GUI (menus): not in the text database"),
              run.lines.end());
}

} // namespace
