/*
 * Starts a program as a forked child with a prepared environment and waits for it against a
 * deadline. StartProgram builds argv from the program and the arguments, forks, and only in the
 * child sets the environment, redirects stderr and execs. WaitForProgram polls that child until it
 * ends or the deadline passes. RunCorvanta joins the two, using the default dummy video driver and
 * no error file.
 */
#include "support/ProgramRunner.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/fs.h"

namespace TestSupport
{

std::string CorvantaProgram()
{
    const std::string program = Platform::ProgramFolder() + "corvanta";
    // Empty unless the file exists and this process may execute it.
    return ::access(program.c_str(), X_OK) == 0 ? program : std::string();
}

pid_t StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& configHome, const std::filesystem::path& errorFile,
                   const char* videoDriver, bool logging)
{
    // argv[0] is the program path. The char pointers point into args, which is still alive in the
    // child at execv, and the list ends with the null pointer that execv requires.
    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // The environment changes below run only in the child, so the test process keeps its own
    // environment.
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::setenv("SDL_VIDEODRIVER", videoDriver, 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        // Only a real video driver gets leak detection turned off; the flag is appended to any
        // existing ASAN_OPTIONS rather than replacing them.
        if (std::string(videoDriver) != "dummy")
        {
            // The OpenGL driver unloads itself at exit, leaving what its
            // globals held to look leaked in sanitizer builds.
            const char* asan = std::getenv("ASAN_OPTIONS");
            ::setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
        }
        if (logging)
            ::setenv("CORVANTA_LOG_STDERR", "1", 1);
        ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        // Levels the player saved with the editor stay out of the tests.
        ::setenv("XDG_DATA_HOME", (configHome / "data").c_str(), 1);
        ::unsetenv("XDG_RUNTIME_DIR"); // no debug viewer, no remote socket
        // stderr is redirected just before execv, so the program's output lands in errorFile. If
        // execv fails, the child ends with status 127 through _exit, which skips the exit handlers
        // copied from the parent.
        if (!errorFile.empty())
            std::freopen(errorFile.c_str(), "w", stderr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    // In the parent this is the child's id, or -1 when fork fails.
    return child;
}

int WaitForProgram(pid_t child, int timeoutSeconds)
{
    if (child < 0)
        return -1;
    // With the default of 60, the child may run for up to a minute after this line before it is
    // killed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    // Polls every 10 ms without blocking; waitpid returns 0 while the child is still running.
    while (::waitpid(child, &status, WNOHANG) == 0)
    {
        // On timeout the child is killed and then reaped with a blocking waitpid, so no zombie is
        // left behind, and the result is -1.
        if (std::chrono::steady_clock::now() > deadline)
        {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A child ended by a signal also gives -1, the same as a timeout.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunCorvanta(const std::vector<std::string>& arguments, const std::filesystem::path& configHome,
                int timeoutSeconds)
{
    // The path is not checked first: when corvanta is not built, execv fails and the result is
    // 127.
    return WaitForProgram(StartProgram(Platform::ProgramFolder() + "corvanta", arguments, configHome), timeoutSeconds);
}

} // namespace TestSupport
