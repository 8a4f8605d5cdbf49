// A minimal HTTP server for tests on a loopback address of its own
// (127.0.0.x), on a free port that any user may take, or on HTTP's own port
// 80 when asked (which only root may take; Ok() is false without it). Each
// request is answered by the test's handler and the connection closed. It
// serves only while it lives and stops by itself.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TinyHttpServer
{
public:
    struct Response
    {
        int status = 200;
        std::string body;
        std::string extraHeaders; ///< each ending in "\r\n"
        int delayMs = 0;
        std::string raw; ///< when set, sent as it stands instead of the above
        int dripMs = 0;  ///< when set, the answer goes out a byte at a time, this far apart
    };
    using Handler = std::function<Response(const std::string& path)>;

    /// A slow server's answer: an update record that never ends, sent a byte
    /// every half second for `seconds`.
    static Response Dripping(int seconds)
    {
        Response r;
        r.raw = "HTTP/1.0 200 OK\r\n\r\n|4.8|" + std::string(seconds * 2, 'x');
        r.dripMs = 500;
        return r;
    }

    /// Serves on `port`; 0: on a free one.
    explicit TinyHttpServer(Handler handler, int port = 0) : m_handler(std::move(handler))
    {
        for (int attempt = 0; attempt < 20 && m_fd < 0; ++attempt) {
            m_host = "127.0.0." + std::to_string(2 + (getpid() * 7 + attempt * 13) % 250);
            m_fd = Listen(m_host, port);
        }
        if (m_fd >= 0)
            m_thread = std::thread([this] { Serve(); });
    }
    ~TinyHttpServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            close(m_fd);
    }

    bool Ok() const { return m_fd >= 0; }
    /// The host for the settings and addresses (no scheme): the address,
    /// with ":" and the port unless it is HTTP's 80.
    const std::string& Host() const { return m_host; }
    /// Request lines and headers received so far, one request per entry.
    std::vector<std::string> Requests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

    /// A loopback address and port where nothing listens (a server that is
    /// down): servers of these tests take 127.0.0.x only, and the port is one
    /// that was free a moment ago, not 80, where a web server of the machine
    /// may answer on every address.
    static std::string DownHost()
    {
        std::string host = "127.0.1." + std::to_string(2 + getpid() % 250);
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        inet_pton(AF_INET, host.c_str(), &addr.sin_addr);
        socklen_t length = sizeof addr;
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
            host += ":" + std::to_string(ntohs(addr.sin_port));
        if (fd >= 0)
            close(fd);
        return host;
    }

private:
    /// Listens on `host` and `port` (0: a free one); on success `host` gains
    /// the port taken, unless it is 80.
    static int Listen(std::string& host, int port)
    {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        const int yes = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, host.c_str(), &addr.sin_addr);
        socklen_t length = sizeof addr;
        if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 8) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
            close(fd);
            return -1;
        }
        if (ntohs(addr.sin_port) != 80)
            host += ":" + std::to_string(ntohs(addr.sin_port));
        return fd;
    }

    void Serve()
    {
        // Bounded: a test that forgets the server does not keep it forever.
        for (int rounds = 0; !m_stop && rounds < 6000; ++rounds) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 10) <= 0)
                continue;
            const int client = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                Answer(client);
                close(client);
            }
        }
    }

    void Answer(int client)
    {
        std::string request;
        char buffer[2048];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            if (!WaitForRequest(client))
                return;
            const ssize_t n = read(client, buffer, sizeof buffer);
            if (n <= 0)
                return;
            request.append(buffer, static_cast<size_t>(n));
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(request);
        }
        const size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        const Response response = m_handler(path);
        if (!Pause(response.delayMs))
            return;
        const std::string text = !response.raw.empty() ? response.raw :
                                 "HTTP/1.0 " + std::to_string(response.status) + " X\r\n" +
                                 "Content-Length: " + std::to_string(response.body.size()) +
                                 "\r\nContent-Type: text/plain\r\n" + response.extraHeaders +
                                 "\r\n" + response.body;
        size_t sent = 0;
        while (sent < text.size()) {
            const size_t chunk = response.dripMs > 0 ? 1 : text.size() - sent;
            const ssize_t n = write(client, text.data() + sent, chunk);
            if (n <= 0 || !Pause(response.dripMs))
                break;
            sent += static_cast<size_t>(n);
        }
    }

    /// Waits until `client` has sent more; false when the server is told to
    /// stop meanwhile, or the client sent nothing for as long as a test
    /// waits for a request (a busy machine may hold the client for seconds).
    bool WaitForRequest(int client)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!m_stop && std::chrono::steady_clock::now() < end) {
            pollfd p{client, POLLIN, 0};
            if (poll(&p, 1, 10) > 0)
                return true;
        }
        return false;
    }

    /// Waits `ms`; false when the server is told to stop meanwhile.
    bool Pause(int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!m_stop && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return !m_stop;
    }

    Handler m_handler;
    std::string m_host;
    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_requests;
};
