#pragma once
// The three log channels. Each formats printf-style, adds its prefix and hands
// the line to the debug viewer. They answer true when a viewer took the line.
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

namespace Platform
{
class IDebugSink;
}

namespace Zubo
{

bool LogError(const char* format, ...) ZUBO_PRINTF(1, 2);
bool LogWarning(const char* format, ...) ZUBO_PRINTF(1, 2);
bool LogMessage(const char* format, ...) ZUBO_PRINTF(1, 2);

// Process-wide log configuration: the channel mask (11: error, warning and
// message on) and a prefix glued in front of every line.
int GetLogMask();
void SetLogMask(int mask);
void SetLogPrefix(const char* prefix);

// Where lines go. By default the debug-viewer socket; tests install a fake.
// Returns the previous sink; null restores the default.
Platform::IDebugSink* SetLogSink(Platform::IDebugSink* sink);

// Also copies every line to stderr (also switched on by the environment
// variable CORVANTA_LOG_STDERR=1).
void SetLogToStderr(bool on);

} // namespace Zubo
