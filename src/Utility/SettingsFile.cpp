#include "Utility/SettingsFile.h"

#include "Platform/WholeFile.h"

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cerrno>
#include <utility>

SettingsFile::SettingsFile(const wxString& path, long style, FailureReport report)
    : wxFileConfig(wxTheApp->GetAppName(), wxTheApp->GetVendorName(), path, wxEmptyString,
                   style, wxConvAuto()),
      m_path(path), m_report(std::move(report))
{
}

// The toolkit's destructor would write the file its own way: it finds
// nothing left to write.
SettingsFile::~SettingsFile() { Flush(); }

bool SettingsFile::Flush(bool /*currentOnly*/)
{
    if (!m_changed)
        return true;
    wxMemoryOutputStream text;
    if (!Save(text, wxConvAuto()))
        return false;
    const wxStreamBuffer& buffer = *text.GetOutputStreamBuffer();
    // Settings kept elsewhere behind a link stay there: the link's file is
    // written, and the link stays.
    const wxString target = Platform::LinkTarget(m_path);
    const bool written = Platform::WriteWholeFile(
        target, static_cast<const char*>(buffer.GetBufferStart()), text.GetSize(), 0600);
    const int error = errno;
    // A failed write is tried again at the next flush.
    m_changed = !written;
    if (!written)
        ReportFailure(target, error);
    return written;
}

void SettingsFile::ReportFailure(const wxString& path, int error)
{
    // Every later flush fails the same way for as long as the cause lasts:
    // once is enough to know.
    if (m_failureReported || !m_report)
        return;
    m_failureReported = true;
    m_report(wxString::Format(_("The settings cannot be written to '%s': %s.\nChanges to the "
                                "settings are lost when Tarnwick ends, unless the file can be "
                                "written by then."),
                              path, wxSysErrorMsgStr(error)));
}

bool SettingsFile::Changed(bool changed)
{
    m_changed = m_changed || changed;
    return changed;
}

bool SettingsFile::RenameEntry(const wxString& oldName, const wxString& newName)
{
    return Changed(wxFileConfig::RenameEntry(oldName, newName));
}

bool SettingsFile::RenameGroup(const wxString& oldName, const wxString& newName)
{
    return Changed(wxFileConfig::RenameGroup(oldName, newName));
}

bool SettingsFile::DeleteEntry(const wxString& key, bool deleteGroupIfEmpty)
{
    return Changed(wxFileConfig::DeleteEntry(key, deleteGroupIfEmpty));
}

bool SettingsFile::DeleteGroup(const wxString& key) { return Changed(wxFileConfig::DeleteGroup(key)); }

bool SettingsFile::DeleteAll() { return Changed(wxFileConfig::DeleteAll()); }

bool SettingsFile::DoWriteString(const wxString& key, const wxString& value)
{
    return Changed(wxFileConfig::DoWriteString(key, value));
}

bool SettingsFile::DoWriteLong(const wxString& key, long value)
{
    return Changed(wxFileConfig::DoWriteLong(key, value));
}

bool SettingsFile::DoWriteBinary(const wxString& key, const wxMemoryBuffer& value)
{
    return Changed(wxFileConfig::DoWriteBinary(key, value));
}
