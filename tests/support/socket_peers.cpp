/*
 * Gives tests raw TCP peers on the loopback address. RawSocket sends bytes and splits what it
 * receives on CRLF, keeping unread bytes in a buffer, and RawListener accepts such sockets on a
 * port it reads back after binding. LineClient does the same for line protocols, splitting on LF
 * and recording when the peer has closed. FreePort picks a random port below 10000 that nothing
 * binds and takes a per-port lock file, so parallel test processes do not pick the same port.
 * OpenFileCount and ThreadCount count entries under /proc/self.
 */
#include "tests/support/socket_peers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <thread>
#include <utility>

namespace testing_support {

namespace {

sockaddr_in loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    return a;
}

}  // namespace

RawSocket::~RawSocket() {
    close();
}

// The move closes this socket's own descriptor first and sets the source's descriptor to -1, so
// the source's destructor cannot close the moved one.
RawSocket& RawSocket::operator=(RawSocket&& o) noexcept {
    if (this != &o) {
        close();
        fd_ = o.fd_;
        pending_ = std::move(o.pending_);
        o.fd_ = -1;
    }
    return *this;
}

RawSocket RawSocket::connectTo(int port, int receiveBuffer) {
    RawSocket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // The receive buffer is set before connecting, so the connection starts with it. A value of 0
    // or less keeps the system default.
    if (receiveBuffer > 0)
        ::setsockopt(s.fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    const int on = 1;
    ::setsockopt(s.fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const sockaddr_in a = loopback(port);
    // When connect fails the exception is thrown, and s's destructor closes the descriptor.
    if (::connect(s.fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0)
        throw std::runtime_error("test peer could not connect");
    return s;
}

// One send may take only part of the bytes, so the loop goes on with the rest. MSG_NOSIGNAL turns
// a closed peer into a failed send instead of SIGPIPE, and a failed send gives false.
bool RawSocket::send(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Bytes go out in pieces with a 1 ms pause between them: 10 bytes in pieces of 4 are sent as 4, 4
// and 2.
bool RawSocket::sendInPieces(std::string_view bytes, size_t piece) {
    while (!bytes.empty()) {
        const size_t n = std::min(piece, bytes.size());
        if (!send(bytes.substr(0, n)))
            return false;
        bytes.remove_prefix(n);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A line is returned with its CRLF. On time-out, a failed recv or a closed peer, whatever is
// buffered comes back instead, possibly a partial line or "", and the buffer is emptied.
std::string RawSocket::receiveLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Lines already in the buffer come out before any wait on the socket.
        if (auto end = pending_.find("\r\n"); end != std::string::npos) {
            std::string line = pending_.substr(0, end + 2);
            pending_.erase(0, end + 2);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd_, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return std::exchange(pending_, {});
        char buf[4096];
        const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n <= 0)
            return std::exchange(pending_, {});
        pending_.append(buf, static_cast<size_t>(n));
    }
}

// Received data is thrown away until recv gives 0 or an error (true). The result is false when the
// time runs out first.
bool RawSocket::waitClosed(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd_, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char buf[4096];
        if (::recv(fd_, buf, sizeof buf, 0) <= 0)
            return true;
    }
}

void RawSocket::abort() {
    // Linger on with zero time makes close send a reset instead of an orderly end of stream.
    const linger hard{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    close();
}

void RawSocket::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

RawListener::RawListener(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopback(port);
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(fd_, 8) != 0) {
        ::close(fd_);
        throw std::runtime_error("test listener could not listen");
    }
    // getsockname reads back the port actually bound, which is the one port() reports.
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
}

RawListener::~RawListener() {
    ::close(fd_);
}

RawSocket RawListener::accept() {
    // A failed accept gives a RawSocket holding -1.
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    // Each line goes out at once, as the programs' own do: held back for the peer's delayed
    // acknowledgement, it could miss a read with a short time-out.
    const int on = 1;
    if (fd >= 0)
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return RawSocket(fd);
}

int UnusedPort() {
    // The listener is closed on return, so the port is free again but not held.
    RawListener l;
    return l.port();
}

int OpenFileCount() {
    int n = 0;
    // The iterator holds a descriptor of its own while it runs, so two counts taken this way
    // compare alike.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

int ThreadCount() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

namespace {

bool NothingListensOn(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    // Binding on all addresses fails if anything holds the port.
    const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return free;
}

// A lock file per port that every test process honours, held until the process ends; true
// when this process now holds it.
bool HoldPort(int port) {
    // The folder is made once per process, with full permissions so processes of any user can
    // create lock files in it. Errors are ignored here.
    static const std::filesystem::path folder = [] {
        const auto f = std::filesystem::temp_directory_path() / "sonh-test-ports";
        std::error_code ec;
        std::filesystem::create_directories(f, ec);
        std::filesystem::permissions(f, std::filesystem::perms::all, ec);
        return f;
    }();
    const int fd =
        ::open((folder / std::to_string(port)).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return true;  // no place for locks: the check that nothing listens must do
    // LOCK_NB makes a lock held by another process fail at once instead of waiting.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    return true;  // the descriptor, and with it the lock, stays open until the process ends
}

}  // namespace

int FreePort() {
    // The generator is seeded with the process id, so parallel test processes try ports in
    // different orders. After 200 failed attempts it throws.
    static std::mt19937 random(static_cast<unsigned>(::getpid()));
    std::uniform_int_distribution<int> pick(2000, 9999);
    for (int attempt = 0; attempt < 200; ++attempt) {
        const int port = pick(random);
        if (NothingListensOn(port) && HoldPort(port))
            return port;
    }
    throw std::runtime_error("no free port below 10000");
}

std::unique_ptr<RawListener> ListenerInSettingsRange() {
    // Another test may take the free port before this one binds it: try another.
    for (int attempt = 0;; ++attempt) {
        try {
            return std::make_unique<RawListener>(FreePort());
        } catch (const std::runtime_error&) {
            if (attempt == 20)
                throw;
        }
    }
}

LineClient::~LineClient() {
    if (fd_ >= 0)
        ::close(fd_);
}

// Any earlier connection is closed first. The buffer and the closed flag are reset only when the
// new connection succeeds.
bool LineClient::Connect(int port) {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    pending_.clear();
    closed_ = false;
    return true;
}

// The line is cut at LF and one trailing CR is dropped, so "OK\r\n" gives "OK". Complete lines
// still come out after the peer closed. nullopt means no complete line before time-out or close,
// and a partial line stays in the buffer.
std::optional<std::string> LineClient::ReadLine(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const size_t lf = pending_.find('\n');
        if (lf != std::string::npos) {
            std::string line = pending_.substr(0, lf);
            pending_.erase(0, lf + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return line;
        }
        if (fd_ < 0 || closed_)
            return std::nullopt;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        // A recv of 0 or an error marks the peer closed. The loop then returns any lines still
        // buffered before it reports nullopt.
        if (n <= 0) {
            closed_ = true;
            continue;
        }
        pending_.append(buffer, static_cast<size_t>(n));
    }
}

bool LineClient::WaitClosed(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    // Lines that arrive meanwhile are read and discarded.
    while (!closed_ && std::chrono::steady_clock::now() < end) {
        if (!ReadLine(std::chrono::milliseconds(50)))
            continue;
    }
    return closed_;
}

void LineClient::Send(std::string_view line) {
    SendRaw(std::string(line) + "\r\n");
}

void LineClient::SendRaw(std::string_view bytes) {
    // This is one send whose result is ignored, so part of the bytes may stay unsent.
    if (fd_ >= 0)
        (void)::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

void LineClient::ShutdownWrite() {
    // After this the peer sees end of stream, while this side can still read.
    if (fd_ >= 0)
        ::shutdown(fd_, SHUT_WR);
}

void LineClient::Reset() {
    if (fd_ < 0)
        return;
    // As in RawSocket::abort, closing with zero linger sends a reset.
    const linger abort{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace testing_support
