// Asks the maker's update script over HTTP whether a newer version exists and
// tells the user, keeping its bookkeeping in the settings group /updates/.
// The request itself runs on a worker thread (Start), so that a slow or
// missing network never freezes the window; everything else, the settings
// and the messages included, happens on the GUI thread. One check, from the
// address lookup to the last byte of the last redirection, ends within
// kTimeoutSeconds, and nothing (a quit least of all) ever waits for it.
#pragma once

#include <wx/string.h>

#include <functional>
#include <memory>

class wxEvtHandler;

class CCheckForUpdates
{
public:
    /// The longest time one check takes, redirections included.
    static constexpr int kTimeoutSeconds = 15;

    CCheckForUpdates() = default;
    /// Counts a failed check (and pauses the automatic check after the third
    /// in a row). A request still running is abandoned, not waited for: its
    /// answer, when it comes, goes nowhere.
    ~CCheckForUpdates();
    CCheckForUpdates(const CCheckForUpdates&) = delete;
    CCheckForUpdates& operator=(const CCheckForUpdates&) = delete;

    /// Starts the request on a worker thread; when it has ended, `done` runs
    /// on the GUI thread through `owner`'s event queue (never once this
    /// object is gone, which must go before `owner`). Finish then shows the
    /// outcome.
    void Start(wxEvtHandler* owner, const wxString& address, std::function<void()> done);
    /// Evaluates the answer of a started request and shows the outcome.
    void Finish(const wxString& currentText, const wxString& site, bool silent);

    /// -1 error, 0 no newer version, 1 newer version.
    int Check(const wxString& address, double current);
    /// Fetches `address` (following up to five redirections, all within one
    /// time limit); true when a status 200 answer arrived (stored in
    /// `answer`). No settings, no GUI: safe on any thread.
    bool HttpGet(const wxString& address);
    /// The message for the outcome.
    wxString GetResultText(const wxString& currentText) const;

    static bool IsEnabled(bool defaultValue);
    static void SetEnabled(bool enabled);
    /// True when an automatic check is due.
    static bool IsTimeToCheck(bool enabledDefault, long periodDefault);
    static long GetUpdatePeriodicity(long defaultValue);
    /// LastUpdate = now, UpdateNumber + 1, ErrorCount = 0.
    static void SetLastUpdate();
    static long GetErrorCount();
    static void SetErrorCount(long count);
    static long GetUpdateNumber();
    static void SetUpdateNumber(long number);

    /// The program's version as a number, read locale-independently.
    static double ProgramVersion();
    /// `base` + "?cv=" + the version with six decimals, whatever the locale.
    static wxString RequestAddress(const wxString& base, bool automatic);

    int result = 0;
    double newVersion = 0;
    wxString answer;
    wxString newVersionText;
    wxString releaseDate;
    wxString description;
    wxUniChar separator;
    bool failed = false;
    int redirects = 0;

private:
    /// Steps after the request: reads the answer record; -1, 0 or 1.
    int Evaluate(bool received, double current);
    void ShowOutcome(int outcome, const wxString& currentText, const wxString& site,
                     bool silent);
    /// What the worker thread and this object share; the worker may outlive
    /// this object.
    struct Request;

    std::shared_ptr<Request> m_request;
    wxString m_userAgent;
};
