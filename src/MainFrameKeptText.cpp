// The text of a note that could not be stored when the program ended: kept in
// a file of its own, and named or offered back at the next opening of its
// database. The text of an encrypted database is kept encrypted with its key,
// and nothing of the note, not even its name, appears outside that file; it
// follows the database to a new password, and a kept file the database's key
// does not open is named, never passed over. A kept file belongs to one
// database, by its whole path: another database of the same name never
// takes it.
#include "MainFrame.h"

#include "Core/KeptTextFile.h"
#include "Core/KeptTextPlaces.h"
#include "Core/MyDataProvider.h"
#include "Core/MyTWTreeCtrl.h"
#include "MyApp.h"
#include "Utility/ModalGuard.h"
#include "Utility/RecentDatabaseList.h"
#include "Utility/begutils.h"

#include <wx/config.h>
#include <wx/datetime.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <vector>

namespace
{
const char* const kStampFormat = "%Y-%m-%d %H-%M-%S";
// One list for all databases, from before each database had its own.
const char* const kSharedReportedKey = "/Options/KeptTextsReported";

// Where the open database's kept texts are: beside it first, then in the
// data folder, then in the home folder. The other databases the user opened
// keep theirs.
KeptTextPlaces Places()
{
    return KeptTextPlaces(wxGetApp().dbPath, wxGetApp().dataDir, wxGetHomeDir(),
                          RecentDatabaseList::Load().Paths());
}

// A new file only the user can read, with the text in it.
bool WritePrivateTextFile(const wxString& path, const wxString& text)
{
    wxFile file;
    if (!file.Create(path, false, wxS_IRUSR | wxS_IWUSR) || !file.Close())
        return false;
    if (BegUtils::WriteTextFile(path, text, false))
        return true;
    wxRemoveFile(path);
    return false;
}

// The kept files already named to the user, for one database: each file is
// named once.
class ReportedFiles
{
public:
    ReportedFiles(wxConfigBase& settings, const wxString& key)
        : config(settings), listKey(key),
          listed(BegUtils::SplitString(config.Read(listKey, ""), "\n", false))
    {
        // Names of files that are gone are forgotten: the settings travel
        // (in crash reports, for one) and should not carry more than they
        // must.
        for (const wxString& file : listed) {
            if (wxFileExists(file))
                reported.Add(file);
        }
    }
    /// The ones of `files` not named before; from now on they count as named.
    wxArrayString Fresh(const wxArrayString& files)
    {
        wxArrayString unnamed;
        for (const wxString& file : files) {
            if (reported.Index(file) == wxNOT_FOUND)
                unnamed.Add(file);
        }
        for (const wxString& file : unnamed)
            reported.Add(file);
        return unnamed;
    }
    /// Writes the list back when it changed. The one list all databases
    /// shared before cannot tell which database named a file, so it goes:
    /// a database names its files once more rather than never.
    void Save()
    {
        bool changed = config.DeleteEntry(kSharedReportedKey, false);
        if (reported != listed) {
            if (reported.empty())
                config.DeleteEntry(listKey);
            else
                config.Write(listKey, wxJoin(reported, '\n', '\0'));
            changed = true;
        }
        if (changed)
            config.Flush();
    }

private:
    wxConfigBase& config;
    const wxString listKey;
    const wxArrayString listed;
    wxArrayString reported;
};
} // namespace

bool MainFrame::KeepUnsavedText()
{
    const wxString title = treeCtrl ? treeCtrl->GetItemText(treeCtrl->GetSelection()) : wxString();
    const CipherDatabase* keyed =
        dataProvider && dataProvider->db && dataProvider->db->IsEncrypted() ? dataProvider->db.get()
                                                                            : nullptr;
    const KeptTextPlaces places = Places();
    const wxString stamp = wxDateTime::Now().Format(kStampFormat);
    for (const wxString& folder : places.Folders()) {
        const wxString name = keyed ? places.EncryptedName(folder, stamp)
                                    : places.PlainName(folder, title, stamp);
        const wxString path = wxFileName(folder, name).GetFullPath();
        if (keyed ? KeptTextFile::Write(*keyed, path, title, textCtrl->GetValue())
                  : WritePrivateTextFile(path, textCtrl->GetValue())) {
            wxLogError(_("The note could not be saved. Its text is kept in \"%s\"."), path);
            return true;
        }
    }
    wxLogError(_("The note could not be saved, and its text could not be kept in a file."));
    return false;
}

void MainFrame::ReportKeptTexts()
{
    // A quit that came first leaves the report to the next start: nobody may
    // be there to answer the box (a session's end), and its own kept text is
    // then reported with the rest. A locked database says nothing before
    // its password is given.
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config || quitting || !dataProvider || !dataProvider->IsOpen())
        return;
    const KeptTextPlaces places = Places();
    const wxArrayString unreadable = OfferEncryptedKeptTexts(places);
    if (quitting)
        return;
    ReportedFiles reported(*config, places.ReportedKey());
    const wxArrayString plain = reported.Fresh(places.OwnPlain());
    const wxArrayString locked = reported.Fresh(unreadable);
    const wxArrayString unclaimed = reported.Fresh(places.Unclaimed());
    reported.Save();
    wxString message;
    if (!plain.empty())
        message << _("When Tarnwick last ended, a note could not be saved in the database. Its "
                     "text is kept in:\n\n")
                << wxJoin(plain, '\n', '\0');
    if (!locked.empty())
        message << (message.empty() ? "" : "\n\n")
                << _("Text that Tarnwick kept from a note it could not save is in these files, "
                     "but they do not open with the database's present password (or without "
                     "one): they were kept under another password, or from another database "
                     "of the same name. They are left as they are, and offered back whenever "
                     "the database has that password again:\n\n")
                << wxJoin(locked, '\n', '\0');
    if (!unclaimed.empty())
        message << (message.empty() ? "" : "\n\n")
                << _("Text that Tarnwick kept from a note it could not save is in these files, "
                     "kept for a database of this name that is not where the files say: this "
                     "one before it was moved, or another database of the same name. They are "
                     "left as they are. Move one beside the database it was kept for, and that "
                     "database takes it up:\n\n")
                << wxJoin(unclaimed, '\n', '\0');
    if (message.empty())
        return;
    ModalGuard guard(isModalDialogShown);
    wxMessageBox(message, wxTheApp->GetAppDisplayName(), wxOK | wxICON_WARNING, this);
}

wxArrayString MainFrame::OfferEncryptedKeptTexts(const KeptTextPlaces& places)
{
    // Only the database's key opens them, and only the program can: each is
    // offered back as a note until the user takes it. Whatever state the
    // database is in now, every one is looked at: one that its key (or its
    // lack of one) does not open goes back to be named.
    wxArrayString unreadable;
    for (const wxString& file : places.OwnEncrypted()) {
        wxString title, text;
        if (!KeptTextFile::Read(*dataProvider->db, file, title, text)) {
            unreadable.Add(file);
            continue;
        }
        // Put off for this run, or until notes can be added again.
        if (declinedKeptTexts.Index(file) != wxNOT_FOUND || dataProvider->IsReadOnly() ||
            !treeCtrl)
            continue;
        wxMessageDialog box(this,
                            wxString::Format(_("When Tarnwick last ended, the note \"%s\" could "
                                               "not be saved in the database. Its text was kept, "
                                               "encrypted like the database, in:\n\n%s\n\nAdd it "
                                               "to the database as a new note?"),
                                             title, file),
                            wxTheApp->GetAppDisplayName(), wxYES_NO | wxICON_WARNING);
        box.SetYesNoLabels(_("&Add as a new note"), _("&Later"));
        int answer = wxID_NO;
        {
            ModalGuard guard(isModalDialogShown);
            answer = box.ShowModal();
        }
        if (quitting)
            return unreadable;
        if (answer == wxID_YES &&
            AddNote(treeCtrl->GetRootItem(), -1, wxString::Format(_("%s - kept text"), title), text))
            wxRemoveFile(file);
        else
            declinedKeptTexts.Add(file);
    }
    return unreadable;
}

std::vector<KeptTextFile::Content> MainFrame::ReadKeptTexts()
{
    std::vector<KeptTextFile::Content> texts;
    if (!dataProvider || !dataProvider->IsOpen() || !dataProvider->db->IsEncrypted())
        return texts;
    for (const wxString& file : Places().OwnEncrypted()) {
        KeptTextFile::Content kept{file, wxString(), wxString()};
        if (KeptTextFile::Read(*dataProvider->db, file, kept.title, kept.text))
            texts.push_back(kept);
    }
    return texts;
}

void MainFrame::KeepTextsUnderNewPassword(const std::vector<KeptTextFile::Content>& texts)
{
    if (!dataProvider || !dataProvider->IsOpen())
        return; // the key is unknown now: the next opening names what it cannot read
    const CipherDatabase& keyed = *dataProvider->db;
    for (const KeptTextFile::Content& kept : texts) {
        wxString title, text;
        if (KeptTextFile::Read(keyed, kept.path, title, text))
            continue; // the password did not change
        if (keyed.IsEncrypted()) {
            if (!KeptTextFile::Rewrite(keyed, kept))
                wxLogError(_("The text kept in \"%s\" could not be encrypted with the new "
                             "password: only the old password opens it."),
                           kept.path);
            continue;
        }
        // Without a password the text is kept as any plain database's is,
        // beside the file it was in, with the time it was first kept; the
        // encrypted file goes only once the plain one is whole on the disk.
        const wxString folder = wxFileName(kept.path).GetPath();
        const wxString plain =
            wxFileName(folder, Places().PlainName(folder, kept.title,
                                                  KeptTextPlaces::StampOf(kept.path)))
                .GetFullPath();
        if (WritePrivateTextFile(plain, kept.text))
            wxRemoveFile(kept.path);
        else
            wxLogError(_("The text kept in \"%s\" could not be decrypted into a file of its "
                         "own: only the old password opens it."),
                       kept.path);
    }
}
