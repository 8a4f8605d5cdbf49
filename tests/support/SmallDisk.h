// A small file system of its own (tmpfs) mounted on a temporary folder, to
// see what the program does when a disk is full. Mounting needs root; a
// test without it skips.
#pragma once

#include "support/TempDir.h"

#include <sys/mount.h>

#include <cstdio>
#include <string>

class SmallDisk
{
public:
    explicit SmallDisk(const char* size)
    {
        const std::string options = std::string("size=") + size;
        m_mounted = mount("tmpfs", m_dir.Path().fn_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            umount2(m_dir.Path().fn_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return m_mounted; }
    const wxString& Path() const { return m_dir.Path(); }
    wxString operator/(const wxString& name) const { return m_dir / name; }

    /// Writes a filler file until the disk is full, leaving `keepFree` bytes
    /// or less.
    void Fill(const wxString& name = "filler", size_t keepFree = 0)
    {
        FILE* f = fopen((m_dir / name).fn_str(), "wb");
        if (!f)
            return;
        static char block[4096];
        size_t written = 0;
        while (fwrite(block, 1, sizeof block, f) == sizeof block)
            written += sizeof block;
        fclose(f);
        if (keepFree > 0)
            truncate((m_dir / name).fn_str(), static_cast<off_t>(written > keepFree ? written - keepFree : 0));
    }

private:
    TempDir m_dir{"disk"};
    bool m_mounted = false;
};
