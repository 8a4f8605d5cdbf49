/*
 * While a FailureReport lives, its Holder is the active log target: it holds back error-level
 * messages and passes lower levels straight on to the target it replaced. Fail, Text and the
 * destructor each release the Holder first, which restores that target. They then either log the
 * reasons and a failure line as one error, or log each held reason again on its own.
 */
#include "Utility/FailureReport.h"

#include <wx/log.h>

#include <vector>

// Stands in as the log target: errors are held, anything else goes on to the
// target it stands in for at once.
class FailureReport::Holder : public wxLog
{
public:
    Holder() : m_previous(wxLog::SetActiveTarget(this)) {}
    /// Puts the target it stood in for back; the reasons held.
    std::vector<wxString> Release()
    {
        // The old target is restored only while this is still active, so a target installed later
        // over this one stays in place.
        if (wxLog::GetActiveTarget() == this)
            wxLog::SetActiveTarget(m_previous);
        return std::move(m_errors);
    }
    void Add(const wxString& reason) { m_errors.push_back(reason); }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override
    {
        if (level <= wxLOG_Error)
            m_errors.push_back(msg);
        else if (m_previous)
            m_previous->LogRecord(level, msg, info);
    }

private:
    wxLog* m_previous;
    std::vector<wxString> m_errors;
};

FailureReport::FailureReport() : m_holder(std::make_unique<Holder>()) {}

FailureReport::~FailureReport() { Finish(wxString()); }

void FailureReport::Reason(const wxString& reason)
{
    if (m_holder && !reason.empty())
        m_holder->Add(reason);
}

void FailureReport::Fail(const wxString& failureLine) { Finish(failureLine); }

wxString FailureReport::Text(const wxString& failureLine)
{
    if (!m_holder)
        return failureLine;
    const std::vector<wxString> reasons = m_holder->Release();
    m_holder.reset();
    wxString text;
    for (const wxString& reason : reasons)
        text << reason << "\n\n";
    return text + failureLine;
}

void FailureReport::Finish(const wxString& failureLine)
{
    if (!m_holder)
        return;
    if (!failureLine.empty()) {
        // Text has already released and deleted the Holder, so this error reaches the restored
        // target instead of being held again.
        wxLogError("%s", Text(failureLine));
        return;
    }
    for (const wxString& reason : m_holder->Release())
        wxLogError("%s", reason);
    m_holder.reset();
}
