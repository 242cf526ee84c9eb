/*
 * Implements the endpoints over Unix datagram sockets in $XDG_RUNTIME_DIR. The log sink sends each
 * line without blocking to the viewer's socket. DatagramReceiver and RemoteSettingsEndpoint bind a
 * socket file of mode 0600 and remove it on Close, and SendDatagram sends one message from a fresh
 * socket. FillAddress builds every socket address, and sends, polls and the settings receive are
 * retried when a signal interrupts them. The fakes keep or hand out texts in memory for tests.
 */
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

#include "base/Log.h"

namespace Platform
{

std::string DebugViewerSocketPath()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return {};
    std::string path = runtime;
    // The variable is non-empty here, so back() has a character to read; a trailing "/" is not
    // doubled.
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
    // The path must leave room for the terminating zero that the memset left in sun_path; an empty
    // path is refused.
    if (path.empty() || path.size() >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, path.data(), path.size());
    return true;
}

class SocketDebugSink final : public IDebugSink
{
public:
    // The path is fixed at construction; when it is empty, every Send answers false without making
    // a socket.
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
        // The socket is made on the first Send that has an address and is reused until the sink is
        // destroyed.
        if (fd_ < 0)
        {
            fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (fd_ < 0)
                return false;
        }
        // Non-blocking: a viewer that does not keep up loses lines instead of
        // freezing the game.
        ssize_t sent;
        // MSG_NOSIGNAL keeps a failing send from raising SIGPIPE; the answer is true only when the
        // whole line went out.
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
    // The line is kept whatever connected says.
    lines.emplace_back(data, length);
    return connected;
}

DatagramReceiver::~DatagramReceiver() { Close(); }

bool DatagramReceiver::Bind(const std::string& path)
{
    // Close runs first, so a rebind drops the old socket and unlinks its file.
    Close();
    sockaddr_un addr;
    if (!FillAddress(path, addr))
        return false;
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return false;
    ::unlink(path.c_str());
    // umask 0177 makes bind create the socket file as 0600; the old mask is put back straight
    // after.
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
    // recv cuts a datagram longer than the buffer to 65536 bytes.
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n < 0)
        return false;
    out.assign(buffer, static_cast<std::size_t>(n));
    return true;
}

bool SendDatagram(const std::string& path, std::string_view data)
{
    sockaddr_un addr;
    if (!FillAddress(path, addr))
        return false;
    // A fresh socket is made per call and closed before returning.
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    ssize_t sent;
    do
        sent = ::sendto(fd, data.data(), data.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&addr),
                        sizeof addr);
    while (sent < 0 && errno == EINTR);
    ::close(fd);
    return sent == static_cast<ssize_t>(data.size());
}

std::string RemoteSettingsSocketPath(long pid)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return {};
    std::string path = runtime;
    if (path.back() != '/')
        path += '/';
    // Example: pid 4242 gives "<runtime>/corvanta.4242.sock", one socket per running game.
    path += "corvanta." + std::to_string(pid) + ".sock";
    return path;
}

RemoteSettingsEndpoint::~RemoteSettingsEndpoint() { Close(); }

bool RemoteSettingsEndpoint::Open()
{
    const std::string path = RemoteSettingsSocketPath(static_cast<long>(::getpid()));
    if (path.empty())
    {
        Zubo::LogWarning("RemoteSettings: XDG_RUNTIME_DIR is not set, remote settings stay off");
        return false;
    }
    return Open(path);
}

bool RemoteSettingsEndpoint::Open(const std::string& path)
{
    Close();
    sockaddr_un addr;
    if (!FillAddress(path, addr))
    {
        Zubo::LogWarning("RemoteSettings: socket path too long: %s", path.c_str());
        return false;
    }
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0)
    {
        Zubo::LogWarning("RemoteSettings: socket failed: %s", std::strerror(errno));
        return false;
    }
    ::unlink(path.c_str());
    // Only this user may send settings: the socket is made 0600 from the start.
    const mode_t old = ::umask(0177);
    const int rc = ::bind(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    // errno is saved before umask and the logging calls, so the warning reports bind's own
    // failure.
    const int bindError = errno;
    ::umask(old);
    if (rc != 0)
    {
        Zubo::LogWarning("RemoteSettings: cannot listen on %s: %s", path.c_str(), std::strerror(bindError));
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    path_ = path;
    return true;
}

void RemoteSettingsEndpoint::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    // path_ is set only after a successful bind, so only a socket file this endpoint bound is
    // unlinked here.
    if (!path_.empty())
        ::unlink(path_.c_str());
    path_.clear();
}

bool RemoteSettingsEndpoint::Receive(std::string& out)
{
    if (fd_ < 0)
        return false;
    char buffer[kRemoteDatagramLimit];
    // Bounded: a flood of oversized datagrams cannot hold the pump here.
    for (int tries = 0; tries < 16; ++tries)
    {
        ssize_t n;
        do
            n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT | MSG_TRUNC);
        while (n < 0 && errno == EINTR);
        if (n < 0)
            return false; // nothing waits (EAGAIN) or the socket failed
        if (static_cast<std::size_t>(n) > sizeof buffer)
        {
            Zubo::LogWarning("RemoteSettings: dropped a message of %zd bytes", n);
            continue;
        }
        out.assign(buffer, static_cast<std::size_t>(n));
        return true;
    }
    // After 16 dropped datagrams this call gives up; later ones wait for the next call.
    return false;
}

bool FakeRemoteEndpoint::Receive(std::string& out)
{
    if (pending.empty())
        return false;
    // Texts come out in the order the test queued them.
    out = std::move(pending.front());
    pending.pop_front();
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
