#include "Utility/HttpClient.h"

#include "Platform/Descriptor.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace
{
// Room for the status line and headers on top of the body's limit.
const size_t kMaxHeaderBytes = 64 * 1024;
const char* const kHttpPort = "80";

/// A port number as an address may carry it: digits only, 1 to 65535.
bool IsPort(const std::string& port)
{
    if (port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const long number = std::strtol(port.c_str(), nullptr, 10);
    return number >= 1 && number <= 65535;
}

// One address lookup. getaddrinfo has no time limit and cannot be
// interrupted, so it runs on a thread of its own that the caller leaves
// behind once the deadline has passed; whichever of the two ends last frees
// the result. (getaddrinfo_a would not help: it runs the lookup on a thread
// of its own too, and a lookup under way cannot be cancelled there either.)
struct Lookup
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    addrinfo* first = nullptr;
    ~Lookup()
    {
        if (first)
            freeaddrinfo(first);
    }
};

/// The addresses of `host` for a stream socket to `port`, or null when the
/// lookup failed or did not end by `deadline`.
std::shared_ptr<Lookup> LookUp(const std::string& host, const std::string& port,
                               HttpClient::Clock::time_point deadline)
{
    auto lookup = std::make_shared<Lookup>();
    try {
        std::thread([lookup, host, port]() {
            addrinfo hints{};
            hints.ai_family = AF_UNSPEC;
            hints.ai_socktype = SOCK_STREAM;
            hints.ai_flags = AI_NUMERICSERV;
            addrinfo* first = nullptr;
            if (getaddrinfo(host.c_str(), port.c_str(), &hints, &first) != 0)
                first = nullptr;
            const std::lock_guard<std::mutex> lock(lookup->mutex);
            lookup->first = first;
            lookup->done = true;
            lookup->finished.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return nullptr; // no thread to be had: as if the lookup had failed
    }
    std::unique_lock<std::mutex> lock(lookup->mutex);
    if (!lookup->finished.wait_until(lock, deadline, [&] { return lookup->done; }) ||
        !lookup->first)
        return nullptr;
    return lookup;
}

bool EqualsNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

/// Where the headers end and the body begins, or npos while incomplete.
size_t BodyStart(const std::string& received)
{
    const size_t crlf = received.find("\r\n\r\n");
    const size_t lf = received.find("\n\n");
    if (crlf != std::string::npos && (lf == std::string::npos || crlf < lf))
        return crlf + 4;
    return lf == std::string::npos ? std::string::npos : lf + 2;
}

/// The status line and headers; false when they are not an HTTP answer.
bool ParseHead(const std::string& head, HttpClient::Response& response)
{
    size_t lineStart = 0;
    bool statusLine = true;
    while (lineStart < head.size()) {
        size_t lineEnd = head.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = head.size();
        const std::string line = Trimmed(head.substr(lineStart, lineEnd - lineStart));
        lineStart = lineEnd + 1;
        if (statusLine) {
            statusLine = false;
            const size_t space = line.find(' ');
            if (line.compare(0, 5, "HTTP/") != 0 || space == std::string::npos)
                return false;
            char* end = nullptr;
            const long status = std::strtol(line.c_str() + space + 1, &end, 10);
            if (end != line.c_str() + space + 4 || status < 100 || status > 999)
                return false;
            response.status = static_cast<int>(status);
        } else if (!line.empty()) {
            const size_t colon = line.find(':');
            if (colon != std::string::npos)
                response.headers.emplace_back(Trimmed(line.substr(0, colon)),
                                              Trimmed(line.substr(colon + 1)));
        }
    }
    return !statusLine;
}

/// The body length `head` announces, or -1 when it announces none.
long long AnnouncedLength(const HttpClient::Response& head)
{
    const std::string value = head.Header("Content-Length");
    if (value.empty())
        return -1;
    char* end = nullptr;
    const long long length = std::strtoll(value.c_str(), &end, 10);
    return *end == '\0' && length >= 0 ? length : -1;
}
} // namespace

std::string HttpClient::Response::Header(const std::string& name) const
{
    for (const auto& header : headers)
        if (EqualsNoCase(header.first, name))
            return header.second;
    return std::string();
}

bool HttpClient::Get(const std::string& host, const std::string& port, const std::string& path,
                     const Headers& headers, size_t maxBody, Response& response) const
{
    response = Response();
    const std::string service = port.empty() ? std::string(kHttpPort) : port;
    Platform::Descriptor socket(Connect(host, service));
    if (socket.Get() < 0)
        return false;
    std::string request = "GET " + path + " HTTP/1.0\r\n";
    for (const auto& header : headers)
        request += header.first + ": " + header.second + "\r\n";
    // The port is named only when it is not HTTP's own.
    request += "Host: " + host + (service == kHttpPort ? "" : ":" + service) + "\r\n\r\n";
    std::string received;
    if (!SendAll(socket.Get(), request) ||
        !ReadAll(socket.Get(), kMaxHeaderBytes + maxBody, received))
        return false;
    const size_t bodyStart = BodyStart(received);
    if (bodyStart == std::string::npos || !ParseHead(received.substr(0, bodyStart), response))
        return false;
    response.body = received.substr(bodyStart);
    const long long announced = AnnouncedLength(response);
    if (announced >= 0 && response.body.size() > static_cast<unsigned long long>(announced))
        response.body.resize(static_cast<size_t>(announced));
    return response.body.size() <= maxBody;
}

int HttpClient::Connect(const std::string& host, const std::string& port) const
{
    const std::shared_ptr<Lookup> addresses =
        host.empty() || !IsPort(port) ? nullptr : LookUp(host, port, m_deadline);
    if (!addresses)
        return -1;
    for (const addrinfo* address = addresses->first; address; address = address->ai_next) {
        Platform::Descriptor socket(::socket(address->ai_family,
                               address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                               address->ai_protocol));
        if (socket.Get() < 0)
            continue;
        if (connect(socket.Get(), address->ai_addr, address->ai_addrlen) != 0) {
            if (errno != EINPROGRESS || !WaitFor(socket.Get(), POLLOUT))
                continue;
            int error = 0;
            socklen_t length = sizeof error;
            if (getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
                continue;
        }
        return socket.Release();
    }
    return -1;
}

bool HttpClient::SendAll(int fd, const std::string& data) const
{
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n > 0)
            sent += static_cast<size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && errno == EAGAIN && WaitFor(fd, POLLOUT))
            continue;
        else
            return false;
    }
    return true;
}

bool HttpClient::ReadAll(int fd, size_t limit, std::string& received) const
{
    char buffer[4096];
    size_t bodyStart = std::string::npos;
    long long announced = -1;
    while (received.size() <= limit) {
        // A server that keeps sending a little at a time never waits long.
        if (Clock::now() >= m_deadline)
            return false;
        if (bodyStart == std::string::npos &&
            (bodyStart = BodyStart(received)) != std::string::npos) {
            Response head;
            announced = ParseHead(received.substr(0, bodyStart), head) ? AnnouncedLength(head) : -1;
        }
        if (announced >= 0 &&
            received.size() - bodyStart >= static_cast<unsigned long long>(announced))
            return true;
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n > 0)
            received.append(buffer, static_cast<size_t>(n));
        else if (n == 0)
            return true;
        else if (errno != EINTR && (errno != EAGAIN || !WaitFor(fd, POLLIN)))
            return false;
    }
    // Too long for what the caller accepts; Get reports it.
    return true;
}

bool HttpClient::WaitFor(int fd, short events) const
{
    for (;;) {
        // Rounded up: a wait never ends just short of the deadline and spins.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(m_deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd wait{fd, events, 0};
        const int ready = poll(&wait, 1, static_cast<int>(std::min<long long>(left, 60000)));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}
