// A clipboard owner of the test's own on the display that DISPLAY names: it
// offers a picture (no text) and counts the requests for its formats, so that
// a test knows when a listener has looked at the clipboard.
#pragma once

#include <wx/string.h>

class ClipboardOwner
{
public:
    /// Takes the CLIPBOARD selection, offering `type` (e.g. "image/png").
    explicit ClipboardOwner(const wxString& type);
    ~ClipboardOwner(); ///< gives the selection up
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

    bool Owns() const { return m_owns; }
    /// Answers requests until someone has asked which formats are on offer
    /// and then asked nothing more for a while (a listener may ask once per
    /// format it accepts); false when nobody asked within `seconds`.
    [[nodiscard]] bool WaitUntilLookedAt(double seconds);

private:
    void Answer(void* request);

    void* m_display = nullptr;
    unsigned long m_window = 0;
    unsigned long m_clipboard = 0, m_targets = 0, m_type = 0;
    bool m_owns = false;
    int m_questions = 0;
};
