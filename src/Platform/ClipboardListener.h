// Tells a window what is copied to the system clipboard: the X server reports
// every new owner of the CLIPBOARD selection (XFixes), and the new owner is
// asked for its text at once, on a connection and a thread of the listener's
// own, so that a copy is read while its owner still holds it however long
// the window is busy. Each copy reaches the listening window, in order, as
// one wxEVT_CLIPBOARD_CONTENT_CHANGED event.
#pragma once

#include <wx/event.h>

#include <memory>

/// A copy to the clipboard; sent to the listening window's handler. Its
/// GetInt() is a ClipboardListener::Copy, its GetString() the copied text.
wxDECLARE_EVENT(wxEVT_CLIPBOARD_CONTENT_CHANGED, wxThreadEvent);

namespace Platform
{
class ClipboardListener
{
public:
    /// What became of a copy. A copy that holds no text is not reported.
    enum Copy
    {
        /// Its text was read.
        TextCopied,
        /// It offered text, but what came is no UTF-8 text.
        NotReadable,
        /// Its owner gave it up (another copy came, the program went) before
        /// it could be read, or never answered.
        Missed,
    };

    ClipboardListener();
    ~ClipboardListener(); ///< stops listening
    ClipboardListener(const ClipboardListener&) = delete;
    ClipboardListener& operator=(const ClipboardListener&) = delete;

    /// True when the X server can report clipboard changes (the XFixes
    /// extension is there). Asks the server only once the toolkit runs.
    static bool IsAvailable();

    /// From now on queues one wxEVT_CLIPBOARD_CONTENT_CHANGED event to
    /// `sink` for each copy to the clipboard; false when copies cannot be
    /// reported.
    bool Start(wxEvtHandler* sink);
    /// No more events once it returns; nothing when not listening.
    void Stop();
    bool IsListening() const { return reader != nullptr; }

private:
    class Reader;
    std::unique_ptr<Reader> reader;
};
} // namespace Platform
