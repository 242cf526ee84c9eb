#pragma once
// Runs the corvanta program beside the tests as a child process, headless
// (dummy video and audio drivers), with its settings under a folder of the
// test's choosing and no debug viewer or remote socket.
#include <filesystem>
#include <string>
#include <vector>

namespace TestSupport
{

// The program in the program folder; "" when it is not built.
std::string CorvantaProgram();

// Its exit status, or -1 when it did not end within timeoutSeconds (it is
// killed then) or did not end normally.
int RunCorvanta(const std::vector<std::string>& arguments, const std::filesystem::path& configHome,
                int timeoutSeconds = 60);

} // namespace TestSupport
