#include "Platform/Autostart.h"

#include "Platform/WholeFile.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <string>

namespace Platform
{
namespace
{
const char kGroup[] = "[Desktop Entry]";

// Characters that force an Exec argument into double quotes.
bool IsReservedInExec(wxUniChar c)
{
    static const wxString reserved = " \t\n\"'\\><~|&;$*?#()`";
    return reserved.find(c) != wxString::npos;
}

// The escapes of a string value: backslash, line ends, tab, a leading blank.
wxString EscapeValue(const wxString& value)
{
    wxString out;
    for (size_t i = 0; i < value.length(); ++i) {
        const wxUniChar c = value[i];
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c == ' ' && i == 0)
            out += "\\s";
        else
            out += c;
    }
    return out;
}

wxString UnescapeValue(const wxString& value)
{
    wxString out;
    for (size_t i = 0; i < value.length(); ++i) {
        const wxUniChar c = value[i];
        if (c != '\\' || i + 1 == value.length()) {
            out += c;
            continue;
        }
        const wxUniChar next = value[++i];
        if (next == 's')
            out += ' ';
        else if (next == 'n')
            out += '\n';
        else if (next == 't')
            out += '\t';
        else if (next == 'r')
            out += '\r';
        else if (next == '\\')
            out += '\\';
        else
            out << '\\' << next;
    }
    return out;
}

// The keys of the [Desktop Entry] group of the file at `path`; false when it
// cannot be read.
bool ReadEntryKeys(const wxString& path, wxString* exec, bool* hidden)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return false;
    const wxString text = wxString::FromUTF8(bytes.data(), bytes.size());

    bool inGroup = false;
    for (wxString line : wxSplit(text, '\n', '\0')) {
        line.Trim(true);
        if (line.StartsWith("["))
            inGroup = line == kGroup;
        if (!inGroup || line.StartsWith("#") || !line.Contains("="))
            continue;
        const wxString key = line.BeforeFirst('=').Trim(true).Trim(false);
        const wxString value = UnescapeValue(line.AfterFirst('=').Trim(false));
        if (key == "Exec")
            *exec = value;
        else if (key == "Hidden")
            *hidden = value == "true";
    }
    return true;
}
} // namespace

wxString QuoteExecArgument(const wxString& arg)
{
    bool quote = arg.empty();
    wxString body;
    for (const wxUniChar c : arg) {
        quote = quote || IsReservedInExec(c);
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            body += '\\';
        body += c;
        // A percent sign starts a field code; a literal one is doubled.
        if (c == '%')
            body += '%';
    }
    // Every character that takes a backslash is reserved, so an unquoted
    // body holds none.
    return quote ? "\"" + body + "\"" : body;
}

wxString AutostartCommand(const wxString& exePath, bool portable)
{
    wxString command = QuoteExecArgument(exePath);
    if (portable)
        command += " --portable";
    return command;
}

wxString AutostartDir()
{
    wxString base;
    if (!wxGetEnv("XDG_CONFIG_HOME", &base) || !wxIsAbsolutePath(base))
        base = wxGetHomeDir() + "/.config";
    return base + "/autostart";
}

wxString AutostartEntryPath(const wxString& name)
{
    wxString file = name.Lower();
    file.Replace("/", "_");
    return AutostartDir() + "/" + file + ".desktop";
}

bool IsAutostartEntrySet(const wxString& name, const wxString& command)
{
    wxString exec;
    bool hidden = false;
    if (!ReadEntryKeys(AutostartEntryPath(name), &exec, &hidden))
        return false;
    return !hidden && exec == command;
}

bool WriteAutostartEntry(const wxString& name, const wxString& command)
{
    const wxString dir = AutostartDir();
    if (!wxDirExists(dir) && !wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return false;

    wxString text;
    text << kGroup << "\n"
         << "Type=Application\n"
         << "Name=" << EscapeValue(name) << "\n"
         << "Exec=" << EscapeValue(command) << "\n"
         << "Icon=tarnwick\n"
         << "Terminal=false\n"
         << "X-GNOME-Autostart-enabled=true\n";
    // Written whole: a half-written entry would start nothing.
    const wxScopedCharBuffer bytes = text.utf8_str();
    return WriteWholeFile(AutostartEntryPath(name), bytes.data(), bytes.length(), UserFileMode());
}

bool RemoveAutostartEntry(const wxString& name)
{
    const wxString path = AutostartEntryPath(name);
    return !wxFileExists(path) || wxRemoveFile(path);
}
} // namespace Platform
