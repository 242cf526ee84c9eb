#pragma once
// Local message endpoints: the debug-viewer sink that log lines go to (the
// program installs it with Zubo::SetLogSink at start-up), and the
// remote-settings endpoint through which another program sets values in a
// running game. Real endpoints are Unix datagram sockets in $XDG_RUNTIME_DIR
// (a per-user 0700 folder; never a shared folder); tests use fakes.
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Log.h"

namespace Platform
{

// The log's sink interface, under the name the endpoints here use.
using IDebugSink = Zubo::ILogSink;

// The name of the debug viewer's socket inside $XDG_RUNTIME_DIR.
inline constexpr const char* kDebugViewerName = "ZevurAviz V2";

// Full path of the viewer socket, or "" when $XDG_RUNTIME_DIR is not set
// (log lines are then dropped; there is no fallback to a shared folder).
std::string DebugViewerSocketPath();

// A sink that sends each line as one datagram to the viewer socket.
std::unique_ptr<IDebugSink> CreateDebugViewerSink();

// A sink that keeps every line it is given, for tests.
class FakeDebugSink final : public IDebugSink
{
public:
    bool Send(const char* data, std::size_t length) override;
    std::vector<std::string> lines;
    bool connected = true; // what Send answers
};

// A bound datagram socket that receives what senders send to a path.
// Used by the viewer tool and by tests.
class DatagramReceiver
{
public:
    DatagramReceiver() = default;
    ~DatagramReceiver();
    DatagramReceiver(const DatagramReceiver&) = delete;
    DatagramReceiver& operator=(const DatagramReceiver&) = delete;

    // Binds to path (mode 0600), replacing a stale socket file. False on failure.
    bool Bind(const std::string& path);
    // Waits up to timeoutMs (negative: for ever) for one datagram. False on timeout or error.
    bool Receive(std::string& out, int timeoutMs);
    void Close();

private:
    int fd_ = -1;
    std::string path_;
};

// Sends one datagram to the socket at path without blocking. False when no
// one listens there or the datagram could not be sent whole.
bool SendDatagram(const std::string& path, std::string_view data);

// ---------------------------------------------------------------- remote settings

// Remote-settings datagrams longer than this are dropped unread.
inline constexpr std::size_t kRemoteDatagramLimit = 4096;

// "$XDG_RUNTIME_DIR/corvanta.<pid>.sock", or "" when $XDG_RUNTIME_DIR is not set.
std::string RemoteSettingsSocketPath(long pid);

// Where remote-settings texts come from. Receive never blocks.
class IRemoteEndpoint
{
public:
    virtual ~IRemoteEndpoint() = default;
    // Takes the next waiting text; false when nothing waits.
    virtual bool Receive(std::string& out) = 0;
};

// The game's socket, made only when the player asks for remote settings.
// Mode 0600; the file is removed when the endpoint closes.
class RemoteSettingsEndpoint final : public IRemoteEndpoint
{
public:
    RemoteSettingsEndpoint() = default;
    ~RemoteSettingsEndpoint() override;
    RemoteSettingsEndpoint(const RemoteSettingsEndpoint&) = delete;
    RemoteSettingsEndpoint& operator=(const RemoteSettingsEndpoint&) = delete;

    // Listens at RemoteSettingsSocketPath of this process. False (logged) on failure.
    bool Open();
    // Listens at path, replacing a stale socket file there.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }

    // Oversized datagrams are dropped (logged) and the next one is tried.
    bool Receive(std::string& out) override;

private:
    int fd_ = -1;
    std::string path_;
};

// Texts queued by a test.
class FakeRemoteEndpoint final : public IRemoteEndpoint
{
public:
    bool Receive(std::string& out) override;
    std::deque<std::string> pending;
};

} // namespace Platform
