// Marks the main window as showing a modal dialog for the life of one
// command (hide and quit requests are ignored meanwhile), also when the
// command leaves early or by an exception.
#pragma once

class ModalDialogGuard
{
public:
    explicit ModalDialogGuard(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    ~ModalDialogGuard() { m_flag = m_previous; }
    ModalDialogGuard(const ModalDialogGuard&) = delete;
    ModalDialogGuard& operator=(const ModalDialogGuard&) = delete;

private:
    bool& m_flag;
    bool m_previous; // a dialog shown from another one keeps the flag set
};
