#include "Core/StagedDatabaseCopy.h"

#include "Core/DatabaseFile.h"
#include "Platform/WholeFile.h"

#include <wx/intl.h>

// A database reached through a link stays behind its link: the file the
// link leads to is replaced, on its own file system.
StagedDatabaseCopy::StagedDatabaseCopy(const wxString& target)
    : m_target(Platform::LinkTarget(target))
{
}

StagedDatabaseCopy::~StagedDatabaseCopy() = default;

bool StagedDatabaseCopy::Stage(const wxString& source)
{
    m_error.clear();
    m_staged.reset();
    if (DatabaseFile::Probe(source) == DatabaseFile::Kind::NotNoteDatabase) {
        m_error = wxString::Format(_("'%s' is not a Tarnwick database."), source);
        return false;
    }
    // The replaced file keeps the permissions the user gave it.
    std::unique_ptr<Platform::StagedFile> staged = DatabaseFile::StageCopy(
        source, m_target, DatabaseFile::CopyMode(source, m_target), m_error);
    if (!staged)
        return false;
    // The copy itself is checked: what was written is what will be opened.
    if (DatabaseFile::Probe(staged->Path()) == DatabaseFile::Kind::NotNoteDatabase) {
        m_error = wxString::Format(_("The copy of '%s' is damaged."), source);
        return false;
    }
    m_staged = std::move(staged);
    return true;
}

bool StagedDatabaseCopy::Commit()
{
    if (!m_staged) {
        m_error = "nothing staged";
        return false;
    }
    if (!m_staged->Commit()) {
        m_error = DatabaseFile::ReplaceError(m_target);
        return false;
    }
    m_staged.reset();
    return true;
}
