// guiview: shows one screen of an asset project, so a designer can look at
// a screen without playing to it.
//
//   guiview PROJECT SCREEN [--shot FILE.tga] [--size WxH] [--language N]
//           [--renderer MODULE] [--mouse X,Y] [--focus ID]
//
// SCREEN is the "Name" of a definition in the project's GUIComponent group.
// Without --shot the screen opens in a window (800 x 600, the game's picture)
// and takes mouse, keyboard and game controller; Escape or closing the
// window ends it. With --shot it is drawn once, headless, into a TGA picture
// of --size (default 800x600). --language N shows the texts of language N.
// --renderer draws with another renderer module (RendererSoft.so by
// default; RendererSDL.so and RendererGL.so draw on a window of SDL's
// video driver, "offscreen" for a headless one). For a picture of the
// screen in use, --mouse rests the mouse at X,Y for 0.6 s before the
// picture is taken (hovered controls, tips) and --focus gives the
// keyboard focus, with its mark, to the component with that ID.
// Exit status: 0 done, 1 the picture or window could not be made, 2 bad
// arguments, an unreadable project or an unknown screen.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/FrameAssets.h"
#include "app/Screenshots.h"
#include "base/Log.h"
#include "devices/InputEvent.h"
#include "devices/ModuleSlot.h"
#include "devices/XInput.h"
#include "devices/XRenderer.h"
#include "gui/GUIComponentDisplayer.h"
#include "gui/GUIScreen.h"
#include "gui/Loader.h"
#include "io/XMLElement.h"
#include "platform/module.h"
#include "platform/window.h"
#include "services/Database.h"
#include "services/LocalRegistry.h"

namespace
{

using Zubo::Gamebase::XInput;
using Zubo::Gamebase::XRenderer;

struct Options
{
    std::string project;
    std::string screen;
    std::string shot;
    int width = 800;
    int height = 600;
    std::string language;
    std::string renderer = "RendererSoft.so";
    bool hasMouse = false;
    int mouseX = 0;
    int mouseY = 0;
    bool hasFocus = false;
    int focusId = 0;
};

void Usage()
{
    std::fprintf(stderr, "usage: guiview PROJECT SCREEN [--shot FILE.tga] [--size WxH] [--language N]\n"
                         "               [--renderer MODULE] [--mouse X,Y] [--focus ID]\n");
}

bool ParseSize(const std::string& text, int& width, int& height)
{
    int w = 0, h = 0;
    char x = 0, rest = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X')) return false;
    if (w < 1 || h < 1 || w > 4096 || h > 4096) return false;
    width = w;
    height = h;
    return true;
}

bool ParseArguments(int argc, char** argv, Options& options)
{
    int positional = 0;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--shot" && hasValue)
            options.shot = argv[++i];
        else if (arg == "--size" && hasValue)
        {
            if (!ParseSize(argv[++i], options.width, options.height))
            {
                std::fprintf(stderr, "guiview: --size takes WIDTHxHEIGHT, each 1 to 4096\n");
                return false;
            }
        }
        else if (arg == "--language" && hasValue)
            options.language = argv[++i];
        else if (arg == "--renderer" && hasValue)
            options.renderer = argv[++i];
        else if (arg == "--mouse" && hasValue)
        {
            char comma = 0, rest = 0;
            if (std::sscanf(argv[++i], "%d%c%d%c", &options.mouseX, &comma, &options.mouseY, &rest) != 3 ||
                comma != ',')
            {
                std::fprintf(stderr, "guiview: --mouse takes X,Y\n");
                return false;
            }
            options.hasMouse = true;
        }
        else if (arg == "--focus" && hasValue)
        {
            char rest = 0;
            if (std::sscanf(argv[++i], "%d%c", &options.focusId, &rest) != 1)
            {
                std::fprintf(stderr, "guiview: --focus takes a component ID\n");
                return false;
            }
            options.hasFocus = true;
        }
        else if (!arg.empty() && arg[0] == '-')
            return false;
        else if (positional == 0 && ++positional)
            options.project = arg;
        else if (positional == 1 && ++positional)
            options.screen = arg;
        else
            return false;
    }
    return positional == 2;
}

// Lists the names of the group's definitions, for a screen name that is not there.
void ListScreens(const Zubo::Strings::XMLElement* group)
{
    std::fprintf(stderr, "screens in the project:");
    if (group)
        for (const Zubo::Strings::XMLElement* definition : *group)
            std::fprintf(stderr, " %s", definition->GetAttribute("Name").c_str());
    std::fprintf(stderr, "\n");
}

// Ends the window's loop when the user goes back and nothing else took it.
struct BackListener : Zubo::EventListener<GUI::OutputEvent>
{
    bool back = false;
    bool OnEvent(const GUI::OutputEvent& event) override
    {
        if (event.code == GUI::OutputEvent::Back) back = true;
        return false;
    }
};

void DrawScreen(GUI::GUIComponentDisplayer& displayer, XRenderer& renderer, GUI::Component* screen)
{
    if (!renderer.BeginScene()) return;
    renderer.SetClipRect({0, 0, renderer.GetWidth(), renderer.GetHeight()});
    renderer.FillRect(0, 0, renderer.GetWidth(), renderer.GetHeight(), 0xFF000000u);
    {
        GUI::GUIComponentDisplayer::FrameScope frame(displayer);
        displayer.DisplayBackground();
        displayer.DisplayTopLevel(screen);
        // What lies on the root above the screen: an open list, a shown tip.
        displayer.DisplayOthers({screen});
    }
    renderer.EndScene();
}

int RunWindow(GUI::GUIComponentDisplayer& displayer, XRenderer& renderer, GUI::Component* screen,
              Platform::IMessagePump& pump, Zubo::IEnvironment* env)
{
    Zubo::Gamebase::ModuleSlot<XInput> input("Input");
    if (input.Load(Platform::SharedObjectLoader(), "InputSDL.so") == Zubo::Gamebase::eModuleLoad::Loaded &&
        input.Get()->Initialize(env))
        input.Register();
    else
        std::fprintf(stderr, "guiview: no input module; the screen is shown only\n");
    BackListener back;
    displayer.AddListener(&back);
    bool open = true;
    pump.SetWindowProcedure(
        [&open](Platform::IWindow* window, Platform::Msg msg, Platform::WParam w, Platform::LParam l)
        {
            if (msg == Platform::Msg::Close || msg == Platform::Msg::Destroy) open = false;
            return window ? window->DefaultProcessing(msg, w, l) : 0;
        });
    auto last = std::chrono::steady_clock::now();
    while (open && !back.back)
    {
        Platform::Message message;
        while (pump.Peek(message, true))
        {
            if (message.msg == Platform::Msg::Quit) open = false;
            pump.Dispatch(message);
        }
        const auto now = std::chrono::steady_clock::now();
        const float seconds = std::chrono::duration<float>(now - last).count();
        last = now;
        if (input.Get()) input.Get()->Update(seconds);
        displayer.Tick(seconds);
        DrawScreen(displayer, renderer, screen);
        renderer.Present(nullptr, nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    displayer.RemoveListener(&back);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseArguments(argc, argv, options))
    {
        Usage();
        return 2;
    }
    Zubo::SetLogToStderr(true);
    Zubo::IEnvironment* env = Zubo::GetEnvironment();
    std::error_code ignored;
    const std::string project = std::filesystem::absolute(options.project, ignored).string();

    Zubo::Database::Database database;
    Zubo::Gamebase::FrameAssets assets;
    if (!assets.Load(project, database))
    {
        std::fprintf(stderr, "guiview: cannot read the asset project %s\n", project.c_str());
        return 2;
    }
    const Zubo::Strings::XMLElement* group = assets.Setup(database);
    Zubo::LocalRegistry settings;
    int status = 0;
    {
        GUI::GUIComponentDisplayer displayer(env);
        GUI::Loader loader(&displayer);
        if (!group || !loader.LoadDefinitions(group, assets.TextTable(), &settings) ||
            !loader.FindDefinition(options.screen))
        {
            std::fprintf(stderr, "guiview: no screen named %s in %s\n", options.screen.c_str(),
                         project.c_str());
            ListScreens(group);
            return 2;
        }
        if (!options.language.empty()) settings.SetValue("GUI.Language", options.language);

        const bool headless = !options.shot.empty();
        const int width = headless ? options.width : 800;
        const int height = headless ? options.height : 600;
        std::unique_ptr<Platform::VideoSystem> video;
        std::unique_ptr<Platform::IMessagePump> pump;
        std::unique_ptr<Platform::IWindow> window;
        // Only the software renderer draws without a window.
        if (!headless || options.renderer != "RendererSoft.so")
        {
            video = std::make_unique<Platform::VideoSystem>();
            if (video->IsReady()) pump = Platform::CreateSdlMessagePump();
            if (pump) window = pump->OpenWindow({width, height, "guiview " + options.screen, false});
            if (!window)
            {
                std::fprintf(stderr, headless ? "guiview: no window for %s on this video driver\n"
                                              : "guiview: no window; use --shot to draw into a picture\n",
                             options.renderer.c_str());
                return 1;
            }
        }
        auto rendererSlot = std::make_unique<Zubo::Gamebase::ModuleSlot<XRenderer>>("Renderer");
        XRenderer* renderer = nullptr;
        if (rendererSlot->Load(Platform::SharedObjectLoader(), options.renderer.c_str()) ==
            Zubo::Gamebase::eModuleLoad::Loaded)
            renderer = rendererSlot->Get();
        if (!renderer ||
            !renderer->Initialize(width, height, 32, window ? window->NativeHandle() : nullptr, false, env))
        {
            std::fprintf(stderr, "guiview: the renderer module %s did not start\n", options.renderer.c_str());
            return 1;
        }
        rendererSlot->Register();
        // The renderer has made the fonts and sections: the GUI's defaults
        // come from the definitions' group before any component is made.
        assets.OnAssetsLoaded();
        if (assets.GuiFont()) displayer.SetDefaultFont(assets.GuiFont());
        for (int edge = 0; edge < Zubo::Gamebase::FrameAssets::kEdgeCount; ++edge)
            if (assets.GuiEdge(edge).width > 0) displayer.SetDefaultSection(edge, assets.GuiEdge(edge));
        displayer.SetRenderer(renderer);
        displayer.SetScreenSize(width, height);

        std::unique_ptr<GUI::GUIComponent> built = loader.Build(options.screen, env);
        GUI::GUIComponent* screen = built ? displayer.Add(std::move(built)) : nullptr;
        if (!screen)
        {
            std::fprintf(stderr, "guiview: the screen %s could not be made\n", options.screen.c_str());
            status = 2;
        }
        else
        {
            if (screen->Width() == 0 || screen->Height() == 0) screen->SetSize(width, height);
            loader.ApplyTexts(displayer);
            displayer.Tick(0.0f);
            if (options.hasFocus)
            {
                if (GUI::Component* focus = displayer.FindComponent(options.focusId))
                {
                    focus->TakeFocus();
                    displayer.ShowFocusMark(true);
                }
                else
                    std::fprintf(stderr, "guiview: no component with ID %d to focus\n", options.focusId);
            }
            if (options.hasMouse)
            {
                Torvex::tInputEvent move;
                move.type = Torvex::tInputEvent::MouseMove;
                move.x = static_cast<std::int16_t>(options.mouseX);
                move.y = static_cast<std::int16_t>(options.mouseY);
                displayer.OnEvent(move);
                for (int i = 0; i < 6; ++i)
                    displayer.Tick(0.1f);
            }
            if (headless)
            {
                DrawScreen(displayer, *renderer, screen);
                renderer->Present(nullptr, nullptr);
                if (!Zubo::Gamebase::SaveScreenshot(*renderer, options.shot))
                {
                    std::fprintf(stderr, "guiview: cannot write %s\n", options.shot.c_str());
                    status = 1;
                }
            }
            else
                status = RunWindow(displayer, *renderer, screen, *pump, env);
        }
        // Components and their pictures go while the renderer that made them
        // is there; the renderer gives its fonts and sections back before the
        // store is emptied.
        displayer.DeleteAllComponents();
        displayer.SetRenderer(nullptr);
        rendererSlot.reset();
        assets.Unload();
    }
    return status;
}
