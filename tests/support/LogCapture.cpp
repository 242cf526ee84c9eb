/*
 * Swaps a fake sink in as the log sink for the capture's lifetime, collecting every line, and puts
 * the previous sink back on destruction.
 */
#include "support/LogCapture.h"

#include "base/Log.h"

namespace TestSupport
{

LogCapture::LogCapture() : previous_(Zubo::SetLogSink(&sink_)) {}

LogCapture::~LogCapture() { Zubo::SetLogSink(previous_); }

bool LogCapture::Contains(const std::string& text) const
{
    for (const std::string& line : sink_.lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

} // namespace TestSupport
