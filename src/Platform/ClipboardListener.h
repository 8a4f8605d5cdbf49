// Tells a window when the content of the system clipboard has changed: the X
// server reports every new owner of the CLIPBOARD selection (XFixes), and each
// report reaches the listener's window as one wxEVT_CLIPBOARD_CONTENT_CHANGED event.
#pragma once

#include <wx/event.h>

/// The clipboard has a new content; sent to the listening window's handler.
wxDECLARE_EVENT(wxEVT_CLIPBOARD_CONTENT_CHANGED, wxCommandEvent);

namespace Platform
{
class ClipboardListener
{
public:
    ClipboardListener() = default;
    ~ClipboardListener(); ///< stops listening
    ClipboardListener(const ClipboardListener&) = delete;
    ClipboardListener& operator=(const ClipboardListener&) = delete;

    /// True when the X server can report clipboard changes (the XFixes
    /// extension is there). Asks the server only once the toolkit runs.
    static bool IsAvailable();

    /// From now on queues one wxEVT_CLIPBOARD_CONTENT_CHANGED event to `sink` for each
    /// change of the clipboard; false when changes cannot be reported.
    bool Start(wxEvtHandler* sink);
    /// No more events; nothing when not listening.
    void Stop();
    bool IsListening() const { return sink != nullptr; }

private:
    wxEvtHandler* sink = nullptr;
};
} // namespace Platform
