// Names what a test process is waiting for when its start or its end takes
// suspiciously long: the test runner ends a stalled process after two minutes
// and shows only what it printed, which outside the tests is nothing.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

class PhaseWatch
{
public:
    /// `phase` and later ones are literals: they are kept, not copied.
    PhaseWatch(std::chrono::seconds patience, const char* phase)
        : m_phase(phase), m_thread([this, patience] { Watch(patience); })
    {
    }
    ~PhaseWatch() { Done(); }
    PhaseWatch(const PhaseWatch&) = delete;
    PhaseWatch& operator=(const PhaseWatch&) = delete;

    /// What the process does from now on.
    void Phase(const char* what) { m_phase = what; }
    /// The watched stretch is over; the watch ends (no thread is left).
    void Done()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void Watch(std::chrono::seconds patience)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, patience, [this] { return m_done; }))
            return;
        fprintf(stderr, "the test process has been %s for more than %lld seconds\n",
                m_phase.load(), static_cast<long long>(patience.count()));
        fflush(stderr);
    }

    std::atomic<const char*> m_phase;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread; // last: it starts once the members above exist
};
