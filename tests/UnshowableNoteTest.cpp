// Notes whose stored bytes the editor cannot hold unchanged (a NUL, bytes
// that are no UTF-8, a blob) open read-only and are never written back.
#include "Core/MyDataProvider.h"
#include "Core/MyTWTextCtrl.h"
#include "MainFrame.h"
#include "support/MainFrameFixture.h"

#include <wx/statusbr.h>

namespace
{
struct StoredBytes
{
    const char* name;
    const char* sqlValue; ///< the value as an SQL literal
};

const StoredBytes kUnshowable[] = {
    {"NulInsideTheText", "CAST(X'41420043440A45' AS TEXT)"},
    {"InvalidUtf8", "CAST(X'fffe4142c3' AS TEXT)"},
    {"EncodedSurrogate", "CAST(X'41eda08042' AS TEXT)"},
    {"Blob", "X'00ff10'"},
};

void PrintTo(const StoredBytes& bytes, std::ostream* out) { *out << bytes.name; }
} // namespace

class StoredNote : public MainFrameFixture
{
protected:
    /// The stored value of note `id` as "type:hex".
    wxString Raw(int id)
    {
        MyDataProvider store;
        store.Open(dbPath, wxString());
        return store.db
            ->ExecuteQuery(wxString::Format(
                "SELECT typeof(note) || ':' || hex(note) FROM notes3 WHERE id=%d;", id))
            .GetAsString(0);
    }
    void StoreRaw(int id, const wxString& sqlValue)
    {
        MyDataProvider store;
        store.Open(dbPath, wxString());
        store.db->ExecuteUpdate(
            wxString::Format("UPDATE notes3 SET note=%s WHERE id=%d;", sqlValue, id));
    }
    wxString Status()
    {
        return frame->GetStatusBar() ? frame->GetStatusBar()->GetStatusText() : wxString();
    }
};

class UnshowableNote : public StoredNote, public testing::WithParamInterface<StoredBytes>
{
};

TEST_P(UnshowableNote, OpensReadOnlyWithAReasonAndIsNeverWritten)
{
    const int odd = AddNote("odd", "placeholder");
    const int plain = AddNote("plain", "plain text");
    StoreRaw(odd, GetParam().sqlValue);
    const wxString before = Raw(odd);
    OpenFrame();

    SelectNote(odd);
    EXPECT_FALSE(frame->textCtrl->IsEnabled()) << "the note must not be editable";
    EXPECT_TRUE(Status().Contains("cannot show unchanged")) << Status();
    Type("+"); // whatever reaches the editor is never stored
    SelectNote(plain);
    EXPECT_TRUE(frame->textCtrl->IsEnabled());
    EXPECT_EQ(Status(), "");
    CloseFrame();
    EXPECT_EQ(Raw(odd), before);
}

INSTANTIATE_TEST_SUITE_P(Stored, UnshowableNote, testing::ValuesIn(kUnshowable),
                         [](const testing::TestParamInfo<StoredBytes>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(StoredNote, TextTheEditorHoldsUnchangedStaysEditable)
{
    // Non-ASCII text and an empty note are ordinary notes.
    const int cyrillic = AddNote("cyrillic", wxString::FromUTF8("Привет, ёж\nzweite Zeile"));
    const int empty = AddNote("empty", "");
    OpenFrame();
    for (int id : {cyrillic, empty}) {
        SelectNote(id);
        EXPECT_TRUE(frame->textCtrl->IsEnabled()) << id;
        EXPECT_EQ(Status(), "") << id;
    }
    SelectNote(cyrillic);
    EXPECT_EQ(frame->textCtrl->GetValue(), wxString::FromUTF8("Привет, ёж\nzweite Zeile"));
}
