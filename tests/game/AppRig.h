#pragma once
// The whole game application without a display: the real Corvanta object on
// the headless pump and a fake clock, drawing with the real software
// renderer and the real content of the program folder, with scripted input
// and recording sound and music modules. Levels and settings live in a
// temporary folder. Tests drive it frame by frame.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "devices/XInput.h"
#include "devices/XMusic.h"
#include "devices/XSound.h"
#include "game/Corvanta.h"
#include "game/Replay.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/module.h"
#include "platform/ui.h"
#include "services/Service.h"
#include "support/SoftRendererModule.h"

namespace AppTest
{

using Pippet2::Corvanta;

// Presses given for a frame are seen from that frame's Update on, like the
// input module's; held keys stay down until released. Bindings are the key
// codes themselves.
class ScriptedInput final : public Zubo::Service::ServiceImpl<Zubo::Gamebase::XInput>
{
public:
    void* Export() { return static_cast<void*>(static_cast<Zubo::Gamebase::XInput*>(this)); }

    void Press(int code)
    {
        pending_.insert(code);
        last_ = code;
    }
    std::set<int> held;
    bool joystick = false;
    bool shift = false;
    int mouseX = 0;
    int mouseY = 0;
    int mouseButtons = 0;

    void Update(float) override
    {
        pressed_ = std::move(pending_);
        pending_.clear();
        lastPressed_ = pressed_.empty() ? 0 : last_;
    }
    bool Initialize(Zubo::IEnvironment*) override { return true; }
    void Release() override {}
    bool HasJoystick() const override { return joystick; }
    int GetPressedBinding() override { return lastPressed_; }
    bool IsDown(int code) const override { return held.contains(code); }
    bool WasPressed(int code) const override { return pressed_.contains(code); }
    int MakeBinding(int code) const override { return code; }
    bool IsBindingDown(int binding) const override { return held.contains(binding); }
    bool WasBindingPressed(int binding) const override { return pressed_.contains(binding); }
    bool IsShiftDown() const override { return shift; }
    int GetMouseX() const override { return mouseX; }
    int GetMouseY() const override { return mouseY; }
    void GetMousePosition(int& x, int& y) const override
    {
        x = mouseX;
        y = mouseY;
    }
    int GetMouseButtons() const override { return mouseButtons; }
    std::string GetBindingName(int binding) const override { return "key" + std::to_string(binding); }

private:
    std::set<int> pending_;
    std::set<int> pressed_;
    int last_ = 0;
    int lastPressed_ = 0;
};

class RecordingMusic final : public Zubo::Service::ServiceImpl<Zubo::Gamebase::XMusic>
{
public:
    void* Export() { return static_cast<void*>(static_cast<Zubo::Gamebase::XMusic*>(this)); }
    std::vector<std::string> opened;
    std::vector<int> volumes;
    int plays = 0;

    bool Initialize(Zubo::IEnvironment*, void*) override { return true; }
    void Release() override {}
    void SetVolume(int volume) override { volumes.push_back(volume); }
    bool Open(const char* path) override
    {
        opened.emplace_back(path);
        return true;
    }
    bool Play(bool) override
    {
        ++plays;
        return true;
    }
};

class CountingSound final : public Zubo::Service::ServiceImpl<Zubo::Gamebase::XSound>
{
public:
    void* Export() { return static_cast<void*>(static_cast<Zubo::Gamebase::XSound*>(this)); }
    int plays = 0;
    int volume = -1;

    bool Initialize(Zubo::IEnvironment*, int) override { return true; }
    void Release() override {}
    void SetVolume(int v, int) override { volume = v; }
    void Play(Zubo::Gamebase::XSoundObject*, int) override { ++plays; }
};

class AppRig
{
public:
    static constexpr float kFrame = 1.0f / 50.0f;

    AppRig();
    ~AppRig();
    AppRig(const AppRig&) = delete;
    AppRig& operator=(const AppRig&) = delete;

    // Start-up as the program does it (window, assets, settings from the
    // folder, devices, the first state); the window is active after the
    // first frame. False when start-up failed.
    bool Start();
    // One pass of the main loop, seconds after the previous one, with these
    // keys pressed in it.
    void Frame(std::initializer_list<int> presses = {}, float seconds = kFrame);
    void Frames(int count, float seconds = kFrame);
    // "App.ShutDown" and the end of the main loop: states popped, settings
    // saved, everything unloaded. The exit status.
    int Stop();
    // A new application on the same folder (and the same fakes).
    void Renew();
    // Sound and music through the real SoundSDL.so and MusicOgg.so of the
    // program folder in place of the recording stand-ins; called before
    // Start. realSound and realMusic are their interfaces (null when a
    // module did not load).
    void UseRealAudio();

    // The names of the stacked states, bottom first.
    std::vector<std::string> Stack() const;
    template <class T> T* Top() const
    {
        return dynamic_cast<T*>(app->States().GetTopState());
    }
    // A level file data/level<n>.dat from its text form.
    void WriteLevel(int number, const std::string& text);
    // The software renderer's picture, as the screenshot path saves it.
    TestSupport::RgbPicture Picture();

    std::filesystem::path folder;
    Platform::HeadlessMessagePump pump;
    Platform::FakeClock clock;
    Platform::StaticModuleLoader loader;
    Platform::RecordingMessageBox box;
    ScriptedInput input;
    RecordingMusic music;
    CountingSound sound;
    Zubo::Gamebase::XSound* realSound = nullptr;
    Zubo::Gamebase::XMusic* realMusic = nullptr;
    std::unique_ptr<Corvanta> app;
    bool started = false;
};

// The text form of a walled room with a floor, a platform in the middle and
// the units given as "type x y p1 p2" lines.
std::string RoomLevel(const std::string& units);
// A level with every kind of enemy and platform, and a recorded run on it
// that waits out the start, fires, walks and jumps.
std::string ShowLevel();
Pippet2::InputRecording ShowRecording();
// Writes the level file from its text form.
void WriteLevelFile(const std::filesystem::path& path, const std::string& text);

// Compares a picture with the reference picture <name>.png in the tests'
// data folder (writes it there instead when CORVANTA_WRITE_GOLDEN is set)
// and keeps a copy in corvanta-pictures/ under the temporary folder for
// looking at. Counts the differing pixels.
int CompareWithGolden(const TestSupport::RgbPicture& picture, const std::string& name);

} // namespace AppTest
