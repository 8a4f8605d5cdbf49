/*
 * Checks over HTTP for a newer version and keeps the bookkeeping of automatic checks in the
 * settings. Start hands a Request, guarded by its mutex, to a detached worker thread that runs
 * Fetch and then queues `done` on the owner. Finish reads the Request, Evaluate parses the answer
 * record, and ShowOutcome shows a box. Check and HttpGet run the same fetch on the calling thread.
 * Evaluate stamps LastUpdate whenever an answer parses, and the destructor counts each failed
 * check.
 */
#include "Utility/CheckForUpdates.h"

#include "MainFrame.h"
#include "MyApp.h"
#include "Platform/Launcher.h"
#include "Utility/HttpClient.h"
#include "Utility/SettingNumbers.h"

#include <wx/config.h>
#include <wx/datetime.h>
#include <wx/msgdlg.h>
#include <wx/uri.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <chrono>
#include <cmath>
#include <mutex>
#include <system_error>
#include <thread>

namespace
{
const char* const kEnabledKey = "/updates/CCheckForUpdates";
const char* const kPeriodicityKey = "/updates/UpdatePeriodicity";
const char* const kLastUpdateKey = "/updates/LastUpdate";
const char* const kUpdateNumberKey = "/updates/UpdateNumber";
const char* const kErrorCountKey = "/updates/ErrorCount";

// Counted over the whole chain of one check, so the sixth redirection fails it.
const int kMaxRedirects = 5;
// An answer record is one short line; anything longer is not one.
const size_t kMaxAnswerBytes = 64 * 1024;

// About ten years between automatic checks at most (a hand-edited file may
// say anything).
const long kLongestPeriod = 3650;

void WriteAndFlush(const char* key, long value)
{
    // Get(false) creates no config object, so with none the value is dropped. Flush stores the
    // value at once rather than when the config goes.
    if (wxConfigBase* config = wxConfigBase::Get(false)) {
        config->Write(key, value);
        config->Flush();
    }
}

// Only these three statuses are followed. Any other, 303 or 308 included, is not 200 and so fails
// the check in Fetch.
bool IsRedirect(int status) { return status == 301 || status == 302 || status == 307; }

int ShowBox(const wxString& text, const wxString& caption, long style)
{
    // The box goes through the main frame while it exists; otherwise it is the toolkit's
    // free-standing message box.
    if (theMainFrame)
        return theMainFrame->ShowMessageBox(text, caption, style, nullptr);
    return wxMessageBox(text, caption, style);
}

// Numbers of the protocol never depend on the locale: "4.7", never "4,7".
bool ParseNumber(const wxString& text, double& value)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    const char* end = utf8.data() + utf8.length();
    const std::from_chars_result parsed = std::from_chars(utf8.data(), end, value);
    // from_chars reads the C locale's form whatever the user's locale, and all of the text must be
    // consumed. So "4.7" gives 4.7, while "4,7" stops at the comma and is false; an empty text or
    // a non-finite value is false too.
    return utf8.length() > 0 && parsed.ec == std::errc() && parsed.ptr == end && std::isfinite(value);
}

wxString PrintNumber(double value, int decimals)
{
    char buffer[64];
    // Fixed notation with `decimals` digits after the point, so 4.7 with 6 gives "4.700000".
    const std::to_chars_result printed = std::to_chars(buffer, buffer + sizeof buffer, value,
                                                       std::chars_format::fixed, decimals);
    return wxString::FromAscii(buffer, static_cast<size_t>(printed.ptr - buffer));
}

// What one request brought back, in plain bytes so that it may cross from
// the worker thread to the GUI thread.
struct Fetched
{
    std::string answer;
    int redirects = 0;
};

// The request of HttpGet: GET `address`, following redirections, all of it
// by `deadline`. True when a status 200 answer arrived.
bool Fetch(const std::string& address, const std::string& userAgent,
           HttpClient::Clock::time_point deadline, Fetched& fetched)
{
    // The request line takes only the path, query and fragment, rebuilt here. Server and port go
    // to HttpClient separately.
    const wxURI uri(wxString::FromUTF8(address));
    wxString path = uri.GetPath();
    if (path.empty())
        path = "/";
    if (uri.HasQuery())
        path += "?" + uri.GetQuery();
    if (uri.HasFragment())
        path += "#" + uri.GetFragment();
    const HttpClient::Headers headers = {{"Accept", "text/*"},
                                         {"Content-type", "text/html; charset=utf-8"},
                                         {"User-Agent", userAgent}};
    HttpClient::Response response;
    // An address with no server cannot be fetched and fails here. A relative Location is resolved
    // below, before the next hop.
    if (!uri.HasServer() ||
        !HttpClient(deadline).Get(uri.GetServer().ToStdString(wxConvUTF8),
                                  uri.GetPort().ToStdString(wxConvUTF8),
                                  path.ToStdString(wxConvUTF8), headers, kMaxAnswerBytes,
                                  response))
        return false;
    if (IsRedirect(response.status)) {
        wxURI next(wxString::FromUTF8(response.Header("Location")));
        // A Location without a server is resolved against the address just fetched, so "/new"
        // keeps the old server and port.
        if (!next.HasServer())
            next.Resolve(uri);
        // fetched.redirects comes in from the caller, so redirections already counted by this
        // object count toward kMaxRedirects.
        if (++fetched.redirects > kMaxRedirects)
            return false;
        return Fetch(next.BuildURI().ToStdString(wxConvUTF8), userAgent, deadline, fetched);
    }
    // Only a real answer is one: an error page or an empty reply says
    // nothing about versions.
    if (response.status != 200)
        return false;
    fetched.answer = std::move(response.body);
    return true;
}

HttpClient::Clock::time_point CheckDeadline()
{
    // Taken once per check and handed unchanged to every hop, so the limit covers the whole
    // redirection chain, not each request.
    return HttpClient::Clock::now() + std::chrono::seconds(CCheckForUpdates::kTimeoutSeconds);
}

// The fallback name serves when no application object exists.
wxString DisplayName() { return wxTheApp ? wxTheApp->GetAppDisplayName() : wxString("Tarnwick"); }
} // namespace

// The object and its worker share this through a shared_ptr, so it outlives whichever of them goes
// first. `mutex` guards each field while both may touch it.
struct CCheckForUpdates::Request
{
    std::mutex mutex;
    wxEvtHandler* owner = nullptr; ///< null once the check is gone
    bool received = false;
    Fetched fetched;
};

CCheckForUpdates::~CCheckForUpdates()
{
    if (m_request) {
        // Cleared under the lock, so a worker that finishes afterwards finds null and queues no
        // `done`.
        const std::lock_guard<std::mutex> lock(m_request->mutex);
        m_request->owner = nullptr;
    }
    if (!failed)
        return;
    // On the third failure in a row the count goes from 2 to 3, and since 3 > 2, SetLastUpdate
    // stamps now and sets the count back to 0. The next automatic check then waits one period.
    const long count = GetErrorCount() + 1;
    SetErrorCount(count);
    // After the third failure in a row the automatic check waits a period.
    if (count > 2)
        SetLastUpdate();
}

void CCheckForUpdates::Start(wxEvtHandler* owner, const wxString& address,
                             std::function<void()> done)
{
    m_userAgent = DisplayName() + " Check New Version";
    auto request = std::make_shared<Request>();
    request->owner = owner;
    request->fetched.redirects = redirects;
    m_request = request;
    // Only plain strings go to the worker: the toolkit's strings share their
    // buffers between copies without a lock.
    const std::string url = address.ToStdString(wxConvUTF8);
    const std::string userAgent = m_userAgent.ToStdString(wxConvUTF8);
    const HttpClient::Clock::time_point deadline = CheckDeadline();
    auto work = [request, url, userAgent, deadline, done]() {
        // The worker fetches into a copy without the lock, so Finish and the destructor never wait
        // on the network. Only storing the result is locked.
        Fetched fetched = request->fetched;
        const bool received = Fetch(url, userAgent, deadline, fetched);
        const std::lock_guard<std::mutex> lock(request->mutex);
        request->received = received;
        request->fetched = std::move(fetched);
        // `done` is queued only while the owner is still set; the destructor clears it.
        if (request->owner)
            request->owner->CallAfter(done);
    };
    try {
        // Detached: a quit or a restart never waits for a slow server.
        std::thread(work).detach();
    } catch (const std::system_error&) {
        // received stays false in the Request, so Finish reports this as a failed check.
        owner->CallAfter(done); // no thread to be had: a failed check
    }
}

void CCheckForUpdates::Finish(const wxString& currentText, const wxString& site, bool silent)
{
    bool received = false;
    if (m_request) {
        const std::lock_guard<std::mutex> lock(m_request->mutex);
        received = m_request->received;
        // Redirections counted by the worker come back into the member, so a later check on this
        // object keeps counting from there.
        redirects = m_request->fetched.redirects;
        if (received)
            answer = wxString::FromUTF8(m_request->fetched.answer.data(),
                                        m_request->fetched.answer.size());
    }
    // Evaluate returns -1 for a missing answer without setting `failed`. So it is set here, for
    // GetResultText and the destructor.
    if (!received)
        failed = true;
    ShowOutcome(Evaluate(received, ProgramVersion()), currentText, site, silent);
}

int CCheckForUpdates::Check(const wxString& address, double current)
{
    if (m_userAgent.empty())
        m_userAgent = DisplayName() + " Check New Version";
    // Runs on the calling thread, which may block for up to kTimeoutSeconds.
    return Evaluate(HttpGet(address), current);
}

bool CCheckForUpdates::HttpGet(const wxString& address)
{
    Fetched fetched;
    fetched.redirects = redirects;
    const bool received = Fetch(address.ToStdString(wxConvUTF8),
                                m_userAgent.ToStdString(wxConvUTF8), CheckDeadline(), fetched);
    redirects = fetched.redirects;
    if (!received) {
        failed = true;
        return false;
    }
    answer = wxString::FromUTF8(fetched.answer.data(), fetched.answer.size());
    return true;
}

int CCheckForUpdates::Evaluate(bool received, double current)
{
    if (!received)
        return -1;
    wxString record = answer;
    // Trimmed at both ends, so a trailing newline from the server does not end up in the last
    // field.
    record.Trim(true).Trim(false);
    // The separator and at least one character of a version.
    if (record.length() < 2) {
        failed = true;
        return -1;
    }
    // The record's first character names its separator. For example, "|4.9|4.9 beta|spring|Fixes"
    // gives '|' and the fields "4.9", "4.9 beta", "spring" and "Fixes". When no separator is left,
    // BeforeFirst returns the whole rest and AfterFirst an empty string, so missing trailing
    // fields come out empty.
    separator = record[0];
    wxString fields[4];
    wxString rest = record.Mid(1);
    for (wxString& field : fields) {
        field = rest.BeforeFirst(separator);
        rest = rest.AfterFirst(separator);
    }
    double version = 0;
    // Only the first field must parse; the others are shown as they are.
    if (!ParseNumber(fields[0], version)) {
        failed = true;
        return -1;
    }
    newVersion = version;
    // Any answer that parses counts as a completed check, newer or not: it stamps the time and
    // clears the error count.
    SetLastUpdate();
    // A version equal to the current one is not newer. In that case `result` and the text fields
    // are left as they were.
    if (newVersion <= current)
        return 0;
    result = 1;
    newVersionText = fields[1];
    releaseDate = fields[2];
    description = fields[3];
    return 1;
}

void CCheckForUpdates::ShowOutcome(int outcome, const wxString& currentText,
                                   const wxString& site, bool silent)
{
    const wxString name = DisplayName();
    if (outcome < 0) {
        // An error box shows even when `silent`; only the box saying there is no newer version is
        // suppressed.
        ShowBox(GetResultText(currentText), name + ": " + _("Error"), wxOK | wxICON_ERROR);
    } else if (outcome == 0) {
        if (!silent)
            ShowBox(GetResultText(currentText), name + " " + _("Check for new version"),
                    wxOK | wxICON_INFORMATION);
    } else if (ShowBox(GetResultText(currentText) +
                           _("\n\nDo you want to open website for an update?"),
                       name, wxYES_NO | wxICON_INFORMATION) == wxYES) {
        Platform::OpenWithDefaultProgram(site);
    }
}

wxString CCheckForUpdates::GetResultText(const wxString& currentText) const
{
    const wxString name = DisplayName();
    // `failed` is tested first, so it wins over a `result` of 1 left from an earlier check on this
    // object.
    if (failed)
        return wxString::Format(_("Error while getting information about new version of %s"),
                                name);
    if (result == 1)
        return wxString::Format(_("New version of %s is available.\n\n   Current version:  "
                                  "%s\n   New version:  %s\n   Release date:  %s\n\n%s"),
                                name, currentText, newVersionText, releaseDate, description);
    return wxString::Format(_("You are using the latest version of %s"), name);
}

bool CCheckForUpdates::IsEnabled(bool defaultValue)
{
    wxConfigBase* config = wxConfigBase::Get(false);
    return config ? config->ReadBool(kEnabledKey, defaultValue) : defaultValue;
}

void CCheckForUpdates::SetEnabled(bool enabled)
{
    if (wxConfigBase* config = wxConfigBase::Get(false)) {
        config->Write(kEnabledKey, enabled);
        config->Flush();
    }
}

bool CCheckForUpdates::IsTimeToCheck(bool enabledDefault, long periodDefault)
{
    if (!IsEnabled(enabledDefault))
        return false;
    // A stamp before 1970 is none.
    const long last = SettingNumbers::ReadStamp(wxConfigBase::Get(false), kLastUpdateKey);
    if (last == 0) {
        // The first automatic check comes one period after the first start.
        SetLastUpdate();
        return false;
    }
    const wxLongLong now = wxDateTime::Now().GetTicks();
    // A stamp in the future (the clock was set back) must not stop the check.
    if (last > now)
        return true;
    // Days become seconds in a wxLongLong, so a period of 7 days is due 604800 seconds after the
    // stamp.
    return now - last >= wxLongLong(GetUpdatePeriodicity(periodDefault)) * 24 * 3600;
}

long CCheckForUpdates::GetUpdatePeriodicity(long defaultValue)
{
    return SettingNumbers::ReadDays(wxConfigBase::Get(false), kPeriodicityKey, defaultValue,
                                    kLongestPeriod);
}

void CCheckForUpdates::SetLastUpdate()
{
    if (wxConfigBase* config = wxConfigBase::Get(false))
        config->Write(kLastUpdateKey, static_cast<long>(wxDateTime::Now().GetTicks()));
    // The count stops at INT_MAX instead of wrapping.
    SetUpdateNumber(std::min(GetUpdateNumber() + 1, long{INT_MAX}));
    SetErrorCount(0);
}

long CCheckForUpdates::GetErrorCount()
{
    return SettingNumbers::ReadCount(wxConfigBase::Get(false), kErrorCountKey);
}

void CCheckForUpdates::SetErrorCount(long count) { WriteAndFlush(kErrorCountKey, count); }

long CCheckForUpdates::GetUpdateNumber()
{
    return SettingNumbers::ReadCount(wxConfigBase::Get(false), kUpdateNumberKey);
}

void CCheckForUpdates::SetUpdateNumber(long number) { WriteAndFlush(kUpdateNumberKey, number); }

double CCheckForUpdates::ProgramVersion()
{
    double version = 0;
    ParseNumber(kProgramVersion, version);
    return version;
}

wxString CCheckForUpdates::RequestAddress(const wxString& base, bool automatic)
{
    // With version 4.7 and `automatic` true, this gives `base` followed by
    // "?cv=4.700000&s=autoupdate".
    return base + "?cv=" + PrintNumber(ProgramVersion(), 6) +
           (automatic ? "&s=autoupdate" : "");
}
