// A main window made the way the program makes it, over a database and a
// settings store of its own in a temporary data folder.
#pragma once

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/string.h>

class MainFrame;
class wxWindow;

class MainFrameFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Creates the frame like the application does and waits until it shows.
    MainFrame& OpenFrame();
    /// Creates the frame like the application does, without waiting for it
    /// (a locked database keeps it hidden).
    MainFrame& CreateFrame();
    /// Destroys the frame like a quit does (its destructor saves everything).
    void CloseFrame();
    /// Closes and opens the frame again: a restart of the program.
    MainFrame& Restart();

    /// Adds a note to the database (only while no frame is open); its id.
    int AddNote(const wxString& name, const wxString& text, int pid = 0);
    /// The stored text and caret position of note `id`.
    wxString StoredText(int id) const;
    int StoredPos(int id) const;

    /// Selects the note `id` in the tree as a click would.
    void SelectNote(int id);
    /// The note id of the tree's selection.
    int SelectedNote() const;
    /// Types `text` at the caret as the keyboard would (modifies the note).
    void Type(const wxString& text);

    wxConfigBase& Settings() { return *wxConfigBase::Get(); }

    TempDir dataDir{"frame"};
    wxString dbPath;
    MainFrame* frame = nullptr;
};
