#include "support/DialogAnswers.h"

#include <gtest/gtest.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

DialogAnswers::~DialogAnswers()
{
    Unregister();
    EXPECT_EQ(answers.size(), 0u) << "expected dialogs that were not shown";
}

void DialogAnswers::ExpectMessage(int id)
{
    Expect([id](wxDialog& dialog) {
        EXPECT_TRUE(dynamic_cast<wxMessageDialog*>(&dialog)) << "a message box was expected";
        return id;
    });
}

void DialogAnswers::ExpectFile(const wxString& path)
{
    Expect([path](wxDialog& dialog) {
        auto* chooser = dynamic_cast<wxFileDialog*>(&dialog);
        EXPECT_TRUE(chooser) << "a file chooser was expected";
        if (!chooser)
            return wxID_CANCEL;
        chooser->SetPath(path);
        return wxID_OK;
    });
}

void DialogAnswers::ExpectFolder(const wxString& path)
{
    Expect([this, path](wxDialog& dialog) {
        auto* chooser = dynamic_cast<wxDirDialog*>(&dialog);
        EXPECT_TRUE(chooser) << "a folder chooser was expected";
        if (!chooser)
            return wxID_CANCEL;
        folderStarts.push_back(chooser->GetPath());
        chooser->SetPath(path);
        return wxID_OK;
    });
}

void DialogAnswers::ExpectFolderCancelled()
{
    Expect([this](wxDialog& dialog) {
        auto* chooser = dynamic_cast<wxDirDialog*>(&dialog);
        EXPECT_TRUE(chooser) << "a folder chooser was expected";
        if (chooser)
            folderStarts.push_back(chooser->GetPath());
        return wxID_CANCEL;
    });
}

int DialogAnswers::Enter(wxDialog* dialog)
{
    for (const auto& pass : passThrough)
        if (pass(*dialog))
            return wxID_NONE;
    if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
        messages.push_back(box->GetMessage());
        captions.push_back(box->GetTitle());
    }
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected dialog \"" << dialog->GetTitle() << "\""
                      << (messages.empty() ? wxString() : ": " + messages.back());
        return wxID_CANCEL;
    }
    const Answer answer = answers.front();
    answers.pop_front();
    return answer(*dialog);
}
