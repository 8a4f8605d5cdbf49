// The text of a note that could not be stored when the program ended: kept in
// a file of its own, and named or offered back at the next opening of its
// database. The text of an encrypted database is kept encrypted with its key,
// and nothing of the note, not even its name, appears outside that file.
#include "MainFrame.h"

#include "Core/KeptTextFile.h"
#include "Core/MyDataProvider.h"
#include "Core/MyTWTreeCtrl.h"
#include "MyApp.h"
#include "Utility/ModalGuard.h"
#include "Utility/begutils.h"

#include <wx/config.h>
#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

namespace
{
const char* const kKeptTextMark = " - unsaved text - ";
const char* const kEncryptedExtension = ".encrypted";
const char* const kReportedKey = "/Options/KeptTextsReported";

// Where the text of a note that could not be stored is kept: beside the
// database first, then the data folder, then the home folder.
wxArrayString KeptTextFolders()
{
    wxArrayString folders;
    for (const wxString& folder : {wxFileName(wxGetApp().dbPath).GetPath(),
                                   wxFileName::DirName(wxGetApp().dataDir).GetPath(),
                                   wxGetHomeDir()}) {
        if (!folder.empty() && folders.Index(folder) == wxNOT_FOUND)
            folders.Add(folder);
    }
    return folders;
}

wxString KeptTextPrefix() { return wxFileName(wxGetApp().dbPath).GetName() + kKeptTextMark; }

// The kept files of the open database that match `pattern` (after the prefix).
wxArrayString FindKeptFiles(const wxString& pattern)
{
    wxArrayString found;
    for (const wxString& folder : KeptTextFolders()) {
        wxArrayString files;
        wxDir::GetAllFiles(folder, &files, KeptTextPrefix() + pattern, wxDIR_FILES);
        for (const wxString& file : files)
            found.Add(file);
    }
    return found;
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
} // namespace

bool MainFrame::KeepUnsavedText()
{
    const wxString title = treeCtrl ? treeCtrl->GetItemText(treeCtrl->GetSelection()) : wxString();
    const CipherDatabase* keyed =
        dataProvider && dataProvider->db && dataProvider->db->IsEncrypted() ? dataProvider->db
                                                                            : nullptr;
    wxString name = KeptTextPrefix();
    if (!keyed) {
        wxString note = title;
        BegUtils::MakeValidFileName(note, "_", true);
        name << note.Left(40) << " - ";
    }
    name << wxDateTime::Now().Format("%Y-%m-%d %H-%M-%S") << (keyed ? kEncryptedExtension : ".txt");
    for (const wxString& folder : KeptTextFolders()) {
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
    OfferEncryptedKeptTexts();
    if (quitting)
        return;
    // Names of files that are gone are forgotten: the settings travel (in
    // crash reports, for one) and should not carry more than they must.
    const wxArrayString listed =
        BegUtils::SplitString(config->Read(kReportedKey, ""), "\n", false);
    wxArrayString reported;
    for (const wxString& file : listed) {
        if (wxFileExists(file))
            reported.Add(file);
    }
    wxArrayString fresh;
    for (const wxString& file : FindKeptFiles("*.txt")) {
        if (reported.Index(file) == wxNOT_FOUND)
            fresh.Add(file);
    }
    for (const wxString& file : fresh)
        reported.Add(file);
    if (reported != listed) {
        config->Write(kReportedKey, wxJoin(reported, '\n', '\0'));
        config->Flush();
    }
    if (fresh.empty())
        return;
    ModalGuard guard(isModalDialogShown);
    wxMessageBox(_("When Tarnwick last ended, a note could not be saved in the database. Its "
                   "text is kept in:\n\n") +
                     wxJoin(fresh, '\n', '\0'),
                 wxTheApp->GetAppDisplayName(), wxOK | wxICON_WARNING, this);
}

void MainFrame::OfferEncryptedKeptTexts()
{
    // Only the database's key opens them, and only the program can: each is
    // offered back as a note until the user takes it.
    if (!dataProvider->db->IsEncrypted() || dataProvider->IsReadOnly() || !treeCtrl)
        return;
    for (const wxString& file : FindKeptFiles(wxString("*") + kEncryptedExtension)) {
        wxString title, text;
        if (declinedKeptTexts.Index(file) != wxNOT_FOUND ||
            !KeptTextFile::Read(*dataProvider->db, file, title, text))
            continue; // put off for this run, or kept under another password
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
            return;
        if (answer == wxID_YES &&
            AddNote(treeCtrl->GetRootItem(), -1, wxString::Format(_("%s - kept text"), title), text))
            wxRemoveFile(file);
        else
            declinedKeptTexts.Add(file);
    }
}
