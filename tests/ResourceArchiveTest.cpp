// The resource archive the build makes, read through "#zip:" locations.
#include "Utility/begutils.h"
#include "support/LogCapture.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <map>
#include <string>

namespace
{
// The archive is addressed by a file URL built from resource.bin in the build folder. The readers
// below take their first argument in this form, and MakeZip returns the same form.
wxString BuiltArchive()
{
    return wxFileSystem::FileNameToURL(wxFileName(TARNWICK_BUILD_DIR "/resource.bin"));
}

// Writes a zip with the given entries and returns its file-system location.
wxString MakeZip(const wxString& path, const std::map<wxString, std::string>& entries)
{
    wxFFileOutputStream file(path);
    // The zip stream writes through the file stream, so the file stream must stay open until the
    // zip has been closed.
    wxZipOutputStream zip(file);
    // Entries are written in the map's key order. A name with a slash, such as sub/deep.txt,
    // becomes an entry inside a folder of the archive.
    for (const auto& [name, bytes] : entries) {
        zip.PutNextEntry(name);
        zip.Write(bytes.data(), bytes.size());
    }
    // Closing the zip first writes its central directory through the still-open file. If the file
    // were closed first, the readers could not open the archive.
    zip.Close();
    file.Close();
    return wxFileSystem::FileNameToURL(wxFileName(path));
}

// Every picture the program asks the archive for, at the size it shows it.
std::map<wxString, int> NamedIcons()
{
    std::map<wxString, int> icons;
    for (const char* name :
         {"options", "hide", "exit", "export_database", "password", "lock", "folder_open", "push",
          "pull", "print", "printpreview", "cut_clipboard", "copy_clipboard", "paste_clipboard",
          "find", "find_next", "new", "new_sub", "rename", "delete", "up", "down",
          "sort_descending", "loadfromfile", "save", "world_go", "information", "updates", "home",
          "feed", "mail", "facebook", "donation", "main"}) {
        // Every name in the list above gets two entries: the plain one at 16 pixels and the _32
        // one at 32. The 34 names give 68 entries, and the four 16-pixel-only names plus main_48
        // bring the map to 73.
        icons[name] = 16;
        icons[wxString(name) + "_32"] = 32;
    }
    for (const char* name : {"main16", "next", "prev", "unknown_app_icon"})
        icons[name] = 16;
    icons["main_48"] = 48;
    return icons;
}
} // namespace

TEST(ResourceArchive, EveryNamedIconAtItsSize)
{
    // ASSERT_TRUE stops the whole test at the first image that does not load. The streamed name
    // tells which one it was.
    for (const auto& [name, size] : NamedIcons()) {
        const wxImage image = BegUtils::GetImageFromZipResource(
            BuiltArchive(), "icons/" + name + ".png", wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(image.IsOk()) << name;
        EXPECT_EQ(image.GetSize(), wxSize(size, size)) << name;
    }
    // Only the logo's width is checked; its height is left free.
    const wxImage logo = BegUtils::GetImageFromZipResource(BuiltArchive(), "logo.png", wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(logo.IsOk());
    EXPECT_EQ(logo.GetWidth(), 64);
}

TEST(ResourceArchive, MissingPictureIsInvalidAndSilent)
{
    TempDir dir;
    LogCapture log;
    EXPECT_FALSE(BegUtils::GetImageFromZipResource(BuiltArchive(), "icons/nothing.png",
                                                   wxBITMAP_TYPE_PNG).IsOk());
    // No none.bin was written into the fresh temporary folder, so this exercises an archive file
    // that does not exist.
    EXPECT_FALSE(BegUtils::GetImageFromZipResource(
        wxFileSystem::FileNameToURL(wxFileName(dir / "none.bin")), "icons/new.png",
        wxBITMAP_TYPE_PNG).IsOk());
    // An entry that is not a picture.
    EXPECT_FALSE(BegUtils::GetImageFromZipResource(BuiltArchive(), "about.html",
                                                   wxBITMAP_TYPE_PNG).IsOk());
    // Each of the three failures (missing entry, missing archive, entry that is not a PNG) must
    // show only as an invalid image, with no error left in the captured log.
    EXPECT_TRUE(log.Errors().empty()) << log.AllErrors();
}

TEST(ResourceArchive, BackslashesNameTheArchiveFolders)
{
    // A Windows-style separator must reach the same entry inside the icons folder as a forward
    // slash.
    EXPECT_TRUE(BegUtils::GetImageFromZipResource(BuiltArchive(), "icons\\unknown_app_icon.png",
                                                  wxBITMAP_TYPE_PNG).IsOk());
}

TEST(ResourceArchive, AboutPageHoldsEveryPlaceholder)
{
    const wxString page = BegUtils::GetTextFromZipResource(BuiltArchive(), "about.html");
    ASSERT_FALSE(page.empty());
    // A byte order mark at the start of the stored page must not be passed on as the page's first
    // character.
    EXPECT_NE(page[0], wxUniChar(0xFEFF));
    // Each placeholder and each fixed phrase must appear in the page as built. The streamed part
    // names whichever is missing.
    for (const char* part :
         {"%Logo%", "%Ver%", "%Date%", "%HomeLink%", "%ContactUsLink%", "%FacebookPage%",
          "%AdLink%", "%AdText%", "%Year%", "Make your notes quickly", "become a fan", "Version",
          "Release date", "Web Site", "Support", "contact us", "Close window", "We recommend:",
          "href=\"close\""})
        EXPECT_TRUE(page.Contains(part)) << part;
}

TEST(ResourceArchive, TextsComeWithoutByteOrderMark)
{
    TempDir dir;
    // Four cases: UTF-8 with a byte order mark, UTF-8 without one, an entry inside a folder, and a
    // lone byte 0xE9 that is not valid UTF-8.
    const wxString zip = MakeZip(dir / "r.bin", {{"about.html", "\xEF\xBB\xBF<p>\xC3\xA9</p>"},
                                                 {"plain.html", "<p>\xC3\xA9</p>"},
                                                 {"sub/deep.txt", "x"},
                                                 {"latin.html", "caf\xE9"}});
    const wxString expected = wxString::FromUTF8("<p>\xC3\xA9</p>");
    EXPECT_EQ(BegUtils::GetTextFromZipResource(zip, "about.html"), expected);
    EXPECT_EQ(BegUtils::GetTextFromZipResource(zip, "plain.html"), expected);
    EXPECT_EQ(BegUtils::GetTextFromZipResource(zip, "sub/deep.txt"), "x");
    // The lone 0xE9 cannot be decoded as UTF-8, so the text comes back empty instead of being read
    // in some other encoding.
    EXPECT_EQ(BegUtils::GetTextFromZipResource(zip, "latin.html"), "") << "not UTF-8";
    // A missing entry also gives an empty string, the same result as an undecodable one.
    EXPECT_EQ(BegUtils::GetTextFromZipResource(zip, "missing.html"), "");
}

TEST(ResourceInstall, ProgramIconAndMenuEntry)
{
    TempDir dest("destdir");
    // The build tree is installed under DESTDIR with a prefix that contains a space. Stderr is
    // merged into the output, which is kept for the failure messages.
    const wxString out = RunCommand("DESTDIR='" + dest.Path() + "' cmake --install '" TARNWICK_BUILD_DIR
                                    "' --prefix '/opt/Tarn Wick' 2>&1");
    // Installed files land under DESTDIR followed by the prefix, e.g. destdir/opt/Tarn
    // Wick/share/.
    const wxString share = dest / "opt/Tarn Wick/share/";
    wxString entry;
    ASSERT_TRUE(BegUtils::ReadTextFile(share + "applications/tarnwick.desktop", entry, true)) << out;
    EXPECT_TRUE(entry.StartsWith("[Desktop Entry]\n")) << entry;
    // Because the prefix contains a space, the Exec line must quote the whole program path.
    EXPECT_TRUE(entry.Contains("\nExec=\"/opt/Tarn Wick/bin/tarnwick\"\n")) << entry;
    EXPECT_TRUE(entry.Contains("\nIcon=tarnwick\n")) << entry;
    EXPECT_TRUE(entry.Contains("\nType=Application\n")) << entry;

    EXPECT_TRUE(wxFileExists(share + "icons/hicolor/scalable/apps/tarnwick.svg"));
    // Each of the four bitmap icon sizes must sit in its own hicolor folder and have exactly that
    // size.
    for (const int size : {16, 32, 48, 256}) {
        wxImage icon;
        ASSERT_TRUE(icon.LoadFile(share + wxString::Format("icons/hicolor/%dx%d/apps/tarnwick.png",
                                                           size, size)))
            << size;
        EXPECT_EQ(icon.GetSize(), wxSize(size, size));
    }
    // The executable and what it reads from its folder go together.
    EXPECT_TRUE(wxFileExists(dest / "opt/Tarn Wick/lib/tarnwick/resource.bin"));
}
