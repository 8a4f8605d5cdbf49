// Shortens the time the program waits for a database lock that another
// process holds (a minute) while it lives: tests need not wait that long.
#pragma once

#include "Core/LockWait.h"

class ShortBusyTime
{
public:
    explicit ShortBusyTime(int ms = 100) : m_saved(LockWait::busyTimeMs) { LockWait::busyTimeMs = ms; }
    ~ShortBusyTime() { LockWait::busyTimeMs = m_saved; }
    ShortBusyTime(const ShortBusyTime&) = delete;
    ShortBusyTime& operator=(const ShortBusyTime&) = delete;

private:
    int m_saved;
};
