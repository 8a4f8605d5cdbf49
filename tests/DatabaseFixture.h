// A main window over databases of the test's own: plain and encrypted files,
// the Switch Database submenu, the password prompt and its buttons.
#pragma once

#include "Core/MyDataProvider.h"
#include "Gui/PasswordDlg.h"
#include "MainFrame.h"
#include "MyApp.h"
#include "Platform/DatabaseLock.h"
#include "support/EventWait.h"
#include "support/MainFrameFixture.h"
#include "support/DialogScript.h"

#include <wx/checkbox.h>
#include <wx/ffile.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <memory>

class DatabaseFixture : public MainFrameFixture
{
protected:
    void TearDown() override
    {
        MainFrameFixture::TearDown();
        switchMenu.reset();
        ReleaseInstanceLock();
        MyApp& app = wxGetApp();
        app.isPortableMode = false;
        app.isRestarted = false;
    }

    /// Gives up the single-instance lock that a switch took, before the
    /// test names another database behind the program's back.
    static void ReleaseInstanceLock()
    {
        wxGetApp().ipcServer.reset();
        wxGetApp().singleInstanceChecker.reset();
        wxGetApp().databaseLock.reset();
    }

    /// A database protected by `password` with one note named `noteName`
    /// besides the first one; the new note's id.
    static int MakeEncrypted(const wxString& path, const wxString& password,
                             const wxString& noteName = "secret")
    {
        MyDataProvider store;
        if (!store.Open(path, password))
            return -1;
        return store.AddNote(0, 2, noteName, "hidden text", 1);
    }
    /// A plain database at `path` (made with its first note).
    static void MakePlain(const wxString& path)
    {
        MyDataProvider store;
        store.Open(path, wxString());
    }
    static wxString Bytes(const wxString& path)
    {
        wxFFile file(path, "rb");
        wxString bytes;
        file.ReadAll(&bytes, wxConvISO8859_1);
        return bytes;
    }

    /// Gives the frame a Switch Database submenu of the test's own.
    wxMenu& SwitchMenu()
    {
        switchMenu = std::make_unique<wxMenu>();
        frame->switchDatabaseMenu = switchMenu.get();
        return *switchMenu;
    }
    /// The labels of the submenu's items ("-" for a separator).
    std::vector<wxString> MenuLabels() const
    {
        std::vector<wxString> labels;
        for (const wxMenuItem* item : switchMenu->GetMenuItems())
            labels.push_back(item->IsSeparator() ? wxString("-") : item->GetItemLabel());
        return labels;
    }

    /// Sends a menu command to the frame, as a click on the item does.
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    }

    PasswordDlg* Prompt() const { return frame->passwordDlg.get(); }
    /// Clicks the button `id` of `window`, as the user can only when it is
    /// enabled; false when it is not.
    static bool Click(wxWindow* window, int id)
    {
        wxWindow* button = window->FindWindow(id);
        if (!button || !button->IsEnabled())
            return false;
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
        return true;
    }
    /// Types `text` into the prompt's password field.
    void TypePassword(const wxString& text) { Prompt()->PasswordField()->SetValue(text); }
    bool PromptOkEnabled() const { return Prompt()->FindWindow(wxID_OK)->IsEnabled(); }
    bool PromptShown() const { return Prompt() && Prompt()->IsShown(); }
    /// Opens the frame over a new database at `path` encrypted with
    /// `password`, unlocked through the password prompt.
    void OpenEncrypted(const wxString& path, const wxString& password)
    {
        ASSERT_GT(MakeEncrypted(path, password), 0);
        wxGetApp().dbPath = path;
        CreateFrame();
        TypePassword(password);
        ASSERT_TRUE(Click(Prompt(), wxID_OK));
        ASSERT_TRUE(frame->dataProvider->IsOpen());
    }

    wxString Recent() { return Settings().Read("/Options/RecentDatabases", wxString()); }

    std::unique_ptr<wxMenu> switchMenu;
};
