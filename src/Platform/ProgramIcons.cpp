/*
 * Finds the picture of a program by reading desktop entries once, in the constructor: the user's
 * data folder first, then each system data folder, and within a folder the entry files sorted by
 * path. Each entry's Icon value is stored under the resolved path of its Exec program and of its
 * TryExec program, and under their bare file names, and the first entry stored for a key keeps it.
 * A lookup tries the given path, then that path with its links resolved, then the file name alone.
 * The named picture is loaded from a file or from the icon theme, converted from a GdkPixbuf and
 * made square at the asked size, and the theme's generic executable icon stands in when that
 * fails.
 */
#include "Platform/ProgramIcons.h"

#include "Platform/WholeFile.h"

#include <gtk/gtk.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/tokenzr.h>
#include <wx/arrstr.h>
#include <wx/utils.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

namespace Platform
{
namespace
{
const char kGenericIcon[] = "application-x-executable";

struct PixbufUnref
{
    void operator()(GdkPixbuf* pixbuf) const { g_object_unref(pixbuf); }
};
using PixbufPtr = std::unique_ptr<GdkPixbuf, PixbufUnref>;

wxImage ImageFromPixbuf(GdkPixbuf* pixbuf)
{
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    // Only 8-bit samples with at least three channels are copied. Anything else gives an invalid
    // image, which LoadIcon turns into an invalid bitmap.
    if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels < 3)
        return wxImage();
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    wxImage image(width, height, false);
    if (alpha)
        image.InitAlpha();
    for (int y = 0; y < height; ++y) {
        // Rows are read at the rowstride because a row may be padded past width × channels. For
        // example, with 4 channels and a stride of 64, pixel (2,1) starts at byte 64 + 8.
        const guchar* p = pixels + y * stride;
        for (int x = 0; x < width; ++x, p += channels) {
            image.SetRGB(x, y, p[0], p[1], p[2]);
            if (alpha)
                image.SetAlpha(x, y, p[3]);
        }
    }
    return image;
}

// A picture named by an entry's Icon key: a file, or a name in the theme.
wxBitmap LoadIcon(const wxString& icon, int size)
{
    PixbufPtr pixbuf;
    if (wxIsAbsolutePath(icon)) {
        pixbuf.reset(gdk_pixbuf_new_from_file_at_size(icon.fn_str(), size, size, nullptr));
    } else {
        // Old entries name the file of the icon ("foo.png").
        wxString name = icon;
        // At most one extension is stripped, so "foo.png" becomes the theme name "foo".
        for (const char* ext : {".png", ".svg", ".xpm"})
            if (name.EndsWith(ext, &name))
                break;
        // The error out-parameter is ignored, so a name missing from the theme just leaves the
        // pointer null.
        pixbuf.reset(gtk_icon_theme_load_icon(gtk_icon_theme_get_default(), name.utf8_str(), size,
                                              GTK_ICON_LOOKUP_FORCE_SIZE, nullptr));
    }
    if (!pixbuf)
        return wxBitmap();
    wxImage image = ImageFromPixbuf(pixbuf.get());
    if (!image.IsOk())
        return wxBitmap();
    // A file is loaded keeping its aspect ratio (a 48×32 picture asked at 48 stays 48×32), so it
    // is stretched to a square here.
    if (image.GetWidth() != size || image.GetHeight() != size)
        image.Rescale(size, size, wxIMAGE_QUALITY_HIGH);
    return wxBitmap(image);
}

wxString RealPath(const wxString& path)
{
    char buf[PATH_MAX + 1];
    // When the path cannot be resolved, for example because the file is missing, it is returned as
    // given.
    return realpath(path.fn_str(), buf) ? wxString::FromUTF8(buf) : path;
}

// The program an Exec line starts: its first word, quotes and escapes
// removed, past an "env" prefix with its variables.
wxString ExecProgram(const wxString& exec)
{
    wxArrayString words;
    wxString word;
    bool quoted = false;
    bool any = false;
    for (size_t i = 0; i < exec.length(); ++i) {
        const wxUniChar c = exec[i];
        // A backslash escapes only inside quotes; outside them it stays part of the word.
        if (c == '\\' && quoted && i + 1 < exec.length()) {
            word += exec[++i];
        } else if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            // `any` keeps an empty quoted "" as a word of its own. Example: env LANG=C "/opt/my
            // app/run" %f splits into four words, and the program is /opt/my app/run.
            if (any || !word.empty())
                words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
        }
    }
    if (any || !word.empty())
        words.push_back(word);

    size_t first = 0;
    if (first < words.size() && words[first] == "env") {
        ++first;
        // A word that has "=" but starts with "/" is taken as the program, not as a variable.
        while (first < words.size() && words[first].Contains("=") && !words[first].StartsWith("/"))
            ++first;
    }
    return first < words.size() ? words[first] : wxString();
}

// Where the program of an Exec line lives: as written when absolute, else
// the first match on PATH; symbolic links resolved.
wxString ResolveProgram(const wxString& program)
{
    if (program.empty())
        return wxString();
    if (wxIsAbsolutePath(program))
        return RealPath(program);
    wxString path;
    wxGetEnv("PATH", &path);
    for (const wxString& dir : wxStringTokenize(path, ":")) {
        const wxString candidate = dir + "/" + program;
        if (wxFileName::IsFileExecutable(candidate))
            return RealPath(candidate);
    }
    return wxString();
}

wxArrayString ApplicationDirs()
{
    wxString home;
    if (!wxGetEnv("XDG_DATA_HOME", &home) || !wxIsAbsolutePath(home))
        home = wxGetHomeDir() + "/.local/share";
    wxString system;
    if (!wxGetEnv("XDG_DATA_DIRS", &system) || system.empty())
        system = "/usr/local/share:/usr/share";
    wxArrayString dirs;
    dirs.push_back(home + "/applications");
    for (const wxString& dir : wxStringTokenize(system, ":"))
        dirs.push_back(dir + "/applications");
    return dirs;
}
} // namespace

ProgramIcons::ProgramIcons()
{
    wxLogNull quiet; // unreadable folders and entries are simply skipped
    for (const wxString& dir : ApplicationDirs())
        ReadEntries(dir);
}

void ProgramIcons::ReadEntries(const wxString& dir)
{
    if (!wxDirExists(dir))
        return;
    wxArrayString files;
    wxDir::GetAllFiles(dir, &files, "*.desktop");
    // GetAllFiles also descends into subfolders. Sorting makes the winner among entries for the
    // same program depend on the path, not on the order the directory is read.
    files.Sort();
    for (const wxString& file : files)
        ReadEntry(file);
}

void ProgramIcons::ReadEntry(const wxString& path)
{
    // Read without waiting: anything may sit in a folder of entries.
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return;
    wxString exec, tryExec, icon;
    bool inGroup = false;
    bool hidden = false;
    for (wxString line : wxSplit(wxString::FromUTF8(bytes.data(), bytes.size()), '\n', '\0')) {
        line.Trim(true).Trim(false);
        if (line.StartsWith("[")) {
            // Every group header resets the flag, so Exec lines of other groups such as actions
            // are ignored. Localized keys like "Icon[de]" match none of the keys below.
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inGroup || !line.Contains("="))
            continue;
        const wxString key = line.BeforeFirst('=').Trim(true);
        const wxString value = line.AfterFirst('=').Trim(false);
        if (key == "Exec")
            exec = value;
        else if (key == "TryExec")
            tryExec = value;
        else if (key == "Icon")
            icon = value;
        else if (key == "Hidden")
            hidden = value == "true";
    }
    if (hidden || icon.empty())
        return;
    // TryExec is used as written, without the word splitting that Exec gets.
    for (const wxString& program : {ExecProgram(exec), tryExec}) {
        const wxString resolved = ResolveProgram(program);
        if (!resolved.empty())
            iconByPath.emplace(resolved, icon);
        // Both "/usr/bin/foo" and "foo" are filed under "foo", even when the program cannot be
        // found on PATH.
        if (!program.empty())
            iconByName.emplace(wxFileName(program).GetFullName(), icon);
    }
}

wxString ProgramIcons::EntryIconName(const wxString& exePath) const
{
    // The second try catches an executable reached through a link, such as a path in /usr/bin that
    // points elsewhere.
    for (const wxString& path : {exePath, RealPath(exePath)}) {
        const auto found = iconByPath.find(path);
        if (found != iconByPath.end())
            return found->second;
    }
    // Matching by file name alone may find the entry of a different program that has the same file
    // name.
    const auto found = iconByName.find(wxFileName(exePath).GetFullName());
    return found == iconByName.end() ? wxString() : found->second;
}

wxBitmap ProgramIcons::Icon(const wxString& exePath, int size) const
{
    const wxString name = EntryIconName(exePath);
    if (!name.empty()) {
        const wxBitmap icon = LoadIcon(name, size);
        if (icon.IsOk())
            return icon;
    }
    // The generic icon can be invalid too, and then the caller gets an invalid bitmap.
    return LoadIcon(kGenericIcon, size);
}
} // namespace Platform
