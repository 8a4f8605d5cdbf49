// The restore dialog answered as the user does: a listed backup (or a custom
// file) picked, "back up first" ticked or not, Restore pressed.
#pragma once

#include "Gui/RestoreBackupWizard.h"
#include "support/DialogScript.h"

#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

inline DialogScript::Act<RestoreBackupWizard> Restore(const wxString& name, bool backupFirst,
                                                     bool custom = false)
{
    return [=](RestoreBackupWizard& restore) -> int {
        if (custom) {
            restore.fromCustomFileRadio->SetValue(true);
            restore.customPathText->ChangeValue(name);
        } else {
            const long row = restore.backupList->FindItem(-1, name);
            restore.backupList->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        }
        restore.backupFirstCheckBox->SetValue(backupFirst);
        return DialogScript::Click(restore, RestoreBackupWizard::ID_RESTORE);
    };
}
