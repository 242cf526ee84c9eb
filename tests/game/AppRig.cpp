/*
 * Drives the whole game headless for tests. AppRig builds a Corvanta app wired to a fake pump,
 * clock, module loader and message box, so module names resolve to in-process entry functions. The
 * constructor registers those entries and calls Renew. Start runs InitInstance and one frame.
 * Frame and Frames press keys and advance the fake clock before each FramePass. Stop posts a
 * shut-down event and runs the main loop to an exit code. The free helpers build level text and
 * input recordings, write level files, and compare screenshots with stored pictures.
 */
#include "AppRig.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "devices/ModuleSlot.h"
#include "game/Level.h"
#include "game/LevelFile.h"
#include "game/LevelText.h"
#include "game/Replay.h"
#include "io/FileStream.h"
#include "support/ModuleKinds.h"
#include "support/PngWriter.h"
#include "platform/window.h"
#include "services/EventQueue.h"

namespace AppTest
{

namespace
{

// The entries are plain function pointers with no context, so they reach the rig's fake devices
// through this pointer. It is set by the constructor and cleared by the destructor, so only one
// rig can serve them at a time.
AppRig* current = nullptr;

void* SoftEntry()
{
    Zubo::Gamebase::XRenderer* renderer = TestSupport::SoftRenderer();
    return renderer ? static_cast<void*>(renderer) : nullptr;
}
// Each entry hands out the live rig's fake device, or null when no rig exists.
void* SoundEntry() { return current ? current->sound.Export() : nullptr; }
void* MusicEntry() { return current ? current->music.Export() : nullptr; }
void* InputEntry() { return current ? current->input.Export() : nullptr; }

// The interface of a real module from the program folder, which stays loaded
// for the rest of the process like the plug-in tests' modules.
template <class T> void* RealInterface(const char* name)
{
    // Any load result other than Loaded, including a module of the wrong kind, gives null.
    void* module = nullptr;
    void* exported = nullptr;
    if (Zubo::Gamebase::LoadModuleOfKind(Platform::SharedObjectLoader(), name, T::kModuleKind, module, exported) !=
        Zubo::Gamebase::eModuleLoad::Loaded)
        return nullptr;
    return exported;
}
void* RealSoundEntry()
{
    // The function-local static loads the module once per process; later calls and later rigs get
    // the same pointer.
    static void* const exported = RealInterface<Zubo::Gamebase::XSound>("SoundSDL.so");
    return exported;
}
void* RealMusicEntry()
{
    static void* const exported = RealInterface<Zubo::Gamebase::XMusic>("MusicOgg.so");
    return exported;
}

std::filesystem::path MakeFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "corvanta-app-XXXXXX").string();
    // mkdtemp replaces XXXXXX with a unique name. If it fails, the temp directory itself is used.
    const char* made = ::mkdtemp(pattern.data());
    return made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
}

} // namespace

// The map is 40 by 30: walls on columns 0 and 39, a floor on rows 28 and 29, and a thin '-'
// platform on row 20, columns 14 to 25. The units text follows the grid.
std::string RoomLevel(const std::string& units)
{
    std::string text = "map 40 30\n";
    for (int row = 0; row < 30; ++row)
    {
        for (int column = 0; column < 40; ++column)
        {
            const bool wall = column == 0 || column == 39 || row >= 28;
            const bool platform = row == 20 && column >= 14 && column < 26;
            text += wall ? '#' : platform ? '-' : '.';
        }
        text += '\n';
    }
    return text + units;
}

// Input bits for one recorded step, combined as in kRight | kJump.
constexpr std::uint8_t kRight = 2;
constexpr std::uint8_t kJump = 4;
constexpr std::uint8_t kFire = 8;

// Every kind of enemy on a map with thin and solid platforms.
std::string ShowLevel()
{
    // On the same walled map: a thin platform on row 20, columns 6 to 15, a solid ledge on row 14,
    // columns 22 to 33, and '1' tiles on row 8, columns 4 to 11. Six unit lines follow the grid.
    std::string text = "map 40 30\n";
    for (int row = 0; row < 30; ++row)
    {
        for (int column = 0; column < 40; ++column)
        {
            char c = '.';
            if (column == 0 || column == 39 || row >= 28)
                c = '#';
            else if (row == 20 && column >= 6 && column < 16)
                c = '-';
            else if (row == 14 && column >= 22 && column < 34)
                c = '#';
            else if (row == 8 && column >= 4 && column < 12)
                c = '1';
            text += c;
        }
        text += '\n';
    }
    return text + "0 60 520 0 0\n1 400 520 0 0\n6 200 100 0 0\n7 600 60 0 0\n10 520 240 0 0\n1 160 360 0 0\n";
}

// Waits out the start, fires, walks right and jumps.
Pippet2::InputRecording ShowRecording()
{
    // 130 idle steps, one fire step, 30 steps right, 15 steps right with jump and 40 idle steps:
    // 216 steps of kStepSeconds each.
    Pippet2::InputRecording recording;
    for (int i = 0; i < 130; ++i)
        recording.Add(Pippet2::Level::kStepSeconds, 0);
    recording.Add(Pippet2::Level::kStepSeconds, kFire);
    for (int i = 0; i < 30; ++i)
        recording.Add(Pippet2::Level::kStepSeconds, kRight);
    for (int i = 0; i < 15; ++i)
        recording.Add(Pippet2::Level::kStepSeconds, kRight | kJump);
    for (int i = 0; i < 40; ++i)
        recording.Add(Pippet2::Level::kStepSeconds, 0);
    return recording;
}

// The entries are registered before Renew, so the app built there finds them in the loader.
AppRig::AppRig() : folder(MakeFolder())
{
    current = this;
    loader.Add("RendererSoft.so", &SoftEntry);
    loader.Add("SoundSDL.so", &SoundEntry);
    loader.Add("MusicOgg.so", &MusicEntry);
    loader.Add("InputSDL.so", &InputEntry);
    TestSupport::AddStandardModuleKinds(loader);
    Renew();
}

AppRig::~AppRig()
{
    // A running app is shut down through its main loop before it is destroyed. It is destroyed
    // while current still points at this rig. The error_code overload keeps remove_all from
    // throwing in the destructor.
    if (started)
        Stop();
    app.reset();
    current = nullptr;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// Swaps the sound and music entries for the real modules. realSound and realMusic stay null when a
// module did not load, so a test can check them before relying on real audio.
void AppRig::UseRealAudio()
{
    loader.Add("SoundSDL.so", &RealSoundEntry);
    loader.Add("MusicOgg.so", &RealMusicEntry);
    void* sound = RealSoundEntry();
    void* music = RealMusicEntry();
    realSound = sound ? Zubo::Gamebase::XSound::FromModule(sound) : nullptr;
    realMusic = music ? Zubo::Gamebase::XMusic::FromModule(music) : nullptr;
}

void AppRig::Renew()
{
    // Any running app is stopped and the old one destroyed before the new one is made. All of the
    // app's folders point into the rig's own temp folder, with user levels in its user subfolder.
    if (started)
        Stop();
    app.reset();
    app = std::make_unique<Corvanta>();
    Zubo::Gamebase::FramePlatform platform;
    platform.pump = &pump;
    platform.clock = &clock;
    platform.modules = &loader;
    platform.messageBox = &box;
    app->SetPlatform(platform);
    app->Storage().SetUserFolder(folder.string());
    app->SetScreenshotFolder(folder.string());
    app->SetLevelFolder(folder.string());
    app->SetUserLevelFolder((folder / "user").string());
    // Only the software renderer: the pictures are its own.
    app->rendererModule = "RendererSoft.so";
    app->SetCommandLine("corvanta");
    app->Configure(app->Description());
}

bool AppRig::Start()
{
    // A nonzero result leaves started false, so neither Stop nor the destructor tries to shut down
    // an app that never started.
    if (app->InitInstance() != 0)
        return false;
    started = true;
    // The first pass takes the window's activation.
    Frame();
    return app->IsActive();
}

void AppRig::Frame(std::initializer_list<int> presses, float seconds)
{
    // Presses are queued on the fake input before the clock moves, so the same pass sees both.
    for (int code : presses)
        input.Press(code);
    clock.Advance(seconds);
    app->FramePass();
}

void AppRig::Frames(int count, float seconds)
{
    for (int i = 0; i < count; ++i)
        Frame({}, seconds);
}

int AppRig::Stop()
{
    // Returns -1 when not started. The flag is cleared first, so a second Stop or the destructor
    // does not shut down again. The posted App.ShutDown is what ends MainLoop.
    if (!started)
        return -1;
    started = false;
    Zubo::GetEventQueue()->PostEvent("App.ShutDown");
    app->MainLoop();
    app->DetachPlatform();
    return app->GetExitCode();
}

std::vector<std::string> AppRig::Stack() const
{
    std::vector<std::string> names;
    // Class names in the order GetStates returns them.
    for (const auto* state : app->States().GetStates())
        names.push_back(state->GetClassName());
    return names;
}

void WriteLevelFile(const std::filesystem::path& path, const std::string& text)
{
    Pippet2::LevelFileData data;
    std::string error;
    // Each ASSERT only returns from this helper: a parse error, an unopened file or a failed write
    // stops the write and records a failure.
    ASSERT_TRUE(Pippet2::LevelFromText(text, data, error)) << error;
    std::filesystem::create_directories(path.parent_path());
    Zubo::IO::FileStream file(path.c_str(), Zubo::IO::kModeWrite);
    ASSERT_TRUE(file.IsOpen());
    ASSERT_TRUE(Pippet2::WriteLevelFile(file, data));
}

void AppRig::WriteLevel(int number, const std::string& text) { WriteLevelFile(app->LevelPath(number), text); }

// Gives an empty picture when the app has no renderer.
TestSupport::RgbPicture AppRig::Picture()
{
    Zubo::Gamebase::XRenderer* renderer = app->GetRenderer();
    return renderer ? TestSupport::Screenshot(*renderer) : TestSupport::RgbPicture{};
}

// A copy of each picture always goes to corvanta-pictures in the temp folder for inspection. With
// CORVANTA_WRITE_GOLDEN set, the reference is written instead and 0 returned. Otherwise the result
// is the number of differing pixels, and a size mismatch counts every pixel.
int CompareWithGolden(const TestSupport::RgbPicture& picture, const std::string& name)
{
    const std::filesystem::path looks = std::filesystem::temp_directory_path() / "corvanta-pictures";
    std::filesystem::create_directories(looks);
    TestSupport::WritePng((looks / (name + ".png")).string(), picture);

    const std::string reference = std::string(CORVANTA_TEST_DATA) + "/" + name + ".png";
    if (std::getenv("CORVANTA_WRITE_GOLDEN"))
    {
        EXPECT_TRUE(TestSupport::WritePng(reference, picture));
        return 0;
    }
    const TestSupport::RgbPicture expected = TestSupport::ReadRgb(reference);
    if (expected.width != picture.width || expected.height != picture.height)
    {
        ADD_FAILURE() << "missing or unreadable " << reference;
        return picture.width * picture.height;
    }
    int differences = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.At(x, y) != expected.At(x, y) && ++differences <= 5)
                ADD_FAILURE() << name << ": pixel " << x << "," << y << ": " << std::hex << picture.At(x, y)
                              << " instead of " << expected.At(x, y) << std::dec;
    return differences;
}

} // namespace AppTest
