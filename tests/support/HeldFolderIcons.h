// Holds back the toolkit's background look-ups of folder icons, as a busy or
// slow disk would, so that a test can see what a chooser does meanwhile.
#pragma once

#include <cstddef>

class HeldFolderIcons
{
public:
    HeldFolderIcons(); ///< holds every icon look-up started from now on
    ~HeldFolderIcons() { Release(); }
    HeldFolderIcons(const HeldFolderIcons&) = delete;
    HeldFolderIcons& operator=(const HeldFolderIcons&) = delete;

    /// Look-ups waiting.
    size_t Held() const;
    /// Lets the waiting look-ups run; holds no more.
    void Release();
};
