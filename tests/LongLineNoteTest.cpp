// A note with a line of megabytes goes through the main window like any
// other: the editor shows it in pieces, but what is stored is the text.
#include "Core/MyTWTextCtrl.h"
#include "MainFrame.h"
#include "Platform/SoftBreaks.h"
#include "support/EventWait.h"
#include "support/MainFrameFixture.h"

class LongLineNote : public MainFrameFixture
{
protected:
    CMyTWTextCtrl& Editor() { return *frame->textCtrl; }
    long Caret()
    {
        long from = 0, to = 0;
        Editor().GetSelection(&from, &to);
        return from;
    }
    // The first position after `from` where the view has a soft break.
    long BorderAfter(long from)
    {
        for (long p = from; p < Editor().GetLastPosition(); ++p)
            if (Platform::ToBufferOffset(Editor(), p + 1) - Platform::ToBufferOffset(Editor(), p) == 2)
                return p;
        return -1;
    }
};

TEST_F(LongLineNote, EditedAtAPieceBorderItIsStoredAndComesBackWhole)
{
    wxString line;
    for (int i = 0; line.length() < 300000; ++i)
        line << "word" << i << (i % 3 ? " " : "ü ");
    const wxString text = "before\n" + line + "\nafter";
    const int a = AddNote("long", text);
    const int b = AddNote("B", "short");
    OpenFrame();
    SelectNote(a);
    ASSERT_TRUE(Platform::HasSoftBreaks(Editor()));
    ASSERT_EQ(Editor().GetValue(), text);
    const long border = BorderAfter(100000);
    ASSERT_GT(border, 0);

    Editor().SetSelection(border, border);
    Type("typed");
    SelectNote(b);
    wxString expected = text;
    expected.insert(border, "typed");
    EXPECT_EQ(StoredText(a), expected);
    EXPECT_EQ(StoredPos(a), border + 5);

    SelectNote(a);
    EXPECT_EQ(Editor().GetValue(), expected);
    EXPECT_EQ(Caret(), border + 5);
    EXPECT_FALSE(Editor().IsModified());

    // Leaving it untouched stores nothing new; the text stays as it was.
    SelectNote(b);
    EXPECT_EQ(StoredText(a), expected);
}
