/*
 * Tests the endpoint that receives settings texts as Unix datagrams at a socket in the runtime
 * folder and passes them to the headless pump as CopyData messages. The RuntimeDir fixture points
 * XDG_RUNTIME_DIR at a new temporary folder for each test and restores the old value afterwards,
 * so the default socket path depends only on that folder and the process id. Further tests cover
 * the size limit, a leftover file at the socket path, and an unset runtime folder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/headless.h"
#include "platform/ipc.h"
#include "support/LogCapture.h"

namespace
{

using namespace Platform;

// Points $XDG_RUNTIME_DIR at a fresh private folder for one test.
class RuntimeDir : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        // hadOld_ tells an unset variable apart from an empty one, so TearDown can unset it again.
        hadOld_ = old != nullptr;
        if (old)
            old_ = old;
        char pattern[] = "/tmp/corvanta-remote-XXXXXX";
        // mkdtemp replaces the X's in place and creates the folder readable only by its owner.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    }
    // rmdir succeeds only on an empty folder, so removal depends on each test's endpoint deleting
    // its socket file.
    void TearDown() override
    {
        ::rmdir(dir_.c_str());
        if (hadOld_)
            ::setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }

    std::string dir_;

private:
    std::string old_;
    bool hadOld_ = false;
};

TEST_F(RuntimeDir, DatagramBecomesCopyDataWithItsText)
{
    RemoteSettingsEndpoint endpoint;
    ASSERT_TRUE(endpoint.Open());
    // The default path joins the runtime folder, a fixed prefix and the process id, and
    // RemoteSettingsSocketPath builds the same string.
    const std::string path = dir_ + "/corvanta." + std::to_string(::getpid()) + ".sock";
    EXPECT_EQ(endpoint.Path(), path);
    EXPECT_EQ(RemoteSettingsSocketPath(::getpid()), path);
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // The socket file is readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    HeadlessMessagePump pump;
    pump.activateOnOpen = false;
    auto window = pump.OpenWindow({});
    pump.SetRemoteEndpoint(&endpoint);

    Message m;
    EXPECT_FALSE(pump.Peek(m, false)); // polling never blocks
    // After a datagram arrives, the next Get turns it into a CopyData for the only window.
    ASSERT_TRUE(SendDatagram(path, "[set]GUI.Language=1"));
    ASSERT_EQ(pump.Get(m), 1);
    EXPECT_EQ(m.msg, Msg::CopyData);
    EXPECT_EQ(m.window, window.get());
    EXPECT_EQ(m.text, "[set]GUI.Language=1");

    std::string text;
    pump.SetWindowProcedure([&](IWindow*, Msg, WParam, LParam lParam) -> LResult {
        const auto* info = reinterpret_cast<const CopyDataInfo*>(lParam);
        // Subtracting 1 from size drops the counted zero byte.
        text.assign(static_cast<const char*>(info->data), info->size - 1);
        return 1;
    });
    EXPECT_EQ(pump.Dispatch(m), 1);
    EXPECT_EQ(text, "[set]GUI.Language=1");

    endpoint.Close();
    EXPECT_NE(::access(path.c_str(), F_OK), 0); // the socket file is gone
    // Once the endpoint is closed, sending to the path fails.
    EXPECT_FALSE(SendDatagram(path, "[set]a=b"));
    pump.SetRemoteEndpoint(nullptr);
}

TEST_F(RuntimeDir, OversizedDatagramIsDroppedAndTheNextOneRead)
{
    TestSupport::LogCapture log;
    RemoteSettingsEndpoint endpoint;
    ASSERT_TRUE(endpoint.Open());
    // One byte over kRemoteDatagramLimit is dropped, with a log line giving its size (the logged
    // 4097 is the limit plus 1), while exactly the limit is accepted.
    ASSERT_TRUE(SendDatagram(endpoint.Path(), std::string(kRemoteDatagramLimit + 1, 'x')));
    ASSERT_TRUE(SendDatagram(endpoint.Path(), std::string(kRemoteDatagramLimit, 'y')));
    std::string out;
    ASSERT_TRUE(endpoint.Receive(out));
    EXPECT_EQ(out, std::string(kRemoteDatagramLimit, 'y'));
    EXPECT_TRUE(log.Contains("dropped a message of 4097 bytes"));
    // Both datagrams have been consumed, so a further Receive returns false.
    EXPECT_FALSE(endpoint.Receive(out));
}

TEST_F(RuntimeDir, LeftoverFileOfACrashedRunIsReplaced)
{
    // An ordinary file stands where the socket goes, and Open must replace it.
    const std::string path = dir_ + "/x.sock";
    std::FILE* stale = std::fopen(path.c_str(), "w");
    ASSERT_NE(stale, nullptr);
    std::fclose(stale);
    {
        RemoteSettingsEndpoint endpoint;
        ASSERT_TRUE(endpoint.Open(path));
        ASSERT_TRUE(SendDatagram(path, "hello"));
        std::string out;
        ASSERT_TRUE(endpoint.Receive(out));
        EXPECT_EQ(out, "hello");
    }
    // Leaving the scope destroyed the endpoint, which removed the socket file.
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
}

TEST(RemoteSettings, NoRuntimeFolderMeansNoEndpoint)
{
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = old ? old : "";
    ::unsetenv("XDG_RUNTIME_DIR");
    TestSupport::LogCapture log;
    RemoteSettingsEndpoint endpoint;
    // Without XDG_RUNTIME_DIR, Open fails and logs the reason, no path can be formed, and Receive
    // on the unopened endpoint returns false.
    EXPECT_FALSE(endpoint.Open());
    EXPECT_FALSE(endpoint.IsOpen());
    EXPECT_EQ(RemoteSettingsSocketPath(42), "");
    EXPECT_TRUE(log.Contains("XDG_RUNTIME_DIR is not set"));
    std::string out;
    EXPECT_FALSE(endpoint.Receive(out));
    if (old)
        ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

} // namespace
