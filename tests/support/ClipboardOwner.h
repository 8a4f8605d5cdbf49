// A clipboard owner of the test's own on the display that DISPLAY names: it
// offers one format (a picture, or text) and counts the requests for its
// formats, so that a test knows when a listener has looked at the clipboard
// and read the copy. It has a connection of its own and touches nothing of
// the toolkit: a thread of the test may run it while the program's is busy.
#pragma once

#include <wx/string.h>

#include <string>

class ClipboardOwner
{
public:
    /// Takes the CLIPBOARD selection, offering `type` (e.g. "image/png", or
    /// "UTF8_STRING" for text) with the bytes `data`.
    explicit ClipboardOwner(const wxString& type, const std::string& data = "\x89PNG");
    ~ClipboardOwner(); ///< gives the selection up, its window and connection going
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

    bool Owns() const { return m_owns; }
    /// From now on a request for the copy itself is counted but never
    /// answered, as by a program that hangs or is about to go.
    void StopAnswering() { m_answering = false; }
    /// Answers requests until someone has asked which formats are on offer
    /// and then asked nothing more for a while (a listener may ask once per
    /// format it accepts); false when nobody asked within `seconds`.
    [[nodiscard]] bool WaitUntilLookedAt(double seconds);
    /// Answers requests until someone asked for the copy itself; false when
    /// nobody did within `seconds`.
    [[nodiscard]] bool WaitUntilRead(double seconds);
    /// Answers the requests that came, without waiting for any.
    void AnswerWaiting();

private:
    void Answer(void* request);

    void* m_display = nullptr;
    unsigned long m_window = 0;
    unsigned long m_clipboard = 0, m_targets = 0, m_type = 0;
    std::string m_data;
    bool m_owns = false;
    bool m_answering = true;
    int m_questions = 0;
    int m_reads = 0;
};
