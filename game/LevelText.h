#pragma once
// The readable form of a level file, in which levels are written by hand:
//
//   map 40 30
//   ........................................    one line per row, one
//   #......................................#    character per tile value
//   ...
//   0 100 520 0 0                               a unit: type x y p1 p2
//   extra 380 300                               an ExtraStart point
//   flash 100 100                               a FlashStart point
//   cell 3 4 99                                 a value with no character
//
// Tile characters: 0 '.', 1 '-', 2 '#', 3 to 6 '1' to '4', the shadows 7 to
// 12 'a' to 'f', 13 to 32 'g' to 'z', 33 to 58 'A' to 'Z'; any other value is
// '?' in the map with a "cell" line. Lines starting with ';' are comments.
// Converting a file to text and back gives the same content.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/LevelFile.h"

namespace Pippet2
{

std::string LevelToText(const LevelFileData& data);
// False with a message naming the line for anything malformed; data is then
// unchanged.
bool LevelFromText(std::string_view text, LevelFileData& data, std::string& error);
// The same from a file; a file that cannot be read is an error too.
bool LevelFromTextFile(const std::string& path, LevelFileData& data, std::string& error);

// The character of a tile value, or '?' when it has none; and back (-1 for a
// character that names no value).
char TileCharacter(std::int32_t value);
std::int32_t TileValue(char character);

} // namespace Pippet2
