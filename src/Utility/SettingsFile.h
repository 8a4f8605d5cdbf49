// A settings file as the toolkit's file store keeps it, but written whole
// through the program's own private temporary file: the toolkit's temporary
// file takes the umask's mode and a name that no later start can tell from
// a file another instance is writing. A write that fails is tried again at
// the next flush and told once: until a write succeeds, the settings live
// only in memory.
#pragma once

#include <wx/fileconf.h>

#include <functional>

class SettingsFile : public wxFileConfig
{
public:
    /// Hears what went wrong: a text that names the file and the system's
    /// reason.
    using FailureReport = std::function<void(const wxString& message)>;

    /// The store of the file at `path`; `style` as for wxFileConfig.
    /// `report`, when given, hears of the first write of this store that
    /// fails; later failures are not repeated.
    SettingsFile(const wxString& path, long style, FailureReport report = {});
    ~SettingsFile() override;

    /// Writes the file when something changed since it was read or written;
    /// a new file is private. False when it could not be written whole.
    bool Flush(bool currentOnly = false) override;

    bool RenameEntry(const wxString& oldName, const wxString& newName) override;
    bool RenameGroup(const wxString& oldName, const wxString& newName) override;
    bool DeleteEntry(const wxString& key, bool deleteGroupIfEmpty = true) override;
    bool DeleteGroup(const wxString& key) override;
    bool DeleteAll() override;

protected:
    bool DoWriteString(const wxString& key, const wxString& value) override;
    bool DoWriteLong(const wxString& key, long value) override;
    bool DoWriteBinary(const wxString& key, const wxMemoryBuffer& value) override;

private:
    bool Changed(bool changed);
    /// Tells `m_report` of the write to `path` that failed with `error`,
    /// unless an earlier failure was told.
    void ReportFailure(const wxString& path, int error);

    wxString m_path;
    bool m_changed = false;
    FailureReport m_report;
    bool m_failureReported = false;
};
