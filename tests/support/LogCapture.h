#pragma once
// Catches every log line while it lives, so tests can check what was logged.
#include <string>
#include <vector>

#include "platform/ipc.h"

namespace TestSupport
{

class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return sink_.lines; }
    // True when some line contains text.
    bool Contains(const std::string& text) const;
    void Clear() { sink_.lines.clear(); }

private:
    Platform::FakeDebugSink sink_;
    Platform::IDebugSink* previous_;
};

} // namespace TestSupport
