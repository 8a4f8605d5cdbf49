// Marks a window as showing a modal dialog for as long as the guard lives
// (MainFrame::isModalDialogShown): hide and quit requests wait meanwhile.
// The previous state comes back at the end, so guards may nest.
#pragma once

class ModalGuard
{
public:
    explicit ModalGuard(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    ~ModalGuard() { m_flag = m_previous; }
    ModalGuard(const ModalGuard&) = delete;
    ModalGuard& operator=(const ModalGuard&) = delete;

private:
    bool& m_flag;
    const bool m_previous;
};
