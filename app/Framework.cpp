#include "app/Framework.h"

#include <algorithm>
#include <utility>

#include "app/FrameSettings.h"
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
#include "base/Log.h"
#include "base/Strings.h"

namespace Zubo::Gamebase
{

namespace
{
constexpr const char* kValueStorageService = "ValueStorage";
constexpr const char* kApplicationService = "Application";

void RemoveIfOurs(const char* name, const IService* ours)
{
    IEnvironment* env = GetEnvironment();
    if (env->GetService(name) == ours)
        env->RemoveService(name);
}

int ClampVolume(int volume) { return std::clamp(volume, 0, 100); }
} // namespace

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
        if (!argument.empty() && (argument[0] == '-' || argument[0] == '/') &&
            std::string_view(argument).substr(1) == name)
            return true;
    }
    return false;
}

// ------------------------------------------------------------------ Framework

Framework::Framework()
{
    LocalRegistry::AddListener(MakeDelegate<void(int, const std::string&)>(this, &Framework::OnSettingChanged));
    IEnvironment* env = GetEnvironment();
    env->SetService(kValueStorageService, &storage_);
    env->SetService(kApplicationService, static_cast<LocalRegistry*>(this));
}

Framework::~Framework()
{
    // Plug-ins still loaded (a run that never reached its shutdown) go first:
    // their services name objects inside the modules.
    UnloadRenderer();
    UnloadSound();
    UnloadMusic();
    UnloadInput();
    RemoveIfOurs(kApplicationService, static_cast<LocalRegistry*>(this));
    RemoveIfOurs(kValueStorageService, &storage_);
}

Framework* Framework::From(IService* service) { return dynamic_cast<Framework*>(service); }

Platform::IClock& Framework::Clock() const
{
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
        const bool quote = argument.empty() || argument.find(' ') != std::string::npos;
        commandLine_ += quote ? "\"" + argument + "\"" : argument;
    }
}

void Framework::SetCommandLine(const std::string& text)
{
    commandLine_ = text;
    arguments_ = SplitCommandLine(text);
}

bool Framework::SetProject(const std::string& projectFile, const std::string& userFolderName)
{
    projectFile_ = projectFile;
    return storage_.SetUpFolders(userFolderName);
}

// ------------------------------------------------------------------ settings

std::string Framework::SettingsFilePath() const
{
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
    if (!stream.Open(&bytes, 2) || !SaveSettings(stream))
        return false;
    stream.Close();
    return IO::ReplaceFileAtomically(path, bytes);
}

void Framework::OnSettingChanged(int kind, const std::string& key)
{
    if (kind == kKeyAdded)
        settingKeys_.insert(key);
    if (key == "FX.Volume")
    {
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
}

void Framework::SetTextLanguage(int language)
{
    // The GUI's loader switches its texts here too once it exists.
    database_.SetLanguage(language);
}

// ------------------------------------------------------------------ plug-ins

std::string Framework::UsableModuleName(std::string& configured, const char* fallback, const char* kind)
{
    if (configured.empty())
        return fallback;
    if (!Platform::IsBareModuleName(configured))
    {
        LogMessage("Framework: %s module \"%s\" is not a file name in the program folder, using %s", kind,
                   configured.c_str(), fallback);
        configured.clear();
        return fallback;
    }
    return configured;
}

void* Framework::LoadModule(const std::string& name, void*& exported)
{
    exported = nullptr;
    Platform::IModuleLoader& loader = Modules();
    void* module = loader.Load(name);
    if (!module)
        return nullptr;
    if (Platform::GetInterfaceFunction entry = loader.FindGetInterface(module))
        exported = entry();
    if (!exported)
    {
        LogMessage("Framework: module %s gave no interface", name.c_str());
        loader.Free(module);
        return nullptr;
    }
    return module;
}

void Framework::InstallSound(const std::string& module)
{
    UnloadSound();
    IEnvironment* env = GetEnvironment();
    if (!module.empty())
    {
        void* exported = nullptr;
        if (void* handle = LoadModule(module, exported))
        {
            XSound* sound = XSound::FromModule(exported);
            if (sound->Initialize(env, 16))
            {
                sound_ = sound;
                renderFrame_.soundModule = handle;
                env->SetService("Sound", sound);
            }
            else
            {
                LogMessage("Framework: sound module %s failed to initialise", module.c_str());
                sound->Release();
                Modules().Free(handle);
            }
        }
    }
    if (!sound_)
    {
        sound_ = &nullSound_;
        window_.Invalidate();
    }
    Fire(tXFrameEvent{tXFrameEvent::SoundInstalled, 0, 0, {}});
}

void Framework::InstallInput(const std::string& module)
{
    UnloadInput();
    IEnvironment* env = GetEnvironment();
    void* exported = nullptr;
    if (void* handle = module.empty() ? nullptr : LoadModule(module, exported))
    {
        XInput* input = XInput::FromModule(exported);
        if (input->Initialize(env))
        {
            input_ = input;
            renderFrame_.inputModule = handle;
        }
        else
        {
            LogMessage("Framework: input module %s failed to initialise", module.c_str());
            input->Release();
            Modules().Free(handle);
        }
    }
    if (input_)
    {
        env->SetService("Input", input_);
        Fire(tXFrameEvent{tXFrameEvent::InputInstalled, 0, 0, {}});
    }
}

void Framework::InstallMusic(const std::string& module)
{
    UnloadMusic();
    if (module.empty())
    {
        music_ = &nullMusic_;
        return;
    }
    IEnvironment* env = GetEnvironment();
    void* exported = nullptr;
    if (void* handle = LoadModule(module, exported))
    {
        XMusic* music = XMusic::FromModule(exported);
        env->SetService("Music", music);
        if (music->Initialize(env, window_.GetWindowHandle()))
        {
            music_ = music;
            renderFrame_.musicModule = handle;
        }
        else
        {
            LogMessage("Framework: music module %s failed to initialise", module.c_str());
            RemoveIfOurs("Music", music);
            music->Release();
            Modules().Free(handle);
        }
    }
    if (!music_)
        music_ = &nullMusic_;
    Fire(tXFrameEvent{tXFrameEvent::MusicInstalled, 0, 0, {}});
}

void Framework::UnloadSound()
{
    if (sound_ && sound_ != &nullSound_)
    {
        RemoveIfOurs("Sound", sound_);
        sound_->Release();
        Modules().Free(renderFrame_.soundModule);
    }
    sound_ = nullptr;
    renderFrame_.soundModule = nullptr;
}

void Framework::UnloadInput()
{
    if (input_)
    {
        RemoveIfOurs("Input", input_);
        input_->Release();
        Modules().Free(renderFrame_.inputModule);
    }
    input_ = nullptr;
    renderFrame_.inputModule = nullptr;
}

void Framework::UnloadMusic()
{
    if (music_ && music_ != &nullMusic_)
    {
        RemoveIfOurs("Music", music_);
        music_->Release();
        Modules().Free(renderFrame_.musicModule);
    }
    music_ = nullptr;
    renderFrame_.musicModule = nullptr;
}

void Framework::UnloadRenderer()
{
    if (renderer_)
    {
        RemoveIfOurs("Renderer", renderer_);
        XRenderer* const renderer = renderer_;
        renderer_ = nullptr;
        renderer->Release();
        Modules().Free(renderFrame_.rendererModule);
    }
    renderFrame_.rendererModule = nullptr;
}

bool Framework::LoadRenderer(const std::string& module)
{
    UnloadRenderer();
    if (!module.empty())
    {
        void* exported = nullptr;
        if (void* handle = LoadModule(module, exported))
        {
            renderer_ = XRenderer::FromModule(exported);
            renderFrame_.rendererModule = handle;
            GetEnvironment()->SetService("Renderer", renderer_);
        }
    }
    Fire(tXFrameEvent{tXFrameEvent::RendererLoaded, 0, 0, {}});
    if (renderer_)
        renderFrame_.Send(tRenderFrameEvent{tRenderFrameEvent::NewSize, renderer_->GetWidth(),
                                            renderer_->GetHeight(), 0});
    return !module.empty();
}

bool Framework::InitDevices()
{
    // "w" is looked at second, so it wins when both are given.
    if (HasSwitch(arguments_, "f"))
        renderFrame_.fullscreen = true;
    if (HasSwitch(arguments_, "w"))
        renderFrame_.fullscreen = false;

    InstallSound(UsableModuleName(soundModule, kSoundModule, "sound"));
    InstallInput(UsableModuleName(inputModule, kInputModule, "input"));
    InstallMusic(UsableModuleName(musicModule, kMusicModule, "music"));

    if (sound_)
        sound_->SetVolume(effectsVolume_, 1);
    if (music_)
        music_->SetVolume(musicVolume_);
    return true;
}

void Framework::UnloadDevices()
{
    UnloadSound();
    UnloadMusic();
    UnloadInput();
}

} // namespace Zubo::Gamebase
