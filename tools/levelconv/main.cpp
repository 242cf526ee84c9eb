// levelconv IN OUT: converts a level between the binary level file the game
// reads ("data/level<n>.dat") and the readable text form levels are written
// in ("content/levels/<n>.txt"). The direction follows IN's extension: ".txt"
// is turned into a level file, anything else into text. Converting one way
// and back gives the same level.
//
// Exit status: 0 done, 1 wrong use, 2 IN cannot be read or is malformed,
// 3 writing OUT failed.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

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

int TextToBinary(const std::string& in, const std::string& out)
{
    std::ifstream file(in, std::ios::binary);
    if (!file)
    {
        std::fprintf(stderr, "levelconv: cannot read %s\n", in.c_str());
        return 2;
    }
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    Pippet2::LevelFileData data;
    std::string error;
    if (!Pippet2::LevelFromText(text, data, error))
    {
        std::fprintf(stderr, "levelconv: %s: %s\n", in.c_str(), error.c_str());
        return 2;
    }
    Zubo::IO::ByteBuffer bytes;
    Zubo::IO::MemoryStream stream;
    if (!stream.Open(&bytes, Zubo::IO::kModeWrite) || !Pippet2::WriteLevelFile(stream, data) ||
        !Zubo::IO::ReplaceFileAtomically(out, bytes))
    {
        std::fprintf(stderr, "levelconv: cannot write %s\n", out.c_str());
        return 3;
    }
    return 0;
}

int BinaryToText(const std::string& in, const std::string& out)
{
    Zubo::IO::FileStream file(in.c_str(), Zubo::IO::kModeRead);
    if (!file.IsOpen())
    {
        std::fprintf(stderr, "levelconv: cannot read %s\n", in.c_str());
        return 2;
    }
    Pippet2::LevelFileData data;
    Pippet2::ReadLevelFile(file, data);
    const std::string text = Pippet2::LevelToText(data);
    if (!Zubo::IO::ReplaceFileAtomically(out, text.data(), text.size()))
    {
        std::fprintf(stderr, "levelconv: cannot write %s\n", out.c_str());
        return 3;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: levelconv IN OUT\n"
                             "  IN.txt -> OUT level file; a level file IN -> OUT text\n");
        return 1;
    }
    // Damage found in a level file is reported where the author sees it.
    Zubo::SetLogToStderr(true);
    const std::string in = argv[1];
    const std::string out = argv[2];
    return EndsWith(in, ".txt") ? TextToBinary(in, out) : BinaryToText(in, out);
}
