#pragma once
// Local message endpoints: the debug-viewer sink that log lines go to.
// Real endpoints are Unix datagram sockets in $XDG_RUNTIME_DIR; tests use fakes.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{

// Receives whole log lines. Send never blocks and reports whether the line
// reached a listener.
class IDebugSink
{
public:
    virtual ~IDebugSink() = default;
    virtual bool Send(const char* data, std::size_t length) = 0;
};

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

} // namespace Platform
