// "corvanta --replay" as a player or a script runs it: the exit status says
// whether the run went as expected, the picture is the one the game draws,
// and the player's settings are neither read nor written.
#include <gtest/gtest.h>

#include <unistd.h>

#include "AppRig.h"
#include "game/Level.h"
#include "support/ProgramRunner.h"
#include "support/SoftRendererModule.h"

namespace
{

using namespace AppTest;
using TestSupport::RunCorvanta;

class ReplayProgram : public ::testing::Test
{
protected:
    // Any folder left by an earlier run of the same process id is removed first; "home" is a
    // separate folder passed to the program as its home, where a settings file would go.
    ReplayProgram() : folder(std::filesystem::temp_directory_path() / ("corvanta-cli-" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "home");
    }
    ~ReplayProgram() override { std::filesystem::remove_all(folder); }

    // Every test here fails at once if the program has not been built.
    void SetUp() override { ASSERT_FALSE(TestSupport::CorvantaProgram().empty()) << "corvanta is not built"; }

    int Run(std::vector<std::string> arguments)
    {
        // Every call adds --data pointing at the test folder, so the program looks for its levels
        // under folder/data.
        arguments.insert(arguments.end(), {"--data", folder.string()});
        return RunCorvanta(arguments, folder / "home");
    }
    std::string File(const char* name) const { return (folder / name).string(); }

    std::filesystem::path folder;
};

TEST_F(ReplayProgram, DrawsTheFrameTheGameDraws)
{
    WriteLevelFile(folder / "data" / "level1.dat", ShowLevel());
    ASSERT_TRUE(ShowRecording().SaveFile(File("show.rpl")));
    // The same steps and the same reference picture as the in-process replay test, so the program
    // and the replay state must draw the same frame.
    EXPECT_EQ(Run({"--replay", File("show.rpl"), "--steps", "190", "--shot", File("show.tga")}), 0);
    const TestSupport::RgbPicture picture = TestSupport::ReadRgb(File("show.tga"));
    ASSERT_EQ(picture.width, 800);
    EXPECT_EQ(CompareWithGolden(picture, "PlayLevel"), 0);
    // A replay must not leave a settings file in the home folder.
    EXPECT_FALSE(std::filesystem::exists(folder / "home" / "Zubo Games" / "Corvanta" / "torvex.cfg"));
}

TEST_F(ReplayProgram, FramesWithAShotDrawTheMenuUnseen)
{
    EXPECT_EQ(Run({"--frames", "5", "--shot", File("menu.tga")}), 0);
    const TestSupport::RgbPicture picture = TestSupport::ReadRgb(File("menu.tga"));
    EXPECT_EQ(picture.width, 800);
    EXPECT_EQ(picture.height, 600);
    EXPECT_FALSE(std::filesystem::exists(folder / "home" / "Zubo Games" / "Corvanta" / "torvex.cfg"));
    // A picture that cannot be written is an error.
    EXPECT_EQ(Run({"--frames", "2", "--shot", File("no/such/folder/menu.tga")}), 1);
}

TEST_F(ReplayProgram, TheExitStatusSaysHowTheRunEnded)
{
    // Nobody moves: the walker takes every life.
    WriteLevelFile(folder / "data" / "level1.dat", RoomLevel("0 100 520 0 0\n1 300 520 0 0\n"));
    Pippet2::InputRecording idle;
    for (int i = 0; i < 500; ++i)
        idle.Add(0.1f, 0);
    idle.outcome = 3;
    ASSERT_TRUE(idle.SaveFile(File("idle.rpl")));
    // A folder with a replay's name is a file that exists but cannot be read as a recording.
    std::filesystem::create_directories(folder / "not-a-replay.rpl");

    const struct
    {
        std::vector<std::string> arguments;
        int status;
    } cases[] = {
        {{"--replay", File("idle.rpl")}, 0},
        {{"--replay", File("idle.rpl"), "--until-event", "died"}, 0},
        {{"--replay", File("idle.rpl"), "--until-event", "gameover"}, 0},
        {{"--replay", File("idle.rpl"), "--until-event", "cleared"}, 1},
        {{"--replay", File("idle.rpl"), "--until-event", "complete"}, 1},
        {{"--replay", File("idle.rpl"), "--steps", "3"}, 0},
        {{"--replay", File("idle.rpl"), "--level", "2"}, 3},
        {{"--replay", File("missing.rpl")}, 3},
        {{"--replay", File("not-a-replay.rpl")}, 3},
        {{"--replay", File("idle.rpl"), "--until-event", "soon"}, 2},
        {{"--replay", File("idle.rpl"), "--level", "0"}, 2},
        {{"--replay"}, 2},
        {{"--shot", File("x.tga")}, 2},
    };
    for (const auto& c : cases)
    {
        std::string line;
        for (const std::string& a : c.arguments)
            line += a + " ";
        // The arguments are printed on failure, since the cases have no names.
        EXPECT_EQ(Run(c.arguments), c.status) << line;
    }
}

} // namespace
