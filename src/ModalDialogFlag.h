// Sets MainFrame::isModalDialogShown for the life of one modal dialog or
// message box, and puts it back however the dialog ends (an exception too).
#pragma once

#include "MainFrame.h"

class ModalDialogFlag
{
public:
    explicit ModalDialogFlag(MainFrame& frame) : m_frame(frame), m_was(frame.isModalDialogShown)
    {
        m_frame.isModalDialogShown = true;
    }
    ~ModalDialogFlag() { m_frame.isModalDialogShown = m_was; }
    ModalDialogFlag(const ModalDialogFlag&) = delete;
    ModalDialogFlag& operator=(const ModalDialogFlag&) = delete;

private:
    MainFrame& m_frame;
    bool m_was;
};
