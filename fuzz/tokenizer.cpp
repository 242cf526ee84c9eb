// Feeds arbitrary text to the tokenizer; the first byte picks escapes and an
// extra multi-character symbol so those paths are reached too.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/Log.h"
#include "io/Tokenizer.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::QuietLog();
    if (size == 0)
        return 0;
    const std::uint8_t flags = data[0];
    Zubo::CTokenizer tokenizer((flags & 1) != 0);
    if (flags & 2)
        tokenizer.AddSymbol("quit");
    if (flags & 4)
        tokenizer.AddSymbol(100, "=>");
    std::vector<Zubo::CToken> tokens;
    tokenizer.Tokenize(tokens, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    tokenizer.RemoveComments(tokens);
    tokenizer.RemoveLineBreaks(tokens);
    return 0;
}
