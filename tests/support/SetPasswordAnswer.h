// The Set password dialog answered as the user does: the fields filled, then OK.
#pragma once

#include "Gui/SetPasswordDlg.h"
#include "support/DialogScript.h"

#include <wx/textctrl.h>

/// The next dialog of `boxes` is the Set password dialog: `current` and
/// `next` (twice) are typed, then OK is pressed.
inline void AnswerSetPassword(DialogScript& boxes, const wxString& current, const wxString& next)
{
    boxes.Answer<SetPasswordDlg>([current, next](SetPasswordDlg& password) {
        password.currentPasswordText->SetValue(current);
        password.newPasswordText->SetValue(next);
        password.repeatPasswordText->SetValue(next);
        DialogScript::Click(password, wxID_OK);
        return password.GetReturnCode();
    });
}
