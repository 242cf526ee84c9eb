// The level editor through the real frame, headless, with scripted mouse and
// keys: painting, placing, undo and redo, saving and loading, where saves go,
// failed saves, and the question before unsaved changes are lost.
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "AppRig.h"
#include "game/Level.h"
#include "game/LevelEditor.h"
#include "game/LevelFile.h"
#include "game/LevelFolders.h"
#include "game/LevelText.h"
#include "game/PlayRun.h"
#include "game/Unit.h"
#include "game/states/CGSEdit.h"
#include "game/states/CGSEditPrompt.h"
#include "game/states/CGSGame.h"
#include "io/FileStream.h"
#include "platform/file.h"
#include "platform/fs.h"
#include "platform/keys.h"
#include "platform/window.h"

namespace
{

using namespace AppTest;
using Pippet2::CGSEdit;
using Pippet2::CGSEditPrompt;
using Pippet2::LevelFileData;
using Stack = std::vector<std::string>;
namespace fs = std::filesystem;

constexpr int kKeyE = 18;
constexpr int kKeyP = 25;
constexpr int kKey1 = 2;
constexpr int kKey2 = 3;
constexpr int kKeyM = 50;
constexpr int kKeyB = 48;
constexpr int kKeyF2 = 60;
constexpr int kKeyZ = 44;
constexpr int kKeyY = 21;
constexpr int kKeyBracket = 27;
constexpr int kKeyPadPlus = 78;
constexpr int kKeyPadMinus = 74;
constexpr int kKeyPadDecimal = 83;
constexpr int kControl = 29;

std::string FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

LevelFileData ReadLevel(const fs::path& path)
{
    LevelFileData data;
    Zubo::IO::FileStream file(path.c_str(), Zubo::IO::kModeRead);
    EXPECT_TRUE(file.IsOpen()) << path;
    Pippet2::ReadLevelFile(file, data);
    return data;
}

LevelFileData FromText(const std::string& text)
{
    LevelFileData data;
    std::string error;
    EXPECT_TRUE(Pippet2::LevelFromText(text, data, error)) << error;
    return data;
}

void SetCell(LevelFileData& data, int column, int row, std::int32_t value)
{
    data.cells[static_cast<std::size_t>(row * data.width + column)] = value;
}

// Makes a folder read-only for this process, also when it runs as root: the
// privilege to write anywhere is set aside until the guard goes.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(fs::path folder) : folder_(std::move(folder))
    {
        ::chmod(folder_.c_str(), 0555);
        header_ = {_LINUX_CAPABILITY_VERSION_3, 0};
        if (::syscall(SYS_capget, &header_, saved_) == 0 && (saved_[0].effective & (1u << CAP_DAC_OVERRIDE)))
        {
            __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
            reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
            dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
        }
    }
    ~ReadOnlyFolder()
    {
        if (dropped_)
            ::syscall(SYS_capset, &header_, saved_);
        ::chmod(folder_.c_str(), 0755);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Whether writing into the folder really fails now.
    bool Holds() const { return !Platform::CanCreateFilesIn(folder_.string()); }

private:
    fs::path folder_;
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

class EditorTest : public testing::Test
{
protected:
    // Level 1: the walled room with the player; the editor opened from the menu.
    void Open(const std::string& level1 = RoomLevel("0 100 520 0 0\n"))
    {
        if (!level1.empty())
            rig.WriteLevel(1, level1);
        ASSERT_TRUE(rig.Start());
        rig.Frame({kKeyE});
        ASSERT_EQ(rig.Stack(), Stack{"GSEdit"});
        edit = rig.Top<CGSEdit>();
        ASSERT_NE(edit->GetLevel(), nullptr);
    }

    void MoveTo(int x, int y)
    {
        rig.input.mouseX = x;
        rig.input.mouseY = y;
    }
    void ButtonDown()
    {
        rig.input.held.insert(Platform::kMouseLeft);
        rig.input.mouseButtons = 1;
        rig.Frame({Platform::kMouseLeft});
    }
    void ButtonUp()
    {
        rig.input.held.erase(Platform::kMouseLeft);
        rig.input.mouseButtons = 0;
        rig.Frame();
    }
    void Click(int x, int y)
    {
        MoveTo(x, y);
        ButtonDown();
        ButtonUp();
    }
    // A stroke of the button through the points.
    void Drag(std::initializer_list<std::pair<int, int>> points)
    {
        bool first = true;
        for (const auto& [x, y] : points)
        {
            MoveTo(x, y);
            if (first)
                ButtonDown();
            else
                rig.Frame();
            first = false;
        }
        ButtonUp();
    }
    void WithControl(int key)
    {
        rig.input.held.insert(kControl);
        rig.Frame({key});
        rig.input.held.erase(kControl);
    }
    void WithShift(int key)
    {
        rig.input.shift = true;
        rig.Frame({key});
        rig.input.shift = false;
    }
    void Mode(int mode)
    {
        while (edit->GetMode() != mode)
            rig.Frame({kKeyM});
    }
    Pippet2::Level& Level() const { return *edit->GetLevel(); }
    std::int32_t Cell(int column, int row) const { return Level().Tiles().Get(column, row); }
    fs::path ProgramFile(int n) const { return rig.folder / "data" / ("level" + std::to_string(n) + ".dat"); }
    fs::path UserFile(int n) const { return rig.folder / "user" / "data" / ("level" + std::to_string(n) + ".dat"); }

    // Points the mouse at the prompt's entry with that id.
    void PointAtEntry(int id)
    {
        auto* prompt = rig.Top<CGSEditPrompt>();
        ASSERT_NE(prompt, nullptr);
        const auto& entries = prompt->Panel().Entries();
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].id == id)
            {
                const int index = static_cast<int>(i);
                MoveTo(400, prompt->Panel().LineTop(index) + prompt->Panel().TextOffset() + 4);
                ASSERT_EQ(prompt->Panel().EntryAt(rig.input.mouseX, rig.input.mouseY), index);
                return;
            }
        FAIL() << "no entry " << id;
    }

    AppRig rig;
    CGSEdit* edit = nullptr;
};

TEST_F(EditorTest, PaintPlaceUndoRedoSaveAndLoadAgain)
{
    Open();
    const LevelFileData original = FromText(RoomLevel("0 100 520 0 0\n"));
    EXPECT_EQ(edit->LevelNumber(), 1);
    EXPECT_EQ(edit->TileValue(), 1);
    EXPECT_EQ(Level().Content(), original);

    // One stroke across three cells of row 5 with the thin platform.
    Drag({{205, 105}, {225, 108}, {259, 110}});
    EXPECT_EQ(Cell(10, 5), 1);
    EXPECT_EQ(Cell(11, 5), 1);
    EXPECT_EQ(Cell(12, 5), 1);
    EXPECT_EQ(Cell(13, 5), 0);

    // A walker (type 1) snapped to its cell on the floor; holding on adds no more.
    Mode(CGSEdit::kModeUnits);
    rig.Frame({kKeyPadPlus});
    EXPECT_EQ(edit->UnitType(), 1);
    MoveTo(317, 533);
    ButtonDown();
    rig.Frames(5);
    ButtonUp();
    ASSERT_EQ(Level().Units().size(), 2u);
    const Pippet2::Unit& walker = *Level().Units()[1];
    EXPECT_EQ(walker.type, 1);
    EXPECT_EQ(walker.x, 300);
    EXPECT_EQ(walker.y, 520);
    EXPECT_EQ(edit->Editor()->Selected(), &walker);

    // An item start point, clicked on twice and once more: added, removed, added.
    Mode(CGSEdit::kModeExtraStart);
    Click(405, 539);
    Click(411, 521);
    EXPECT_TRUE(Level().ExtraStarts().empty());
    Click(405, 539);
    EXPECT_EQ(Level().ExtraStarts(), (std::vector<Pippet2::LevelPoint>{{400, 520}}));

    LevelFileData edited = original;
    SetCell(edited, 10, 5, 1);
    SetCell(edited, 11, 5, 1);
    SetCell(edited, 12, 5, 1);
    edited.units.push_back({1, 300, 520, 0, 0});
    edited.extraStarts.push_back({400, 520});
    ASSERT_EQ(Level().Content(), edited);

    // Back step by step: the point twice (it was toggled three times), the
    // unit, the whole stroke at once; then forward again.
    for (int i = 0; i < 3; ++i)
        WithControl(kKeyZ);
    EXPECT_TRUE(Level().ExtraStarts().empty());
    EXPECT_EQ(Level().Units().size(), 2u);
    WithControl(kKeyZ);
    EXPECT_EQ(Level().Units().size(), 1u);
    EXPECT_EQ(edit->Editor()->Selected(), nullptr);
    WithControl(kKeyZ);
    EXPECT_EQ(Level().Content(), original);
    for (int i = 0; i < 5; ++i)
        WithControl(kKeyY);
    EXPECT_EQ(Level().Content(), edited);

    rig.Frame({kKeyF2});
    EXPECT_EQ(edit->Status(), "Level 1 saved.");
    EXPECT_FALSE(edit->StatusIsError());
    EXPECT_FALSE(edit->Editor()->IsModified());
    // The file reads as the edited level in the hand-written text form.
    EXPECT_EQ(Pippet2::LevelToText(ReadLevel(ProgramFile(1))), Pippet2::LevelToText(edited));

    // To level 2 (missing: an empty map) and back without a question.
    rig.Frame({kKey2});
    EXPECT_EQ(edit->LevelNumber(), 2);
    EXPECT_EQ(Level().Content(), LevelFileData());
    rig.Frame({kKey1});
    EXPECT_EQ(Level().Content(), edited);
    EXPECT_FALSE(edit->Editor()->CanUndo()) << "a loaded level starts a new history";
}

TEST_F(EditorTest, ANewLevelIsMadeUndoneStepByStepSavedAndPlayedFromTheMenu)
{
    // No level 1 yet: the editor starts on an empty 40 x 30 map.
    Open("");
    const LevelFileData empty = Level().Content();
    rig.Frame({kKeyPadPlus});
    rig.Frame({kKeyB}); // a wall around it
    Mode(CGSEdit::kModeUnits);
    Click(105, 565); // the player on the floor
    rig.Frame({kKeyPadPlus});
    Click(305, 565); // a walker
    ASSERT_EQ(Level().Units().size(), 2u);
    EXPECT_EQ(Cell(0, 0), 2);
    EXPECT_EQ(Cell(39, 29), 2);
    const LevelFileData made = Level().Content();

    // Each step undone in turn, back to the empty map, then all redone.
    WithControl(kKeyZ);
    EXPECT_EQ(Level().Units().size(), 1u);
    WithControl(kKeyZ);
    EXPECT_TRUE(Level().Units().empty());
    EXPECT_EQ(Cell(0, 0), 2);
    WithControl(kKeyZ);
    EXPECT_EQ(Level().Content(), empty);
    EXPECT_FALSE(edit->Editor()->CanUndo());
    for (int i = 0; i < 3; ++i)
        WithControl(kKeyY);
    EXPECT_EQ(Level().Content(), made);

    rig.Frame({kKeyF2});
    EXPECT_FALSE(edit->Editor()->IsModified()) << edit->Status();
    EXPECT_EQ(ReadLevel(ProgramFile(1)), made);

    // The menu's game starts on the new level.
    rig.Frame({Platform::kKeyEscape});
    ASSERT_EQ(rig.Stack(), Stack{"GSMenu"});
    rig.Frame({kKeyP});
    ASSERT_EQ(rig.Stack(), Stack{"GSGame"});
    const Pippet2::Level& played = rig.Top<Pippet2::CGSGame>()->Run()->GetLevel();
    EXPECT_EQ(played.Tiles().Get(0, 0), 2);
    EXPECT_EQ(played.Tiles().Get(20, 29), 2);
    ASSERT_EQ(played.Units().size(), 2u);
    EXPECT_EQ(played.Units()[1]->type, 1);
}

TEST_F(EditorTest, HoldingTheButtonInUnitModeSelectsAndCreatesOnlyOnThePress)
{
    Open(RoomLevel("0 100 520 0 0\n1 300 520 0 0\n"));
    Mode(CGSEdit::kModeUnits);
    // Pressed on the walker, then dragged over empty cells: nothing is made.
    MoveTo(310, 530);
    ButtonDown();
    EXPECT_EQ(edit->Editor()->Selected(), Level().Units()[1].get());
    for (int x = 340; x < 700; x += 20)
    {
        MoveTo(x, 300);
        rig.Frame();
    }
    // Over the player while held: it becomes the selection.
    MoveTo(110, 530);
    rig.Frame();
    EXPECT_EQ(edit->Editor()->Selected(), Level().Units()[0].get());
    ButtonUp();
    EXPECT_EQ(Level().Units().size(), 2u);
    EXPECT_FALSE(edit->Editor()->IsModified());

    // The keypad's decimal key removes the selected unit.
    rig.Frame({kKeyPadDecimal});
    ASSERT_EQ(Level().Units().size(), 1u);
    EXPECT_EQ(Level().Units()[0]->type, 1);
    WithControl(kKeyZ);
    ASSERT_EQ(Level().Units().size(), 2u);
    EXPECT_EQ(Level().Units()[0]->type, 0) << "back at its place in the list";

    // The selection goes with the level it belongs to.
    Click(310, 530);
    ASSERT_NE(edit->Editor()->Selected(), nullptr);
    rig.Frame({kKey2});
    EXPECT_EQ(edit->LevelNumber(), 2);
    EXPECT_EQ(edit->Editor()->Selected(), nullptr);
    rig.Frames(2);
    rig.Frame({kKeyPadDecimal});
    EXPECT_TRUE(Level().Units().empty());
}

TEST_F(EditorTest, TheBubbleTargetMovesButIsNotKeptAndTheRightButtonTakesATile)
{
    Open();
    Mode(CGSEdit::kModeBubbleTarget);
    Click(205, 205);
    EXPECT_EQ(Level().BubbleTarget(), (Pippet2::LevelPoint{200, 200}));
    EXPECT_FALSE(edit->Editor()->IsModified());
    Mode(CGSEdit::kModeFlashStart);
    Click(65, 85);
    EXPECT_EQ(Level().FlashStarts(), (std::vector<Pippet2::LevelPoint>{{60, 80}}));
    Click(900, 85); // outside the screen and the map
    EXPECT_EQ(Level().FlashStarts().size(), 1u);

    // The right button takes the solid wall's value.
    MoveTo(5, 300);
    rig.input.held.insert(Platform::kMouseRight);
    rig.Frame();
    rig.input.held.erase(Platform::kMouseRight);
    EXPECT_EQ(edit->TileValue(), 2);
    Mode(CGSEdit::kModeTiles);
    rig.Frame({kKeyPadMinus});
    EXPECT_EQ(edit->TileValue(), 1);
    rig.Frame({kKeyPadMinus});
    rig.Frame({kKeyPadMinus});
    EXPECT_EQ(edit->TileValue(), 12) << "around from 0";

    rig.Frame({kKeyF2});
    rig.Frame({kKey2});
    rig.Frame({kKey1});
    EXPECT_EQ(Level().BubbleTarget(), (Pippet2::LevelPoint{380, 20}));
    EXPECT_EQ(Level().FlashStarts().size(), 1u);

    // B paints the border with the current tile, as one step.
    rig.Frame({kKeyB});
    EXPECT_EQ(Cell(20, 0), 12);
    EXPECT_EQ(Cell(39, 15), 12);
    WithControl(kKeyZ);
    EXPECT_EQ(Cell(20, 0), 0);
    EXPECT_EQ(Cell(39, 15), 2);
}

TEST_F(EditorTest, LevelNumbersStayWithinOneTo999)
{
    Open();
    struct Case
    {
        int key;
        bool shift;
        int from;
        int to;
    };
    // Backwards from 1 nothing happens; forwards with key 2 or Shift with
    // plus; at 999 neither goes further.
    const Case cases[] = {{kKey1, false, 1, 1},        {kKeyPadMinus, true, 1, 1}, {kKey2, false, 1, 2},
                          {kKeyPadPlus, true, 2, 3},   {kKeyBracket, true, 3, 4},  {kKeyPadMinus, true, 4, 3}};
    for (const Case& c : cases)
    {
        ASSERT_EQ(edit->LevelNumber(), c.from);
        if (c.shift)
            WithShift(c.key);
        else
            rig.Frame({c.key});
        EXPECT_EQ(edit->LevelNumber(), c.to) << c.key;
    }
    rig.input.shift = true;
    while (edit->LevelNumber() < CGSEdit::kLastLevel)
        rig.Frame({kKeyPadPlus});
    rig.Frame({kKeyPadPlus});
    rig.Frame({kKeyBracket});
    rig.input.shift = false;
    rig.Frame({kKey2});
    EXPECT_EQ(edit->LevelNumber(), CGSEdit::kLastLevel);
}

TEST_F(EditorTest, ScrollingStaysInsideTheMap)
{
    // 60 x 40 cells: 400 pixels wider and 200 higher than the screen.
    std::string big = "map 60 40\n";
    for (int row = 0; row < 40; ++row)
        big += std::string(60, '.') + "\n";
    rig.WriteLevel(2, big + "0 100 100 0 0\n");
    Open();

    // The screen-sized level 1 does not scroll at all.
    rig.input.held = {Platform::kKeyRight, Platform::kKeyDown};
    rig.Frames(20);
    EXPECT_EQ(Level().cameraX, 0.0f);
    EXPECT_EQ(Level().cameraY, 0.0f);
    rig.input.held.clear();

    rig.Frame({kKey2});
    rig.input.held = {Platform::kKeyRight, Platform::kKeyDown};
    rig.Frames(25, 0.05f); // 0.05 s a frame: 16 pixels each way
    EXPECT_FLOAT_EQ(Level().cameraX, 400.0f);
    EXPECT_FLOAT_EQ(Level().cameraY, 200.0f);
    // Painting follows the view.
    rig.input.held.clear();
    Click(5, 5);
    EXPECT_EQ(Cell(20, 10), 1);
    rig.input.held = {Platform::kKeyLeft, Platform::kKeyUp};
    rig.Frames(2, 0.25f);
    EXPECT_FLOAT_EQ(Level().cameraX, 240.0f);
    EXPECT_FLOAT_EQ(Level().cameraY, 40.0f);
    rig.Frames(5, 0.25f);
    EXPECT_EQ(Level().cameraX, 0.0f);
    EXPECT_EQ(Level().cameraY, 0.0f);
}

TEST_F(EditorTest, AReadOnlyProgramFolderSavesIntoTheUserFolderAndTheGamePlaysThat)
{
    Open(RoomLevel("0 100 520 0 0\n1 300 520 0 0\n"));
    const std::string shipped = FileBytes(ProgramFile(1));
    Drag({{205, 105}, {245, 105}});
    ReadOnlyFolder readOnly(rig.folder / "data");
    ASSERT_TRUE(readOnly.Holds());

    rig.Frame({kKeyF2});
    EXPECT_FALSE(edit->StatusIsError()) << edit->Status();
    EXPECT_NE(edit->Status().find("Level 1 saved in "), std::string::npos) << edit->Status();
    EXPECT_NE(edit->Status().find("user/data/level1.dat"), std::string::npos) << edit->Status();
    EXPECT_EQ(FileBytes(ProgramFile(1)), shipped);
    ASSERT_TRUE(fs::exists(UserFile(1)));
    EXPECT_EQ(Pippet2::LevelToText(ReadLevel(UserFile(1))), Pippet2::LevelToText(Level().Content()));
    for (const fs::path& made : {rig.folder / "user", rig.folder / "user" / "data"})
    {
        struct stat st{};
        ASSERT_EQ(::stat(made.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
    }

    // The menu's game plays the player's copy.
    rig.Frame({Platform::kKeyEscape});
    ASSERT_EQ(rig.Stack(), Stack{"GSMenu"});
    rig.Frame({kKeyP});
    ASSERT_EQ(rig.Stack(), Stack{"GSGame"});
    const Pippet2::Level& played = rig.Top<Pippet2::CGSGame>()->Run()->GetLevel();
    EXPECT_EQ(played.Tiles().Get(10, 5), 1);
    EXPECT_EQ(played.Tiles().Get(12, 5), 1);
}

TEST_F(EditorTest, TheUserCopyIsWhereALevelIsReadAndSavedEvenInAWritableProgramFolder)
{
    rig.WriteLevel(1, RoomLevel("0 100 520 0 0\n"));
    WriteLevelFile(UserFile(1), RoomLevel("0 300 520 0 0\n"));
    const Pippet2::LevelFolders& folders = rig.app->Levels();
    EXPECT_EQ(folders.ReadPath(1), UserFile(1).string());
    EXPECT_EQ(folders.ReadPath(2), ProgramFile(2).string()) << "no copy of level 2: the program folder's";
    EXPECT_TRUE(folders.SaveTarget(1).userFolder);
    EXPECT_FALSE(folders.SaveTarget(2).userFolder);

    Open("");
    EXPECT_EQ(Level().Units()[0]->x, 300);
    Click(205, 105);
    rig.Frame({kKeyF2});
    EXPECT_EQ(ReadLevel(UserFile(1)), Level().Content());
    EXPECT_EQ(ReadLevel(ProgramFile(1)), FromText(RoomLevel("0 100 520 0 0\n")));
}

TEST_F(EditorTest, AFailedSaveKeepsTheOldFileAndSaysWhy)
{
    Open();
    const std::string before = FileBytes(ProgramFile(1));
    Click(205, 105);
    Platform::SetWriteFailureAfterForTesting(10); // the disk fills up after 10 bytes
    rig.Frame({kKeyF2});
    Platform::SetWriteFailureAfterForTesting(-1);
    EXPECT_TRUE(edit->StatusIsError());
    EXPECT_EQ(edit->Status(), "Level 1 NOT saved: the disk is full. The file is unchanged.");
    EXPECT_EQ(FileBytes(ProgramFile(1)), before);
    EXPECT_FALSE(fs::exists(ProgramFile(1).string() + ".tmp"));
    EXPECT_TRUE(edit->Editor()->IsModified());

    // The answer stays a while, then goes.
    rig.Frames(static_cast<int>(CGSEdit::kStatusSeconds / AppRig::kFrame) + 1);
    EXPECT_EQ(edit->Status(), "");
}

TEST_F(EditorTest, ALevelARunCannotUseIsSavedWithAWarning)
{
    Open("");
    EXPECT_EQ(Level().Tiles().Width(), 40);
    EXPECT_EQ(Level().Tiles().Height(), 30);
    Click(205, 105);
    rig.Frame({kKeyF2});
    EXPECT_EQ(edit->Status(), "Level 1 saved, but it has no units: a run ends there.");
    EXPECT_TRUE(edit->StatusIsError());
    EXPECT_TRUE(fs::exists(ProgramFile(1)));
    EXPECT_FALSE(edit->Editor()->IsModified());

    // With a player but nothing to trap, the level check's finding shows.
    Mode(CGSEdit::kModeUnits);
    Click(105, 105);
    rig.Frame({kKeyF2});
    EXPECT_EQ(edit->Status(),
              "Level 1 saved. Check: the border column 0 stops every unit but is drawn open in rows 0-29 (+3)");
    EXPECT_TRUE(edit->StatusIsError());
    EXPECT_FALSE(edit->Editor()->IsModified());

    // The findings speak the player's language, unit names included: a
    // walker walled in by a painted tile, in a closed room.
    rig.app->SetValueInt("GUI.Language", 1);
    rig.Frame({kKeyPadPlus});
    Click(305, 305);
    Mode(CGSEdit::kModeTiles);
    rig.Frame({kKeyPadPlus});
    rig.Frame({kKeyB});
    Click(305, 305);
    rig.Frame({kKeyF2});
    EXPECT_EQ(edit->Status(), "Level 1 gespeichert. Prüfung: Figur 2 (Aufziehfigur bei 300, 300) steckt in einer "
                              "Kachel, die sie aufhält");
}

TEST_F(EditorTest, UnsavedChangesAreNeverLostUnasked)
{
    Open();
    const std::string shipped = FileBytes(ProgramFile(1));
    Click(205, 105);

    // Escape asks; Escape again stays in the editor with the change.
    rig.Frame({Platform::kKeyEscape});
    ASSERT_EQ(rig.Stack(), (Stack{"GSEdit", "GSEditPrompt"}));
    EXPECT_EQ(rig.Top<CGSEditPrompt>()->GetParameters().at(CGSEditPrompt::kLevelParameter), "1");
    rig.Frame({Platform::kKeyEscape});
    ASSERT_EQ(rig.Stack(), Stack{"GSEdit"});
    EXPECT_EQ(Cell(10, 5), 1);

    // Switching levels asks too; the mouse chooses to save, and the click
    // that chose does not paint on the next level.
    rig.Frame({kKey2});
    ASSERT_EQ(rig.Stack(), (Stack{"GSEdit", "GSEditPrompt"}));
    PointAtEntry(CGSEditPrompt::kSaveEntry);
    rig.Frame();
    ButtonDown();
    rig.Frames(3);
    ASSERT_EQ(rig.Stack(), Stack{"GSEdit"});
    EXPECT_EQ(edit->LevelNumber(), 2);
    EXPECT_FALSE(edit->Editor()->IsModified());
    ButtonUp();
    EXPECT_EQ(ReadLevel(ProgramFile(1)).cells[5 * 40 + 10], 1);

    // Leaving with a change: a controller discards it and the menu comes.
    Click(205, 105);
    rig.Frame({Platform::kKeyEscape});
    ASSERT_EQ(rig.Stack(), (Stack{"GSEdit", "GSEditPrompt"}));
    rig.Frame({Platform::kJoyDown});
    rig.Frame({Platform::kJoyButton0});
    rig.Frame();
    ASSERT_EQ(rig.Stack(), Stack{"GSMenu"});
    EXPECT_FALSE(fs::exists(ProgramFile(2)));
    EXPECT_NE(FileBytes(ProgramFile(1)), shipped);

    // Without changes Escape leaves at once.
    rig.Frame({kKeyE});
    ASSERT_EQ(rig.Stack(), Stack{"GSEdit"});
    rig.Frame({Platform::kKeyEscape});
    EXPECT_EQ(rig.Stack(), Stack{"GSMenu"});
}

TEST_F(EditorTest, ClosingTheWindowAsksFirst)
{
    Open();
    Platform::IWindow* window = rig.app->MainWindow().GetWindow();
    ASSERT_NE(window, nullptr);
    Click(205, 105);
    rig.pump.Queue(window, Platform::Msg::Close, Platform::kCloseByUser);
    rig.Frame();
    ASSERT_FALSE(rig.app->IsQuitting());
    ASSERT_EQ(rig.Stack(), (Stack{"GSEdit", "GSEditPrompt"}));
    rig.pump.Queue(window, Platform::Msg::Close, Platform::kCloseByUser);
    rig.Frame();
    ASSERT_FALSE(rig.app->IsQuitting()) << "the question waits for its answer";
    rig.Frame({Platform::kKeyReturn}); // save
    rig.Frame();
    EXPECT_TRUE(rig.app->IsQuitting());
    EXPECT_EQ(ReadLevel(ProgramFile(1)).cells[5 * 40 + 10], 1);
}

TEST_F(EditorTest, ARequestToEndTheProcessIsNotHeldUp)
{
    Open();
    Click(405, 105);
    rig.pump.Queue(rig.app->MainWindow().GetWindow(), Platform::Msg::Close, 0);
    rig.Frame();
    EXPECT_TRUE(rig.app->IsQuitting());
}

TEST_F(EditorTest, AFailedSaveFromTheQuestionStaysInTheEditor)
{
    Open();
    Click(205, 105);
    rig.Frame({Platform::kKeyEscape});
    ASSERT_EQ(rig.Stack(), (Stack{"GSEdit", "GSEditPrompt"}));
    Platform::SetWriteFailureAfterForTesting(0);
    rig.Frame({Platform::kKeyReturn}); // the first entry: save
    rig.Frame();
    Platform::SetWriteFailureAfterForTesting(-1);
    ASSERT_EQ(rig.Stack(), Stack{"GSEdit"});
    EXPECT_TRUE(edit->StatusIsError());
    EXPECT_TRUE(edit->Editor()->IsModified());
}

} // namespace
