/*
 * Checks the logging channels and their sinks. Each channel adds its prefix and a line feed, and
 * returns whether the text reached a sink. LogCapture gathers the lines sent during a test. The
 * last two tests install the viewer sink with SetLogSink and restore the previous sink before
 * checking. Both first point XDG_RUNTIME_DIR at a folder of this process's own.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/Log.h"
#include "platform/ipc.h"
#include "support/LogCapture.h"

namespace
{

TEST(Log, ChannelsAddTheirPrefixAndLineFeed)
{
    TestSupport::LogCapture log;
    EXPECT_TRUE(Zubo::LogError("bad %d", 1));
    EXPECT_TRUE(Zubo::LogWarning("careful"));
    EXPECT_TRUE(Zubo::LogMessage("%s", "plain"));
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[0], "[Error]bad 1\n");
    EXPECT_EQ(log.Lines()[1], "[Warning]careful\n");
    EXPECT_EQ(log.Lines()[2], "plain\n");
}

TEST(Log, LongTextsArriveWholeUpToTheRoomThenAreCut)
{
    TestSupport::LogCapture log;
    // A 4998-character error arrives whole. Three extra characters are cut off rather than sent as
    // a further line, so the first two lines are equal.
    const std::string exact(4998, 'e');
    Zubo::LogError("%s", exact.c_str());
    Zubo::LogError("%s", (exact + "xyz").c_str());
    const std::string huge(30000, 'm');
    Zubo::LogMessage("%s", huge.c_str());
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[0], "[Error]" + exact + "\n");
    EXPECT_EQ(log.Lines()[1], "[Error]" + exact + "\n");
    // A plain message gets more room: 30000 characters arrive as 24999 plus the line feed.
    EXPECT_EQ(log.Lines()[2], std::string(24999, 'm') + "\n");
}

TEST(Log, MaskedChannelSendsNothing)
{
    TestSupport::LogCapture log;
    const int mask = Zubo::GetLogMask();
    // With bit 1 cleared, LogWarning sends nothing and returns false. The old mask is restored
    // before the check so later tests log normally.
    Zubo::SetLogMask(mask & ~1);
    EXPECT_FALSE(Zubo::LogWarning("hidden"));
    Zubo::SetLogMask(mask);
    EXPECT_TRUE(log.Lines().empty());
}

// A runtime folder of this test's own: test runs in parallel (and in other
// checkouts) must not see each other's viewer socket.
std::string& RuntimeFolder()
{
    // A function-local static, so the capture-less atexit handler can find the folder again.
    static std::string folder;
    return folder;
}

// Makes the folder once per process with mkdtemp. If that fails it falls back to the shared temp
// folder, and only a folder made here is removed at exit.
std::string OwnRuntimeFolder()
{
    std::string& folder = RuntimeFolder();
    if (folder.empty())
    {
        std::string pattern = testing::TempDir() + "log-test-XXXXXX";
        folder = mkdtemp(pattern.data()) ? pattern : testing::TempDir();
        if (folder == pattern)
            std::atexit([] { std::filesystem::remove_all(RuntimeFolder()); });
    }
    return folder;
}

TEST(Log, WithoutViewerLoggingReturnsFalse)
{
    // The default sink talks to the viewer socket; point it at a folder with none.
    setenv("XDG_RUNTIME_DIR", OwnRuntimeFolder().c_str(), 1);
    // Nothing is bound in the fresh folder, so the viewer sink has no receiver and LogError
    // reports false.
    std::unique_ptr<Platform::IDebugSink> viewer = Platform::CreateDebugViewerSink();
    Platform::IDebugSink* previous = Zubo::SetLogSink(viewer.get());
    EXPECT_FALSE(Zubo::LogError("nobody listens"));
    Zubo::SetLogSink(previous);
}

TEST(Log, ViewerSocketReceivesLines)
{
    setenv("XDG_RUNTIME_DIR", OwnRuntimeFolder().c_str(), 1);
    Platform::DatagramReceiver viewer;
    // The receiver is bound first, at the path the sink will send to, so the datagram has
    // somewhere to land.
    ASSERT_TRUE(viewer.Bind(Platform::DebugViewerSocketPath()));
    std::unique_ptr<Platform::IDebugSink> sink = Platform::CreateDebugViewerSink();
    Platform::IDebugSink* previous = Zubo::SetLogSink(sink.get());
    EXPECT_TRUE(Zubo::LogMessage("hello %d", 7));
    Zubo::SetLogSink(previous);
    std::string got;
    // LogMessage adds no prefix, so the datagram is the formatted text plus its line feed.
    ASSERT_TRUE(viewer.Receive(got, 1000));
    EXPECT_EQ(got, "hello 7\n");
}

} // namespace
