#pragma once
// The engine's framework: the settings registry ("GlobalRegistry", and the
// object registered as "Application"), the frame-event producer, the display
// description ("WindowFrame"), the main window, the plug-in interfaces and
// the saved settings "torvex.cfg". CXFrameApp builds the application on it.
//
// Everything outside the process is reached through FramePlatform, so tests
// run the whole frame with a fake clock, a static module table and the
// headless scripted pump.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/Win32Window.h"
#include "devices/ModuleSlot.h"
#include "devices/XFrameEvent.h"
#include "devices/XInput.h"
#include "devices/XMusic.h"
#include "devices/XRenderer.h"
#include "devices/XSound.h"
#include "devices/XNullMusic.h"
#include "devices/XNullSound.h"
#include "services/Database.h"
#include "services/EventProducer.h"
#include "services/KeyBindings.h"
#include "services/LocalRegistry.h"
#include "services/RenderFrame.h"
#include "services/ScopedService.h"
#include "services/ValueStorage.h"

namespace Platform
{
class IClock;
class IMessageBox;
class IMessagePump;
class IModuleLoader;
} // namespace Platform

namespace Zubo::IO
{
class IIOStream;
}

namespace Zubo::Gamebase
{

// The main window the application asks for (Configure fills it).
struct WindowDescription
{
    int width = 800; // client size
    int height = 600;
    std::string title = "Sample Application";
    bool fixedSize = false;
    int iconResourceId = 0;
};

// What the frame takes from the system. Null members mean the real ones:
// SystemClock(), SharedObjectLoader(), SystemMessageBox(). Without a pump no
// window can be made.
struct FramePlatform
{
    Platform::IMessagePump* pump = nullptr;
    Platform::IClock* clock = nullptr;
    Platform::IModuleLoader* modules = nullptr;
    Platform::IMessageBox* messageBox = nullptr;
};

// Plug-in modules, loaded from the program folder.
inline constexpr const char* kRendererModules[] = {"RendererGL.so", "RendererSDL.so", "RendererSoft.so"};
inline constexpr const char* kSoundModule = "SoundSDL.so";
inline constexpr const char* kMusicModule = "MusicOgg.so";
inline constexpr const char* kInputModule = "InputSDL.so";

// Splits a command-line text into arguments: a space ends a non-empty
// argument; a double quote starts a run that lasts to the next double quote,
// spaces included, and the closing quote ends the argument even when it is
// empty (so "" gives an empty argument); the quotes are dropped.
std::vector<std::string> SplitCommandLine(std::string_view text);

// True when an argument after the first (the program path) starts with '-'
// or '/' and the rest equals name.
bool HasSwitch(const std::vector<std::string>& arguments, std::string_view name);

class Framework : public EventProducer<tXFrameEvent>, public LocalRegistry
{
public:
    static constexpr int kDefaultMusicVolume = 80;
    static constexpr int kDefaultEffectsVolume = 100;
    static constexpr const char* kSettingsFile = "torvex.cfg";

    // Registers "ValueStorage" and "Application"; the main window registers
    // "Window" and "SubclassManager".
    Framework();
    ~Framework() override;
    Framework(const Framework&) = delete;
    Framework& operator=(const Framework&) = delete;

    // The framework behind the "Application" service, or null.
    static Framework* From(IService* service);

    using EventProducer<tXFrameEvent>::AddListener;
    using EventProducer<tXFrameEvent>::RemoveListener;
    using LocalRegistry::AddListener;
    using LocalRegistry::RemoveListener;

    // The settings file's contents to / from stream.
    virtual bool SaveSettings(IO::IIOStream& stream);
    // Resets bindings and volumes, then reads; false (defaults kept) for a
    // missing, foreign or malformed file.
    virtual bool LoadSettings(IO::IIOStream& stream);
    // Unloads the current renderer and loads module (no Initialize). True
    // whenever a name was given; callers look at GetRenderer().
    virtual bool LoadRenderer(const std::string& module);
    virtual void Configure(WindowDescription& description) = 0;
    virtual int Run();
    // Sound, input and music (CXFrameApp adds the renderer).
    virtual bool InitDevices();
    virtual void UnloadDevices();
    virtual void DeactivateStates() {}
    virtual void ActivateStates() {}

    void SetPlatform(const FramePlatform& platform);
    // Destroys the window and lets go of the pump; call before the pump and
    // the video system go away.
    void DetachPlatform();

    // The program's arguments, the program path first.
    void SetArguments(std::vector<std::string> arguments);
    void SetCommandLine(const std::string& text);
    const std::vector<std::string>& Arguments() const { return arguments_; }
    const std::string& CommandLine() const { return commandLine_; }

    // The asset project's file name and the user folder (created when missing).
    bool SetProject(const std::string& projectFile, const std::string& userFolderName);
    const std::string& ProjectFile() const { return projectFile_; }
    Gamebase::ValueStorage& Storage() { return storage_; }

    // "torvex.cfg" in the user folder; "" while there is no user folder.
    std::string SettingsFilePath() const;
    bool LoadSettingsFile();
    // Written through a temporary file renamed over the old one.
    bool SaveSettingsFile();

    WindowDescription& Description() { return description_; }
    Zubo::RenderFrame& Frame() { return renderFrame_; }
    const Zubo::RenderFrame& Frame() const { return renderFrame_; }
    KeyBindings& Bindings() { return bindings_; }
    Database::Database& GetDatabase() { return database_; }
    Torvex::Win32Window& MainWindow() { return window_; }

    XRenderer* GetRenderer() const { return rendererSlot_.Get(); }
    XSound* GetSound() const { return sound_; }
    XMusic* GetMusic() const { return music_; }
    XInput* GetInput() const { return inputSlot_.Get(); }

    int GetMusicVolume() const { return musicVolume_; }
    int GetEffectsVolume() const { return effectsVolume_; }

    // Configured module names; "" means the default module.
    std::string soundModule;
    std::string musicModule;
    std::string inputModule;
    std::string rendererModule;

    int GetExitCode() const { return exitCode_; }
    void SetExitCode(int code) { exitCode_ = code; }

    // Every key the settings registry holds, in key order.
    const std::set<std::string>& SettingKeys() const { return settingKeys_; }

    // Whether the main loop waits for the rest of a frame when the renderer
    // does not pace it (on by default; the setting "Video.FrameCap" = 0 or the
    // program's --no-frame-cap switch turns it off, for benchmarks).
    bool FrameCap() const { return frameCap_; }
    void SetFrameCap(bool on) { frameCap_ = on; }

    // The system as the frame's parts reach it.
    Platform::IClock& Clock() const;
    Platform::IModuleLoader& Modules() const;
    Platform::IMessageBox& MessageBox() const;
    Platform::IMessagePump* Pump() const { return platform_.pump; }
    Platform::IWindow* Window() const { return window_.GetWindow(); }

    // A configured name as it may be loaded: empty gives fallback; a name
    // that is not a bare file name is logged and also gives fallback.
    static std::string UsableModuleName(std::string& configured, const char* fallback, const char* kind);
    // Releases and frees the renderer without firing anything.
    void UnloadRenderer();

protected:

    // Each answers how loading the module went (a module that loads but
    // fails to initialise counts as loaded).
    eModuleLoad InstallSound(const std::string& module);
    eModuleLoad InstallInput(const std::string& module);
    eModuleLoad InstallMusic(const std::string& module);
    void UnloadSound();
    void UnloadInput();
    void UnloadMusic();
    void ResetSettings();

    // The text language of the database (the GUI's loader follows the setting itself).
    virtual void SetTextLanguage(int language);

    Zubo::RenderFrame renderFrame_;
    bool extraFlag_ = false; // kept in the settings file, nothing else reads it
    int exitCode_ = 0;

private:
    void OnSettingChanged(int kind, const std::string& key);

    FramePlatform platform_;
    Gamebase::ValueStorage storage_;
    std::string commandLine_;
    std::vector<std::string> arguments_;
    KeyBindings bindings_;
    Torvex::Win32Window window_;
    std::string projectFile_;
    WindowDescription description_;
    Database::Database database_;

    ModuleSlot<XSound> soundSlot_{"Sound"};
    ModuleSlot<XInput> inputSlot_{"Input"};
    ModuleSlot<XMusic> musicSlot_{"Music"};
    ModuleSlot<XRenderer> rendererSlot_{"Renderer"};
    // The sound and music in use: a module's, or the silent stand-in.
    XMusic* music_ = nullptr;
    XSound* sound_ = nullptr;
    XNullSound nullSound_;
    XNullMusic nullMusic_;
    int musicVolume_ = kDefaultMusicVolume;
    int effectsVolume_ = kDefaultEffectsVolume;
    bool frameCap_ = true;
    std::set<std::string> settingKeys_;
    // Last, so the names go first when the framework does.
    ScopedService storageService_;
    ScopedService applicationService_;
};

} // namespace Zubo::Gamebase
