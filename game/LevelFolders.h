#pragma once
// Where level files live. The game ships its levels in the program folder
// as "data/level<n>.dat". A player's own edits of a level may live in the
// player's data folder instead ($XDG_DATA_HOME/Zubo Games/Corvanta/data/),
// which is where the editor saves when the program folder cannot be written
// to (an installed game); the game then plays the player's copy. In a
// writable program folder (a build tree) the editor saves beside the
// shipped levels.
#include <cstdint>
#include <string>

namespace Pippet2
{

class LevelFolders
{
public:
    // Where a save goes and whether that is the player's folder.
    struct Target
    {
        std::string path;
        bool userFolder = false;
    };

    // The folder holding the shipped "data/" ("": the current folder, which
    // the program makes its own folder).
    void SetProgramFolder(std::string folder) { programFolder_ = std::move(folder); }
    // The player's folder holding its own "data/"; "" for none, so levels
    // are read and saved in the program folder only.
    void SetUserFolder(std::string folder) { userFolder_ = std::move(folder); }
    const std::string& ProgramFolder() const { return programFolder_; }
    const std::string& UserFolder() const { return userFolder_; }

    // "<data home>/Zubo Games/Corvanta", or "" without a data home.
    static std::string DefaultUserFolder();

    std::string ProgramPath(std::int32_t number) const;
    // "" without a player's folder.
    std::string UserPath(std::int32_t number) const;
    // Where the game reads level n: the player's copy when there is one,
    // else the program folder's file (which may be missing too).
    std::string ReadPath(std::int32_t number) const;
    // Where the editor saves level n: where it was read from when that is
    // the player's copy (so what is saved is what is played); else the
    // program folder while new files can be made in its "data/" (or in the
    // folder itself when "data/" is missing); else the player's folder.
    Target SaveTarget(std::int32_t number) const;
    // Makes the folders a save into target needs; the player's folders are
    // private to the player (0700). 0 or the errno value of the failure.
    static int PrepareFolder(const Target& target);

private:
    std::string programFolder_;
    std::string userFolder_;
};

} // namespace Pippet2
