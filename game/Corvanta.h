#pragma once
// The game's application object. It names the game to the frame (window,
// asset project, settings folder), loads the plug-ins, gives the player
// default keys when none were saved, pushes the main menu, switches the
// background music with fades and draws the game's tiled backgrounds and
// doubled texts. One object lives for the whole program; states reach it
// through Corvanta::Get.
#include <memory>
#include <string>
#include <string_view>

#include "app/CXFrameApp.h"
#include "game/AppGameContext.h"
#include "game/LevelFolders.h"
#include "game/MusicPlayer.h"
#include "platform/random.h"

namespace Pippet2
{

class Corvanta final : public Zubo::Gamebase::CXFrameApp
{
public:
    using State = Zubo::Gamebase::IGameState<Zubo::Gamebase::XRenderer>;

    static constexpr const char* kProjectFile = "Corvanta.assetproject";
    static constexpr const char* kUserFolder = "Zubo Games/Corvanta";
    static constexpr const char* kFirstState = "GSMenu";
    static constexpr int kScreenWidth = 800;
    static constexpr int kScreenHeight = 600;
    // Background tiles are laid in steps of this many pixels.
    static constexpr int kBackgroundStep = 40;

    Corvanta();
    ~Corvanta() override;

    // The application registered as "Application", when it is a Corvanta.
    static Corvanta* Get();

    void Configure(Zubo::Gamebase::WindowDescription& description) override;
    bool OnInit() override;
    void OnFrame(float seconds) override;
    // Closing the window waits while the active state has work to keep
    // (it asks the player instead); a request to end the process does not.
    Platform::LResult WindowProc(Platform::IWindow* window, Platform::Msg msg, Platform::WParam wParam,
                                 Platform::LParam lParam) override;
    // The active state is ticked a second time in every step.
    void OnTick() override;
    // The framework's settings, then the game's own: the text language.
    bool SaveSettings(Zubo::IO::IIOStream& stream) override;
    bool LoadSettings(Zubo::IO::IIOStream& stream) override;

    // The background music: "sounds/<name>.ogg", faded over from the
    // current track.
    void PlayMusic(std::string_view name);
    const MusicPlayer& Music() const { return music_; }

    // The section tiled over the whole screen in 40-pixel steps.
    void DrawBackground(Zubo::Gamebase::XRenderer& renderer, const char* section);
    // Text in the "Game" font at twice its size, white.
    void DrawGameText(Zubo::Gamebase::XRenderer& renderer, int x, int y, std::string_view text);
    // The same, centred on x.
    void DrawTextCentered(Zubo::Gamebase::XRenderer& renderer, int x, int y, std::string_view text);
    // The width of text in the "Game" font at its own size; 0 without the font.
    int GameTextWidth(std::string_view text) const;

    // Texts of the text database: the "GUI" table by number and the "Game"
    // table by key, in the current language ("" when missing).
    std::string GuiText(int number) const;
    std::string GameText(const char* key) const;

    // What the simulation reaches the application through.
    IGameContext& Context() { return context_; }
    // The one random source of the game.
    Platform::IRandom& Random() { return random_; }

    // Level files are "data/level<n>.dat" below this folder ("": the
    // current folder, which the program makes its own folder).
    void SetLevelFolder(std::string folder) { levels_.SetProgramFolder(std::move(folder)); }
    // The player's own levels are "data/level<n>.dat" below this folder
    // (by default in the user's data folder; "" for none).
    void SetUserLevelFolder(std::string folder) { levels_.SetUserFolder(std::move(folder)); }
    // Where the game reads level n: the player's copy first.
    std::string LevelPath(int number) const { return levels_.ReadPath(number); }
    const LevelFolders& Levels() const { return levels_; }

    // Runs are recorded into this replay file when it is set.
    void SetRecordPath(std::string path) { recordPath_ = std::move(path); }
    const std::string& RecordPath() const { return recordPath_; }

    // The state pushed at start-up instead of the main menu.
    void SetFirstState(std::unique_ptr<State> state) { firstState_ = std::move(state); }

private:
    void SetDefaultBindings();

    MusicPlayer music_;
    Platform::LcgRandom random_;
    AppGameContext context_;
    LevelFolders levels_;
    std::string recordPath_;
    std::unique_ptr<State> firstState_;
};

} // namespace Pippet2
