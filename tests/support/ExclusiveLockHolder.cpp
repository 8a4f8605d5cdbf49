#include "support/ExclusiveLockHolder.h"

#include "support/EventWait.h"

#include <wx/wxsqlite3.h>

ExclusiveLockHolder::ExclusiveLockHolder(const wxString& path) : m_path(path)
{
    m_tool = popen(("sqlite3 -batch '" + path + "'").fn_str(), "w");
    if (m_tool) {
        // The program may be reading the file at that moment: the tool
        // waits for it as a second program would, instead of failing.
        fputs(".timeout 20000\nBEGIN EXCLUSIVE;\n", m_tool);
        fflush(m_tool);
    }
}

bool ExclusiveLockHolder::Held() const
{
    if (!m_tool)
        return false;
    return WaitFor([this] { return !CanWrite(); }, 20000);
}

void ExclusiveLockHolder::Release()
{
    if (!m_tool)
        return;
    fputs("COMMIT;\n.quit\n", m_tool);
    pclose(m_tool);
    m_tool = nullptr;
}

bool ExclusiveLockHolder::CanWrite() const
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
