#include "app/CXFrameApp.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <string_view>
#include <utility>

#include "app/PendingStates.h"
#include "devices/XInput.h"
#include "devices/XMusic.h"
#include "devices/XSound.h"
#include "image/BitmapFont.h"
#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "io/Paths.h"
#include "io/XMLElement.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/module.h"
#include "platform/ui.h"
#include "platform/window.h"
#include "base/Log.h"

namespace Zubo::Gamebase
{

using Platform::IWindow;
using Platform::LParam;
using Platform::LResult;
using Platform::Msg;
using Platform::WParam;

namespace
{
constexpr const char* kRegistryService = "GlobalRegistry";
constexpr const char* kQueueService = "GlobalQueue";
constexpr const char* kLoggerService = "Logger";
constexpr const char* kFrameService = "WindowFrame";
constexpr const char* kErrorCaption = "Initialisation Error!";
constexpr const char* kErrorText = "An error occurred. Please rerun the setup.";
constexpr int kConsoleTextX = 4;

void RemoveIfOurs(const char* name, const IService* ours)
{
    IEnvironment* env = GetEnvironment();
    if (env->GetService(name) == ours)
        env->RemoveService(name);
}

tXFrameEvent FrameEvent(int type, std::string text = {}) { return tXFrameEvent{type, 0, 0, std::move(text)}; }

int BitsOf(int pixelFormat) { return Graphic::ImageData::BitsPerPixelOf(pixelFormat); }
} // namespace

CXFrameApp::CXFrameApp() : states_(nullptr), stateEvents_(states_)
{
    IEnvironment* env = GetEnvironment();
    env->AddListener(MakeDelegate<void(int, const char*, const char*, IService*)>(
        this, &CXFrameApp::OnEnvironmentEvent));
    env->SetService(kRegistryService, static_cast<LocalRegistry*>(this));
    env->SetService(kQueueService, GetEventQueue());
    env->SetService(Graphic::ImageFormatManager::kServiceName, &Graphic::GetImageFormatManager());
    env->SetService(kLoggerService, &debug_);
    env->SetService(kFrameService, &renderFrame_);
    GetEventQueue()->AddGlobalListener(this);
}

CXFrameApp::~CXFrameApp()
{
    GetEventQueue()->RemoveGlobalListener(this);
    // The window's messages must not reach an application that is going away.
    MainWindow().ForgetTarget();
    if (Pump())
        MainWindow().Destroy();
    UnloadDevices();
    IEnvironment* env = GetEnvironment();
    RemoveIfOurs(kFrameService, &renderFrame_);
    RemoveIfOurs(kLoggerService, &debug_);
    RemoveIfOurs(Graphic::ImageFormatManager::kServiceName, &Graphic::GetImageFormatManager());
    RemoveIfOurs(kQueueService, GetEventQueue());
    RemoveIfOurs(kRegistryService, static_cast<LocalRegistry*>(this));
    env->RemoveListener(MakeDelegate<void(int, const char*, const char*, IService*)>(
        this, &CXFrameApp::OnEnvironmentEvent));
}

void CXFrameApp::Quit(int code)
{
    exitCode_ = code;
    quit_ = true;
}

// ------------------------------------------------------------------ start-up

int CXFrameApp::Run()
{
    const int started = InitInstance();
    if (started != 0)
        return started;
    MainLoop();
    UnloadDevices();
    return exitCode_;
}

void CXFrameApp::CreateMainWindow()
{
    const WindowDescription& description = Description();
    if (Platform::IMessagePump* pump = Pump())
    {
        Torvex::AppWindowConfig config;
        config.width = description.width;
        config.height = description.height;
        config.title = description.title;
        config.fixedSize = description.fixedSize;
        config.iconResourceId = description.iconResourceId;
        MainWindow().Create(*pump, config, [this](IWindow* window, Msg msg, WParam wParam, LParam lParam)
                            { return WindowProc(window, msg, wParam, lParam); });
    }
    else
        LogError("XFrameApp: no message pump, the main window cannot be made");
    renderFrame_.window = MainWindow().GetWindowHandle();

    // The asset project is read and the engine's own assets are made here,
    // right after the window exists.
    LoadAssets();
    SetupLoadedAssets();
}

void CXFrameApp::DrawLoadingScreen()
{
    IWindow* window = Window();
    if (!window)
        return;
    constexpr std::string_view kText = "loading...";
    picture_.Clear(SoftwarePicture::kBlack);
    picture_.DrawText((SoftwarePicture::kWidth - Graphic::BitmapFont::TextWidth(kText)) / 2,
                      (SoftwarePicture::kHeight - Graphic::BitmapFont::kGlyphHeight) / 2, kText,
                      SoftwarePicture::kWhite);
    picture_.ShowOn(*window);
}

int CXFrameApp::InitInstance()
{
    CreateMainWindow();
    LoadSettingsFile();
    for (const std::string& argument : Arguments())
        debug_.ApplySwitch(argument);
    DrawLoadingScreen();
    Print("XFrameApp Torvex 1.0 InitInstance done");
    AddListener(static_cast<EventListener<tXFrameEvent>*>(this));

    if (OnInit())
    {
        lastTickTime_ = lastFrameTime_ = Clock().Absolute();
        // Without a renderer nothing draws over the loading screen but a paint.
        if (!GetRenderer())
            MainWindow().Invalidate();
        return 0;
    }

    // The renderer gives back the objects it stored before the store goes.
    UnloadDevices();
    UnloadAssets();
    MainWindow().ForgetTarget();
    RemoveListener(static_cast<EventListener<tXFrameEvent>*>(this));
    MainWindow().Destroy();
    return 1;
}

void CXFrameApp::EnsureDisplayMode()
{
    // No settings were read: a small window of 16-bit pixels.
    if (renderFrame_.displayWidth != 0)
        return;
    renderFrame_.displayWidth = 640;
    renderFrame_.displayHeight = 480;
    renderFrame_.pixelFormat = Graphic::PF_R5G6B5;
    renderFrame_.fullscreen = false;
}

bool CXFrameApp::InitializeRenderer()
{
    EnsureDisplayMode();
    XRenderer* renderer = GetRenderer();
    const int bits = BitsOf(renderFrame_.pixelFormat);
    ApplyWindowSize(renderFrame_.displayWidth, renderFrame_.displayHeight, bits);
    if (!renderer->Initialize(renderFrame_.displayWidth, renderFrame_.displayHeight, bits,
                              MainWindow().GetWindowHandle(), renderFrame_.fullscreen, GetEnvironment()))
        return false;
    renderFrame_.displayWidth = renderer->GetWidth();
    renderFrame_.displayHeight = renderer->GetHeight();
    // The GUI root takes the display size as its screen size here once it exists.
    return true;
}

bool CXFrameApp::InitDevices()
{
    EnsureDisplayMode();
    Framework::InitDevices();

    rendererModule = UsableModuleName(rendererModule, kRendererModules[0], "renderer");
    std::vector<std::string> fallbacks;
    for (const char* name : kRendererModules)
        if (rendererModule != name)
            fallbacks.emplace_back(name);

    for (;;)
    {
        LoadRenderer(rendererModule);
        if (GetRenderer())
        {
            if (!GetInput() || !GetSound())
            {
                consoleFont_ = nullptr;
                UnloadRenderer();
                MessageBox().ShowError(kErrorCaption, kErrorText, Window());
                return false;
            }
            if (InitializeRenderer())
                return true;
            LogMessage("RenderClass Initialize failed");
            if (fallbacks.empty())
            {
                LogMessage("-no fallback left");
                // Nothing may draw with a renderer that never started.
                consoleFont_ = nullptr;
                UnloadRenderer();
                return false;
            }
        }
        else if (fallbacks.empty())
        {
            LogMessage("-no fallback left");
            MessageBox().ShowError(kErrorCaption, kErrorText, Window());
            return false;
        }
        // The configured name follows the chain, so the module that works is saved.
        rendererModule = fallbacks.front();
        fallbacks.erase(fallbacks.begin());
    }
}

void CXFrameApp::UnloadDevices()
{
    consoleFont_ = nullptr;
    UnloadRenderer();
    Framework::UnloadDevices();
}

bool CXFrameApp::LoadRenderer(const std::string& module)
{
    // The console's font belongs to the module that goes.
    consoleFont_ = nullptr;
    return Framework::LoadRenderer(module);
}

bool CXFrameApp::TryRenderer(const std::string& module)
{
    LoadRenderer(module);
    if (!GetRenderer())
        return false;
    if (InitializeRenderer())
        return true;
    LogMessage("RenderClass Initialize failed");
    consoleFont_ = nullptr;
    UnloadRenderer();
    return false;
}

bool CXFrameApp::SwitchRenderer(const std::string& module)
{
    if (drawing_ > 0)
    {
        // Not while the renderer is drawing: right after the frame.
        pendingSwitch_ = module;
        return false;
    }
    std::vector<std::string> candidates;
    if (Platform::IsBareModuleName(module))
        candidates.push_back(module);
    else
    {
        LogMessage("SwitchRenderer: \"%s\" is not a file name in the program folder, trying the default renderers",
                   module.c_str());
        for (const char* name : kRendererModules)
            candidates.emplace_back(name);
    }

    const std::string previous = GetRenderer() ? rendererModule : std::string();
    for (const std::string& candidate : candidates)
        if (TryRenderer(candidate))
        {
            rendererModule = candidate;
            return true;
        }

    Print("SwitchRenderer %s failed", module.c_str());
    if (!previous.empty())
    {
        LogMessage("SwitchRenderer: %s did not start, going back to %s", module.c_str(), previous.c_str());
        if (TryRenderer(previous))
            return false;
    }
    LogError("SwitchRenderer: no renderer runs now");
    MainWindow().Invalidate();
    return false;
}

// ------------------------------------------------------------------ main loop

void CXFrameApp::MainLoop()
{
    if (quit_)
        return;
    while (!quit_)
        if (!FramePass())
            break;
    Shutdown();
}

bool CXFrameApp::FramePass()
{
    Platform::IMessagePump* pump = Pump();
    if (!pump)
        return false;
    Platform::Message message;
    if (!active_)
    {
        // Inactive: only messages, no ticks and no drawing.
        if (pump->Get(message) <= 0)
            return false;
        pump->Dispatch(message);
        return true;
    }
    while (pump->Peek(message, true))
    {
        if (message.msg == Msg::Quit)
            return false;
        pump->Dispatch(message);
    }

    const double now = Clock().Absolute();
    float frameDelta = static_cast<float>(now - lastFrameTime_);
    float pending = static_cast<float>(now - lastTickTime_);
    if (frameDelta > kMaxFrameDelta)
        frameDelta = 0.0f;
    if (IsOpen())
    {
        frameDelta = 0.0f;
        lastTickTime_ = now;
        lastFrameTime_ = now;
    }

    int ticks = 0;
    while (pending >= kTickLength)
    {
        if (++ticks > kMaxTicksPerFrame)
        {
            // The rest is dropped: the game slows down instead of spiralling.
            lastTickTime_ = now;
            break;
        }
        states_.TickActive();
        OnTick();
        Flush();
        pending = static_cast<float>(pending - kTickLength);
        lastTickTime_ += kTickLength;
    }
    lastFrameTime_ = now;

    if (XInput* input = GetInput())
    {
        input->Update(frameDelta);
        if (GetRenderer() && input->WasPressed(Platform::kKeyF3))
            TakeScreenshot();
    }
    states_.Update(frameDelta);
    OnFrame(frameDelta);
    AdvanceAnimations(frameDelta * 1000.0f);
    Flush();
    GetEventQueue()->DispatchQueue();

    if (!DrawFrame() && !GetRenderer() && IdleWaitMs() > 0 && !quit_)
        pump->Wait(IdleWaitMs());

    ++framesRun_;
    if (frameLimit_ > 0 && framesRun_ >= frameLimit_ && !quit_)
        Quit(0);
    return true;
}

void CXFrameApp::Shutdown()
{
    states_.PopAllStates();
    PendingStates::Clear();
    Fire(FrameEvent(tXFrameEvent::MainLoopEnded));
    SaveSettingsFile();
    // The GUI ends here once it exists.
    if (XRenderer* renderer = GetRenderer())
        renderer->Shutdown();
    Framework::UnloadDevices();
    consoleFont_ = nullptr;
    // The renderer's Release gives back the textures, sections and fonts it
    // stored; then the engine's own assets go and the store is cleared, so
    // anything still stored there is a real leak and is reported.
    UnloadRenderer();
    UnloadAssets();
    MainWindow().Destroy();
}

std::string CXFrameApp::NextScreenshotPath(const std::string& folder, int& counter)
{
    while (counter < INT_MAX)
    {
        ++counter;
        const std::string path = IO::PathJoin(folder, "shot" + std::to_string(counter) + ".tga", "/");
        struct stat info;
        if (::lstat(path.c_str(), &info) == 0)
            continue; // taken: earlier screenshots are never overwritten
        if (errno == ENOENT)
            return path;
        LogMessage("XFrameApp: cannot look at %s", path.c_str());
        return {};
    }
    return {};
}

void CXFrameApp::TakeScreenshot()
{
    const std::string folder = screenshotFolder_.empty() ? IO::ModulePath("%s", "") : screenshotFolder_;
    const std::string path = NextScreenshotPath(folder, screenshotCounter_);
    if (!path.empty())
        GetRenderer()->SaveScreenshot(path.c_str());
}

// ------------------------------------------------------------------ drawing

bool CXFrameApp::DrawFrame()
{
    XRenderer* renderer = GetRenderer();
    if (!renderer)
        return false;
    bool drawn = false;
    ++drawing_;
    if (renderer->BeginScene())
    {
        Display(*renderer);
        if (XInput* input = GetInput(); input && !systemCursor_ && drawnCursor_)
            assets_.DrawCursor(*renderer, input->GetMouseX(), input->GetMouseY());
        if (IsOpen())
            DrawConsole(*renderer);
        renderer->EndScene();
        renderer->Present(presentSource_ ? &*presentSource_ : nullptr,
                          presentDestination_ ? &*presentDestination_ : nullptr);
        drawn = true;
    }
    --drawing_;
    if (drawing_ == 0 && pendingSwitch_)
    {
        const std::string module = std::move(*pendingSwitch_);
        pendingSwitch_.reset();
        SwitchRenderer(module);
    }
    return drawn;
}

void CXFrameApp::Display(XRenderer& renderer)
{
    renderer.BeginFrameState(1, 1);
    renderer.SetState(1, 0, 0);
    XRect clip;
    renderer.GetClipRect(clip);
    for (IGameState<XRenderer>* state : states_.GetStates())
    {
        renderer.SetClipRect(clip);
        // Each stacked state, bottom to top. The GUI displayer will draw the
        // state's screen here instead (which lets the state draw itself);
        // until then the state draws itself directly.
        states_.DisplayState(state, renderer);
    }
    // Top-level GUI components not drawn with a state (dialogs) follow here.
    renderer.SetClipRect(clip);
}

void CXFrameApp::DrawConsole(XRenderer& renderer)
{
    if (!consoleFont_)
    {
        // The first frame only fetches the font.
        consoleFont_ = renderer.GetDefaultFont();
        return;
    }
    renderer.SetBlendMode(XRenderer::BlendAlpha);
    int y = renderFrame_.displayHeight - kConsoleBottomGap;
    const auto& history = History();
    for (auto line = history.rbegin(); line != history.rend() && y >= -kLineHeight; ++line, y -= kLineHeight)
        renderer.DrawText(consoleFont_, kConsoleTextX, y, line->c_str(), kOpaqueWhite, 0);
    const std::string input = InputLine() + "_";
    renderer.DrawText(consoleFont_, kConsoleTextX, kInputLineY, input.c_str(), kOpaqueWhite, 0);
}

void CXFrameApp::ShowConsolePicture()
{
    IWindow* window = Window();
    if (!window)
        return;
    picture_.Clear(SoftwarePicture::kBlack);
    int y = SoftwarePicture::kHeight - kConsoleBottomGap;
    const auto& history = History();
    for (auto line = history.rbegin(); line != history.rend() && y >= -kLineHeight; ++line, y -= kLineHeight)
        picture_.DrawText(kConsoleTextX, y, *line, SoftwarePicture::kWhite);
    picture_.DrawText(kConsoleTextX, kInputLineY, InputLine() + "_", SoftwarePicture::kWhite);
    picture_.ShowOn(*window);
}

void CXFrameApp::PaintWithoutRenderer()
{
    IWindow* window = Window();
    if (!window)
        return;
    if (IsOpen())
    {
        ShowConsolePicture();
        return;
    }
    picture_.Clear(SoftwarePicture::kBlack);
    picture_.ShowOn(*window);
}

void CXFrameApp::ToggleFullscreen()
{
    Fire(FrameEvent(tXFrameEvent::DisplayModeChanging));
    XRenderer* renderer = GetRenderer();
    if (!renderer)
        return;
    XDisplayMode mode;
    mode.width = renderer->GetWidth();
    mode.height = renderer->GetHeight();
    mode.pixelFormat = renderer->GetPixelFormat();
    mode.fullscreen = !renderer->IsFullscreen();
    if (renderer->SetDisplayMode(mode))
    {
        if (!renderer->IsFullscreen())
            ApplyWindowSize(mode.width, mode.height, BitsOf(mode.pixelFormat));
        Fire(FrameEvent(tXFrameEvent::DisplayModeChanged));
    }
    if (XRenderer* now = GetRenderer())
        renderFrame_.fullscreen = now->IsFullscreen();
}

void CXFrameApp::ApplyWindowSize(int width, int height, int bitsPerPixel)
{
    XRenderer* renderer = GetRenderer();
    if (renderer && renderer->IsFullscreen())
    {
        XDisplayMode mode;
        mode.width = width;
        mode.height = height;
        mode.pixelFormat = Graphic::ImageData::FormatForDepth(bitsPerPixel);
        mode.fullscreen = true;
        renderer->SetDisplayMode(mode);
    }
    else if (IWindow* window = Window())
    {
        int currentWidth = 0;
        int currentHeight = 0;
        window->GetClientSize(currentWidth, currentHeight);
        if (currentWidth != width || currentHeight != height)
            window->SetClientSize(width, height);
        window->Centre();
    }
    renderFrame_.displayWidth = width;
    renderFrame_.displayHeight = height;
    // The GUI displayer's screen size follows here once it exists.
}

// ------------------------------------------------------------------ console

void CXFrameApp::ToggleConsole()
{
    SetOpen(!IsOpen());
    if (XInput* input = GetInput())
    {
        // While the console is open keys reach the window, not the game.
        if (IsOpen())
            input->Release();
        else
            input->Initialize(GetEnvironment());
    }
    if (!GetRenderer())
        MainWindow().Invalidate();
}

void CXFrameApp::OnChar(WParam code)
{
    if (!IsOpen() || code > 0xFF)
        return;
    if (code == 13)
        Fire(FrameEvent(tXFrameEvent::ConsoleLine, TakeInputLine()));
    else
        Type(static_cast<unsigned char>(code));
    if (!GetRenderer())
        MainWindow().Invalidate();
}

void CXFrameApp::Execute(const std::string& line)
{
    const Console::Parsed parsed = Console::ParseLine(line);
    switch (parsed.command)
    {
    case Console::Command::Quit:
        Quit(0);
        break;
    case Console::Command::SetValue:
        SetValue(parsed.key, parsed.value);
        Print("%s set to %s", parsed.key.c_str(), parsed.value.c_str());
        break;
    case Console::Command::SwitchRenderer:
        SwitchRenderer(parsed.key);
        break;
    case Console::Command::ListSettings:
    {
        // A copy: printing never writes settings, but a listener might.
        const std::set<std::string> keys = SettingKeys();
        for (const std::string& key : keys)
            Print("%s=%s", key.c_str(), GetValue(key).c_str());
        break;
    }
    case Console::Command::None:
        OnConsoleCommand(line);
        break;
    }
}

// ------------------------------------------------------------------ events

void CXFrameApp::OnEvent(const NamedEvent& event)
{
    if (stateEvents_.HandleStateEvent(event))
        return;
    if (event.id == stateEvents_.GetShutDownId())
        Quit(static_cast<int>(event.param1));
}

bool CXFrameApp::OnEvent(const tXFrameEvent& event)
{
    XRenderer* renderer = GetRenderer();
    switch (event.type)
    {
    case tXFrameEvent::RendererLoaded:
        if (renderer && renderer->GetWidth() != 0)
        {
            renderFrame_.displayWidth = renderer->GetWidth();
            renderFrame_.displayHeight = renderer->GetHeight();
            renderFrame_.fullscreen = renderer->IsFullscreen();
            MainWindow().Invalidate();
            renderFrame_.Send(
                tRenderFrameEvent{tRenderFrameEvent::NewSize, renderFrame_.displayWidth, renderFrame_.displayHeight, 0});
        }
        break;
    case tXFrameEvent::WindowResized:
        if (renderer && renderer->GetWidth() != 0)
        {
            renderFrame_.displayWidth = renderer->GetWidth();
            renderFrame_.displayHeight = renderer->GetHeight();
            renderFrame_.fullscreen = renderer->IsFullscreen();
            renderFrame_.Send(tRenderFrameEvent{tRenderFrameEvent::Resized, 0, 0, 0});
        }
        break;
    case tXFrameEvent::ConsoleLine:
        Execute(event.text);
        break;
    case tXFrameEvent::MusicInstalled:
        if (XMusic* music = GetMusic())
        {
            if (!HasValue("Music.Volume"))
                SetValueInt("Music.Volume", GetMusicVolume());
            music->SetVolume(GetMusicVolume());
        }
        break;
    default:
        break;
    }
    return false;
}

void CXFrameApp::OnEnvironmentEvent(int kind, const char* name, const char* message, IService*)
{
    // The renderer module announces that it has built the asset textures and
    // fonts; the GUI takes its default font and frame edges from the assets.
    if (kind != 3 || !name || !message || std::string_view(name) != "GUI" ||
        std::string_view(message) != "AssetsLoaded")
        return;
    assets_.OnAssetsLoaded();
}

// ------------------------------------------------------------------ assets

void CXFrameApp::LoadAssets() { assets_.Load(ProjectFile(), GetDatabase()); }

void CXFrameApp::SetupLoadedAssets()
{
    if (const Zubo::Strings::XMLElement* group = assets_.Setup(GetDatabase()))
        LoadGuiDefinitions(*group, assets_.TextTable());
}

void CXFrameApp::UnloadAssets() { assets_.Unload(); }

void CXFrameApp::AdvanceAnimations(float milliseconds) { assets_.AdvanceTiles(milliseconds); }

void CXFrameApp::ActivateStates() { states_.ActivateStates(); }

void CXFrameApp::DeactivateStates() { states_.DeactivateStates(); }

// ------------------------------------------------------------------ window procedure

LResult CXFrameApp::OnCopyData(LParam lParam)
{
    // The pump points lParam at the message's own record while it is dispatched.
    const auto* info = reinterpret_cast<const Platform::CopyDataInfo*>(lParam);
    if (!info || !info->data || info->size == 0)
        return 1;
    const std::string_view text(static_cast<const char*>(info->data), info->size - 1);
    constexpr std::string_view kPrefix = "[set]";
    if (!text.starts_with(kPrefix))
        return 1;
    const std::size_t equals = text.find('=', kPrefix.size());
    if (equals == std::string_view::npos)
        return 1;
    const std::string key(text.substr(kPrefix.size(), equals - kPrefix.size()));
    if (key.empty())
    {
        LogMessage("XFrameApp: remote setting without a key ignored");
        return 1;
    }
    SetValue(key, std::string(text.substr(equals + 1)));
    MainWindow().Invalidate();
    return 1;
}

LResult CXFrameApp::WindowProc(IWindow* window, Msg msg, WParam wParam, LParam lParam)
{
    XRenderer* renderer = GetRenderer();
    switch (msg)
    {
    case Msg::Destroy:
        OnDestroy();
        RemoveListener(static_cast<EventListener<tXFrameEvent>*>(this));
        if (Platform::IMessagePump* pump = Pump())
            pump->PostQuit(0);
        return 0;
    case Msg::Size:
    case Msg::ExitSizeMove:
        if (renderer)
        {
            renderer->Resize();
            consoleFont_ = nullptr;
            renderFrame_.displayWidth = renderer->GetWidth();
            renderFrame_.displayHeight = renderer->GetHeight();
            renderFrame_.Send(tRenderFrameEvent{tRenderFrameEvent::NewSize, renderFrame_.displayWidth,
                                                renderFrame_.displayHeight, 0});
            Fire(FrameEvent(tXFrameEvent::WindowResized));
        }
        break;
    case Msg::Activate:
        active_ = Platform::LowWord(wParam) != 0;
        if (cursorClip_ && window)
            window->ClipCursor(active_ ? &*cursorClip_ : nullptr);
        if (active_)
            ActivateStates();
        else
            DeactivateStates();
        break;
    case Msg::Paint:
        if (renderer)
            DrawFrame();
        else
            PaintWithoutRenderer();
        break;
    case Msg::Close:
        // The main loop ends and its shutdown destroys the window.
        Quit(0);
        return 0;
    case Msg::EraseBkgnd:
        if (renderer)
            return 1;
        break;
    case Msg::SetCursor:
        if (Platform::LowWord(static_cast<std::uintptr_t>(lParam)) == Platform::kHitClient)
        {
            if (window)
                window->ShowCursor(systemCursor_ && !drawnCursor_);
            return 1;
        }
        break;
    case Msg::CopyData:
        return OnCopyData(lParam);
    case Msg::KeyDown:
        if (wParam == Platform::kVirtualKeyF11)
            ToggleConsole();
        break;
    case Msg::Char:
        OnChar(wParam);
        break;
    case Msg::SysChar:
        if (wParam == 13 && renderer)
        {
            ToggleFullscreen();
            if (cursorClip_ && window && active_)
                window->ClipCursor(&*cursorClip_);
            return 0;
        }
        break;
    case Msg::GetIcon:
        return 0;
    default:
        break;
    }
    return window ? window->DefaultProcessing(msg, wParam, lParam) : 0;
}

} // namespace Zubo::Gamebase
