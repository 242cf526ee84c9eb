#pragma once
// The application object: start-up (InitInstance, InitDevices), the main
// loop, the window procedure, frame drawing and the shutdown sequence. It is
// composed of parts with one job each: the renderer host (fallback chain,
// switching, fullscreen), the frame clock (fixed steps and pacing), the
// console view (drawing the console), the screenshots, and the framework's
// settings and plug-in slots it builds on. A game derives from it, fills the
// window description in Configure and does its own start-up in OnInit; one
// object of that class lives for the whole process and is found as the
// service "Application".
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Console.h"
#include "app/ConsoleView.h"
#include "app/FrameAssets.h"
#include "app/FrameClock.h"
#include "app/Framework.h"
#include "app/GameStateManager.h"
#include "app/RendererHost.h"
#include "app/Screenshots.h"
#include "app/SoftwarePicture.h"
#include "app/StateEvents.h"
#include "devices/XRenderer.h"
#include "services/DebugService.h"
#include "services/EventQueue.h"
#include "services/ScopedService.h"

namespace GUI
{
class GUIComponentDisplayer;
class Loader;
} // namespace GUI

namespace Zubo::Gamebase
{

class XFont;
class XSoundObject;

class CXFrameApp : public Console, public Framework
{
public:
    static constexpr double kTickLength = FrameClock::kTickLength;
    static constexpr int kMaxTicksPerFrame = FrameClock::kMaxTicksPerFrame;
    static constexpr float kMaxFrameDelta = FrameClock::kMaxFrameDelta;

    // Registers "GlobalRegistry", "GlobalQueue", "ImageLoader", "Logger" and
    // "WindowFrame", and listens to the event queue.
    CXFrameApp();
    ~CXFrameApp() override;

    // A console line (frame event 6): "quit", key=value, "SwitchRenderer "
    // and any line containing "set".
    virtual void Execute(const std::string& line);
    // A console line no command matched; nothing here.
    virtual void OnConsoleCommand(const std::string& /*line*/) {}
    // The game's start-up; it loads the devices (InitDevices) and pushes
    // the first state. False ends start-up: everything is unloaded, Run gives 1.
    virtual bool OnInit() { return true; }
    // The window is being destroyed.
    virtual void OnDestroy() {}
    // Draws one frame's contents between BeginScene and EndScene.
    virtual void Display(XRenderer& renderer);
    // Once per frame with the frame time (0 while the console is open).
    virtual void OnFrame(float seconds) = 0;
    // Once per fixed step, after the active state's Tick.
    virtual void OnTick() {}
    virtual Platform::LResult WindowProc(Platform::IWindow* window, Platform::Msg msg, Platform::WParam wParam,
                                         Platform::LParam lParam);
    virtual void MainLoop();

    // Start-up, main loop and the unloading after it; the process's exit
    // status: 1 when start-up failed, else the exit code ("App.ShutDown"'s
    // number, 0 for a closed window or "quit").
    int Run() override;
    bool InitDevices() override;
    void UnloadDevices() override;
    bool LoadRenderer(const std::string& module) override;
    void DeactivateStates() override;
    void ActivateStates() override;

    // 0 when started, 1 when the application's OnInit failed.
    int InitInstance();
    // One pass of the main loop; false once the pump has ended (Quit, or it
    // can deliver nothing more).
    bool FramePass();

    void ToggleFullscreen() { rendererHost_.ToggleFullscreen(); }
    void ApplyWindowSize(int width, int height, int bitsPerPixel)
    {
        rendererHost_.ApplyWindowSize(width, height, bitsPerPixel);
    }

    // F11: opens or closes the console.
    void ToggleConsole();
    // RendererHost::Switch: True when the new renderer runs.
    bool SwitchRenderer(const std::string& module) { return rendererHost_.Switch(module); }

    // Draws one frame with the renderer (nothing without one or when
    // BeginScene fails); true when a frame was drawn.
    bool DrawFrame();

    // The game's asset lookups by name. A missing name (or no asset store)
    // is logged and gives an empty section, null or {0, 0, 0}; the renderer
    // and sound interfaces take those and draw or play nothing.
    Torvex::Asset::SectionRecord Section(const char* name) { return assets_.Section(name); }
    XFont* Font(const char* name) const { return assets_.Font(name); }
    XSoundObject* Sound(const char* name) const { return assets_.Sound(name); }
    Torvex::Asset::AnimationPos AnimationPos(const char* name) const { return assets_.AnimationPosOf(name); }
    // The section of the position's current frame (empty when out of range).
    Torvex::Asset::SectionRecord SectionOfAnimation(const Torvex::Asset::AnimationPos& position)
    {
        return assets_.SectionOfAnimation(position);
    }
    // Moves position on by milliseconds; the section name of the frame reached.
    const std::string& AdvanceAnimation(float milliseconds, Torvex::Asset::AnimationPos& position) const
    {
        return assets_.AdvanceAnimation(milliseconds, position);
    }
    FrameAssets& Assets() { return assets_; }

    GUIGameStateManager<XRenderer>& States() { return states_; }
    // The GUI's root (the service "GUI") and the loader of its definitions.
    GUI::GUIComponentDisplayer& Gui() { return *gui_; }
    GUI::Loader& GuiLoader() { return *guiLoader_; }
    StateEvents& GetStateEvents() { return stateEvents_; }
    DebugService& Debug() { return debug_; }
    bool IsActive() const { return active_; }
    bool IsQuitting() const { return quit_; }
    // Ends the main loop after the current pass with exit code code.
    void Quit(int code);

    // Runs frames passes of the main loop while active, then quits with 0
    // (0: no limit).
    void SetFrameLimit(int frames) { frameLimit_ = frames; }
    // With a frame limit: the last frame drawn is saved as a picture at path
    // before quitting; a picture that cannot be made ends with exit code 1.
    void SetFinalShot(std::string path) { finalShot_ = std::move(path); }
    int FramesRun() const { return framesRun_; }

    // Where F3 screenshots go ("": the program folder).
    void SetScreenshotFolder(std::string folder) { screenshots_.SetFolder(std::move(folder)); }

    // The App.* state requests and "App.ShutDown" from the event queue.
    void OnEvent(const NamedEvent& event);
    // The application's own frame events; false, so other listeners hear them too.
    bool OnEvent(const tXFrameEvent& event);

protected:
    // Inside window creation, right after the window exists: reading the
    // asset project and making the engine's own assets.
    virtual void LoadAssets();
    // Once the assets are loaded (and again from the game's start-up): the
    // text table, GUI definitions and tile animations.
    virtual void SetupLoadedAssets();
    // Shutdown and failed start-up, after the renderer has given back its
    // objects: the engine's assets go and the store is cleared.
    virtual void UnloadAssets();
    // Every frame: tile animations advance by milliseconds.
    virtual void AdvanceAnimations(float milliseconds);
    // The GUI's loader reads the GUI definitions' group element with the
    // current text table (null when there is none) and the settings.
    virtual void LoadGuiDefinitions(const Zubo::Strings::XMLElement& group, Zubo::Database::Table* textTable);

private:
    // Hears the framework's frame events for the application.
    struct FrameEventHook final : EventListener<tXFrameEvent>
    {
        explicit FrameEventHook(CXFrameApp& app) : app(app) {}
        bool OnEvent(const tXFrameEvent& event) override { return app.OnEvent(event); }
        CXFrameApp& app;
    };
    // Hears the process-wide event queue for the application.
    struct QueueHook final : IGlobalEventListener
    {
        explicit QueueHook(CXFrameApp& app) : app(app) {}
        void OnEvent(const NamedEvent& event) override { app.OnEvent(event); }
        CXFrameApp& app;
    };

    void CreateMainWindow();
    void DrawLoadingScreen();
    void PaintWithoutRenderer();
    void Shutdown();
    // Waits for the rest of the frame when nothing else paces the loop.
    void Pace();
    bool SaveFinalShot();
    void OnEnvironmentEvent(int kind, const char* name, const char* message, IService* service);
    Platform::LResult OnCopyData(Platform::LParam lParam);
    void OnChar(Platform::WParam code);

    FrameAssets assets_;
    GUIGameStateManager<XRenderer> states_;
    StateEvents stateEvents_; // after the manager: it refers to it
    DebugService debug_;
    FrameEventHook frameEvents_{*this};
    QueueHook queueEvents_{*this};

    RendererHost rendererHost_;
    FrameClock clock_;
    ConsoleView consoleView_;
    Screenshots screenshots_;
    SoftwarePicture picture_;

    bool active_ = false;
    bool quit_ = false;
    std::optional<XRect> presentSource_;
    std::optional<XRect> presentDestination_;
    std::optional<Platform::Rect> cursorClip_;
    bool systemCursor_ = true; // the arrow over the client area
    bool drawnCursor_ = false; // a cursor section drawn by the renderer instead

    int frameLimit_ = 0;
    int framesRun_ = 0;
    std::string finalShot_;

    // Last: the names go before the objects they stand for.
    ScopedService registryService_;
    ScopedService queueService_;
    ScopedService imageService_;
    ScopedService loggerService_;
    ScopedService frameService_;

    // After the services it follows ("WindowFrame", and "Input" once loaded),
    // before them when it goes; the loader goes before the root it serves.
    std::unique_ptr<GUI::GUIComponentDisplayer> gui_;
    std::unique_ptr<GUI::Loader> guiLoader_;
};

} // namespace Zubo::Gamebase
