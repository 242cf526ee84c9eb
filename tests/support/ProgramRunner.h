#pragma once
// Runs the corvanta program beside the tests as a child process, headless
// (dummy audio, dummy or offscreen video), with its settings and user data under a folder
// of the test's choosing, no debug viewer or remote socket, and no writing
// to the user's shader cache.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace TestSupport
{

// The program in the program folder; "" when it is not built.
std::string CorvantaProgram();

// Starts program with the arguments on SDL's videoDriver; its stderr goes
// to errorFile when one is given (with logging, every log line goes there
// too). The child's process id, or -1.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& configHome, const std::filesystem::path& errorFile = {},
                   const char* videoDriver = "dummy", bool logging = false);
// The child's exit status, or -1 when it did not end within timeoutSeconds
// (it is killed then) or did not end normally.
int WaitForProgram(pid_t child, int timeoutSeconds = 60);

// Starts the corvanta program and waits for it.
int RunCorvanta(const std::vector<std::string>& arguments, const std::filesystem::path& configHome,
                int timeoutSeconds = 60);

} // namespace TestSupport
