// Another process (the sqlite3 tool) holding BEGIN EXCLUSIVE on a database,
// as a second program working on the file does, until it is released.
#pragma once

#include "support/EventWait.h"

#include <wx/string.h>
#include <wx/wxsqlite3.h>

#include <cstdio>

class ExclusiveLockHolder
{
public:
    explicit ExclusiveLockHolder(const wxString& path) : m_path(path)
    {
        m_tool = popen(("sqlite3 -batch '" + path + "'").fn_str(), "w");
        if (m_tool) {
            // The program may be reading the file at that moment: the tool
            // waits for it as a second program would, instead of failing.
            fputs(".timeout 20000\nBEGIN EXCLUSIVE;\n", m_tool);
            fflush(m_tool);
        }
    }
    ~ExclusiveLockHolder() { Release(); }

    /// The other process has the lock: nobody else may write the file.
    bool Held() const
    {
        if (!m_tool)
            return false;
        return WaitFor([this] { return !CanWrite(); }, 20000);
    }
    void Release()
    {
        if (!m_tool)
            return;
        fputs("COMMIT;\n.quit\n", m_tool);
        pclose(m_tool);
        m_tool = nullptr;
    }

private:
    bool CanWrite() const
    {
        wxSQLite3Database probe;
        try {
            probe.Open(m_path);
            probe.SetBusyTimeout(0);
            probe.ExecuteUpdate("BEGIN IMMEDIATE;");
            probe.ExecuteUpdate("ROLLBACK;");
            return true;
        } catch (const wxSQLite3Exception&) {
            return false;
        }
    }

    wxString m_path;
    FILE* m_tool = nullptr;
};
