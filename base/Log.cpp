/*
 * One configuration, made on the first Config call, holds the mask, prefix, sink and stderr
 * switch, and the setters write it directly. Each channel function passes its mask bit, prefix and
 * room to Emit. Emit drops masked lines, builds prefix + channel prefix + text + newline, and
 * writes the line to stderr when switched on and to the sink.
 */
#include "base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Zubo
{

namespace
{

struct LogConfig
{
    int mask = 11;
    std::string prefix;
    ILogSink* sink = nullptr; // installed, not owned
    bool toStderr = false;

    LogConfig()
    {
        const char* env = std::getenv("CORVANTA_LOG_STDERR");
        // On when the variable is set and its first byte is neither NUL nor '0': "1" or "yes"
        // switch it on, "0" or "" do not.
        toStderr = env && *env && *env != '0';
    }
};

LogConfig& Config()
{
    static LogConfig config;
    return config;
}

// Formats one line into buffer: prefix + channel prefix + text (at most room
// bytes) + "\n", and delivers it.
bool Emit(int bit, const char* channelPrefix, std::size_t room, const char* format, va_list args)
{
    LogConfig& config = Config();
    if ((config.mask & bit) == 0)
        return false;

    std::string line;
    line.reserve(config.prefix.size() + std::strlen(channelPrefix) + 128);
    line += config.prefix;
    line += channelPrefix;
    const std::size_t head = line.size();

    va_list copy;
    // The list is copied because the first vsnprintf consumes it, and the original is needed again
    // for the longer second pass.
    va_copy(copy, args);
    char small[512];
    const int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0)
        return false;
    std::size_t length = static_cast<std::size_t>(needed);
    // Texts under 512 bytes are taken from the small buffer in one pass; a 600-byte error text is
    // formatted again straight into the line.
    if (length < sizeof small)
        line.append(small, length);
    else
    {
        if (length > room)
            length = room;
        // Leaves room for vsnprintf's terminating NUL, which the next resize drops. A 6,000-byte
        // error text is cut to 4,998 bytes here.
        line.resize(head + length + 1);
        std::vsnprintf(line.data() + head, length + 1, format, args);
        line.resize(head + length);
    }
    line += '\n';

    if (config.toStderr)
        std::fwrite(line.data(), 1, line.size(), stderr);
    // The stderr copy is written regardless, but the answer is false without a sink even when
    // stderr received the line.
    return config.sink != nullptr && config.sink->Send(line.data(), line.size());
}

} // namespace

bool LogError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const bool sent = Emit(2, "[Error]", 4998, format, args);
    va_end(args);
    return sent;
}

bool LogWarning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const bool sent = Emit(1, "[Warning]", 4998, format, args);
    va_end(args);
    return sent;
}

bool LogMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const bool sent = Emit(8, "", 24999, format, args);
    va_end(args);
    return sent;
}

int GetLogMask() { return Config().mask; }
void SetLogMask(int mask) { Config().mask = mask; }
void SetLogPrefix(const char* prefix) { Config().prefix = prefix ? prefix : ""; }

ILogSink* SetLogSink(ILogSink* sink)
{
    ILogSink* previous = Config().sink;
    Config().sink = sink;
    return previous;
}

void SetLogToStderr(bool on) { Config().toStderr = on; }

} // namespace Zubo
