// A folder as the sweep of leftover temporary files finds it: files of the
// user's whose names look like temporaries (numbers that no process has,
// ".part", ".tmp-", "rekey", "-journal", older versions' names, the log of
// another database), beside the program's own temporaries and what SQLite
// made beside them: killed on this computer, still being written, and left
// by another computer, fresh or a day old.
#pragma once

#include "support/FileModes.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/string.h>

#include <ctime>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

class PlantedLeftovers
{
public:
    /// Plants the table in `folder` (with a trailing separator); `target` is
    /// the name of the file the program writes there.
    PlantedLeftovers(const wxString& folder, const wxString& target) : m_folder(folder)
    {
        const pid_t ended = EndedProcessId();
        const wxString host = HostInTemporaryNames();
        const wxString elsewhere = host == "elsewhere" ? "elsewhere2" : "elsewhere";
        const wxString gone = wxString::Format("%d", static_cast<int>(ended));
        for (const wxString& name :
             {wxString("diary.txt.2023-12.part"), wxString(".notes.tmp-2024-05"),
              wxString(".thesis.rekey2023-1"), wxString(".photos.db.tmp-1999-2-journal"),
              wxString("book.txt.12345-3.part"), "book.txt." + gone + "-3.part",
              ".notes.tmp-" + gone + "-05", ".thesis.rekey" + gone + "-1",
              "." + target + ".tmp-" + gone + "-0", "." + target + ".tmp-" + gone + "-0-journal",
              "." + target + ".rekey" + gone + "-0",
              // the mark, but not as the program writes it
              "." + target + ".tarnwick-temp." + host + "." + gone,
              target + ".tarnwick-temp." + host + "." + gone + ".0",
              "." + target + ".tarnwick-temp." + host + "." + gone + ".0.bak"})
            Plant(name, m_users);
        // The mark on a link: the link and the file it leads to stay.
        const wxString linked = folder + ".linked-diary.txt";
        Write(linked);
        m_users.push_back(linked);
        const wxString link = folder + LeftoverName(target + "-link", ended);
        EXPECT_EQ(symlink(linked.fn_str(), link.fn_str()), 0);
        m_users.push_back(link);

        Plant(LeftoverName(target, ended), m_leftovers);
        for (const char* companion : {"-journal", "-wal", "-shm"})
            Plant(LeftoverName(target, ended) + companion, m_leftovers);
        // SQLite's files beside another database of the user's.
        Plant("diary.db-wal", m_users);
        Plant("diary.db-shm", m_users);
        Plant(LeftoverName(target, ended, elsewhere), m_leftovers, 2 * 24 * 3600);
        Plant(LeftoverName(target, m_running.Pid()), m_others);
        Plant(LeftoverName(target, ended, elsewhere) + "-journal", m_others, 3600);
    }

    /// Every file of the user's and every temporary whose writer may still
    /// run is there; every leftover of a killed writer is gone.
    void ExpectSwept(const char* where) const
    {
        for (const wxString& path : m_users)
            EXPECT_TRUE(Exists(path)) << where << ": the user's " << path;
        for (const wxString& path : m_others)
            EXPECT_TRUE(Exists(path)) << where << ": still being written " << path;
        for (const wxString& path : m_leftovers)
            EXPECT_FALSE(Exists(path)) << where << ": leftover " << path;
    }

private:
    static bool Exists(const wxString& path)
    {
        struct stat info;
        return lstat(path.fn_str(), &info) == 0;
    }
    static void Write(const wxString& path)
    {
        wxFFile file(path, "wb");
        EXPECT_TRUE(file.IsOpened()) << path;
        file.Write(wxString("the user's own words"));
    }
    void Plant(const wxString& name, std::vector<wxString>& list, time_t age = 0)
    {
        const wxString path = m_folder + name;
        Write(path);
        if (age > 0) {
            const timeval past[2] = {{time(nullptr) - age, 0}, {time(nullptr) - age, 0}};
            EXPECT_EQ(utimes(path.fn_str(), past), 0);
        }
        list.push_back(path);
    }

    wxString m_folder;
    RunningProcess m_running;
    std::vector<wxString> m_users, m_leftovers, m_others;
};
