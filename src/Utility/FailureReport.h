// One failed command, one box that leads with why it failed. The toolkit's
// log shows the last of several errors logged together as its box's text
// and hides the earlier ones under Details, so a reason logged (by the store,
// a file helper or the command itself) before the command's own failure line
// was out of sight. While a FailureReport lives it holds the errors logged
// back; Fail() logs them, then the failure line, as one error. A command that
// did not fail passes them on as they were when the report goes.
#pragma once

#include <wx/string.h>

#include <memory>

class FailureReport
{
public:
    FailureReport();
    /// Passes on what is still held.
    ~FailureReport();
    FailureReport(const FailureReport&) = delete;
    FailureReport& operator=(const FailureReport&) = delete;

    /// Adds a reason the command found itself, after those held.
    void Reason(const wxString& reason);
    /// Logs every reason, then `failureLine`, as one error; the report holds
    /// nothing more from then on.
    void Fail(const wxString& failureLine);
    /// As Fail, for a box of the caller's own: the text it would log.
    wxString Text(const wxString& failureLine);

private:
    class Holder;
    void Finish(const wxString& failureLine);

    std::unique_ptr<Holder> m_holder;
};
