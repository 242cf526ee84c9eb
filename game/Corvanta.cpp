/*
 * Runs the game as a frame application. The constructor registers the states and points the frame
 * at the asset project and the level folders. OnInit fixes the display size, starts the devices,
 * fills in missing volumes and key bindings, and pushes the first state. After that, each frame
 * updates the music and each tick advances the active state. The drawing helpers tile backgrounds
 * and draw doubled text in the "Game" font. Settings are written as the framework's block followed
 * by the game's own.
 */
#include "game/Corvanta.h"

#include <algorithm>

#include "base/GlobalClassRegistry.h"
#include "base/Log.h"
#include "devices/SectionRecord.h"
#include "devices/XFont.h"
#include "devices/XInput.h"
#include "devices/RenderStates.h"
#include "devices/XRenderer.h"
#include "game/GameSettings.h"
#include "game/states/CorvantaState.h"
#include "game/states/GameStates.h"
#include "image/PixelFormat.h"
#include "io/IIOStream.h"
#include "platform/keys.h"
#include "services/Database.h"
#include "services/KeyTable.h"
#include "services/Table.h"

namespace Pippet2
{

using Zubo::Gamebase::XRenderer;

// context_ only stores a reference to this object, so it can be built before the rest of the
// object is ready.
Corvanta::Corvanta() : context_(*this)
{
    // Registration happens in the constructor, before OnInit creates the first state from the
    // class registry by its name.
    RegisterGameStates();
    SetProject(kProjectFile, kUserFolder);
    levels_.SetUserFolder(LevelFolders::DefaultUserFolder());
}

Corvanta::~Corvanta() = default;

Corvanta* Corvanta::Get()
{
    // Yields null when the registered service is missing or is some other kind of application.
    return dynamic_cast<Corvanta*>(
        Zubo::Gamebase::Framework::From(Zubo::GetEnvironment()->GetService("Application")));
}

void Corvanta::Configure(Zubo::Gamebase::WindowDescription& description)
{
    description.width = kScreenWidth;
    description.height = kScreenHeight;
    description.title = "Corvanta";
    description.fixedSize = true;
    description.iconResourceId = 106;
}

Platform::LResult Corvanta::WindowProc(Platform::IWindow* window, Platform::Msg msg, Platform::WParam wParam,
                                      Platform::LParam lParam)
{
    // Only a close requested by the user can be vetoed, and only by an active CorvantaState whose
    // MayClose is false. Returning 0 swallows the message. Every other message, and any other kind
    // of close, goes to the framework.
    if (msg == Platform::Msg::Close && wParam == Platform::kCloseByUser)
        if (auto* state = dynamic_cast<CorvantaState*>(States().GetActiveState()); state && !state->MayClose())
            return 0;
    return CXFrameApp::WindowProc(window, msg, wParam, lParam);
}

bool Corvanta::OnInit()
{
    // The game draws an 800 x 600 picture: the display takes that size
    // whatever a settings file said; its colours and fullscreen stay.
    Zubo::RenderFrame& frame = Frame();
    // A width of 0 is taken to mean no display mode was given, and only then is the pixel format
    // set.
    if (frame.displayWidth == 0)
        frame.pixelFormat = Zubo::Graphic::PF_X8R8G8B8;
    frame.displayWidth = kScreenWidth;
    frame.displayHeight = kScreenHeight;

    // The volume defaults and the bindings below need the devices, so a failed start ends
    // initialisation here.
    if (!InitDevices())
        return false;

    // Without a settings file the volumes are only the framework's defaults:
    // the menus show the settings and the music fades up to them.
    if (!HasValue("FX.Volume"))
        SetValueInt("FX.Volume", GetEffectsVolume());
    if (!HasValue("Music.Volume"))
        SetValueInt("Music.Volume", GetMusicVolume());

    // Only the jump binding is tested. A saved set that binds jump keeps all its other bindings,
    // even unbound ones.
    if (!Bindings().HasBinding(kActionJump))
        SetDefaultBindings();

    // Again, now that the renderer has made fonts and textures.
    SetupLoadedAssets();

    if (XRenderer* renderer = GetRenderer())
    {
        // Crisp pixels, textures repeating, the neutral tint.
        using namespace Zubo::Gamebase;
        renderer->SetState(RenderState::MagFilter, TextureFilter::Nearest, 0);
        renderer->SetState(RenderState::MinFilter, TextureFilter::Nearest, 0);
        renderer->SetState(RenderState::MipFilter, TextureFilter::Nearest, 0);
        renderer->SetState(RenderState::TextureAddressing, TextureAddressing::Wrap, 0);
        const std::uint32_t colours[ColourRecord::kWords] = {0, ColourRecord::kDefaultTint, 0, 0, 0};
        renderer->SetColorRecord(colours);
    }

    // Moving the member out means a state given through SetFirstState is pushed once; otherwise
    // the menu is made from the registry by kFirstState.
    std::unique_ptr<State> first = std::move(firstState_);
    if (!first)
        first = Zubo::Gamebase::GlobalClassRegistry::Instance().CreateAs<State>(kFirstState);
    States().PushState(std::move(first));
    return true;
}

void Corvanta::SetDefaultBindings()
{
    const Zubo::Gamebase::XInput* input = GetInput();
    if (!input)
        return;
    Zubo::Gamebase::KeyBindings& bindings = Bindings();
    // A joystick, when present, takes all four actions; jump and fire go to its first two buttons.
    if (input->HasJoystick())
    {
        bindings.SetBinding(kActionJump, input->MakeBinding(Platform::kJoyButton0));
        bindings.SetBinding(kActionFire, input->MakeBinding(Platform::kJoyButton0 + 1));
        bindings.SetBinding(kActionLeft, input->MakeBinding(Platform::kJoyLeft));
        bindings.SetBinding(kActionRight, input->MakeBinding(Platform::kJoyRight));
    }
    else
    {
        bindings.SetBinding(kActionJump, input->MakeBinding(Platform::kKeyUp));
        bindings.SetBinding(kActionFire, input->MakeBinding(Platform::kKeySpace));
        bindings.SetBinding(kActionLeft, input->MakeBinding(Platform::kKeyLeft));
        bindings.SetBinding(kActionRight, input->MakeBinding(Platform::kKeyRight));
    }
}

// The volume is read from the settings every frame, so a change made in the options reaches the
// fade on the next frame.
void Corvanta::OnFrame(float seconds) { music_.Update(GetMusic(), seconds, GetValueInt("Music.Volume")); }

void Corvanta::OnTick() { States().TickActive(); }

void Corvanta::PlayMusic(std::string_view name) { music_.Play(GetMusic(), name); }

void Corvanta::DrawBackground(XRenderer& renderer, const char* section)
{
    renderer.SetBlendMode(Zubo::Gamebase::BlendMode::Opaque);
    const Torvex::Asset::SectionRecord tile = Section(section);
    // Integer division drops partial tiles. At 800 x 600 that gives 20 columns and 15 rows
    // exactly, but a width of 810 would still draw 20 columns and leave 10 pixels bare.
    const int columns = renderer.GetWidth() / kBackgroundStep;
    const int rows = renderer.GetHeight() / kBackgroundStep;
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
            renderer.DrawSection(kBackgroundStep * i, kBackgroundStep * j, tile);
}

void Corvanta::DrawGameText(XRenderer& renderer, int x, int y, std::string_view text)
{
    // The copy adds the null terminator that a string_view may lack.
    const std::string copy(text);
    renderer.DrawTextScaled(Font("Game"), x, y, copy.c_str(), 2.0f, 2.0f, Zubo::Gamebase::kOpaqueWhite);
}

void Corvanta::DrawTextCentered(XRenderer& renderer, int x, int y, std::string_view text)
{
    // The text is drawn at twice the font's size, so it spans twice GameTextWidth. Starting at x
    // minus one width centres it: a width of 50 draws from x − 50 to x + 50. Without the font the
    // width is 0 and drawing starts at x.
    DrawGameText(renderer, x - GameTextWidth(text), y, text);
}

int Corvanta::GameTextWidth(std::string_view text) const
{
    const Zubo::Gamebase::XFont* font = Font("Game");
    return font ? font->GetTextWidth(std::string(text).c_str()) : 0;
}

std::string Corvanta::GuiText(int number) const
{
    // GetDatabase is not const, hence the cast. A missing "GUI" table gives an empty string.
    Zubo::Database::Table* table = const_cast<Corvanta*>(this)->GetDatabase().GetTable("GUI");
    return table ? table->Get(number, 0) : std::string();
}

std::string Corvanta::GameText(const char* key) const
{
    // A "Game" table that is missing or is not a KeyTable gives an empty string.
    auto* table = dynamic_cast<Zubo::Database::KeyTable*>(const_cast<Corvanta*>(this)->GetDatabase().GetTable("Game"));
    return table ? table->GetByKey(key, 0) : std::string();
}

bool Corvanta::SaveSettings(Zubo::IO::IIOStream& stream)
{
    GameSettings game;
    game.language = GetValueInt("GUI.Language");
    // If the framework's part fails, the game's part is not written.
    return CXFrameApp::SaveSettings(stream) && game.Save(stream);
}

bool Corvanta::LoadSettings(Zubo::IO::IIOStream& stream)
{
    if (!CXFrameApp::LoadSettings(stream))
        return false;
    GameSettings game;
    // Reads in the same order as SaveSettings. A stream that ends after the framework's part still
    // loads and keeps the current language.
    if (game.Load(stream))
        SetValueInt("GUI.Language", game.language);
    return true;
}

} // namespace Pippet2
