#include "app/CXFrameApp.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "app/PendingStates.h"
#include "app/Screenshots.h"
#include "devices/XInput.h"
#include "devices/XMusic.h"
#include "devices/RenderStates.h"
#include "devices/XSound.h"
#include "gui/GUIComponentDisplayer.h"
#include "gui/Loader.h"
#include "image/BitmapFont.h"
#include "base/TextEncoding.h"
#include "image/PixelFormat.h"
#include "image/ImageFormatManager.h"
#include "io/XMLElement.h"
#include "platform/clock.h"
#include "platform/keys.h"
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

tXFrameEvent FrameEvent(int type, std::string text = {}) { return tXFrameEvent{type, 0, 0, std::move(text)}; }
} // namespace

CXFrameApp::CXFrameApp()
    : states_(nullptr),
      stateEvents_(states_),
      rendererHost_(*this, *this, [this] { consoleView_.ForgetFont(); }),
      registryService_(kRegistryService, static_cast<LocalRegistry*>(this)),
      queueService_(kQueueService, GetEventQueue()),
      imageService_(Graphic::ImageFormatManager::kServiceName, &Graphic::GetImageFormatManager()),
      loggerService_(kLoggerService, &debug_),
      frameService_(kFrameService, &renderFrame_)
{
    GetEnvironment()->AddListener(MakeDelegate<void(int, const char*, const char*, IService*)>(
        this, &CXFrameApp::OnEnvironmentEvent));
    GetEventQueue()->AddGlobalListener(&queueEvents_);
    gui_ = std::make_unique<GUI::GUIComponentDisplayer>(GetEnvironment());
    guiLoader_ = std::make_unique<GUI::Loader>(gui_.get());
    gui_->SetFrameEvents(this);
    // The active state hears every output event sent to all.
    gui_->AddListener(&states_);
}

CXFrameApp::~CXFrameApp()
{
    gui_->RemoveListener(&states_);
    GetEventQueue()->RemoveGlobalListener(&queueEvents_);
    // The window's messages must not reach an application that is going away.
    MainWindow().ForgetTarget();
    if (Pump())
        MainWindow().Destroy();
    UnloadDevices();
    GetEnvironment()->RemoveListener(MakeDelegate<void(int, const char*, const char*, IService*)>(
        this, &CXFrameApp::OnEnvironmentEvent));
}

void CXFrameApp::Quit(int code)
{
    exitCode_ = code;
    quit_ = true;
}

// ------------------------------------------------------------------ start-up

namespace
{

// The application whose main loop is running.
CXFrameApp* runningApp = nullptr;

// A library may end the process with exit() from inside a frame: the X
// display library does when its server goes away. The application is then
// still in use further up the stack, so neither it nor what it holds may be
// destroyed by the exit handlers that follow: the settings are saved and the
// process ends at once.
void EndedFromInsideAFrame()
{
    CXFrameApp* app = runningApp;
    if (!app)
        return;
    runningApp = nullptr;
    app->SaveSettingsFile();
    LogError("XFrameApp: the process was ended from inside a frame; the settings were saved");
    std::fflush(nullptr);
    ::_exit(1);
}

} // namespace

int CXFrameApp::Run()
{
    const int started = InitInstance();
    if (started != 0)
        return started;
    // Registered after every static object the program had so far, so it runs
    // before their destructors.
    static const bool guarded = std::atexit(EndedFromInsideAFrame) == 0;
    (void)guarded;
    runningApp = this;
    MainLoop();
    runningApp = nullptr;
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
    AddListener(&frameEvents_);

    if (OnInit())
    {
        clock_.Start(Clock().Absolute());
        // Without a renderer nothing draws over the loading screen but a paint.
        if (!GetRenderer())
            MainWindow().Invalidate();
        return 0;
    }

    // The renderer gives back the objects it stored before the store goes.
    UnloadDevices();
    UnloadAssets();
    MainWindow().ForgetTarget();
    RemoveListener(&frameEvents_);
    MainWindow().Destroy();
    return 1;
}

bool CXFrameApp::InitDevices()
{
    rendererHost_.EnsureDisplayMode();
    Framework::InitDevices();
    return rendererHost_.Start();
}

void CXFrameApp::UnloadDevices()
{
    consoleView_.ForgetFont();
    UnloadRenderer();
    Framework::UnloadDevices();
}

bool CXFrameApp::LoadRenderer(const std::string& module)
{
    // The console's font belongs to the module that goes.
    consoleView_.ForgetFont();
    return Framework::LoadRenderer(module);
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

    const float frameDelta = clock_.BeginFrame(Clock().Absolute(), IsOpen());
    while (clock_.NextTick())
    {
        states_.TickActive();
        OnTick();
        Flush();
    }

    if (XInput* input = GetInput())
    {
        input->Update(frameDelta);
        if (GetRenderer() && input->WasPressed(Platform::kKeyF3))
            screenshots_.Take(*GetRenderer());
    }
    states_.Update(frameDelta);
    gui_->Tick(frameDelta);
    OnFrame(frameDelta);
    AdvanceAnimations(frameDelta * 1000.0f);
    Flush();
    GetEventQueue()->DispatchQueue();

    DrawFrame();
    if (!quit_)
        Pace();

    ++framesRun_;
    if (frameLimit_ > 0 && framesRun_ >= frameLimit_ && !quit_)
        Quit(SaveFinalShot() ? 0 : 1);
    return true;
}

bool CXFrameApp::SaveFinalShot()
{
    if (finalShot_.empty())
        return true;
    XRenderer* renderer = GetRenderer();
    if (renderer && SaveScreenshot(*renderer, finalShot_))
        return true;
    Zubo::LogError("Frame: the picture %s could not be made", finalShot_.c_str());
    return false;
}

void CXFrameApp::Pace()
{
    // A renderer that presents with vsync is paced by the display.
    XRenderer* renderer = GetRenderer();
    if (!FrameCap() || (renderer && renderer->PresentsWithVsync()))
        return;
    Platform::IWindow* window = Window();
    const double rest = clock_.RestOfFrame(Clock().Absolute(), window ? window->RefreshRate() : 0);
    if (rest > 0.0)
        Clock().Sleep(rest);
}

void CXFrameApp::Shutdown()
{
    states_.PopAllStates();
    PendingStates::Clear();
    Fire(FrameEvent(tXFrameEvent::MainLoopEnded));
    SaveSettingsFile();
    // The GUI ends: its components and pictures go while the renderer that
    // made their textures is still there.
    gui_->DeleteAllComponents();
    gui_->SetRenderer(nullptr);
    if (XRenderer* renderer = GetRenderer())
        renderer->Shutdown();
    Framework::UnloadDevices();
    consoleView_.ForgetFont();
    // The renderer's Release gives back the textures, sections and fonts it
    // stored; then the engine's own assets go and the store is cleared, so
    // anything still stored there is a real leak and is reported.
    UnloadRenderer();
    UnloadAssets();
    MainWindow().Destroy();
}

// ------------------------------------------------------------------ drawing

bool CXFrameApp::DrawFrame()
{
    XRenderer* renderer = GetRenderer();
    if (!renderer)
        return false;
    bool drawn = false;
    rendererHost_.BeginDrawing();
    if (renderer->BeginScene())
    {
        Display(*renderer);
        if (XInput* input = GetInput(); input && !systemCursor_ && drawnCursor_)
            assets_.DrawCursor(*renderer, input->GetMouseX(), input->GetMouseY());
        if (IsOpen())
            consoleView_.Draw(*renderer, *this, renderFrame_.displayHeight);
        renderer->EndScene();
        renderer->Present(presentSource_ ? &*presentSource_ : nullptr,
                          presentDestination_ ? &*presentDestination_ : nullptr);
        drawn = true;
    }
    rendererHost_.EndDrawing();
    return drawn;
}

void CXFrameApp::Display(XRenderer& renderer)
{
    renderer.BeginFrameState(1, 1);
    renderer.SetState(RenderState::DepthTest, 0, 0);
    XRect clip;
    renderer.GetClipRect(clip);
    gui_->SetRenderer(&renderer);
    const GUI::Point size{renderFrame_.displayWidth, renderFrame_.displayHeight};
    if (size.x > 0 && size.y > 0 && !(gui_->ScreenSize() == size))
        gui_->SetScreenSize(size.x, size.y);
    // Components deleted while the screens are drawn go once all are drawn.
    GUI::GUIComponentDisplayer::FrameScope frame(*gui_);
    gui_->DisplayBackground();
    std::vector<const GUI::Component*> drawn;
    for (IGameState<XRenderer>* state : states_.GetStates())
    {
        renderer.SetClipRect(clip);
        // Each stacked state, bottom to top: drawing its screen makes the
        // state draw itself. A state without a screen draws itself directly.
        auto* shown = dynamic_cast<GUIGameState<XRenderer>*>(state);
        if (GUI::GUIComponent* screen = shown ? shown->GetScreen() : nullptr)
        {
            gui_->DisplayTopLevel(screen);
            drawn.push_back(screen);
        }
        else
            states_.DisplayState(state, renderer);
    }
    // Every other top-level component (dialogs, tips, dropped lists) on top.
    renderer.SetClipRect(clip);
    gui_->DisplayOthers(drawn);
    renderer.SetClipRect(clip);
}

void CXFrameApp::PaintWithoutRenderer()
{
    IWindow* window = Window();
    if (!window)
        return;
    if (IsOpen())
        consoleView_.Draw(picture_, *this);
    else
        picture_.Clear(SoftwarePicture::kBlack);
    picture_.ShowOn(*window);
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
    if (!IsOpen())
        return;
    if (code == 13)
        Fire(FrameEvent(tXFrameEvent::ConsoleLine, TakeInputLine()));
    else if (code <= 0x10FFFF)
        Type(static_cast<char32_t>(code)); // kept in UTF-8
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
    if (!assets_.OnAssetsLoaded())
        return;
    if (XFont* font = assets_.GuiFont())
        gui_->SetDefaultFont(font);
    for (int edge = 0; edge < FrameAssets::kEdgeCount; ++edge)
        if (assets_.GuiEdge(edge).width > 0)
            gui_->SetDefaultSection(edge, assets_.GuiEdge(edge));
}

void CXFrameApp::LoadGuiDefinitions(const Zubo::Strings::XMLElement& group, Zubo::Database::Table* textTable)
{
    guiLoader_->LoadDefinitions(&group, textTable, this);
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
        RemoveListener(&frameEvents_);
        if (Platform::IMessagePump* pump = Pump())
            pump->PostQuit(0);
        return 0;
    case Msg::Size:
    case Msg::ExitSizeMove:
        if (renderer)
        {
            renderer->Resize();
            consoleView_.ForgetFont();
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
