// One plain HTTP/1.0 GET over a blocking socket of its own. The toolkit's
// HTTP class switches its socket to event-driven mode while it reads a
// line, which hands the socket to the GUI thread's main loop; used from a
// worker thread that let the GUI thread run the socket's handler while the
// worker closed and freed it. This client touches no toolkit object and is
// safe on any thread. All of its work, the address lookup included, ends by
// one deadline, whatever the server does.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

class HttpClient
{
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;
    using Clock = std::chrono::steady_clock;

    struct Response
    {
        int status = 0;
        Headers headers; ///< names as sent by the server
        std::string body;
        /// The value of the first header named `name` (any case), or "".
        std::string Header(const std::string& name) const;
    };

    /// Every request of this client has ended, answered or failed, by `deadline`.
    explicit HttpClient(Clock::time_point deadline) : m_deadline(deadline) {}

    /// Sends "GET `path`" to `host` on `port` (a number, HTTP's 80 when
    /// empty) with `headers` (in this order, then Host) and reads the answer.
    /// False when no connection could be made, the answer is not HTTP, or its
    /// body is longer than `maxBody`.
    bool Get(const std::string& host, const std::string& port, const std::string& path,
             const Headers& headers, size_t maxBody, Response& response) const;

private:
    int Connect(const std::string& host, const std::string& port) const;
    bool SendAll(int fd, const std::string& data) const;
    /// Reads until the peer closes, the body has its announced length or
    /// exceeds `limit`; false on a time-out or an error.
    bool ReadAll(int fd, size_t limit, std::string& received) const;
    /// Waits until `fd` is ready for `events`; false once the deadline passed.
    bool WaitFor(int fd, short events) const;

    Clock::time_point m_deadline;
};
