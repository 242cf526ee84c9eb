// levelconv IN OUT: converts a level between the binary level file the game
// reads ("data/level<n>.dat") and the readable text form levels are written
// in ("content/levels/<n>.txt"). The direction follows IN's extension: ".txt"
// is turned into a level file, anything else into text. Converting one way
// and back gives the same level.
//
// levelconv --check IN [OUT]: checks the level (either form) against the
// rules every shipped level obeys and whether the player can reach every
// enemy (game/LevelCheck.h), prints each problem, and converts to OUT only
// when it passes.
//
// Exit status: 0 done, 1 wrong use, 2 IN cannot be read or is malformed,
// 3 writing OUT failed, 4 the check found problems.
#include <cstdio>
#include <string>

#include "game/LevelCheck.h"
#include "game/LevelFile.h"
#include "game/LevelText.h"
#include "io/AtomicFile.h"
#include "io/ByteBuffer.h"
#include "io/FileStream.h"
#include "io/MemoryStream.h"
#include "base/Log.h"

namespace
{

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsText(const std::string& path) { return EndsWith(path, ".txt"); }

// Reads IN in the form its extension names; 0 or the exit status.
int Read(const std::string& in, Pippet2::LevelFileData& data)
{
    if (IsText(in))
    {
        std::string error;
        if (!Pippet2::LevelFromTextFile(in, data, error))
        {
            std::fprintf(stderr, "levelconv: %s: %s\n", in.c_str(), error.c_str());
            return 2;
        }
        return 0;
    }
    Zubo::IO::FileStream file(in.c_str(), Zubo::IO::kModeRead);
    if (!file.IsOpen())
    {
        std::fprintf(stderr, "levelconv: cannot read %s\n", in.c_str());
        return 2;
    }
    Pippet2::ReadLevelFile(file, data);
    return 0;
}

// Writes the other form than IN's: a level file from text, text otherwise.
int Write(const std::string& in, const std::string& out, const Pippet2::LevelFileData& data)
{
    bool written = false;
    if (IsText(in))
    {
        Zubo::IO::ByteBuffer bytes;
        Zubo::IO::MemoryStream stream;
        written = stream.Open(&bytes, Zubo::IO::kModeWrite) && Pippet2::WriteLevelFile(stream, data) &&
                  Zubo::IO::ReplaceFileAtomically(out, bytes);
    }
    else
    {
        const std::string text = Pippet2::LevelToText(data);
        written = Zubo::IO::ReplaceFileAtomically(out, text.data(), text.size());
    }
    if (!written)
    {
        std::fprintf(stderr, "levelconv: cannot write %s\n", out.c_str());
        return 3;
    }
    return 0;
}

int Usage()
{
    std::fprintf(stderr, "usage: levelconv IN OUT\n"
                         "       levelconv --check IN [OUT]\n"
                         "  IN.txt -> OUT level file; a level file IN -> OUT text\n"
                         "  --check prints every problem of the level and converts only a sound one\n");
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const bool check = argc >= 2 && std::string(argv[1]) == "--check";
    if (check ? (argc != 3 && argc != 4) : argc != 3)
        return Usage();
    // Damage found in a level file is reported where the author sees it.
    Zubo::SetLogToStderr(true);
    const std::string in = argv[check ? 2 : 1];
    const std::string out = argc > (check ? 3 : 2) ? argv[check ? 3 : 2] : std::string();
    Pippet2::LevelFileData data;
    if (const int status = Read(in, data))
        return status;
    if (check)
    {
        const Pippet2::LevelCheck result(data);
        for (const std::string& problem : result.Problems())
            std::fprintf(stderr, "%s: %s\n", in.c_str(), problem.c_str());
        if (!result.Passed())
            return 4;
    }
    return out.empty() ? 0 : Write(in, out, data);
}
