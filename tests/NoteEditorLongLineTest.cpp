// A very long line is shown by the editor in pieces; everything a caller,
// the clipboard or the store sees is the text itself, whatever is done at
// the borders between the pieces.
#include "Core/MyTWTextCtrl.h"
#include "Platform/SoftBreaks.h"
#include "support/EventWait.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/tokenzr.h>
#include <wx/uiaction.h>

#include <vector>

namespace
{
// Short lines around one line of 60,000 characters: words with blanks,
// letters outside ASCII, a combining accent, and a run of 12,000 characters
// without any blank.
wxString TextWithALongLine()
{
    wxString line;
    static const wchar_t* const words[] = {L"alpha", L"ζήτα", L"долгий", L"e\u0301te", L"word"};
    for (int i = 0; line.length() < 30000; ++i)
        line << words[i % 5] << (i % 7 == 0 ? "\t" : " ");
    line << wxString('x', 12000);
    for (int i = 0; line.length() < 60000; ++i)
        line << words[(i + 2) % 5] << " ";
    return "first line\nsecond\n\n" + line + "\nafter it\nlast";
}

std::vector<wxString> LinesOf(const wxString& text)
{
    std::vector<wxString> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == wxString::npos ? wxString::npos : end - start));
        if (end == wxString::npos)
            return lines;
        start = end + 1;
    }
}

class NoteEditorLongLine : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "long line", wxPoint(40, 40), wxSize(600, 400));
        editor = new CMyTWTextCtrl(frame, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                   wxDefaultSize, wxTE_MULTILINE | wxTE_WORDWRAP);
        frame->Show();
        ASSERT_TRUE(WaitFor([this] { return editor->IsShownOnScreen(); }))
            << "the editor was not shown";
        editor->ChangeValue(text);
        borders = Borders();
    }
    void TearDown() override { frame->Destroy(); }

    // Positions of the text where the view has a soft break (before the
    // character at that position).
    std::vector<long> Borders()
    {
        std::vector<long> found;
        const long length = editor->GetLastPosition();
        for (long p = 0; p < length; ++p)
            if (Platform::ToBufferOffset(*editor, p + 1) - Platform::ToBufferOffset(*editor, p) == 2)
                found.push_back(p);
        return found;
    }

    const wxString text = TextWithALongLine();
    wxFrame* frame = nullptr;
    CMyTWTextCtrl* editor = nullptr;
    std::vector<long> borders;
};
} // namespace

TEST_F(NoteEditorLongLine, LinesUpToTheLimitAreShownAsTheyAre)
{
    const wxString ordinary = "a\n" + wxString('y', Platform::kLongLine) + "\nb";
    editor->ChangeValue(ordinary);
    EXPECT_FALSE(Platform::HasSoftBreaks(*editor));
    EXPECT_EQ(editor->GetValue(), ordinary);
    editor->ChangeValue("a\n" + wxString('y', Platform::kLongLine + 1) + "\nb");
    EXPECT_TRUE(Platform::HasSoftBreaks(*editor));
}

TEST_F(NoteEditorLongLine, TheTextComesBackWholeWhileTheViewShowsItInPieces)
{
    ASSERT_TRUE(Platform::HasSoftBreaks(*editor));
    ASSERT_GE(borders.size(), 10u) << "about one soft break per 5,000 characters";
    EXPECT_EQ(editor->GetValue(), text);
    EXPECT_EQ(editor->GetLastPosition(), static_cast<long>(text.length()));
    EXPECT_FALSE(editor->IsEmpty());

    const std::vector<wxString> lines = LinesOf(text);
    ASSERT_EQ(editor->GetNumberOfLines(), static_cast<int>(lines.size()));
    long start = 0;
    for (size_t y = 0; y < lines.size(); ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(editor->GetLineText(y), lines[y]);
        EXPECT_EQ(editor->GetLineLength(y), static_cast<int>(lines[y].length()));
        EXPECT_EQ(editor->XYToPosition(0, y), start);
        EXPECT_EQ(editor->XYToPosition(lines[y].length(), y), start + static_cast<long>(lines[y].length()));
        start += lines[y].length() + 1;
    }
    EXPECT_EQ(editor->XYToPosition(0, lines.size()), -1);

    std::vector<long> probes = {0, 1, 18, 19, static_cast<long>(text.length())};
    for (long border : borders)
        for (long d : {-2L, -1L, 0L, 1L, 2L})
            probes.push_back(border + d);
    for (long p : probes) {
        SCOPED_TRACE(p);
        long x = -1, y = -1;
        ASSERT_TRUE(editor->PositionToXY(p, &x, &y));
        EXPECT_EQ(editor->XYToPosition(x, y), p);
        const long from = std::max(0L, p - 3);
        const long to = std::min(static_cast<long>(text.length()), p + 3);
        EXPECT_EQ(editor->GetRange(from, to), text.Mid(from, to - from));
    }
    EXPECT_FALSE(editor->PositionToXY(text.length() + 1, nullptr, nullptr));
}

// Each case edits the editor and the same text in a string; both must agree.
TEST_F(NoteEditorLongLine, SelectingReplacingAndRemovingAcrossPiecesEditTheText)
{
    ASSERT_GE(borders.size(), 3u);
    const long b = borders[1], c = borders[2];
    wxString expected = text;

    editor->SetSelection(b - 5, b + 5);
    long from = 0, to = 0;
    editor->GetSelection(&from, &to);
    EXPECT_EQ(from, b - 5);
    EXPECT_EQ(to, b + 5);
    EXPECT_EQ(editor->GetStringSelection(), text.Mid(b - 5, 10));

    editor->Replace(b - 2, b + 3, "XY");
    expected.replace(b - 2, 5, "XY");
    ASSERT_EQ(editor->GetValue(), expected);

    editor->SetInsertionPoint(b);
    EXPECT_EQ(editor->GetInsertionPoint(), b);
    editor->GetSelection(&from, &to); // the caret, as the stored position is read
    EXPECT_EQ(from, b);
    EXPECT_EQ(to, b);
    editor->WriteText("inserted");
    expected.insert(b, "inserted");
    EXPECT_EQ(editor->GetInsertionPoint(), b + 8);
    ASSERT_EQ(editor->GetValue(), expected);

    const long shift = static_cast<long>(expected.length()) - static_cast<long>(text.length());
    editor->Remove(b - 10, c + shift + 10); // over two borders
    expected.erase(b - 10, c + shift + 10 - (b - 10));
    ASSERT_EQ(editor->GetValue(), expected);

    editor->SetSelection(-1, -1);
    editor->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, static_cast<long>(expected.length()));
}

TEST_F(NoteEditorLongLine, CopyAndCutTakeTheTextWithoutPieces)
{
    ASSERT_GE(borders.size(), 4u);
    const long from = borders[1] - 100, to = borders[3] + 100;
    auto clipboardText = [] {
        wxTextDataObject data;
        wxClipboardLocker lock;
        return wxTheClipboard->GetData(data) ? data.GetText() : wxString("(nothing)");
    };
    editor->SetSelection(from, to);
    editor->Copy();
    EXPECT_EQ(clipboardText(), text.Mid(from, to - from));

    editor->Cut();
    EXPECT_EQ(clipboardText(), text.Mid(from, to - from));
    wxString expected = text;
    expected.erase(from, to - from);
    EXPECT_EQ(editor->GetValue(), expected);
}

// Real keys at a border: typing, Backspace and Delete each change the text
// by one character, never by the invisible break alone.
class NoteEditorLongLineKeys : public NoteEditorLongLine
{
};

TEST_F(NoteEditorLongLineKeys, KeysAtAPieceBorderEditTheText)
{
    ASSERT_GE(borders.size(), 3u);
    const long b = borders[0], c = borders[1], d = borders[2];
    editor->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == editor; }));
    wxUIActionSimulator keys;
    wxString expected = text;
    auto shows = [&](const wxString& what) {
        return WaitFor([&] { return editor->GetValue() == expected; }, 3000) ? wxString()
                                                                             : "after " + what;
    };

    editor->SetInsertionPoint(b); // right before the break
    keys.Char(WXK_DELETE);        // the break and the character after it
    expected.erase(b, 1);
    EXPECT_EQ(shows("Delete before a break"), "");

    editor->SetInsertionPoint(c - 1);
    keys.Text("ab");
    expected.insert(c - 1, "ab");
    EXPECT_EQ(shows("typing"), "");
    keys.Char(WXK_BACK);
    expected.erase(c, 1);
    EXPECT_EQ(shows("Backspace"), "");
    EXPECT_EQ(editor->GetInsertionPoint(), c);

    // The caret right after a break, where a click at a line start puts it.
    const long dNow = d - 1 + 1; // one deleted, one typed for good
    editor->wxTextCtrl::SetInsertionPoint(Platform::ToBufferOffset(*editor, dNow) + 1);
    ASSERT_EQ(editor->GetInsertionPoint(), dNow);
    keys.Char(WXK_BACK); // the break and the character before it
    expected.erase(dNow - 1, 1);
    EXPECT_EQ(shows("Backspace after a break"), "");
    EXPECT_EQ(editor->GetInsertionPoint(), dNow - 1);
}
