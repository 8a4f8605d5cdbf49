#include "Core/ExTimeMacros.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>

#include <memory>

namespace
{
// Sunday 3 April 2016, 09:05:07 local time.
const wxDateTime kExampleTime(3, wxDateTime::Apr, 2016, 9, 5, 7);
// Sunday 1 February 2009, 03:04:05: every field has a single digit.
const wxDateTime kSingleDigitTime(1, wxDateTime::Feb, 2009, 3, 4, 5);

class ExTimeMacros : public testing::Test
{
protected:
    void SetUp() override { At(kExampleTime); }
    void TearDown() override { SetExTimeClock(nullptr); }

    static void At(const wxDateTime& when)
    {
        SetExTimeClock([when] { return when; });
    }

    // Expanded in the C locale, so that names and representations are fixed.
    static wxString Expanded(const wxString& text)
    {
        wxString result = text;
        ExpandExTimeMacros(result, "C");
        return result;
    }
};

struct Case {
    wxString text;
    wxString expected;
};

// Failures print readable text.
std::string U8(const wxString& text) { return text.utf8_string(); }

TEST_F(ExTimeMacros, ExamplesGiveTheirResults)
{
    const Case cases[] = {
        {"%ExTime(#Y-#m-#d)%", "2016-04-03"},
        {"%ExTime(###d.###m.#Y)%", "3.4.2016"},
        {"%ExTime(#H\\)#M)%", "09)05"},
        {"%ExTime(100##)%", "100%"},
        {"%ExTime(#q)%", kInvalidExTimeText},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U8(Expanded(c.text)), U8(c.expected)) << c.text;
}

TEST_F(ExTimeMacros, UnknownDirectivesGiveTheInvalidText)
{
    // Empty, outside the set (glibc knows %k, %P, %s and %+), modifiers the
    // set lacks, an unknown alternate form and a lone "%" at the end.
    const char* const params[] = {"",    "#q",  "#k",    "#P",  "#s",    "#+", "#Ex",
                                  "#Od", "###q", "#Y-#", "###", "%k",   "#l", "###k"};
    for (const char* param : params)
        EXPECT_EQ(U8(FormatExTime(param, "C")), U8(kInvalidExTimeText)) << param;
    EXPECT_EQ(U8(Expanded("a %ExTime()% b")), U8(wxString("a ") + kInvalidExTimeText + " b"));
}

TEST_F(ExTimeMacros, EscapesAndPercentSigns)
{
    const Case cases[] = {
        {"%ExTime(#d\\)x)%", "03)x"},    // the escaped bracket neither ends nor stays escaped
        {"%ExTime(\\##d)%", "#03"},      // an escaped "#" is a literal "#"
        {"%ExTime(%d/#m)%", "03/04"},    // a "%" written in the parameter is a directive
        {"%ExTime(#%)%", "%"},
        {"%ExTime(QF_DIES_REPLACE)%", "#"},
        {"%ExTime(plain)%", "plain"},
        {"%ExTime(#n#t)%", "\n\t"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U8(Expanded(c.text)), U8(c.expected)) << c.text;
}

TEST_F(ExTimeMacros, MacroSyntax)
{
    const Case cases[] = {
        // two macros, and the text around and between them
        {"A %ExTime(#d)% B %ExTime(#m)% C", "A 03 B 04 C"},
        // only the exact letter case opens a macro
        {"%EXTIME(#d)% %extime(#d)%", "%EXTIME(#d)% %extime(#d)%"},
        // a macro without its final "%" stays, and so does every one after it
        {"x %ExTime(#d) y %ExTime(#m)% z", "x %ExTime(#d) y %ExTime(#m)% z"},
        {"%ExTime(#Y)% then %ExTime(#d", "2016 then %ExTime(#d"},
        {"%ExTime(#d\\)% rest", "%ExTime(#d\\)% rest"},
        // a closing ")%" may also open the next macro's text
        {"%ExTime()%ExTime(#d)%", wxString(kInvalidExTimeText) + "ExTime(#d)%"},
        {"no macro at all", "no macro at all"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U8(Expanded(c.text)), U8(c.expected)) << c.text;
}

TEST_F(ExTimeMacros, FindReportsTheBoundsOfTheFirstMacro)
{
    size_t start = 0, end = 0;
    wxString param;
    ASSERT_TRUE(FindExTimeMacro("ab%ExTime(#d\\)%)%cd", "%ExTime(", start, end, param));
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(end, 17u);
    EXPECT_EQ(param, "#d\\)%");
    EXPECT_FALSE(FindExTimeMacro("%ExTime(#d", "%ExTime(", start, end, param));
    EXPECT_FALSE(FindExTimeMacro("plain", "%ExTime(", start, end, param));
}

TEST_F(ExTimeMacros, AMacroAnExpansionProducesIsExpandedToo)
{
    // The first pass writes "%ExTime(#Y)%", the second the year.
    EXPECT_EQ(U8(Expanded("%ExTime(##ExTime(\\#Y\\)##)%")), U8("2016"));
}

TEST_F(ExTimeMacros, AlternateFormRemovesLeadingZeros)
{
    At(kSingleDigitTime);
    const Case cases[] = {
        {"d", "1"},  {"D", "2/1/9"}, {"e", "1"},      {"F", "2009-2-1"}, {"H", "3"},
        {"I", "3"},  {"j", "32"},    {"m", "2"},      {"M", "4"},        {"r", "3:4:5 AM"},
        {"R", "3:4"}, {"S", "5"},    {"T", "3:4:5"},  {"U", "5"},        {"V", "5"},
        {"W", "4"},  {"y", "9"},     {"Y", "2009"},
        // other letters keep their zeros and pads
        {"C", "20"}, {"g", "09"},    {"a", "Sun"},    {"u", "7"},        {"%", "%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(U8(FormatExTime(wxString("###") + c.text, "C")), U8(c.expected)) << c.text;
    }
    EXPECT_EQ(U8(FormatExTime("#e|#d|#j|#y", "C")), U8(" 1|01|032|09")) << "the plain forms keep them";
}

TEST_F(ExTimeMacros, LongDateAndTimeForms)
{
    EXPECT_EQ(U8(FormatExTime("#x", "C")), U8("04/03/16"));
    EXPECT_EQ(U8(FormatExTime("#c", "C")), U8("04/03/16 09:05:07")) << "the short forms side by side";
    EXPECT_EQ(U8(FormatExTime("###x", "C")), U8("Sunday, April 3, 2016"));
    EXPECT_EQ(U8(FormatExTime("###c", "C")), U8("Sunday, April 3, 2016 09:05:07"));
}

TEST_F(ExTimeMacros, OversizedResultIsInvalid)
{
    EXPECT_EQ(U8(FormatExTime(wxString('x', 4095), "C")), U8(wxString('x', 4095)));
    EXPECT_EQ(U8(FormatExTime(wxString('x', 4096), "C")), U8(kInvalidExTimeText));
}

TEST_F(ExTimeMacros, NewNoteNameFollowsTheSettings)
{
    TempDir dir;
    auto* config = new wxFileConfig("", "", dir / "t.cfg", "", wxCONFIG_USE_LOCAL_FILE);
    std::unique_ptr<wxConfigBase> previous(wxConfigBase::Set(config));
    config->Write("/Macros/LocateForExTime", "C");
    const wxString byDefault = GetNewNoteName();
    config->Write("/Macros/NewNoteName", "Note %ExTime(###d.###m)% of %ExTime(#Y)%");
    const wxString configured = GetNewNoteName();
    delete wxConfigBase::Set(previous.release());
    EXPECT_EQ(U8(byDefault), U8("New Note 04/03/16 09:05:07"));
    EXPECT_EQ(U8(configured), U8("Note 3.4 of 2016"));
}
} // namespace
