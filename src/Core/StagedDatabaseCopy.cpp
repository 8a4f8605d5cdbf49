#include "Core/StagedDatabaseCopy.h"

#include "Core/DatabaseFile.h"
#include "Core/MyDataProvider.h"
#include "Platform/WholeFile.h"

#include <wx/intl.h>

#include <cerrno>
#include <cstring>

// A database reached through a link stays behind its link: the file the
// link leads to is replaced, on its own file system.
StagedDatabaseCopy::StagedDatabaseCopy(const wxString& target)
    : m_name(target), m_target(Platform::LinkTarget(target))
{
}

StagedDatabaseCopy::~StagedDatabaseCopy() = default;

bool StagedDatabaseCopy::Stage(const wxString& source, const CipherDatabase* keyed,
                               const PasswordQuestion& ask)
{
    m_error.clear();
    m_staged.reset();
    // The source is only read, by its bytes: SQLite works on the copy. The
    // replaced file keeps the permissions the user gave it.
    const int mode = DatabaseFile::CopyMode(source, m_target);
    m_staged = DatabaseFile::StageCopy(source, m_target, mode, m_error);
    // The copy itself is checked: what was written is what will be opened.
    // Settled by SQLite, it is put on the disk again as it will be opened.
    if (!m_staged || !Prove(source, keyed, ask)) {
        m_staged.reset();
        return false;
    }
    if (!m_staged->Finish(mode)) {
        m_error = wxString::Format("Can't write '%s': %s", m_staged->Path(),
                                   wxString::FromUTF8(strerror(errno)));
        m_staged.reset();
        return false;
    }
    return true;
}

bool StagedDatabaseCopy::Prove(const wxString& source, const CipherDatabase* keyed,
                               const PasswordQuestion& ask)
{
    const wxString copy = m_staged->Path();
    wxString why;
    DatabaseFile::Proof proof = DatabaseFile::Proof::WrongKey;
    switch (DatabaseFile::Probe(copy)) {
    case DatabaseFile::Kind::ZeroBytes:
        m_error = wxString::Format(_("'%s' holds nothing but zero bytes: it is not a Tarnwick "
                                     "database."),
                                   source);
        return false;
    case DatabaseFile::Kind::NoteDatabase:
        proof = DatabaseFile::SettleAndCheck(copy, wxString(), why);
        // A plain file that is no note database at all (another program's,
        // or one damaged in its first pages) is said to be none.
        if (proof == DatabaseFile::Proof::Whole ||
            DatabaseFile::Probe(copy) == DatabaseFile::Kind::NoteDatabase)
            break;
        [[fallthrough]];
    case DatabaseFile::Kind::NotNoteDatabase:
        m_error = wxString::Format(_("'%s' is not a Tarnwick database."), source);
        return false;
    case DatabaseFile::Kind::MaybeEncrypted:
        // Without the header of a plain database: encrypted, or no database
        // at all. Text is told apart, as at any opening.
        if (MyDataProvider::Inspect(copy, wxString()) == MyDataProvider::FileContent::Text) {
            m_error = wxString::Format(_("'%s' is a text file, not a Tarnwick database."), source);
            return false;
        }
        proof = ProveEncrypted(source, keyed, ask, why);
        break;
    }
    switch (proof) {
    case DatabaseFile::Proof::Whole:
        return true;
    case DatabaseFile::Proof::WrongKey:
        m_error = wxString::Format(_("'%s' does not open with the password of the database, nor "
                                     "with one given for it: it is no Tarnwick database, or one "
                                     "made under a password that is not known."),
                                   source);
        return false;
    case DatabaseFile::Proof::Damaged:
        break;
    }
    m_error = wxString::Format(_("'%s' is not a whole Tarnwick database (%s)."), source, why);
    return false;
}

DatabaseFile::Proof StagedDatabaseCopy::ProveEncrypted(const wxString& source,
                                                       const CipherDatabase* keyed,
                                                       const PasswordQuestion& ask, wxString& why)
{
    const wxString copy = m_staged->Path();
    DatabaseFile::Proof proof = DatabaseFile::Proof::WrongKey;
    if (keyed)
        proof = DatabaseFile::SettleAndCheckWithKeyOf(copy, *keyed, why);
    for (bool again = false; proof == DatabaseFile::Proof::WrongKey && ask; again = true) {
        wxString password;
        if (!ask(source, again, password))
            break;
        proof = DatabaseFile::SettleAndCheck(copy, password, why);
    }
    return proof;
}

bool StagedDatabaseCopy::Commit()
{
    if (!m_staged) {
        m_error = "nothing staged";
        return false;
    }
    if (!DatabaseFile::CommitOver(*m_staged, m_name, m_error))
        return false;
    m_staged.reset();
    return true;
}
