// A settings file as the toolkit's file store keeps it, but written whole
// through the program's own private temporary file: the toolkit's temporary
// file takes the umask's mode and a name that no later start can tell from
// a file another instance is writing.
#pragma once

#include <wx/fileconf.h>

class SettingsFile : public wxFileConfig
{
public:
    /// The store of the file at `path`; `style` as for wxFileConfig.
    SettingsFile(const wxString& path, long style);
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

    wxString m_path;
    bool m_changed = false;
};
