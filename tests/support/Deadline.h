// Ends the test program with a message when a call that must end has not
// ended in time: a loop on the GUI thread lets no timer or check run, and
// the test would otherwise wait for the test runner's time-out.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class Deadline
{
public:
    Deadline(std::string what, std::chrono::seconds limit)
        : m_what(std::move(what)), m_watch([this, limit] { Watch(limit); })
    {
    }
    ~Deadline()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_one();
        m_watch.join();
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

private:
    void Watch(std::chrono::seconds limit)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, limit, [this] { return m_done; }))
            return;
        fprintf(stderr, "FAILED: %s did not end within %lld s\n", m_what.c_str(),
                static_cast<long long>(limit.count()));
        fflush(stderr);
        std::_Exit(1);
    }

    std::string m_what;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_watch; // last: starts once the rest is made
};
