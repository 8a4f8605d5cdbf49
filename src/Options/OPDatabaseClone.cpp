// The clone of the open database file: a copy that takes its final name only
// once it is complete on disk and proven whole, so that a failed clone never
// leaves a damaged file under the chosen name.
#include "Options/OPDatabase.h"

#include "Core/DatabaseFile.h"
#include "Core/MyDataProvider.h"
#include "MainFrame.h"
#include "MyApp.h"
#include "Platform/WholeFile.h"
#include "Utility/ProtectedFiles.h"

#include <wx/filename.h>

bool COPDatabase::CloneDatabaseFile(const wxString& source, const wxString& target,
                                    wxString& error)
{
    error = ProtectedFiles::Refusal(target, wxGetApp().ProtectedPaths(), source);
    if (!error.empty())
        return false;
    // Hidden and not ending in ".db": no listing of databases or backups
    // ever offers a half-made clone. What a killed clone left goes first.
    Platform::RemoveStaleTemporaries(wxFileName(target).GetPath());
    // Copied as SQLite allows (another program may be writing the database),
    // as private as the original where its link leads.
    std::unique_ptr<Platform::StagedFile> staged = theMainFrame->StageDatabaseCopy(
        target, Platform::ExistingFileMode(source, 0600, Platform::Links::Follow), error);
    if (!staged)
        return false;
    // The copy must open as the original does and be whole.
    wxString why;
    const MyDataProvider* store = theMainFrame->dataProvider.get();
    if (store && store->IsOpen() &&
        DatabaseFile::CheckWithKeyOf(staged->Path(), *store->db, why) != DatabaseFile::Proof::Whole) {
        error = _("The copy differs from the database.") + (why.empty() ? wxString() : " " + why);
        return false;
    }
    return DatabaseFile::CommitOver(*staged, target, error);
}
