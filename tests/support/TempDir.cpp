/*
 * Makes a uniquely named folder under /tmp per tag and deletes it recursively on destruction.
 */
#include "support/TempDir.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <cstdlib>
#include <string>

TempDir::TempDir(const char* tag)
{
    std::string pattern = std::string("/tmp/tarnwick-test-") + tag + "-XXXXXX";
    // On failure the path stays empty and nothing is removed.
    if (mkdtemp(pattern.data()))
        m_path = wxString::FromUTF8(pattern.c_str());
}

TempDir::~TempDir()
{
    if (!m_path.empty())
        wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE);
}
