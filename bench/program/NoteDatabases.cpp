/*
 * Builds the benchmark's note databases by handing BenchSupport::WriteNotes two functions of the
 * note number: one gives the parent and one gives the text. Make derives the parent from a Shape,
 * and MakeLongNotes uses three fixed texts. Both return at once if the file already exists, so a
 * file made earlier with another count or shape is reused unchanged. The random generators have
 * fixed seeds, so the same call writes the same texts on every run.
 */
#include "NoteDatabases.h"

#include "../support/BenchNotes.h"

#include <wx/filename.h>

#include <random>
#include <vector>

namespace NoteDatabases
{
namespace
{
// About 2,000 characters of words in lines of varying length; about one
// character in fifty is a letter outside ASCII (Latin, Cyrillic, Greek).
wxString NoteText(std::mt19937& random)
{
    static const char* const words[] = {"note",   "meeting", "list",  "idea", "garden", "draft",
                                        "budget", "tree",    "plan",  "call", "weekend", "the",
                                        "and",    "review",  "order", "road", "letter",  "of"};
    // The last element is the string's terminating zero, so the index below takes its modulus over
    // the size minus one and never picks it.
    static const wchar_t others[] = L"äöüßéèçñжфыдлπσω€";
    wxString text;
    text.reserve(2100);
    // Whole words are appended until 2,000 characters are reached, so a text ends a few characters
    // past 2,000; about one separator in twelve is a line break.
    while (text.length() < 2000) {
        text += words[random() % (sizeof words / sizeof *words)];
        text += (random() % 12 == 0) ? "\n" : " ";
    }
    // Only word characters can be replaced, one in fifty on average, so the line breaks and spaces
    // stay where they are.
    for (size_t at = 0; at < text.length(); ++at) {
        if (text[at] != ' ' && text[at] != '\n' && random() % 50 == 0)
            text[at] = others[random() % (sizeof others / sizeof *others - 1)];
    }
    return text;
}

// Bushy example: notes 1 to 10 get parent 0, notes 11 to 20 get (n - 1) / 10 = 1, and notes 21 to
// 30 get 2. Chains example: notes 1, 51 and 101 start at the top level, and note 52 hangs under
// 51.
int ParentOf(Shape shape, int n)
{
    switch (shape) {
    case Shape::Flat: return 0;
    case Shape::Bushy: return n <= 10 ? 0 : (n - 1) / 10;
    case Shape::Chains: return n % 50 == 1 ? 0 : n - 1;
    }
    // Reached only for a value outside the three named shapes; such a note goes to the top level.
    return 0;
}

void Fill(const wxString& path, const wxString& password, int count,
          const std::function<int(int)>& parentOf, const std::function<wxString(int)>& textOf)
{
    BenchSupport::WriteNotes(path, password, count, parentOf, textOf);
}
} // namespace

const char* ShapeName(Shape shape)
{
    return shape == Shape::Flat ? "flat" : shape == Shape::Bushy ? "bushy" : "chains";
}

void Make(const wxString& path, int count, Shape shape, const wxString& password)
{
    if (wxFileName::FileExists(path))
        return;
    // The seed is the note count, so two databases of the same count get the same texts whatever
    // their shape.
    std::mt19937 random(static_cast<unsigned>(count));
    Fill(path, password, count, [shape](int n) { return ParentOf(shape, n); },
         [&random](int) { return NoteText(random); });
}

void MakeLongNotes(const wxString& path)
{
    if (wxFileName::FileExists(path))
        return;
    std::mt19937 random(5);
    // Whole generated texts are appended until `size` is passed and the result is then cut to
    // exactly `size`. The reserve leaves room for the last text's overshoot of up to about 2,100
    // characters.
    auto longText = [&random](size_t size, bool lines) {
        wxString text;
        text.reserve(size + 2100);
        while (text.length() < size) {
            wxString part = NoteText(random);
            if (!lines)
                part.Replace("\n", " ");
            text += part;
        }
        return text.Left(size);
    };
    const wxString texts[] = {NoteText(random).Left(1024), longText(5000000, true),
                              longText(5000000, false)};
    // The lambda reads texts[n - 1], so the note numbers passed in must be 1 to 3.
    Fill(path, wxString(), 3, [](int) { return 0; }, [&texts](int n) { return texts[n - 1]; });
}
} // namespace NoteDatabases
