#include "Core/StagedDatabaseCopy.h"

#include "Core/DatabaseFile.h"
#include "Platform/WholeFile.h"

#include <wx/filefn.h>
#include <wx/intl.h>

// A database reached through a link stays behind its link: the file the
// link leads to is replaced, on its own file system.
StagedDatabaseCopy::StagedDatabaseCopy(const wxString& target)
    : m_target(Platform::LinkTarget(target))
{
}

StagedDatabaseCopy::~StagedDatabaseCopy()
{
    if (!m_temporary.empty())
        wxRemoveFile(m_temporary);
}

bool StagedDatabaseCopy::Stage(const wxString& source)
{
    m_error.clear();
    if (DatabaseFile::Probe(source) == DatabaseFile::Kind::NotNoteDatabase) {
        m_error = wxString::Format(_("'%s' is not a Tarnwick database."), source);
        return false;
    }
    // The replaced file keeps the permissions the user gave it.
    const int mode = DatabaseFile::FileMode(m_target, DatabaseFile::FileMode(source, 0600));
    wxString temporary;
    if (!DatabaseFile::CopyToTemporary(source, m_target, mode, temporary, m_error))
        return false;
    m_temporary = temporary;
    // The copy itself is checked: what was written is what will be opened.
    if (DatabaseFile::Probe(m_temporary) == DatabaseFile::Kind::NotNoteDatabase) {
        m_error = wxString::Format(_("The copy of '%s' is damaged."), source);
        wxRemoveFile(m_temporary);
        m_temporary.clear();
        return false;
    }
    return true;
}

bool StagedDatabaseCopy::Commit()
{
    if (m_temporary.empty()) {
        m_error = "nothing staged";
        return false;
    }
    if (!DatabaseFile::RenameOver(m_temporary, m_target, m_error))
        return false;
    m_temporary.clear();
    return true;
}
