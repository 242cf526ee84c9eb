/*
 * Holds the fixed lists of asset names and text keys the game asks for, and answers questions
 * about them. Both arrays have internal linkage, so other files reach them only as read-only
 * spans. Lookups scan the asset array from start to end, while kind names and trapped-image names
 * come from switches over fixed values.
 */
#include "game/AssetNames.h"

#include <algorithm>
#include <iterator>

#include "game/Unit.h"

namespace Pippet2
{

namespace
{

using K = AssetKind;

// Each entry pairs a kind with a name and a label for who asks for it. One name can appear under
// several kinds: "Game" is both a text table and a font, and "Player.Jump" and "Pop" are both
// animations and sounds. The kind keeps these apart in IsLookedUpAsset. Entry order does not
// affect lookups, only the order in which the span yields them.
constexpr AssetName kNames[] = {
    // The frame and the GUI.
    {K::Font, "GUI.Default", "GUI"},
    {K::TextTable, "GUI", "menus"},
    {K::TextTable, "Game", "score line, editor, credits, end screen"},
    // Fonts of the game's texts.
    {K::Font, "Game", "game texts, menus"},
    {K::Font, "Font", "score line, editor"},
    // Backgrounds, title and the menu frame.
    {K::Section, "BG.1", "play state, editor"},
    {K::Section, "BG.2", "menus"},
    {K::Section, "Title.1", "main menu"},
    {K::Section, "Title.2", "main menu"},
    {K::Section, "Menu.Border.TL", "menu panel"},
    {K::Section, "Menu.Border.T", "menu panel"},
    {K::Section, "Menu.Border.TR", "menu panel"},
    {K::Section, "Menu.Border.L", "menu panel"},
    {K::Section, "Menu.Border.Center", "menu panel"},
    {K::Section, "Menu.Border.R", "menu panel"},
    {K::Section, "Menu.Border.BL", "menu panel"},
    {K::Section, "Menu.Border.B", "menu panel"},
    {K::Section, "Menu.Border.BR", "menu panel"},
    {K::Sound, "Button", "menu panel"},
    // The map and the editor's markers: tile value v is drawn with
    // "Tile.<v + 1>"; the editor shows Tile.1 for empty cells.
    {K::Section, "Tile.1", "editor"},
    {K::Section, "Tile.2", "level map"},
    {K::Section, "Tile.3", "level map"},
    {K::Section, "Tile.4", "level map"},
    {K::Section, "Tile.5", "level map"},
    {K::Section, "Tile.6", "level map"},
    {K::Section, "Tile.7", "level map"},
    {K::Section, "Tile.8", "level map"},
    {K::Section, "Tile.9", "level map"},
    {K::Section, "Tile.10", "level map"},
    {K::Section, "Tile.11", "level map"},
    {K::Section, "Tile.12", "level map"},
    {K::Section, "Tile.13", "level map"},
    {K::Section, "ExtraStart", "editor"},
    {K::Section, "FlashStart", "editor"},
    {K::Section, "BubbleTarget", "editor"},
    // The player, by weapon.
    {K::Animation, "Player.Stand", "player"},
    {K::Animation, "Player.StandGun", "player"},
    {K::Animation, "Player.StandUzi", "player"},
    {K::Animation, "Player.Walk", "player"},
    {K::Animation, "Player.WalkGun", "player"},
    {K::Animation, "Player.WalkUzi", "player"},
    {K::Animation, "Player.Fire", "player"},
    {K::Animation, "Player.FireGun", "player"},
    {K::Animation, "Player.FireUzi", "player"},
    {K::Animation, "Player.Jump", "player"},
    {K::Animation, "Player.JumpGun", "player"},
    {K::Animation, "Player.JumpUzi", "player"},
    {K::Animation, "Player.Jump.Fire", "player"},
    {K::Animation, "Player.Jump.FireGun", "player"},
    {K::Animation, "Player.Jump.FireUzi", "player"},
    {K::Animation, "Player.Fall", "player"},
    {K::Animation, "Player.FallGun", "player"},
    {K::Animation, "Player.FallUzi", "player"},
    {K::Animation, "Player.Dead", "player"},
    {K::Sound, "Player.Jump", "player"},
    {K::Sound, "Player.Fire", "player"},
    // Enemies, the boss and what they leave behind.
    {K::Animation, "Aufzieh.Walk", "walker"},
    {K::Animation, "Bird.Fly", "bird"},
    {K::Animation, "Bat.Fly", "bat"},
    {K::Section, "Thing.1", "spring creature"},
    {K::Section, "Thing.2", "spring creature"},
    {K::Section, "Thing.3", "spring creature"},
    {K::Sound, "Spring.Jump", "spring creature"},
    {K::Animation, "Pumpkin", "boss"},
    {K::Section, "Boss.Shot", "boss"},
    {K::Section, "Pumpkin.Mash.1", "boss"},
    {K::Section, "Pumpkin.Mash.2", "boss"},
    {K::Section, "Pumpkin.Mash.3", "boss"},
    {K::Section, "Pumpkin.Mash.4", "boss"},
    {K::Section, "Pumpkin.Mash.5", "boss"},
    {K::Section, "Pumpkin.Mash.6", "boss"},
    {K::Section, "Pumpkin.Mash.7", "boss"},
    {K::Section, "Pumpkin.Mash.8", "boss"},
    {K::Sound, "Boss.Laugh", "boss"},
    {K::Sound, "Boss.Hit", "boss"},
    {K::Section, "Aufzieh.X", "bubble, bonus"},
    {K::Section, "Bird.X", "bubble, bonus"},
    {K::Section, "Bat.X", "bubble, bonus"},
    {K::Section, "Thing.X", "bubble, bonus"},
    {K::Section, "Pumpkin.X", "bonus"},
    // Prizes, items and effects.
    {K::Section, "Fruit.Melon", "bonus"},
    {K::Section, "Pudding", "bonus"},
    {K::Section, "Cake.1", "bonus"},
    {K::Section, "Diamond.1", "bonus, score line"},
    {K::Section, "Diamond.2", "bonus, score line"},
    {K::Section, "Diamond.3", "bonus, score line"},
    {K::Section, "Diamond.4", "bonus, score line"},
    {K::Section, "Diamond.5", "bonus, score line"},
    {K::Section, "Diamond.6", "bonus, score line"},
    {K::Section, "Diamond.7", "bonus, score line"},
    // A diamond landing on the screen's last two pixel columns is number 8.
    {K::Section, "Diamond.8", "bonus"},
    {K::Section, "Item.Gun", "extra item"},
    {K::Section, "Item.Uzi", "extra item"},
    {K::Section, "Item.Lamp.1", "extra item"},
    {K::Section, "Item.Lamp.2", "extra item"},
    {K::Section, "Item.Lamp.3", "extra item"},
    {K::Animation, "Note", "note"},
    {K::Animation, "Bubble", "bubble"},
    {K::Animation, "Flash.Bubble", "flash bubble"},
    {K::Section, "Flash", "flash"},
    {K::Animation, "Pop", "pop"},
    {K::Sound, "Pop", "contacts"},
    {K::Sound, "Flash.Pop", "contacts"},
    {K::Sound, "Collect", "contacts"},
    {K::Sound, "HitWall", "bonus"},
    {K::Sound, "Bubble.Trap", "contacts"},
    {K::Sound, "Diamond", "contacts"},
    {K::Sound, "Player.Die", "contacts"},
    {K::Sound, "Level.Won", "level"},
    // The states' screens.
    {K::GuiDefinition, "Screen.Menu", "main menu"},
    {K::GuiDefinition, "Screen.Game", "play state"},
    {K::GuiDefinition, "Screen.Options", "options"},
    {K::GuiDefinition, "Screen.Credits", "credits"},
    {K::GuiDefinition, "Screen.Done", "end screen"},
    {K::GuiDefinition, "Screen.Edit", "editor"},
    {K::GuiDefinition, "Screen.EditPrompt", "editor's question"},
    // Music files.
    {K::Music, "ingame", "application"},
    {K::Music, "boss", "application"},
};

// The "GUI" keys are the numbers 0 to 17 written in decimal, matching the numbers GuiText reads
// that table by. The "Game" keys are the whole dotted strings that GameText is given. The third
// field only labels where a text shows up and plays no part in any lookup.
constexpr TextName kTexts[] = {
    // The menus' entries by number.
    {"GUI", "0", "main menu"},
    {"GUI", "1", "main menu"},
    {"GUI", "2", "main menu"},
    {"GUI", "3", "options"},
    {"GUI", "4", "options"},
    {"GUI", "5", "options"},
    {"GUI", "6", "options"},
    {"GUI", "7", "options"},
    {"GUI", "8", "options"},
    {"GUI", "9", "options"},
    {"GUI", "10", "options"},
    {"GUI", "11", "options, credits, end screen"},
    {"GUI", "12", "options"},
    {"GUI", "13", "main menu"},
    {"GUI", "14", "options"},
    {"GUI", "15", "editor's question"},
    {"GUI", "16", "editor's question"},
    {"GUI", "17", "editor's question"},
    // The score line and the screens' words.
    {"Game", "HUD.Score", "score line"},
    {"Game", "HUD.Lives", "score line"},
    {"Game", "Editor.Level", "editor"},
    {"Game", "Editor.Mode.Tiles", "editor"},
    {"Game", "Editor.Mode.Units", "editor"},
    {"Game", "Editor.Mode.ExtraStart", "editor"},
    {"Game", "Editor.Mode.BubbleTarget", "editor"},
    {"Game", "Editor.Mode.FlashStart", "editor"},
    {"Game", "Editor.Help", "editor"},
    {"Game", "Editor.Unit.0", "editor"},
    {"Game", "Editor.Unit.1", "editor"},
    {"Game", "Editor.Unit.2", "editor"},
    {"Game", "Editor.Unit.3", "editor"},
    {"Game", "Editor.Unit.4", "editor"},
    {"Game", "Editor.Unit.5", "editor"},
    {"Game", "Editor.Unit.6", "editor"},
    {"Game", "Editor.Unit.7", "editor"},
    {"Game", "Editor.Unit.8", "editor"},
    {"Game", "Editor.Unit.9", "editor"},
    {"Game", "Editor.Unit.10", "editor"},
    {"Game", "Editor.Unit.11", "editor"},
    {"Game", "Editor.Unit.12", "editor"},
    {"Game", "Editor.Unit.13", "editor"},
    {"Game", "Editor.Unit.14", "editor"},
    {"Game", "Editor.Unit.15", "editor"},
    {"Game", "Editor.Modified", "editor"},
    {"Game", "Editor.Saved", "editor"},
    {"Game", "Editor.SavedUser", "editor"},
    {"Game", "Editor.SavedProblem", "editor"},
    {"Game", "Editor.SavedNoUnits", "editor"},
    {"Game", "Editor.SaveFailed", "editor"},
    {"Game", "Editor.Error.Full", "editor"},
    {"Game", "Editor.Error.Access", "editor"},
    {"Game", "Editor.Unsaved", "editor's question"},
    {"Game", "Credits.Code", "credits"},
    {"Game", "Credits.CodeBy", "credits"},
    {"Game", "Credits.Music", "credits"},
    {"Game", "Credits.MusicBy", "credits"},
    {"Game", "Credits.Track1", "credits"},
    {"Game", "Credits.Track2", "credits"},
    {"Game", "Credits.Competition", "credits"},
    {"Game", "Credits.CompetitionName", "credits"},
    {"Game", "Done.1", "end screen"},
    {"Game", "Done.2", "end screen"},
    {"Game", "Done.3", "end screen"},
    {"Game", "Done.4", "end screen"},
    {"Game", "Done.5", "end screen"},
    {"Game", "Menu.Hint", "main menu"},
};

} // namespace

// A built-in array converts to a span of its full length. The span's size therefore always equals
// the number of entries and grows when an entry is added. It refers to static storage, so it stays
// valid for the whole program.
std::span<const AssetName> LookedUpAssetNames() { return kNames; }

// Same as above for the text list: the span covers every entry and is never empty while the array
// has entries.
std::span<const TextName> LookedUpTexts() { return kTexts; }

bool IsLookedUpAsset(AssetKind kind, std::string_view name)
{
    // Checks the kind first, then compares the name's characters exactly, so case counts: "tile.1"
    // does not match "Tile.1". For example, (Sound, "Player.Jump") is found, but (Section,
    // "Player.Jump") is not, because that name is listed only as an animation and a sound. An
    // empty name never matches, since no entry's name is empty. The cost grows with the length of
    // the list, as every entry may be visited.
    return std::any_of(std::begin(kNames), std::end(kNames),
                       [&](const AssetName& entry) { return entry.kind == kind && name == entry.name; });
}

const char* AssetKindName(AssetKind kind)
{
    // One lower-case word or phrase per enumerator, for messages; every enumerator of AssetKind
    // has a case.
    switch (kind)
    {
    case AssetKind::Section:
        return "section";
    case AssetKind::Animation:
        return "animation";
    case AssetKind::Sound:
        return "sound";
    case AssetKind::Font:
        return "font";
    case AssetKind::Music:
        return "music";
    case AssetKind::TextTable:
        return "text table";
    case AssetKind::GuiDefinition:
        return "GUI definition";
    }
    // Reached only for a value outside the named enumerators, such as one cast from an integer.
    // The caller then gets an empty string, never a null pointer.
    return "";
}

const char* TrappedImageName(std::int32_t unitType)
{
    // Each of the five returned names appears in kNames as a section, under "bubble, bonus" or,
    // for the pumpkin, "bonus".
    switch (unitType)
    {
    case kTypeAufzieh:
        return "Aufzieh.X";
    case kTypeBird:
        return "Bird.X";
    case kTypeBat:
        return "Bat.X";
    case kTypeThing:
        return "Thing.X";
    case kTypePumpkin:
        return "Pumpkin.X";
    default:
        // Any other type yields an empty string, which callers can test instead of checking for
        // null.
        return "";
    }
}

} // namespace Pippet2
