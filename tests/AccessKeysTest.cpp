// The access keys of every window of the program, in every catalog: none is
// the default system-wide hot key (Alt+S), which the program grabs for itself,
// so that a control with that key could never be reached from the keyboard.
#include "Gui/PasswordDlg.h"
#include "MainFrame.h"
#include "support/BuiltCatalogs.h"
#include "support/DialogScript.h"
#include "support/EventWait.h"
#include "support/MainFrameFixture.h"
#include "support/StoredNotes.h"

#include <wx/combobox.h>
#include <wx/control.h>
#include <wx/fdrepdlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <memory>
#include <set>
#include <vector>

namespace
{
// The hot key is grabbed by its key, whatever the layout: S on a Latin
// layout, Ы on a Russian one.
bool IsHotKeyLetter(wxUniChar key)
{
    return key == 'S' || key == 's' || key == wxUniChar(0x42B) || key == wxUniChar(0x44B);
}

struct AccessKey
{
    wxString window;
    wxString label;
    wxUniChar key;
};

// The access key of `label` marked with `mark` ('&', or GTK's '_'); 0 for none.
wxUniChar KeyOf(const wxString& label, wxUniChar mark = '&')
{
    for (size_t i = 0; i + 1 < label.length(); ++i) {
        if (label[i] != mark)
            continue;
        if (label[i + 1] != mark)
            return label[i + 1];
        ++i; // a doubled mark stands for itself
    }
    return 0;
}

class AccessKeys : public MainFrameFixture, public testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        ASSERT_EQ(wxTranslations::Get(), nullptr) << "translations of another test are active";
        const wxString language = GetParam();
        if (language.empty())
            return; // the program's own texts
        catalogs = std::make_unique<BuiltCatalogs>(language);
        ASSERT_TRUE(catalogs->Loaded()) << "no catalog for " << language;
    }
    void TearDown() override
    {
        MainFrameFixture::TearDown();
        catalogs.reset();
    }

    void Note(const wxString& window, const wxString& label, wxUniChar key)
    {
        if (key != 0)
            keys.push_back({window, label, key});
    }

    /// A window by its class and title: several are called "Tarnwick".
    static wxString Name(const wxWindow& window)
    {
        return window.GetClassInfo()->GetClassName() + wxString(" \"") + window.GetLabel() + "\"";
    }

    /// The labels of `parent`'s controls, their children's and so on.
    void Collect(const wxString& window, const wxWindow& parent)
    {
        for (const wxWindow* child : parent.GetChildren()) {
            if (child->IsTopLevel())
                continue;
            const bool labelled = dynamic_cast<const wxControl*>(child) &&
                                  !dynamic_cast<const wxTextCtrl*>(child) &&
                                  !dynamic_cast<const wxComboBox*>(child);
            if (labelled)
                Note(window, child->GetLabel(), KeyOf(child->GetLabel()));
            Collect(window, *child);
        }
    }

    /// Runs the main window's command `id` and collects the modal dialog it shows.
    void CollectDialogOf(int id)
    {
        dialogs.Answer<wxDialog>([this](wxDialog& dialog) {
            Collect(Name(dialog), dialog);
            return wxID_CANCEL;
        });
        wxCommandEvent command(wxEVT_MENU, id);
        frame->ProcessWindowEvent(command);
        EXPECT_EQ(dialogs.Pending(), 0u) << "command " << id << " showed no dialog";
        ASSERT_TRUE(WaitUntilIdle());
    }

    /// The find-and-replace window, which stays open beside the main window.
    void CollectFindReplace()
    {
        wxCommandEvent command(wxEVT_MENU, wxID_REPLACE);
        frame->ProcessWindowEvent(command);
        wxFindReplaceDialog* found = nullptr;
        for (wxWindow* child : frame->GetChildren())
            found = found ? found : dynamic_cast<wxFindReplaceDialog*>(child);
        ASSERT_TRUE(found) << "no find and replace window";
        Collect(Name(*found), *found);
        found->Close();
        ASSERT_TRUE(WaitUntilIdle());
    }

    /// The question at a quit whose save fails: its buttons are the box's own.
    void CollectQuitQuestion()
    {
        RefuseSaves(dbPath, true);
        Type("unsaved ");
        dialogs.Answer<wxMessageDialog>([this](wxMessageDialog& box) {
            // GTK's mark of an access key in a box's own buttons.
            for (const wxString& label : {box.GetYesLabel(), box.GetNoLabel()})
                Note(Name(box), label, KeyOf(label, '_'));
            return wxID_NO; // stay
        });
        frame->Quit(false);
        EXPECT_EQ(dialogs.Pending(), 0u) << "the quit asked nothing";
        RefuseSaves(dbPath, false);
        ASSERT_TRUE(WaitUntilIdle());
    }

    DialogScript dialogs;
    std::vector<AccessKey> keys;
    std::unique_ptr<BuiltCatalogs> catalogs;
};
} // namespace

TEST_P(AccessKeys, NoWindowUsesTheDefaultHotKey)
{
    AddNote("second", "two");
    OpenFrame();
    SelectNote(1);
    wxMenuBar* bar = frame->GetMenuBar();
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        Note("menu bar", bar->GetMenuLabel(i), KeyOf(bar->GetMenuLabel(i)));
    const int commands[] = {wxID_PREFERENCES, ID_NEW_NOTE, ID_SORT_NOTES, ID_SET_PASSWORD,
                            ID_EXPORT, ID_RESTORE, ID_CAPTURE_CLIPBOARD};
    for (const int id : commands)
        CollectDialogOf(id);
    {
        PasswordDlg prompt(frame, wxID_ANY, "Tarnwick", wxDefaultPosition, wxDefaultSize,
                           wxCAPTION | wxTAB_TRAVERSAL);
        Collect(Name(prompt), prompt);
    }
    CollectFindReplace();
    CollectQuitQuestion();

    wxString listing;
    std::set<wxString> windows;
    for (const AccessKey& k : keys) {
        listing << k.window << ": " << k.label << " (Alt+" << k.key << ")\n";
        windows.insert(k.window);
    }
    EXPECT_EQ(windows.size(), 11u) << "windows went unseen:\n" << listing;
    for (const AccessKey& k : keys)
        EXPECT_FALSE(IsHotKeyLetter(k.key)) << k.window << ": \"" << k.label << "\"";
    if (HasFailure())
        ADD_FAILURE() << "the access keys in \"" << GetParam() << "\":\n" << listing;
}

INSTANTIATE_TEST_SUITE_P(Catalogs, AccessKeys, testing::Values("", "en", "ru"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(*info.param ? info.param : "untranslated");
                         });
