// Another process (the sqlite3 tool) holding BEGIN EXCLUSIVE on a database,
// as a second program working on the file does, until it is released.
#pragma once

#include <wx/string.h>

#include <cstdio>

class ExclusiveLockHolder
{
public:
    explicit ExclusiveLockHolder(const wxString& path);
    ~ExclusiveLockHolder() { Release(); }
    ExclusiveLockHolder(const ExclusiveLockHolder&) = delete;
    ExclusiveLockHolder& operator=(const ExclusiveLockHolder&) = delete;

    /// The other process has the lock: nobody else may write the file.
    bool Held() const;
    void Release();

private:
    bool CanWrite() const;

    wxString m_path;
    FILE* m_tool = nullptr;
};
