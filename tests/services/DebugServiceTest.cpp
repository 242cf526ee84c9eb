/*
 * Exercises the debug channels of DebugService: a channel stays off until a /log: or /logtofile:
 * argument names it, and only then do Log and Write produce output. Log formats its arguments
 * printf-style, while Write takes its text as given; both send a line to the captured log, and a
 * file channel also appends each line with a CR LF ending to the path set by SetLogFilePath. The
 * fixture gives each test its own path in the test temp directory and deletes the file before and
 * after.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "services/DebugService.h"
#include "support/LogCapture.h"

namespace
{

std::string ReadAll(const std::string& path)
{
    // A file that was never created reads back as an empty string, which the tests take to mean
    // that nothing was written.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DebugServiceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        path_ = testing::TempDir() + "debugservice_log_" + std::to_string(::getpid()) + ".txt";
        // A file left behind from an earlier run under the same process id would otherwise show up
        // as output.
        std::remove(path_.c_str());
        service_.SetLogFilePath(path_);
    }
    void TearDown() override { std::remove(path_.c_str()); }

    Zubo::DebugService service_;
    std::string path_;
};

TEST_F(DebugServiceTest, UnknownChannelsAreOffAndSilent)
{
    TestSupport::LogCapture log;
    EXPECT_FALSE(service_.IsChannelEnabled("net"));
    EXPECT_FALSE(service_.IsChannelToFile("net"));
    service_.Log("net", "%d", 1);
    service_.Write("net", "x");
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(ReadAll(path_).empty());
}

TEST_F(DebugServiceTest, LogSwitchEnablesWithoutTheFile)
{
    TestSupport::LogCapture log;
    EXPECT_TRUE(service_.ApplySwitch("/log:net,gfx"));
    EXPECT_TRUE(service_.IsChannelEnabled("net"));
    EXPECT_TRUE(service_.IsChannelEnabled("gfx"));
    EXPECT_FALSE(service_.IsChannelToFile("net"));
    service_.Log("net", "value %d", 5);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "value 5\n");
    EXPECT_TRUE(ReadAll(path_).empty());
}

TEST_F(DebugServiceTest, LogToFileSwitchAppendsLinesWithCrLf)
{
    TestSupport::LogCapture log;
    EXPECT_TRUE(service_.ApplySwitch("/logtofile:net"));
    EXPECT_TRUE(service_.IsChannelEnabled("net"));
    EXPECT_TRUE(service_.IsChannelToFile("net"));
    service_.Log("net", "one %s", "%d"); // a percent sign in an argument stays as it is
    service_.Write("net", "two %s");
    // The file gets CR LF endings while the captured log lines end in a plain newline.
    EXPECT_EQ(ReadAll(path_), "one %d\r\ntwo %s\r\n");
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[1], "two %s\n");
}

TEST_F(DebugServiceTest, OtherArgumentsAreNotSwitches)
{
    EXPECT_FALSE(service_.ApplySwitch("-f"));
    // Switch names are matched case-sensitively; "/log:" with an empty list still counts as a
    // switch but enables no channel.
    EXPECT_FALSE(service_.ApplySwitch("/LOG:x"));
    EXPECT_TRUE(service_.ApplySwitch("/log:"));
    EXPECT_FALSE(service_.IsChannelEnabled(""));
}

} // namespace
