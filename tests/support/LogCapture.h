// Collects what the program sends to the toolkit's log while it lives.
#pragma once

#include <wx/log.h>

#include <vector>

class LogCapture : public wxLog
{
public:
    LogCapture() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~LogCapture() override { wxLog::SetActiveTarget(m_previous); }

    /// Error messages only, in order.
    const std::vector<wxString>& Errors() const { return m_errors; }
    wxString AllErrors() const
    {
        wxString all;
        for (const wxString& e : m_errors)
            all << e << "\n";
        return all;
    }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Error)
            m_errors.push_back(msg);
    }

private:
    wxLog* m_previous;
    std::vector<wxString> m_errors;
};
