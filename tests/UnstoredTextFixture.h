// A main window whose note on show holds typed text that cannot be stored:
// another process holds the database file locked while a command runs. The
// command must stop, the store must have told the user why, and the text must
// stay on show, still to be stored, until the lock goes and it is stored after
// all.
#pragma once

#include "Core/MyTWTextCtrl.h"
#include "DatabaseFixture.h"
#include "support/DialogScript.h"
#include "support/ExclusiveLockHolder.h"
#include "support/LogCapture.h"
#include "support/ShortBusyTime.h"

#include <functional>
#include <memory>
#include <vector>

class UnstoredTextFixture : public DatabaseFixture
{
protected:
    /// Opens the window on note 1, has another process lock the file, types
    /// into the note and runs `command`, which answers the dialogs it shows.
    /// Returns what the dialogs were.
    std::vector<DialogScript::Seen> RunWithTextUnstorable(
        const std::function<void(DialogScript&)>& command)
    {
        OpenFrame();
        EXPECT_EQ(SelectedNote(), 1);
        holder = std::make_unique<ExclusiveLockHolder>(dbPath);
        EXPECT_TRUE(holder->Held());
        Type(" TYPED-IMPORTANT");
        typed = frame->textCtrl->GetValue();
        LogCapture log;
        DialogScript answers;
        command(answers);
        EXPECT_TRUE(log.AllErrors().Contains("Can't save Note")) << log.AllErrors();
        EXPECT_TRUE(log.AllErrors().Contains("database is locked")) << log.AllErrors();
        return answers.AllShown();
    }

    /// The typed text is on show in its note, still to be stored; once the
    /// other process lets go, it is stored in its own file.
    void ExpectTextKeptThenStored()
    {
        EXPECT_TRUE(frame->IsShown());
        EXPECT_EQ(SelectedNote(), 1);
        EXPECT_EQ(frame->textCtrl->GetValue(), typed);
        EXPECT_TRUE(frame->textCtrl->IsModified());
        EXPECT_TRUE(frame->textCtrl->IsEnabled());
        holder->Release();
        EXPECT_TRUE(frame->SaveNote());
        EXPECT_EQ(StoredText(1), typed);
    }

    void TearDown() override
    {
        holder.reset();
        DatabaseFixture::TearDown();
    }

    ShortBusyTime shortBusyTime;
    std::unique_ptr<ExclusiveLockHolder> holder;
    wxString typed;
};
