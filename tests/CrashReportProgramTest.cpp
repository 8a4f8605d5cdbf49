// A crash of the real program (kill -SEGV, nothing of the program's own is
// needed for it): the crashed process ends at once, and a fresh process of
// ours shows the report's preview, writes the archive into CrashReport/,
// thanks, asks "Restart program?" and starts the program anew.
#include "support/PrivateDisplay.h"
#include "support/ProgramRun.h"
#include "support/RecordingOpener.h"
#include "support/TempDir.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/log.h>
#include <wx/regex.h>
#include <wx/sstream.h>
#include <wx/tokenzr.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <csignal>
#include <set>
#include <sys/stat.h>

namespace
{
// (xprop shows the quotes of the title as \")
const char* const kPreviewTitle = "^Debug report .*Tarnwick";
const char* const kMainWindowTitle = "notes2\\.db";

/// The first visible window of any program on the display whose title
/// matches `title`, and its process; 0 when there is none.
std::pair<unsigned long, pid_t> AnyWindow(const wxString& title)
{
    const wxRegEx pattern(title, wxRE_ADVANCED);
    wxStringTokenizer lines(RunCommand("timeout 10 xdotool search --onlyvisible --name . 2>/dev/null"),
                            "\n");
    while (lines.HasMoreTokens()) {
        unsigned long id = 0;
        if (lines.GetNextToken().ToULong(&id) && pattern.Matches(XWindows::Title(id))) {
            long pid = 0;
            RunCommand(wxString::Format("timeout 10 xdotool getwindowpid %lu 2>/dev/null", id))
                .Trim()
                .ToLong(&pid);
            return {id, static_cast<pid_t>(pid)};
        }
    }
    return {0, 0};
}

/// The process `pid` has ended (also when nobody collected its end yet).
bool Ended(pid_t pid)
{
    wxLogNull quiet; // a process that is gone has no file to read
    wxString stat;
    if (!wxFFile(wxString::Format("/proc/%d/stat", static_cast<int>(pid))).ReadAll(&stat))
        return true;
    const char state = stat.AfterLast(')').Trim(false)[0];
    return state == 'Z' || state == 'X';
}

/// The arguments `pid` was started with.
std::vector<wxString> CommandLine(pid_t pid)
{
    std::vector<wxString> args;
    wxFFile file(wxString::Format("/proc/%d/cmdline", static_cast<int>(pid)), "rb");
    std::string bytes;
    char buf[4096];
    for (size_t n; (n = file.Read(buf, sizeof buf)) > 0;)
        bytes.append(buf, n);
    for (size_t start = 0; start < bytes.size();) {
        const size_t end = bytes.find('\0', start);
        args.push_back(wxString::FromUTF8(bytes.substr(start, end - start).c_str()));
        start = end == std::string::npos ? bytes.size() : end + 1;
    }
    return args;
}

/// The names of the entries of the zip archive `path`.
std::set<wxString> ZipEntries(const wxString& path)
{
    std::set<wxString> names;
    wxFFileInputStream file(path);
    wxZipInputStream zip(file);
    while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()})
        names.insert(entry->GetName());
    return names;
}

/// The text of the entry `name` of the zip archive `path`.
wxString ZipEntryText(const wxString& path, const wxString& name)
{
    wxFFileInputStream file(path);
    wxZipInputStream zip(file);
    while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()})
        if (entry->GetName() == name) {
            wxStringOutputStream text;
            zip.Read(text);
            return text.GetString();
        }
    return wxString();
}

/// The files of `dir` whose names match `pattern`.
wxArrayString Matching(const wxString& dir, const wxString& pattern)
{
    wxArrayString found;
    const wxRegEx name(pattern, wxRE_ADVANCED);
    wxDir folder(dir);
    wxString entry;
    for (bool more = folder.IsOpened() && folder.GetFirst(&entry); more;
         more = folder.GetNext(&entry))
        if (name.Matches(entry))
            found.Add(entry);
    return found;
}

/// Processes the program started on its own (not children of the test):
/// ended when the test ends, however it ends.
struct Strays
{
    std::vector<pid_t> pids;
    ~Strays()
    {
        for (pid_t pid : pids)
            if (pid > 0 && !Ended(pid))
                kill(pid, SIGKILL);
    }
};

struct Answers
{
    const char* name;
    bool sendReport; ///< the preview is accepted
    bool restart;    ///< "Restart program?" is answered OK
};

void PrintTo(const Answers& answers, std::ostream* out) { *out << answers.name; }
} // namespace

class CrashReportProgram : public testing::TestWithParam<Answers>
{
};

TEST_P(CrashReportProgram, SegvHandsTheReportToAFreshProcess)
{
    const Answers answers = GetParam();
    PrivateDisplay display;
    ASSERT_TRUE(display.Ready()) << display.Problem();
    TempDir dir("crash");
    TempDir temp("crash-tmp"); // the toolkit's working folders go here
    RecordingOpener opener;
    // A blank in the path: the restart is started with an argument vector.
    const wxString exe = ProgramRun::MakePortableCopy(dir, "tarnwick notes");
    const wxString archives = dir / "CrashReport";
    Strays strays;

    ProgramRun run(exe, {"--portable"}, {{"PATH", opener.Path()}, {"TMPDIR", temp.Path()}});
    ASSERT_NE(XWindows::WaitForWindow(run.Pid(), kMainWindowTitle), 0u) << run.Output();
    const pid_t crashed = run.Pid();
    run.Signal(SIGSEGV);
    // The crashed process waits for no answer and takes only its stack: it
    // is gone at once, long before its deadline.
    EXPECT_EQ(run.WaitForExit(20), -1000 - SIGABRT) << run.Output();

    unsigned long preview = 0;
    pid_t helper = 0;
    ASSERT_TRUE(XWindows::WaitUntil(
        [&] { return (preview = AnyWindow(kPreviewTitle).first) != 0; }, 30))
        << "no preview showed " << run.Output();
    helper = AnyWindow(kPreviewTitle).second;
    strays.pids.push_back(helper);
    EXPECT_NE(helper, crashed);
    EXPECT_EQ(Matching(temp.Path(), "^Tarnwick_dbgrpt-" + wxString::Format("%d", crashed) + "-")
                  .size(),
              0u)
        << "the crashed process's context was taken over";
    XWindows::PressKeys(preview, answers.sendReport ? "Return" : "Escape");

    const wxString archiveName =
        wxString::Format("^Tarnwick_dbgrpt-%d-[0-9]{8}T[0-9]{6}\\.zip$", crashed);
    if (answers.sendReport) {
        ASSERT_TRUE(XWindows::WaitUntil([&] { return !Matching(archives, archiveName).empty(); }))
            << "archives: " << wxArrayString(Matching(archives, ".")).size();
        struct stat info = {};
        ASSERT_EQ(stat(archives.fn_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << "it holds the settings: private";
        // The folder is opened once the archive is written whole; its name
        // shows while it is still being written.
        EXPECT_TRUE(XWindows::WaitUntil(
            [&] { return opener.Launches() == RecordingOpener::One(archives); }))
            << opener.Launches();
        const wxString archive = archives + "/" + Matching(archives, archiveName)[0];
        EXPECT_EQ(ZipEntries(archive), (std::set<wxString>{"Tarnwick.xml", "tarnwick3.cfg"}));
        // The crashed process's own stack, its frames named, and its modules.
        const wxString context = ZipEntryText(archive, "Tarnwick.xml");
        EXPECT_TRUE(wxRegEx("<frame level=\"[0-9]+\" function=\"main\" address=\"0x[0-9a-f]+\" module=\"" +
                            wxRegEx::QuoteMeta(exe) + "\"", wxRE_ADVANCED)
                        .Matches(context))
            << context;
        EXPECT_TRUE(context.Contains("function=\"Platform::HandOverCrash()\"")) << context;
        EXPECT_TRUE(context.Contains("<module path=\"" + exe + "\"")) << context;
        const unsigned long thanks = XWindows::WaitForWindow(helper, "^Tarnwick$", 20);
        ASSERT_NE(thanks, 0u);
        XWindows::PressKeys(thanks, "Return");
        ASSERT_TRUE(XWindows::WaitUntil(
            [&] { return XWindows::FindWindow(helper, "^Tarnwick$") != thanks; }));
    }
    const unsigned long question = XWindows::WaitForWindow(helper, "^Tarnwick$", 20);
    ASSERT_NE(question, 0u);
    XWindows::PressKeys(question, answers.restart ? "Return" : "Escape");
    EXPECT_TRUE(XWindows::WaitUntil([&] { return Ended(helper); }, 20));

    std::pair<unsigned long, pid_t> restarted{0, 0};
    if (answers.restart) {
        const bool came = XWindows::WaitUntil(
            [&] { return (restarted = AnyWindow(kMainWindowTitle)).first != 0; }, 30);
        strays.pids.push_back(restarted.second);
        ASSERT_TRUE(came) << "the restarted program did not come up";
        EXPECT_EQ(CommandLine(restarted.second),
                  (std::vector<wxString>{exe, "--restart", "--portable"}));
        kill(restarted.second, SIGTERM);
        EXPECT_TRUE(XWindows::WaitUntil([&] { return Ended(restarted.second); }, 20));
    } else {
        EXPECT_EQ(AnyWindow(kMainWindowTitle).first, 0u) << "nothing was restarted";
    }
    if (!answers.sendReport) {
        EXPECT_TRUE(Matching(archives, ".").empty()) << "declined: no archive";
        EXPECT_EQ(opener.Launches(), "") << "declined: no folder window";
    }
    EXPECT_TRUE(Matching(temp.Path(), ".").empty()) << "no working folder is left behind";
}

INSTANTIATE_TEST_SUITE_P(Answers, CrashReportProgram,
                         testing::Values(Answers{"SentAndRestarted", true, true},
                                         Answers{"DeclinedAndNotRestarted", false, false}),
                         [](const testing::TestParamInfo<Answers>& info) {
                             return std::string(info.param.name);
                         });
