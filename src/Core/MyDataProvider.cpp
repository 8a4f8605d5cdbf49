#include "Core/MyDataProvider.h"

#include "Core/ExTimeMacros.h"

#include <sqlcipher/sqlite3.h>

#include <wx/config.h>
#include <wx/intl.h>
#include <wx/log.h>

namespace
{
const char* const kCreateTableSql =
    "CREATE TABLE notes3(id INTEGER PRIMARY KEY AUTOINCREMENT,pid INTEGER not null default 0,"
    "folderpos INTEGER not null default 1,name TEXT not null default '',note TEXT not null "
    "default '',pos INTEGER not null default 0,created TIMESTAMP not null default "
    "CURRENT_TIMESTAMP,modified TIMESTAMP not null default CURRENT_TIMESTAMP,trash boolean "
    "not null default 0,type INTEGER not null default 0);";

const char* const kCounterKey = "/Service/CountDeletedNotes";
} // namespace

MyDataProvider::MyDataProvider()
{
    if (wxConfigBase* config = wxConfigBase::Get(false))
        deletedCount = static_cast<uint32_t>(config->ReadLong(kCounterKey, 0));
}

MyDataProvider::~MyDataProvider()
{
    if (wxConfigBase* config = wxConfigBase::Get(false))
        config->Write(kCounterKey, static_cast<long>(deletedCount));
    Close();
}

bool MyDataProvider::IsOpen() const { return db && db->IsOpen(); }

void MyDataProvider::ReportFailure(const char* messageTemplate, const wxSQLite3Exception& e,
                                   bool translate)
{
    const wxString format = translate ? wxGetTranslation(messageTemplate)
                                      : wxString::FromUTF8(messageTemplate);
    const wxString text = wxString::Format(format, e.GetErrorCode(), e.GetMessage());
    wxFAIL_MSG(text);
    wxLogError("%s", text);
}

bool MyDataProvider::Open(const wxString& path, const wxString& password)
{
    Close();
    db = new CipherDatabase;
    try {
        db->Open(path, password, WXSQLITE_OPEN_READWRITE | WXSQLITE_OPEN_CREATE);
        if (db->TableExists("notes3"))
            return true;
        if (CreateTables())
            return true;
        db->Close();
        return false;
    } catch (const wxSQLite3Exception& e) {
        // SQLITE_NOTADB: wrong or missing password, or not a database. The
        // caller asks for a password; nothing is reported here.
        if (e.GetErrorCode() != SQLITE_NOTADB) {
            const wxString text = wxString::Format(
                _("Can't open database: %s. Select correct path in program options. \n Error (%d): %s"),
                path, e.GetErrorCode(), e.GetMessage());
            wxFAIL_MSG(text);
            wxLogError("%s", text);
        }
        if (db->IsOpen())
            db->Close();
        return false;
    }
}

void MyDataProvider::Close()
{
    if (db && db->IsOpen())
        db->Close();
    delete db;
    db = nullptr;
}

bool MyDataProvider::CreateTables()
{
    try {
        // One transaction: a file must never be left with the table but
        // without its first note (the next start would not repair it).
        wxSQLite3Transaction transaction(db);
        db->ExecuteUpdate(kCreateTableSql);
        if (AddNote(0, 1, GetNewNoteName(), _("Write your note here"), 1) <= 0)
            return false; // already reported; the transaction rolls back
        transaction.Commit();
        return true;
    } catch (const wxSQLite3Exception& e) {
        ReportFailure(wxTRANSLATE("Can't create main table.\n Error (%d): %s"), e);
        return false;
    }
}

int MyDataProvider::AddNote(int pid, int folderpos, const wxString& name, const wxString& note,
                            int type)
{
    if (!IsOpen())
        return 0;
    try {
        wxSQLite3Statement st = db->PrepareStatement(
            "INSERT INTO notes3 (name, note, pid, folderpos, created, modified, type) VALUES "
            "(?, ?, ?, ?, datetime('now', 'localtime'), datetime('now', 'localtime'), ?);");
        st.Bind(1, name);
        st.Bind(2, note);
        st.Bind(3, pid);
        st.Bind(4, folderpos);
        st.Bind(5, type);
        st.ExecuteUpdate();
        return static_cast<int>(db->GetLastRowId().GetValue());
    } catch (const wxSQLite3Exception& e) {
        ReportFailure(wxTRANSLATE("Can't insert new Note.\n Error (%d): %s"), e);
        return -1;
    }
}
