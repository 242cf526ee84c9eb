/*
 * Keeps an enabled flag and a to-file flag per channel name. Log formats text and passes it to
 * Write, but only for enabled channels. Write sends text to the log when the channel is enabled,
 * and appends it to a file when the channel is to-file. ApplySwitch sets these flags from
 * command-line arguments.
 */
#include "services/DebugService.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/Strings.h"
#include "io/FileStream.h"
#include "io/Paths.h"

namespace Zubo
{

// operator[] creates an unknown channel with both flags off, so the setters also register the
// name.
void DebugService::EnableChannel(const char* name, bool enable) { channels_[name].enabled = enable; }

void DebugService::SetChannelToFile(const char* name, bool toFile) { channels_[name].toFile = toFile; }

// Unknown names answer false without adding an entry.
bool DebugService::IsChannelEnabled(const char* name) const
{
    const auto it = channels_.find(name);
    return it != channels_.end() && it->second.enabled;
}

bool DebugService::IsChannelToFile(const char* name) const
{
    const auto it = channels_.find(name);
    return it != channels_.end() && it->second.toFile;
}

void DebugService::Write(const char* channel, const char* text)
{
    const auto it = channels_.find(channel);
    // Unknown channels drop the text. A to-file channel that is not enabled still reaches the file
    // through Write.
    if (it == channels_.end())
        return;
    if (it->second.enabled)
        LogMessage("%s", text);
    if (it->second.toFile)
    {
        // Opened and closed for every line, so the file is complete even
        // when the program stops abruptly.
        const std::string path = filePath_.empty() ? IO::ModulePath("log.txt") : filePath_;
        IO::FileStream file;
        if (file.Open(path.c_str(), 4))
        {
            file.Write(text, static_cast<std::uint32_t>(std::strlen(text)));
            file.Write("\r\n", 2);
            file.Close();
        }
    }
}

void DebugService::Log(const char* channel, const char* format, ...)
{
    // Checked before formatting, so text for a to-file channel that is not enabled never gets past
    // Log.
    if (!IsChannelEnabled(channel))
        return;
    char buffer[5000];
    va_list args;
    va_start(args, format);
    // Output longer than 4999 bytes is cut but still terminated. n is negative only on a
    // formatting error.
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0)
        return;
    Write(channel, buffer);
}

bool DebugService::ApplySwitch(const std::string& argument)
{
    static constexpr std::string_view kLog = "/log:";
    static constexpr std::string_view kLogToFile = "/logtofile:";
    bool toFile;
    std::string_view rest;
    if (argument.starts_with(kLog))
    {
        toFile = false;
        rest = std::string_view(argument).substr(kLog.size());
    }
    else if (argument.starts_with(kLogToFile))
    {
        toFile = true;
        rest = std::string_view(argument).substr(kLogToFile.size());
    }
    else
        return false;

    std::vector<std::string> names;
    // Each comma-separated name is enabled. "/log:" never clears a to-file flag set earlier.
    Strings::SplitCommas(rest, names);
    for (const std::string& name : names)
    {
        EnableChannel(name.c_str(), true);
        if (toFile)
            SetChannelToFile(name.c_str(), true);
    }
    return true;
}

} // namespace Zubo
