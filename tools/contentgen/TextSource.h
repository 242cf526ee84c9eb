#pragma once
// Reads the game's texts from tab-separated files and fills a text database.
//
// A file holds tables. "@table<TAB>Name<TAB>simple" or "...keyed" starts one;
// then each line is key<TAB>English<TAB>German. A simple table is addressed
// by position, so its keys must count 0, 1, 2 ... in order; a keyed table
// takes any keys, each once. Lines starting with "#" and empty lines are
// skipped. Texts are UTF-8 limited to the characters Latin-1 holds; "\n"
// stays as written (the GUI breaks lines there).
#include <string>

namespace Zubo::Database
{
class Database;
}

namespace ContentGen
{

class TextSource
{
public:
    // Adds the tables of one file (English as language 0, German as 1).
    // False with "file:line: reason" in error on any malformed line.
    static bool AddFile(const std::string& path, Zubo::Database::Database& db, std::string& error);
    // Whether text is well-formed UTF-8 whose characters all lie below U+0100.
    static bool IsLatin1Utf8(const std::string& text);
};

} // namespace ContentGen
