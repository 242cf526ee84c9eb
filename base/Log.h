#pragma once
// The three log channels. Each formats printf-style, adds its prefix and hands
// the line to the installed sink (the program installs the debug viewer's at
// start-up). They answer true when the sink took the line.
//   error   (mask bit 2): "[Error]" + text + "\n"
//   warning (mask bit 1): "[Warning]" + text + "\n"
//   message (mask bit 8): text + "\n"
// Texts longer than the channel's room (4,998 bytes for error and warning,
// 24,999 for messages) are cut, never overflowed.

#if defined(__GNUC__)
#define ZUBO_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define ZUBO_PRINTF(fmt, args)
#endif

#include <cstddef>

namespace Zubo
{

// Receives whole log lines. Send never blocks and reports whether the line
// reached a listener.
class ILogSink
{
public:
    virtual ~ILogSink() = default;
    virtual bool Send(const char* data, std::size_t length) = 0;
};

bool LogError(const char* format, ...) ZUBO_PRINTF(1, 2);
bool LogWarning(const char* format, ...) ZUBO_PRINTF(1, 2);
bool LogMessage(const char* format, ...) ZUBO_PRINTF(1, 2);

// Process-wide log configuration: the channel mask (11: error, warning and
// message on) and a prefix glued in front of every line.
int GetLogMask();
void SetLogMask(int mask);
void SetLogPrefix(const char* prefix);

// Where lines go; not owned, it must outlive its installation. Returns the
// previous sink. With none (null, the start) lines are dropped.
ILogSink* SetLogSink(ILogSink* sink);

// Installs a sink while it lives and puts the previous one back after.
class ScopedLogSink
{
public:
    explicit ScopedLogSink(ILogSink* sink) : previous_(SetLogSink(sink)) {}
    ~ScopedLogSink() { SetLogSink(previous_); }
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

private:
    ILogSink* previous_;
};

// Also copies every line to stderr (also switched on by the environment
// variable CORVANTA_LOG_STDERR=1).
void SetLogToStderr(bool on);

} // namespace Zubo
