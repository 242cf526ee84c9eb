#pragma once
// Every asset name the game looks up, by kind: the one list the asset checker
// compares the asset project against. Code that looks up a new name adds it
// here.
#include <cstdint>
#include <span>
#include <string_view>

namespace Pippet2
{

enum class AssetKind
{
    Section,
    Animation,
    Sound,
    Font,
    Music,
    TextTable,
    GuiDefinition, // a GUI component definition, such as a state's screen
};

struct AssetName
{
    AssetKind kind;
    const char* name;
    // Who looks it up, for the checker's messages.
    const char* user;
};

// A text the game reads from the text database: by number from the "GUI"
// table (key is the number's decimal text), by key from the "Game" table.
struct TextName
{
    const char* table;
    const char* key;
    const char* user;
};

// The whole list, each name once per kind.
std::span<const AssetName> LookedUpAssetNames();
// Whether the list holds the name for that kind.
bool IsLookedUpAsset(AssetKind kind, std::string_view name);
const char* AssetKindName(AssetKind kind);
// Every text the game reads; each exists in English and German.
std::span<const TextName> LookedUpTexts();

// The still image shown for an enemy of the unit type when it is trapped in a
// bubble or leaves a bonus behind; "" for types without one.
const char* TrappedImageName(std::int32_t unitType);

} // namespace Pippet2
