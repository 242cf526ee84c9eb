#pragma once
// Named log channels (service "Logger"). A channel that is enabled sends its
// lines to the debug viewer on the message channel; one that is set to-file
// also appends them to "log.txt" in the program folder.
#include <map>
#include <string>

#include "base/Log.h"
#include "services/Service.h"

namespace Zubo
{

class IDebugService : public IService
{
public:
    virtual void EnableChannel(const char* name, bool enable) = 0;
    virtual void SetChannelToFile(const char* name, bool toFile) = 0;
    virtual bool IsChannelEnabled(const char* name) const = 0;
    virtual bool IsChannelToFile(const char* name) const = 0;
    // Sends text as it is (it is never used as a format).
    virtual void Write(const char* channel, const char* text) = 0;
    virtual void Log(const char* channel, const char* format, ...) ZUBO_PRINTF(3, 4) = 0;
};

class DebugService : public Service::ServiceImpl<IDebugService>
{
public:
    void EnableChannel(const char* name, bool enable) override;
    void SetChannelToFile(const char* name, bool toFile) override;
    bool IsChannelEnabled(const char* name) const override;
    bool IsChannelToFile(const char* name) const override;
    void Write(const char* channel, const char* text) override;
    void Log(const char* channel, const char* format, ...) override ZUBO_PRINTF(3, 4);

    // Applies one command-line argument: "/log:a,b" enables channels a and b,
    // "/logtofile:a,b" enables them and sends them to the file too. Answers
    // whether the argument was one of these switches.
    bool ApplySwitch(const std::string& argument);

    // The file to-file channels append to; "log.txt" in the program folder
    // unless a test points it elsewhere.
    void SetLogFilePath(const std::string& path) { filePath_ = path; }

private:
    struct Flags
    {
        bool enabled = false;
        bool toFile = false;
    };
    std::map<std::string, Flags, std::less<>> channels_;
    std::string filePath_;
};

} // namespace Zubo
