#include "platform/ipc.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Platform
{

std::string DebugViewerSocketPath()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return {};
    std::string path = runtime;
    if (path.back() != '/')
        path += '/';
    path += kDebugViewerName;
    return path;
}

namespace
{

bool FillAddress(const std::string& path, sockaddr_un& addr)
{
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, path.data(), path.size());
    return true;
}

class SocketDebugSink final : public IDebugSink
{
public:
    SocketDebugSink() : path_(DebugViewerSocketPath()) {}
    ~SocketDebugSink() override
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    bool Send(const char* data, std::size_t length) override
    {
        sockaddr_un addr;
        if (!FillAddress(path_, addr))
            return false;
        if (fd_ < 0)
        {
            fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (fd_ < 0)
                return false;
        }
        // Non-blocking: a viewer that does not keep up loses lines instead of
        // freezing the game.
        ssize_t sent;
        do
            sent = ::sendto(fd_, data, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&addr),
                            sizeof addr);
        while (sent < 0 && errno == EINTR);
        return sent == static_cast<ssize_t>(length);
    }

private:
    std::string path_;
    int fd_ = -1;
};

} // namespace

std::unique_ptr<IDebugSink> CreateDebugViewerSink() { return std::make_unique<SocketDebugSink>(); }

bool FakeDebugSink::Send(const char* data, std::size_t length)
{
    lines.emplace_back(data, length);
    return connected;
}

DatagramReceiver::~DatagramReceiver() { Close(); }

bool DatagramReceiver::Bind(const std::string& path)
{
    Close();
    sockaddr_un addr;
    if (!FillAddress(path, addr))
        return false;
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return false;
    ::unlink(path.c_str());
    const mode_t old = ::umask(0177);
    const int rc = ::bind(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    ::umask(old);
    if (rc != 0)
    {
        Close();
        return false;
    }
    path_ = path;
    return true;
}

bool DatagramReceiver::Receive(std::string& out, int timeoutMs)
{
    if (fd_ < 0)
        return false;
    pollfd p{fd_, POLLIN, 0};
    int rc;
    do
        rc = ::poll(&p, 1, timeoutMs);
    while (rc < 0 && errno == EINTR);
    if (rc <= 0)
        return false;
    char buffer[65536];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n < 0)
        return false;
    out.assign(buffer, static_cast<std::size_t>(n));
    return true;
}

void DatagramReceiver::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!path_.empty())
        ::unlink(path_.c_str());
    path_.clear();
}

} // namespace Platform
