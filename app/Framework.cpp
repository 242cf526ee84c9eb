/*
 * Implements the framework that owns the platform hooks, the command line, the saved settings and
 * the sound, input, music and renderer plug-ins. Settings travel from the file through
 * FrameSettings into the bindings, volumes, module names and render frame, and back the same way
 * when saved. Volume changes made through the value registry arrive in OnSettingChanged and reach
 * the live devices. Each plug-in is loaded into its slot, initialised, registered and recorded in
 * the render frame, and an event announces it. After an install, sound and music fall back to null
 * devices when no real module is working.
 */
#include "app/Framework.h"

#include <algorithm>
#include <utility>

#include "app/FrameSettings.h"
#include "base/Log.h"
#include "base/Strings.h"
#include "devices/XInput.h"
#include "devices/XMusic.h"
#include "devices/XRenderer.h"
#include "devices/XSound.h"
#include "io/AtomicFile.h"
#include "io/ByteBuffer.h"
#include "io/FileStream.h"
#include "io/MemoryStream.h"
#include "platform/clock.h"
#include "platform/module.h"
#include "platform/ui.h"

namespace Zubo::Gamebase
{

namespace
{
// The names under which the storage and the framework itself are offered as services.
constexpr const char* kValueStorageService = "ValueStorage";
constexpr const char* kApplicationService = "Application";

int ClampVolume(int volume) { return std::clamp(volume, 0, 100); }
} // namespace

// Splits on spaces outside double quotes, and the quotes themselves are dropped. For example a "b
// c" "" d gives a, b c, an empty argument and d. Text next to a quote joins the quoted part, so
// x"y z" is the single argument xy z.
std::vector<std::string> SplitCommandLine(std::string_view text)
{
    std::vector<std::string> arguments;
    std::string current;
    bool quoted = false;
    for (const char c : text)
    {
        if (quoted)
        {
            if (c == '"')
            {
                // The closing quote ends the argument, also an empty one.
                arguments.push_back(std::move(current));
                current.clear();
                quoted = false;
            }
            else
                current.push_back(c);
        }
        else if (c == '"')
            quoted = true;
        else if (c == ' ')
        {
            if (!current.empty())
            {
                arguments.push_back(std::move(current));
                current.clear();
            }
        }
        else
            current.push_back(c);
    }
    if (!current.empty())
        arguments.push_back(std::move(current));
    return arguments;
}

bool HasSwitch(const std::vector<std::string>& arguments, std::string_view name)
{
    // The first argument is the program path, never a switch.
    for (std::size_t i = 1; i < arguments.size(); ++i)
    {
        const std::string& argument = arguments[i];
        // A switch starts with '-' or '/' and must match the name exactly after that character: -f
        // and /f match "f", but -fx does not.
        if (!argument.empty() && (argument[0] == '-' || argument[0] == '/') &&
            std::string_view(argument).substr(1) == name)
            return true;
    }
    return false;
}

// ------------------------------------------------------------------ Framework

Framework::Framework()
    : storageService_(kValueStorageService, &storage_),
      applicationService_(kApplicationService, static_cast<LocalRegistry*>(this))
{
    // The framework listens to its own registry, so value changes reach OnSettingChanged.
    LocalRegistry::AddListener(MakeDelegate<void(int, const std::string&)>(this, &Framework::OnSettingChanged));
}

Framework::~Framework()
{
    // Plug-ins still loaded (a run that never reached its shutdown) go first:
    // their services name objects inside the modules.
    UnloadRenderer();
    UnloadSound();
    UnloadMusic();
    UnloadInput();
}

// Null when the service is not a Framework.
Framework* Framework::From(IService* service) { return dynamic_cast<Framework*>(service); }

Platform::IClock& Framework::Clock() const
{
    // Each platform hook left null here and below falls back to the system's own implementation.
    return platform_.clock ? *platform_.clock : Platform::SystemClock();
}

Platform::IModuleLoader& Framework::Modules() const
{
    return platform_.modules ? *platform_.modules : Platform::SharedObjectLoader();
}

Platform::IMessageBox& Framework::MessageBox() const
{
    return platform_.messageBox ? *platform_.messageBox : Platform::SystemMessageBox();
}

void Framework::SetPlatform(const FramePlatform& platform) { platform_ = platform; }

void Framework::DetachPlatform()
{
    // Only the window and the pump are dropped; the clock, module loader and message box hooks
    // stay set.
    window_.Destroy();
    platform_.pump = nullptr;
}

int Framework::Run()
{
    LogMessage("Override Framework::Run!");
    return -1;
}

void Framework::SetArguments(std::vector<std::string> arguments)
{
    arguments_ = std::move(arguments);
    commandLine_.clear();
    for (const std::string& argument : arguments_)
    {
        if (!commandLine_.empty())
            commandLine_ += ' ';
        // An empty argument or one containing a space is quoted, so quote-free lists split back
        // the same. For example, {prog, a b, ""} becomes prog "a b" "".
        const bool quote = argument.empty() || argument.find(' ') != std::string::npos;
        commandLine_ += quote ? "\"" + argument + "\"" : argument;
    }
}

void Framework::SetCommandLine(const std::string& text)
{
    commandLine_ = text;
    // The text is kept exactly as given, not rebuilt from the split arguments.
    arguments_ = SplitCommandLine(text);
}

bool Framework::SetProject(const std::string& projectFile, const std::string& userFolderName)
{
    projectFile_ = projectFile;
    // The result says only whether the user folders could be set up; the project file is recorded
    // either way.
    return storage_.SetUpFolders(userFolderName);
}

// ------------------------------------------------------------------ settings

std::string Framework::SettingsFilePath() const
{
    // Without a user folder there is no settings path, and LoadSettingsFile and SaveSettingsFile
    // treat the empty path as nothing to read or write.
    if (storage_.UserFolder().empty())
        return {};
    return storage_.GetUserFilePath(kSettingsFile);
}

void Framework::ResetSettings()
{
    bindings_.Clear();
    musicVolume_ = kDefaultMusicVolume;
    effectsVolume_ = kDefaultEffectsVolume;
}

bool Framework::LoadSettings(IO::IIOStream& stream)
{
    // Reset first, so a failed read leaves default bindings and volumes; module names and the
    // display mode keep their current values.
    ResetSettings();
    FrameSettings settings;
    if (!settings.Load(stream))
        return false;
    for (const auto& [action, binding] : settings.bindings)
        bindings_.SetBinding(action, binding);
    effectsVolume_ = settings.fxVolume;
    musicVolume_ = settings.musicVolume;
    inputModule = settings.inputModule;
    soundModule = settings.soundModule;
    musicModule = settings.musicModule;
    rendererModule = settings.rendererModule;
    renderFrame_.displayWidth = settings.displayWidth;
    renderFrame_.displayHeight = settings.displayHeight;
    renderFrame_.pixelFormat = settings.pixelFormat;
    renderFrame_.fullscreen = settings.fullscreen;
    extraFlag_ = settings.extraFlag;
    // The loaded volumes are also written to the registry values that OnSettingChanged watches.
    SetValueInt("FX.Volume", effectsVolume_);
    SetValueInt("Music.Volume", musicVolume_);
    return true;
}

bool Framework::SaveSettings(IO::IIOStream& stream)
{
    FrameSettings settings;
    settings.bindings = bindings_.All();
    settings.fxVolume = effectsVolume_;
    settings.musicVolume = musicVolume_;
    settings.inputModule = inputModule;
    settings.soundModule = soundModule;
    settings.musicModule = musicModule;
    settings.rendererModule = rendererModule;
    settings.displayWidth = renderFrame_.displayWidth;
    settings.displayHeight = renderFrame_.displayHeight;
    settings.pixelFormat = renderFrame_.pixelFormat;
    settings.fullscreen = renderFrame_.fullscreen;
    settings.extraFlag = extraFlag_;
    return settings.Save(stream);
}

bool Framework::LoadSettingsFile()
{
    const std::string path = SettingsFilePath();
    IO::FileStream file;
    // A missing path or a file that cannot be opened counts as no settings: defaults are restored
    // and the answer is false.
    if (path.empty() || !file.Open(path.c_str(), 1))
    {
        ResetSettings();
        return false;
    }
    const bool read = LoadSettings(file);
    file.Close();
    return read;
}

bool Framework::SaveSettingsFile()
{
    const std::string path = SettingsFilePath();
    if (path.empty())
    {
        LogMessage("Framework::SaveSettings no user folder, %s is not written", kSettingsFile);
        return false;
    }
    IO::ByteBuffer bytes;
    IO::MemoryStream stream;
    // The bytes are built in memory and only then handed to ReplaceFileAtomically, so a failed
    // serialise never touches the existing file.
    if (!stream.Open(&bytes, 2) || !SaveSettings(stream))
        return false;
    stream.Close();
    return IO::ReplaceFileAtomically(path, bytes);
}

void Framework::OnSettingChanged(int kind, const std::string& key)
{
    // Every newly added key is remembered, whatever its name.
    if (kind == kKeyAdded)
        settingKeys_.insert(key);
    if (key == "FX.Volume")
    {
        // Values outside 0..100 are clamped, so 150 plays at 100 and -5 at 0.
        effectsVolume_ = ClampVolume(GetValueInt(key));
        if (sound_)
            sound_->SetVolume(effectsVolume_, 1);
    }
    else if (key == "Music.Volume")
    {
        musicVolume_ = ClampVolume(GetValueInt(key));
        if (music_)
            music_->SetVolume(musicVolume_);
    }
    else if (key == "GUI.Language")
        SetTextLanguage(GetValueInt(key));
    else if (key == "Video.FrameCap")
        frameCap_ = GetValueInt(key) != 0;
}

void Framework::SetTextLanguage(int language)
{
    // The GUI's loader follows the same setting and switches its captions.
    database_.SetLanguage(language);
}

// ------------------------------------------------------------------ plug-ins

std::string Framework::UsableModuleName(std::string& configured, const char* fallback, const char* kind)
{
    // An empty name means nothing was configured: the fallback module is used and the stored name
    // stays empty.
    if (configured.empty())
        return fallback;
    if (!Platform::IsBareModuleName(configured))
    {
        LogMessage("Framework: %s module \"%s\" is not a file name in the program folder, using %s", kind,
                   configured.c_str(), fallback);
        // The rejected name is cleared through the reference, so it is not saved back to the
        // settings file.
        configured.clear();
        return fallback;
    }
    return configured;
}

eModuleLoad Framework::InstallSound(const std::string& module)
{
    // Any module already loaded goes first, so a failed install leaves no earlier device behind.
    UnloadSound();
    IEnvironment* env = GetEnvironment();
    // An empty name skips loading and reports Missing.
    const eModuleLoad loaded = module.empty() ? eModuleLoad::Missing : soundSlot_.Load(Modules(), module);
    if (loaded == eModuleLoad::Loaded)
    {
        if (soundSlot_.Get()->Initialize(env, 16))
        {
            soundSlot_.Register();
            sound_ = soundSlot_.Get();
        }
        else
        {
            LogMessage("Framework: sound module %s failed to initialise", module.c_str());
            soundSlot_.Unload();
        }
    }
    renderFrame_.soundModule = soundSlot_.Handle();
    if (!sound_)
    {
        sound_ = &nullSound_;
        window_.Invalidate();
    }
    // The event fires whether a real module or the null device ended up installed.
    Fire(tXFrameEvent{tXFrameEvent::SoundInstalled, 0, 0, {}});
    return loaded;
}

eModuleLoad Framework::InstallInput(const std::string& module)
{
    UnloadInput();
    IEnvironment* env = GetEnvironment();
    const eModuleLoad loaded = module.empty() ? eModuleLoad::Missing : inputSlot_.Load(Modules(), module);
    if (loaded == eModuleLoad::Loaded)
    {
        if (inputSlot_.Get()->Initialize(env))
            inputSlot_.Register();
        else
        {
            LogMessage("Framework: input module %s failed to initialise", module.c_str());
            inputSlot_.Unload();
        }
    }
    renderFrame_.inputModule = inputSlot_.Handle();
    // Input has no null device, and its event fires only while the slot still holds a module after
    // initialisation.
    if (inputSlot_.Get())
        Fire(tXFrameEvent{tXFrameEvent::InputInstalled, 0, 0, {}});
    return loaded;
}

eModuleLoad Framework::InstallMusic(const std::string& module)
{
    UnloadMusic();
    // An empty name installs the null device at once and fires no event.
    if (module.empty())
    {
        music_ = &nullMusic_;
        return eModuleLoad::Missing;
    }
    IEnvironment* env = GetEnvironment();
    const eModuleLoad loaded = musicSlot_.Load(Modules(), module);
    if (loaded == eModuleLoad::Loaded)
    {
        // Unlike sound, the music module is registered before it initialises, and it receives the
        // window handle.
        musicSlot_.Register();
        if (musicSlot_.Get()->Initialize(env, window_.GetWindowHandle()))
            music_ = musicSlot_.Get();
        else
        {
            LogMessage("Framework: music module %s failed to initialise", module.c_str());
            musicSlot_.Unload();
        }
    }
    renderFrame_.musicModule = musicSlot_.Handle();
    if (!music_)
        music_ = &nullMusic_;
    Fire(tXFrameEvent{tXFrameEvent::MusicInstalled, 0, 0, {}});
    return loaded;
}

void Framework::UnloadSound()
{
    soundSlot_.Unload();
    sound_ = nullptr;
    renderFrame_.soundModule = nullptr;
}

void Framework::UnloadInput()
{
    inputSlot_.Unload();
    renderFrame_.inputModule = nullptr;
}

void Framework::UnloadMusic()
{
    musicSlot_.Unload();
    music_ = nullptr;
    renderFrame_.musicModule = nullptr;
}

void Framework::UnloadRenderer()
{
    rendererSlot_.Unload();
    renderFrame_.rendererModule = nullptr;
}

bool Framework::LoadRenderer(const std::string& module)
{
    UnloadRenderer();
    if (!module.empty() && rendererSlot_.Load(Modules(), module) == eModuleLoad::Loaded)
    {
        rendererSlot_.Register();
        renderFrame_.rendererModule = rendererSlot_.Handle();
    }
    // RendererLoaded fires even when nothing was loaded; a NewSize event follows only when a
    // renderer is available.
    Fire(tXFrameEvent{tXFrameEvent::RendererLoaded, 0, 0, {}});
    if (XRenderer* renderer = GetRenderer())
        renderFrame_.Send(tRenderFrameEvent{tRenderFrameEvent::NewSize, renderer->GetWidth(), renderer->GetHeight(), 0});
    // The answer says only whether a name was given, not whether the module loaded.
    return !module.empty();
}

bool Framework::InitDevices()
{
    // "w" is looked at second, so it wins when both are given.
    if (HasSwitch(arguments_, "f"))
        renderFrame_.fullscreen = true;
    if (HasSwitch(arguments_, "w"))
        renderFrame_.fullscreen = false;

    // A module of the wrong kind is forgotten, so its name is not saved again.
    if (InstallSound(UsableModuleName(soundModule, kSoundModule, "sound")) == eModuleLoad::Refused)
        soundModule.clear();
    if (InstallInput(UsableModuleName(inputModule, kInputModule, "input")) == eModuleLoad::Refused)
        inputModule.clear();
    if (InstallMusic(UsableModuleName(musicModule, kMusicModule, "music")) == eModuleLoad::Refused)
        musicModule.clear();

    // The loaded volumes are pushed to whatever devices are now installed, null devices included.
    if (sound_)
        sound_->SetVolume(effectsVolume_, 1);
    if (music_)
        music_->SetVolume(musicVolume_);
    return true;
}

void Framework::UnloadDevices()
{
    // The renderer is not unloaded here; UnloadRenderer is separate, and the destructor calls it.
    UnloadSound();
    UnloadMusic();
    UnloadInput();
}

} // namespace Zubo::Gamebase
