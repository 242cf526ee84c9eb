/*
 * Runs the level editor state. Enter makes a Level and a LevelEditor bound to it and loads level
 * 1. Each Update then ages the status text, passes the mouse and keys to the editor and scrolls
 * the camera, and Display draws the level, the selection, a cursor for the mode, the start markers
 * and the texts. Actions that would drop unsaved work (leaving, switching level, closing) go
 * through Carry, which parks them in pending_ and pushes the save prompt; Resume reads the answer
 * and replays the parked action. Save writes the file, logs and shows the level check's findings,
 * and reports failures by errno in the status line.
 */
#include "game/states/CGSEdit.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/Log.h"
#include "base/TextFormat.h"
#include "devices/RenderStates.h"
#include "devices/SectionRecord.h"
#include "devices/XFont.h"
#include "devices/XInput.h"
#include "devices/XRenderer.h"
#include "game/Corvanta.h"
#include "game/Level.h"
#include "game/LevelEditor.h"
#include "game/LevelCheck.h"
#include "game/LevelFolders.h"
#include "game/Unit.h"
#include "game/states/CGSEditPrompt.h"
#include "platform/keys.h"

namespace Pippet2
{

using Zubo::Gamebase::XInput;
using Zubo::Gamebase::XRenderer;

namespace
{

constexpr int kKey1 = 2;
constexpr int kKey2 = 3;
constexpr int kKeyMinus = 12;
constexpr int kKeyBracketRight = 27;
constexpr int kKeyY = 21;
constexpr int kKeyS = 31;
constexpr int kKeyZ = 44;
constexpr int kKeyB = 48;
constexpr int kKeyM = 50;
constexpr int kKeyF2 = 60;
constexpr int kKeyPadMinus = 74;
constexpr int kKeyPadPlus = 78;
constexpr int kKeyPadDecimal = 83;
constexpr int kKeyLeftControl = 29;
constexpr int kKeyRightControl = 157;

constexpr std::int32_t kGrid = Level::kTileSize;
constexpr int kScreenWidth = Corvanta::kScreenWidth;
constexpr int kScreenHeight = Corvanta::kScreenHeight;

// The status line at the bottom of the screen.
constexpr int kStatusHeight = 22;
constexpr std::uint32_t kTextBackground = 0xB0000000u;
constexpr std::uint32_t kStatusColour = 0xFFA8F0A0u;
constexpr std::uint32_t kErrorColour = 0xFFFF8C80u;
constexpr std::uint32_t kHintColour = 0xFFFFE080u;

// Rounds down to the grid, also left of and above the origin.
std::int32_t Snap(std::int32_t value) { return value - ((value % kGrid) + kGrid) % kGrid; }

// The grid cell index, floored: on a 20-pixel grid, x = -5 snaps to -5 - 15 = -20 and gives cell
// -1, where plain division would give 0.
std::int32_t FloorDiv(std::int32_t value) { return Snap(value) / kGrid; }

const char* ModeKey(int mode)
{
    static const char* const keys[] = {"Editor.Mode.Tiles", "Editor.Mode.Units", "Editor.Mode.ExtraStart",
                                       "Editor.Mode.BubbleTarget", "Editor.Mode.FlashStart"};
    // Modes out of range are clamped to the first or last name.
    return keys[std::clamp(mode, 0, CGSEdit::kModeCount - 1)];
}

const char* ModeFallback(int mode)
{
    static const char* const names[] = {"Tiles", "Unit", "Item starts", "Bubble target", "Flash starts"};
    return names[std::clamp(mode, 0, CGSEdit::kModeCount - 1)];
}

// The path with the home folder shown as "~".
std::string ShortPath(const std::string& path)
{
    const char* home = std::getenv("HOME");
    const std::size_t length = home ? std::strlen(home) : 0;
    // A HOME that is empty or one character long is skipped, and the character after HOME must be
    // '/', so HOME /home/al does not shorten /home/alice/x, while /home/al/levels/1 becomes
    // ~/levels/1.
    if (length > 1 && path.compare(0, length, home) == 0 && path.size() > length && path[length] == '/')
    {
        std::string shown(1, '~');
        shown.append(path, length, std::string::npos);
        return shown;
    }
    return path;
}

// The text broken between words into lines no wider than width (a single
// word wider than that stands on its own line).
std::vector<std::string> WrapText(const Zubo::Gamebase::XFont* font, const std::string& text, int width)
{
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    // Words are split on single spaces, so two spaces in a row give an empty word; without a font
    // nothing ever breaks and the whole text stays on one line.
    while (start < text.size())
    {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        const std::string longer = line.empty() ? word : line + ' ' + word;
        // A line breaks only when it already holds a word, so a word wider than width still gets a
        // line of its own.
        if (!line.empty() && font && font->GetTextWidth(longer.c_str()) > width)
        {
            lines.push_back(line);
            line = word;
        }
        else
            line = longer;
        start = end + 1;
    }
    // Empty text still yields one empty line, so callers always get at least one line.
    if (!line.empty() || lines.empty())
        lines.push_back(line);
    return lines;
}

// A finding of the level check in the player's language; text(key,
// fallback) looks a text up.
template <class LookUp>
std::string Describe(const LevelCheck::Finding& finding, const LookUp& text)
{
    std::vector<std::string> values = finding.values;
    // The second value names a unit type; it is replaced by the localized name under
    // Check.Unit.<type>, with the raw value as fallback, only when the type is in range.
    if (finding.unitType >= 0 && finding.unitType < CGSEdit::kUnitTypeCount && values.size() > 1)
    {
        const std::string key = Zubo::Strings::TextFormat("Check.Unit.%1%").Arg(finding.unitType).Str();
        values[1] = text(key.c_str(), values[1].c_str());
    }
    Zubo::Strings::TextFormat line(text(finding.key, finding.text));
    // Each value fills the next %n% placeholder in order.
    for (const std::string& value : values)
        line = std::move(line).Arg(value);
    return line.Str();
}

} // namespace

CGSEdit::CGSEdit() = default;

CGSEdit::CGSEdit(const CGSEdit& other)
    : CorvantaState(other), levelNumber_(other.levelNumber_), tile_(other.tile_), unitType_(other.unitType_),
      mode_(other.mode_)
{
    // A copy edits the same content from a fresh history.
    if (!other.level_ || !App())
        return;
    level_ = std::make_unique<Level>(App()->Context());
    editor_ = std::make_unique<LevelEditor>(*level_);
    // Only the content and the camera carry over; the new editor has no selection or history, and
    // status, pending action and preview start empty.
    level_->Apply(other.level_->Content());
    level_->cameraX = other.level_->cameraX;
    level_->cameraY = other.level_->cameraY;
}

CGSEdit::~CGSEdit()
{
    // The editor refers to the level; it goes first.
    editor_.reset();
    preview_.reset();
    level_.reset();
}

std::unique_ptr<Zubo::Gamebase::ICloneAble> CGSEdit::Clone() const { return std::make_unique<CGSEdit>(*this); }

void CGSEdit::Enter()
{
    UseScreen("Screen.Edit");
    // Every entry starts over at level 1 with tile 1, unit type 0 and tile mode, whatever a
    // previous visit left.
    levelNumber_ = 1;
    tile_ = 1;
    unitType_ = 0;
    mode_ = kModeTiles;
    Corvanta* app = App();
    if (!app)
        return;
    level_ = std::make_unique<Level>(app->Context());
    editor_ = std::make_unique<LevelEditor>(*level_);
    LoadLevel(levelNumber_);
    const XInput* input = Input();
    // A button already held now (the click that opened the editor) is latched so it does not paint
    // on the first frame.
    mouseLatched_ = input && input->IsDown(Platform::kMouseLeft);
    ShowStatus(Text("Editor.Help", "M: mode   +/-: tile or unit   F2: save   Ctrl+Z/Y: undo/redo   Esc: menu"), false);
}

std::string CGSEdit::Text(const char* key, const char* fallback) const
{
    // An empty lookup, with or without an application, gives the fallback text.
    std::string text = App() ? App()->GameText(key) : std::string();
    return text.empty() ? std::string(fallback) : text;
}

void CGSEdit::LoadLevel(std::int32_t number)
{
    if (!level_ || !App())
        return;
    levelNumber_ = number;
    // The selection and the history belong to the level that goes.
    editor_->Reset();
    // The file comes from the path the application gives for the number; the camera goes back to
    // the top-left corner and any parked action is dropped.
    level_->LoadFile(App()->LevelPath(number));
    level_->cameraX = 0.0f;
    level_->cameraY = 0.0f;
    pending_ = Pending::None;
}

void CGSEdit::GoToLevel(std::int32_t number)
{
    // Numbers outside 1..kLastLevel and the current level are ignored; the number is stored first
    // because Carry may run the switch only after the prompt.
    if (number < 1 || number > kLastLevel || number == levelNumber_)
        return;
    pendingLevel_ = number;
    Carry(Pending::SwitchLevel);
}

void CGSEdit::Leave() { Carry(Pending::Leave); }

bool CGSEdit::MayClose()
{
    // Returning false keeps the window open; Carry pushes the prompt, and a save or discard answer
    // comes back through Resume as Quit, which shuts down.
    if (!editor_ || !editor_->IsModified())
        return true;
    Carry(Pending::Quit);
    return false;
}

void CGSEdit::Carry(Pending pending)
{
    if (editor_ && editor_->IsModified())
    {
        // Nothing is lost unasked: the prompt's answer comes back in Resume.
        editor_->EndStroke();
        // The action waits in pending_ until Resume; the prompt gets the current level number as
        // its parameter.
        pending_ = pending;
        RequestPush(CGSEditPrompt::kName, {{CGSEditPrompt::kLevelParameter, std::to_string(levelNumber_)}});
        return;
    }
    // With no unsaved changes the action runs at once, so a switch loads pendingLevel_ directly.
    pending_ = Pending::None;
    if (pending == Pending::Leave)
        RequestChange("GSMenu");
    else if (pending == Pending::Quit)
        RequestShutDown();
    else if (pending == Pending::SwitchLevel)
        LoadLevel(pendingLevel_);
}

void CGSEdit::Resume(const Zubo::Gamebase::StateParameters& parameters)
{
    const XInput* input = Input();
    // The click that answered the prompt may still be held; latching it stops it from painting
    // once the editor is back.
    mouseLatched_ = input && input->IsDown(Platform::kMouseLeft);
    const Pending pending = pending_;
    // pending_ is cleared before acting so a second Resume cannot replay it; Carry sets it again
    // if it has to ask anew.
    pending_ = Pending::None;
    const auto choice = parameters.find(CGSEditPrompt::kChoiceParameter);
    // No choice, nothing parked or no editor means staying: the action is dropped.
    if (choice == parameters.end() || pending == Pending::None || !editor_)
        return;
    if (choice->second == CGSEditPrompt::kSave)
    {
        // A failed save keeps the editor where it is, the reason on the screen.
        if (!Save())
            return;
    }
    else if (choice->second == CGSEditPrompt::kDiscard)
        editor_->MarkSaved();
    else
        return;
    // A successful save and a discard both clear the modified flag, so Carry's IsModified test
    // fails and it runs the action instead of asking again; any other choice returned above,
    // staying in the editor.
    Carry(pending);
}

void CGSEdit::ShowStatus(std::string text, bool error)
{
    status_ = std::move(text);
    statusError_ = error;
    // Each new status restarts the timer, so it shows for kStatusSeconds after the latest message.
    statusTimer_ = kStatusSeconds;
}

bool CGSEdit::Save()
{
    Corvanta* app = App();
    if (!app || !level_)
        return false;
    // Any open stroke is ended before the level is written.
    editor_->EndStroke();
    const std::string number = std::to_string(levelNumber_);
    const LevelFolders::Target target = app->Levels().SaveTarget(levelNumber_);
    // The target folder is prepared first; a nonzero errno here skips writing altogether.
    int error = LevelFolders::PrepareFolder(target);
    bool saved = false;
    if (error == 0)
    {
        const Zubo::IO::ReplaceOutcome outcome = level_->SaveFileOutcome(target.path);
        error = outcome.error;
        // Only the folder's sync failed: the new file is in place.
        saved = outcome.replaced;
    }
    // saved can be true with a nonzero error when only the folder sync failed; a failure with no
    // errno is reported as EIO.
    if (!saved)
    {
        std::string reason;
        // A full disk and permission errors get localized wording; other errors use strerror's
        // text.
        if (error == ENOSPC || error == EDQUOT)
            reason = Text("Editor.Error.Full", "the disk is full");
        else if (error == EACCES || error == EPERM || error == EROFS)
            reason = Text("Editor.Error.Access", "writing there is not allowed");
        else
            reason = std::strerror(error != 0 ? error : EIO);
        Zubo::LogError("GSEdit: level %d could not be saved to %s: %s", levelNumber_, target.path.c_str(),
                       std::strerror(error != 0 ? error : EIO));
        const std::string format = Text("Editor.SaveFailed", "Level %1% NOT saved: %2%. The file is unchanged.");
        ShowStatus(Zubo::Strings::TextFormat(format.c_str()).Arg(number).Arg(reason).Str(), true);
        return false;
    }
    editor_->MarkSaved();
    Zubo::LogMessage("GSEdit: level %d saved to %s", levelNumber_, target.path.c_str());
    // The rules every shipped level keeps: the first thing found wrong is
    // shown, every one is logged.
    std::string problem;
    // The check runs only on a level with units; a level without units gets its own warning below
    // instead.
    if (!level_->Units().empty())
    {
        const LevelCheck check(level_->Content());
        for (const std::string& line : check.Problems())
            Zubo::LogWarning("GSEdit: level %d: %s", levelNumber_, line.c_str());
        if (!check.Passed())
        {
            problem = Describe(check.Findings().front(), [this](const char* key, const char* fallback) {
                return Text(key, fallback);
            });
            // Only the first finding is spelled out and the rest are counted, so three problems
            // show the first plus " (+2)".
            if (check.Problems().size() > 1)
                problem += " (+" + std::to_string(check.Problems().size() - 1) + ")";
        }
    }
    std::string text;
    if (level_->Units().empty())
        text = Zubo::Strings::TextFormat(
                   Text("Editor.SavedNoUnits", "Level %1% saved, but it has no units: a run ends there.").c_str())
                   .Arg(number)
                   .Str();
    else if (!problem.empty())
        text = Zubo::Strings::TextFormat(Text("Editor.SavedProblem", "Level %1% saved. Check: %2%").c_str())
                   .Arg(number)
                   .Arg(problem)
                   .Str();
    else if (target.userFolder)
        text = Zubo::Strings::TextFormat(Text("Editor.SavedUser", "Level %1% saved in %2%").c_str())
                   .Arg(number)
                   .Arg(ShortPath(target.path))
                   .Str();
    else
        text = Zubo::Strings::TextFormat(Text("Editor.Saved", "Level %1% saved.").c_str()).Arg(number).Str();
    // A level without units or with a check problem shows in the error colour even though the file
    // was written.
    ShowStatus(std::move(text), level_->Units().empty() || !problem.empty());
    return true;
}

void CGSEdit::MouseWorld(std::int32_t& x, std::int32_t& y) const
{
    int mouseX = 0;
    int mouseY = 0;
    if (const XInput* input = Input())
        input->GetMousePosition(mouseX, mouseY);
    // Screen position plus the camera, truncated; the camera is kept at or above zero, so
    // truncation equals flooring here.
    x = mouseX + static_cast<std::int32_t>(std::trunc(level_->cameraX));
    y = mouseY + static_cast<std::int32_t>(std::trunc(level_->cameraY));
}

bool CGSEdit::InsideMap(std::int32_t x, std::int32_t y) const
{
    // Bounds are in pixels: a 40 x 30 map on a 20-pixel grid accepts x in 0..799 and y in 0..599.
    return x >= 0 && y >= 0 && x < level_->Tiles().Width() * kGrid && y < level_->Tiles().Height() * kGrid;
}

void CGSEdit::HandleMouse(float)
{
    const XInput* input = Input();
    if (!input)
        return;
    const bool down = input->IsDown(Platform::kMouseLeft);
    // A press counts when the input reports one, or when the button is down now but was up on the
    // previous update.
    const bool freshPress = input->WasPressed(Platform::kMouseLeft) || (down && !mouseWasDown_);
    mouseWasDown_ = down;
    // While latched, a held button only ends any open stroke; the latch lifts on the first update
    // with the button up.
    if (mouseLatched_)
    {
        if (down)
        {
            if (editor_->InStroke())
                editor_->EndStroke();
            return;
        }
        mouseLatched_ = false;
    }
    const bool press = freshPress;
    std::int32_t x = 0;
    std::int32_t y = 0;
    MouseWorld(x, y);
    // Units and points are placed at the top-left corner of the grid cell under the mouse.
    const LevelPoint grid{Snap(x), Snap(y)};

    // A stroke ends on release or in any mode other than tiles, so a single drag of tiles stays
    // one stroke.
    if (mode_ != kModeTiles || !(down || press))
        editor_->EndStroke();

    if (down || press)
    {
        switch (mode_)
        {
        case kModeTiles:
            if (!editor_->InStroke())
                editor_->BeginStroke();
            // The stroke begins on the first frame of a drag, and each frame paints the cell under
            // the mouse with the current tile.
            editor_->Paint(FloorDiv(x), FloorDiv(y), tile_);
            break;
        case kModeUnits:
            // A unit is made only on the press; holding the button over
            // units selects them.
            if (Unit* unit = editor_->UnitAt(x, y))
                editor_->Select(unit);
            else if (press && InsideMap(x, y))
                editor_->PlaceUnit(unitType_, grid.x, grid.y);
            break;
        case kModeExtraStart:
        case kModeFlashStart:
            // Points change only on a press inside the map, so holding the button does not toggle
            // a point on and off every frame.
            if (press && InsideMap(x, y))
                editor_->TogglePoint(mode_ == kModeExtraStart ? LevelEditor::PointList::ExtraStart
                                                              : LevelEditor::PointList::FlashStart,
                                     grid);
            break;
        case kModeBubbleTarget:
            if (press && InsideMap(x, y))
                level_->SetBubbleTarget(grid);
            break;
        default:
            break;
        }
        return;
    }
    // Picking with the right button happens only while the left is up, because the branch above
    // returns.
    if (input->IsDown(Platform::kMouseRight))
    {
        // Only the values the editor paints with are taken.
        const std::int32_t value = level_->Tiles().Get(FloorDiv(x), FloorDiv(y));
        if (value >= 0 && value < kTileCount)
            tile_ = value;
    }
}

void CGSEdit::HandleKeys()
{
    const XInput* input = Input();
    if (!input)
        return;
    const bool shift = input->IsShiftDown();
    const bool control = input->IsDown(kKeyLeftControl) || input->IsDown(kKeyRightControl);

    // Switching level ends key handling for this update, since GoToLevel may push the prompt.
    if (Pressed(kKey1) && levelNumber_ > 1)
        return GoToLevel(levelNumber_ - 1);
    if (Pressed(kKey2) && levelNumber_ < kLastLevel)
        return GoToLevel(levelNumber_ + 1);
    if (BackPressed())
        return Leave();
    // Plus steps the tile or unit type with wrap-around (with 13 tiles, 12 goes to 0); with Shift
    // it goes to the next level instead.
    if (Pressed(kKeyPadPlus) || Pressed(kKeyBracketRight))
    {
        if (shift)
        {
            if (levelNumber_ < kLastLevel)
                return GoToLevel(levelNumber_ + 1);
        }
        else if (mode_ == kModeTiles)
            tile_ = (tile_ + 1) % kTileCount;
        else if (mode_ == kModeUnits)
            unitType_ = (unitType_ + 1) % kUnitTypeCount;
    }
    // Minus adds count - 1 before the modulo to stay non-negative: tile 0 becomes (0 + 13 - 1) %
    // 13 = 12.
    if (Pressed(kKeyPadMinus) || Pressed(kKeyMinus))
    {
        if (shift)
        {
            if (levelNumber_ > 1)
                return GoToLevel(levelNumber_ - 1);
        }
        else if (mode_ == kModeTiles)
            tile_ = (tile_ + kTileCount - 1) % kTileCount;
        else if (mode_ == kModeUnits)
            unitType_ = (unitType_ + kUnitTypeCount - 1) % kUnitTypeCount;
    }
    if (Pressed(kKeyB))
        editor_->PaintBorder(tile_);
    // The save's outcome reaches the player through the status line, so the result is not used
    // here.
    if (Pressed(kKeyF2) || (control && Pressed(kKeyS)))
        Save();
    if (Pressed(kKeyM))
        mode_ = (mode_ + 1) % kModeCount;
    if (Pressed(kKeyPadDecimal) || Pressed(Platform::kKeyDelete))
        editor_->RemoveSelected();
    // Ctrl+Shift+Z redoes; the else keeps Ctrl+Z and Ctrl+Y from both acting in one update.
    if (control && Pressed(kKeyZ))
    {
        if (shift)
            editor_->Redo();
        else
            editor_->Undo();
    }
    else if (control && Pressed(kKeyY))
        editor_->Redo();
}

void CGSEdit::Scroll(float seconds)
{
    const XInput* input = Input();
    if (!input)
        return;
    // A map no larger than the screen does not scroll.
    const float maxX = static_cast<float>(std::max(0, level_->Tiles().Width() * kGrid - kScreenWidth));
    const float maxY = static_cast<float>(std::max(0, level_->Tiles().Height() * kGrid - kScreenHeight));
    const float step = kScrollSpeed * seconds;
    if (input->IsDown(Platform::kKeyUp))
        level_->cameraY = std::max(0.0f, level_->cameraY - step);
    if (input->IsDown(Platform::kKeyDown))
        level_->cameraY = std::min(maxY, level_->cameraY + step);
    if (input->IsDown(Platform::kKeyLeft))
        level_->cameraX = std::max(0.0f, level_->cameraX - step);
    if (input->IsDown(Platform::kKeyRight))
        level_->cameraX = std::min(maxX, level_->cameraX + step);
    // The final clamp also pulls back a camera that is already outside the range, since the keys
    // above only move it within it.
    level_->cameraX = std::clamp(level_->cameraX, 0.0f, maxX);
    level_->cameraY = std::clamp(level_->cameraY, 0.0f, maxY);
}

void CGSEdit::Update(float seconds)
{
    // The status clock runs even while the editor is inactive or waiting on a request, so a
    // message does not outlast its time behind the prompt.
    if (statusTimer_ > 0.0f)
    {
        statusTimer_ -= seconds;
        if (statusTimer_ <= 0.0f)
            status_.clear();
    }
    // With a state change or push already posted, input is skipped so no second action stacks on
    // it.
    if (!level_ || !IsActive() || IsRequestPosted())
        return;
    HandleMouse(seconds);
    HandleKeys();
    // Scrolling stops once the keys have parked an action or posted a request in this same update.
    if (pending_ == Pending::None && !IsRequestPosted())
        Scroll(seconds);
}

void CGSEdit::Display(XRenderer& renderer)
{
    Corvanta* app = App();
    if (!app || !level_)
        return;
    // The level as a run shows it.
    app->DrawBackground(renderer, "BG.1");
    renderer.SetBlendMode(Zubo::Gamebase::BlendMode::Alpha);
    level_->Draw(renderer);
    // The selection frame is drawn in screen pixels: the unit's map box minus the truncated
    // camera.
    const auto cameraX = static_cast<std::int32_t>(std::trunc(level_->cameraX));
    const auto cameraY = static_cast<std::int32_t>(std::trunc(level_->cameraY));
    if (const Unit* unit = editor_->Selected())
        renderer.DrawFrame({unit->MapLeft() - cameraX, unit->MapTop() - cameraY},
                           {unit->mapBox.right - unit->mapBox.left, unit->mapBox.bottom - unit->mapBox.top},
                           kSelectionColour);
    // Cursor, markers and texts are drawn over the level in this order.
    DrawCursor(renderer);
    DrawMarkers(renderer);
    DrawTexts(renderer);
}

void CGSEdit::DrawCursor(XRenderer& renderer)
{
    Corvanta& app = *App();
    const XInput* input = Input();
    if (!input)
        return;
    const int mouseX = input->GetMouseX();
    const int mouseY = input->GetMouseY();
    renderer.SetBlendMode(Zubo::Gamebase::BlendMode::Alpha);
    const char* marker = nullptr;
    switch (mode_)
    {
    case kModeTiles:
    {
        // Tile sections are numbered from 1, so tile value 0 uses "Tile.1"; this cursor is centred
        // on the mouse in screen pixels, not snapped.
        const std::string name = Zubo::Strings::TextFormat("Tile.%1%").Arg(tile_ + 1).Str();
        renderer.DrawSection(mouseX - kGrid / 2, mouseY - kGrid / 2, app.Section(name.c_str()));
        return;
    }
    case kModeUnits:
    {
        // A stand-in of the current type where a click would put it.
        if (!preview_ || preview_->type != unitType_)
            preview_ = Unit::FromType(unitType_);
        if (!preview_)
            return;
        std::int32_t x = 0;
        std::int32_t y = 0;
        MouseWorld(x, y);
        // Unlike the other cursors, the unit preview sits on the snapped grid cell where a click
        // would place it.
        preview_->x = Snap(x);
        preview_->y = Snap(y);
        preview_->Draw(*level_, static_cast<std::int32_t>(std::trunc(level_->cameraX)),
                       static_cast<std::int32_t>(std::trunc(level_->cameraY)), renderer);
        return;
    }
    case kModeExtraStart:
        marker = "ExtraStart";
        break;
    case kModeBubbleTarget:
        marker = "BubbleTarget";
        break;
    case kModeFlashStart:
        marker = "FlashStart";
        break;
    default:
        return;
    }
    renderer.DrawSection(mouseX - kGrid / 2, mouseY - kGrid / 2, app.Section(marker));
}

void CGSEdit::DrawMarkers(XRenderer& renderer)
{
    Corvanta& app = *App();
    const auto cameraX = static_cast<std::int32_t>(std::trunc(level_->cameraX));
    const auto cameraY = static_cast<std::int32_t>(std::trunc(level_->cameraY));
    renderer.SetBlendMode(Zubo::Gamebase::BlendMode::Alpha);
    const Torvex::Asset::SectionRecord extra = app.Section("ExtraStart");
    // Each start point is drawn at its map position minus the camera; the bubble target is drawn
    // in every mode.
    for (const LevelPoint& point : level_->ExtraStarts())
        renderer.DrawSection(point.x - cameraX, point.y - cameraY, extra);
    const Torvex::Asset::SectionRecord flash = app.Section("FlashStart");
    for (const LevelPoint& point : level_->FlashStarts())
        renderer.DrawSection(point.x - cameraX, point.y - cameraY, flash);
    const LevelPoint target = level_->BubbleTarget();
    renderer.DrawSection(target.x - cameraX, target.y - cameraY, app.Section("BubbleTarget"));
}

void CGSEdit::DrawTexts(XRenderer& renderer)
{
    Corvanta& app = *App();
    Zubo::Gamebase::XFont* font = app.Font("Font");
    // Without a font, widths and height are zero, so the text bands shrink to a few pixels.
    const auto width = [font](const std::string& text) { return font ? font->GetTextWidth(text.c_str()) : 0; };
    const int height = font ? font->GetTextHeight() : 0;
    // Each text on a dark band, readable over any background.
    const auto label = [&](int x, int y, const std::string& text, std::uint32_t colour) {
        renderer.SetBlendMode(Zubo::Gamebase::BlendMode::Alpha);
        renderer.FillRect(x - 2, y - 1, width(text) + 4, height + 2, kTextBackground);
        renderer.DrawText(font, x, y, text.c_str(), colour);
    };

    label(2, 2,
          Zubo::Strings::TextFormat(Text("Editor.Level", "Level: %1%").c_str()).Arg(levelNumber_).Str(),
          Zubo::Gamebase::kOpaqueWhite);

    // What the mouse does now, and whether there is something to save.
    std::string mode = Text(ModeKey(mode_), ModeFallback(mode_));
    if (mode_ == kModeUnits)
    {
        const std::string key = Zubo::Strings::TextFormat("Editor.Unit.%1%").Arg(unitType_).Str();
        mode.append(": ").append(Text(key.c_str(), std::to_string(unitType_).c_str()));
    }
    if (editor_->IsModified())
        mode.append(2, ' ').append(Text("Editor.Modified", "(unsaved)"));
    // Right-aligned, 4 pixels from the screen edge.
    label(kScreenWidth - 4 - width(mode), 2, mode, kHintColour);

    if (status_.empty())
        return;
    // Wrapped to the screen width less a 6-pixel margin on each side.
    const std::vector<std::string> lines = WrapText(font, status_, kScreenWidth - 12);
    const int lineHeight = height + 3;
    // The band grows upward by one line height per extra line: with three lines, top is H - 22 - 2
    // × lineHeight, so the last line stays centred in the bottom 22-pixel strip.
    const int top = kScreenHeight - kStatusHeight - lineHeight * static_cast<int>(lines.size() - 1);
    renderer.SetBlendMode(Zubo::Gamebase::BlendMode::Alpha);
    renderer.FillRect(0, top, kScreenWidth, kScreenHeight - top, kTextBackground);
    for (std::size_t i = 0; i < lines.size(); ++i)
        renderer.DrawText(font, 6, top + (kStatusHeight - height) / 2 + lineHeight * static_cast<int>(i),
                          lines[i].c_str(), statusError_ ? kErrorColour : kStatusColour);
}

} // namespace Pippet2
