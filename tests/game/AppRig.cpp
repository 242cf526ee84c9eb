#include "AppRig.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "game/Level.h"
#include "game/LevelFile.h"
#include "game/LevelText.h"
#include "image/IAbstractFormat.h"
#include "io/FileStream.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "platform/window.h"
#include "services/EventQueue.h"

namespace AppTest
{

namespace
{

AppRig* current = nullptr;

void* SoftEntry()
{
    Zubo::Gamebase::XRenderer* renderer = TestSupport::SoftRenderer();
    return renderer ? static_cast<void*>(renderer) : nullptr;
}
void* SoundEntry() { return current ? current->sound.Export() : nullptr; }
void* MusicEntry() { return current ? current->music.Export() : nullptr; }
void* InputEntry() { return current ? current->input.Export() : nullptr; }

std::filesystem::path MakeFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "corvanta-app-XXXXXX").string();
    const char* made = ::mkdtemp(pattern.data());
    return made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
}

} // namespace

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

AppRig::AppRig() : folder(MakeFolder())
{
    current = this;
    loader.Add("RendererSoft.so", &SoftEntry);
    loader.Add("SoundSDL.so", &SoundEntry);
    loader.Add("MusicOgg.so", &MusicEntry);
    loader.Add("InputSDL.so", &InputEntry);
    Renew();
}

AppRig::~AppRig()
{
    if (started)
        Stop();
    app.reset();
    current = nullptr;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void AppRig::Renew()
{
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
    // Only the software renderer: the pictures are its own.
    app->rendererModule = "RendererSoft.so";
    app->SetCommandLine("corvanta");
    app->Configure(app->Description());
}

bool AppRig::Start()
{
    if (app->InitInstance() != 0)
        return false;
    started = true;
    // The first pass takes the window's activation.
    Frame();
    return app->IsActive();
}

void AppRig::Frame(std::initializer_list<int> presses, float seconds)
{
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
    for (const auto* state : app->States().GetStates())
        names.push_back(state->GetClassName());
    return names;
}

void AppRig::WriteLevel(int number, const std::string& text)
{
    Pippet2::LevelFileData data;
    std::string error;
    ASSERT_TRUE(Pippet2::LevelFromText(text, data, error)) << error;
    std::filesystem::create_directories(folder / "data");
    Zubo::IO::FileStream file(app->LevelPath(number).c_str(), Zubo::IO::kModeWrite);
    ASSERT_TRUE(file.IsOpen());
    ASSERT_TRUE(Pippet2::WriteLevelFile(file, data));
}

TestSupport::RgbPicture AppRig::Picture()
{
    Zubo::Gamebase::XRenderer* renderer = app->GetRenderer();
    return renderer ? TestSupport::Screenshot(*renderer) : TestSupport::RgbPicture{};
}

int CompareWithGolden(const TestSupport::RgbPicture& picture, const std::string& name)
{
    const auto save = [&](const std::string& path) {
        Zubo::Graphic::ImageData image;
        if (!image.CreateData(picture.width, picture.height, Zubo::Graphic::PF_R8G8B8))
            return false;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
            {
                std::uint8_t* p = image.PixelAddress(x, y);
                const std::uint32_t rgb = picture.At(x, y);
                p[0] = rgb & 255;
                p[1] = (rgb >> 8) & 255;
                p[2] = (rgb >> 16) & 255;
            }
        Zubo::Graphic::IAbstractFormat* tga = Zubo::Graphic::GetImageFormatManager().FindFormat("TGA Image");
        return tga && tga->Save(path.c_str(), &image, nullptr);
    };
    const std::filesystem::path looks = std::filesystem::temp_directory_path() / "corvanta-pictures";
    std::filesystem::create_directories(looks);
    save((looks / (name + ".tga")).string());

    const std::string reference = std::string(CORVANTA_TEST_DATA) + "/" + name + ".tga";
    if (std::getenv("CORVANTA_WRITE_GOLDEN"))
    {
        EXPECT_TRUE(save(reference));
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
