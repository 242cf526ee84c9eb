#pragma once
// The level editor ("GSEdit"), opened with E in the main menu. It shows a
// level as the game draws it and edits it with the mouse on the 20-pixel
// grid, in five modes (M steps through them):
//   tiles      the left button paints the current tile, + and - choose it
//   units      a click selects the unit under the cursor or places a new
//              one of the current type (+ and - choose it); keypad Del or
//              Delete removes the selected unit
//   item starts, flash starts   a click adds a start point or removes it
//   bubble target              a click moves the point bubbles float to
//                              (only for looking: the file does not keep it)
// In every mode the right button takes the tile under the cursor. B paints
// the border with the current tile, the cursor keys scroll a map larger
// than the screen, 1 and 2 (or Shift with + and -) switch levels, F2 (or
// Ctrl+S) saves, Ctrl+Z undoes, Ctrl+Y (or Ctrl+Shift+Z) redoes, Escape
// goes back to the menu. Leaving, switching or closing the window with
// unsaved changes asks first: save, discard or stay.
#include <cstdint>
#include <memory>
#include <string>

#include "game/states/CorvantaState.h"

namespace Pippet2
{

class Level;
class LevelEditor;
class Unit;

class CGSEdit final : public CorvantaState
{
public:
    static constexpr const char* kName = "GSEdit";
    enum Mode
    {
        kModeTiles = 0,
        kModeUnits = 1,
        kModeExtraStart = 2,
        kModeBubbleTarget = 3,
        kModeFlashStart = 4,
        kModeCount = 5,
    };
    static constexpr std::int32_t kTileCount = 13;
    static constexpr std::int32_t kUnitTypeCount = 16;
    static constexpr std::int32_t kLastLevel = 999;
    static constexpr float kScrollSpeed = 320.0f;
    // How long the answer to a save stays on the screen.
    static constexpr float kStatusSeconds = 5.0f;
    static constexpr std::uint32_t kSelectionColour = 0xFF00FF00u;

    CGSEdit();
    CGSEdit(const CGSEdit& other);
    ~CGSEdit() override;

    std::unique_ptr<Zubo::Gamebase::ICloneAble> Clone() const override;
    void Enter() override;
    void Display(Zubo::Gamebase::XRenderer& renderer) override;
    void Update(float seconds) override;
    // The answer of the unsaved-changes prompt.
    void Resume(const Zubo::Gamebase::StateParameters& parameters) override;
    // With unsaved changes closing the window asks first (false).
    bool MayClose() override;

    // Null until the state is entered (or without an application).
    Level* GetLevel() const { return level_.get(); }
    LevelEditor* Editor() const { return editor_.get(); }
    std::int32_t LevelNumber() const { return levelNumber_; }
    std::int32_t TileValue() const { return tile_; }
    std::int32_t UnitType() const { return unitType_; }
    int GetMode() const { return mode_; }
    // The answer to the last save (or, at first, the main keys), shown for
    // a while; "" when none shows.
    const std::string& Status() const { return status_; }
    bool StatusIsError() const { return statusError_; }

private:
    enum class Pending
    {
        None,
        Leave,
        SwitchLevel,
        Quit,
    };

    // Loads level n from where the game reads it; a missing file is an
    // empty 40 x 30 map. History and selection start afresh.
    void LoadLevel(std::int32_t number);
    // Goes to level n, or asks first when the level has unsaved changes.
    void GoToLevel(std::int32_t number);
    void Leave();
    void Carry(Pending pending);
    // Saves the level where it belongs and shows the answer; true when the
    // file now holds the level.
    bool Save();
    void ShowStatus(std::string text, bool error);
    void HandleMouse(float seconds);
    void HandleKeys();
    void Scroll(float seconds);
    // Where the mouse points in the level, and the grid point at or above
    // and left of it.
    void MouseWorld(std::int32_t& x, std::int32_t& y) const;
    bool InsideMap(std::int32_t x, std::int32_t y) const;
    std::string Text(const char* key, const char* fallback) const;
    void DrawCursor(Zubo::Gamebase::XRenderer& renderer);
    void DrawMarkers(Zubo::Gamebase::XRenderer& renderer);
    void DrawTexts(Zubo::Gamebase::XRenderer& renderer);

    std::unique_ptr<Level> level_;
    std::unique_ptr<LevelEditor> editor_;
    // The unit drawn under the cursor in unit mode, remade when the type changes.
    std::unique_ptr<Unit> preview_;
    std::int32_t levelNumber_ = 1;
    std::int32_t tile_ = 1;
    std::int32_t unitType_ = 0;
    int mode_ = kModeTiles;
    std::string status_;
    bool statusError_ = false;
    float statusTimer_ = 0.0f;
    Pending pending_ = Pending::None;
    std::int32_t pendingLevel_ = 0;
    // The left button went down before the editor could see it (it opened
    // the editor or answered the prompt): it does nothing until let go.
    bool mouseLatched_ = false;
    bool mouseWasDown_ = false;
};

} // namespace Pippet2
