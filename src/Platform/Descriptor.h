// A file descriptor that is closed when its owner ends, unless it was closed
// or given away before.
#pragma once

#include <unistd.h>

#include <utility>

namespace Platform
{
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return m_fd; }
    bool Ok() const { return m_fd >= 0; }
    /// The descriptor, no longer closed here.
    int Release() { return std::exchange(m_fd, -1); }
    /// Closes now; false when the close reported an error (data not written).
    bool Close() { return ::close(std::exchange(m_fd, -1)) == 0; }

private:
    int m_fd;
};
} // namespace Platform
