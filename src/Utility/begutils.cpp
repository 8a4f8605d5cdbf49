#include "Utility/begutils.h"

#include "Platform/Autostart.h"
#include "Platform/Descriptor.h"
#include "Platform/KeyboardLayouts.h"
#include "Platform/WholeFile.h"

#include <wx/config.h>
#include <wx/display.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filesys.h>
#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/treectrl.h>
#include <wx/window.h>

#include <glib.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace BegUtils
{
namespace
{
// The converter that a byte-order mark at the start of `data` selects, and
// the mark's length; no converter without a mark. UTF-32 LE is tested before
// UTF-16 LE, whose mark it begins with.
std::unique_ptr<wxMBConv> ConverterForMark(const char* data, size_t length, size_t* markLength)
{
    const auto starts = [&](const char* mark, size_t n) {
        *markLength = n;
        return length >= n && memcmp(data, mark, n) == 0;
    };
    if (starts("\xFF\xFE\x00\x00", 4))
        return std::make_unique<wxMBConvUTF32LE>();
    if (starts("\x00\x00\xFE\xFF", 4))
        return std::make_unique<wxMBConvUTF32BE>();
    if (starts("\xEF\xBB\xBF", 3))
        return std::make_unique<wxMBConvStrictUTF8>();
    if (starts("\xFF\xFE", 2))
        return std::make_unique<wxMBConvUTF16LE>();
    if (starts("\xFE\xFF", 2))
        return std::make_unique<wxMBConvUTF16BE>();
    *markLength = 0;
    return nullptr;
}

// Decodes the bytes of a text file; false when no encoding makes them a text
// the editor shows unchanged. A NUL is no character of a text: kept, it would
// blank the editor, and what it blanked would be stored.
bool DecodeText(const char* data, size_t length, wxString& text)
{
    size_t markLength = 0;
    const std::unique_ptr<wxMBConv> marked = ConverterForMark(data, length, &markLength);
    data += markLength;
    length -= markLength;
    if (length == 0) {
        text.clear(); // empty, or a mark and nothing else
        return true;
    }
    wxString decoded = marked ? wxString(data, *marked, length) : wxString::FromUTF8(data, length);
    // Files from Windows programs that are not Unicode are in its Western code page.
    // (The toolkit's UTF-8 takes encoded surrogates, which are no UTF-8.)
    if (decoded.empty() || !IsShowableText(decoded))
        decoded = wxString(data, wxCSConv(wxFONTENCODING_CP1252), length);
    if (decoded.empty() || !IsShowableText(decoded))
        return false;
    decoded.Replace("\r\n", "\n");
    text = decoded;
    return true;
}
} // namespace

wxMenuItem* AppendMenuItem(wxMenu* menu, int id, const wxString& label, const wxString& help,
                           const wxBitmap& checkedBitmap, const wxBitmap& uncheckedBitmap,
                           wxItemKind kind, wxMenu* subMenu)
{
    auto* item = new wxMenuItem(menu, id, label, help, kind, subMenu);
    // GTK menu items have one picture, not one per check state; it must be
    // set before the item is appended.
    if (checkedBitmap.IsOk())
        item->SetBitmap(checkedBitmap);
    else if (uncheckedBitmap.IsOk())
        item->SetBitmap(uncheckedBitmap);
    menu->Append(item);
    return item;
}

bool BackupOrRestoreFile(const wxString& path, bool backup)
{
    const wxString from = backup ? path : path + ".bak";
    const wxString to = backup ? path + ".bak" : path;
    // The settings are private; a link to them (or to the copy) stays a link.
    return Platform::CopyWholeFile(from, Platform::LinkTarget(to), 0600);
}

void ConnectRecursively(wxWindow* window, int id, wxEventType eventType,
                        wxObjectEventFunction handler, wxObject* userData,
                        wxEvtHandler* eventSink)
{
    // A copy: connecting must not be disturbed by the list changing.
    const wxWindowList children = window->GetChildren();
    for (wxWindow* child : children)
        ConnectRecursively(child, id, eventType, handler, userData, eventSink);
    window->Connect(id, wxID_ANY, eventType, handler, userData, eventSink);
}

wxFont ReadFontFromConfig(const wxString& key)
{
    wxString description;
    if (wxConfigBase* config = wxConfigBase::Get(false))
        description = config->Read(key, wxString());
    wxFont font;
    if (!description.empty())
        font.SetNativeFontInfo(description);
    // A description without a size parses to a font that cannot be drawn.
    if (font.IsOk() && font.GetFractionalPointSize() > 0)
        return font;
    return wxFont(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                  wxEmptyString, wxFONTENCODING_DEFAULT);
}

wxImage GetImageFromZipResource(const wxString& archive, const wxString& entry,
                                wxBitmapType type)
{
    wxLogNull quiet;
    wxFileSystem fs; // takes a backslash in the entry for "/", as some callers write it
    const std::unique_ptr<wxFSFile> file(fs.OpenFile(archive + "#zip:" + entry));
    wxImage image;
    if (file && file->GetStream())
        image.LoadFile(*file->GetStream(), type);
    return image;
}

wxString GetTextFromZipResource(const wxString& archive, const wxString& entry)
{
    wxFileSystem fs;
    const std::unique_ptr<wxFSFile> file(fs.OpenFile(archive + "#zip:" + entry));
    wxInputStream* stream = file ? file->GetStream() : nullptr;
    if (!stream)
        return wxString();
    std::vector<char> bytes;
    char buffer[4096];
    do {
        stream->Read(buffer, sizeof buffer);
        bytes.insert(bytes.end(), buffer, buffer + stream->LastRead());
    } while (stream->LastRead() > 0);
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (text.StartsWith(wxString(wxUniChar(0xFEFF))))
        text.erase(0, 1);
    return text;
}

wxTreeItemId FindTreeItemByText(const wxTreeCtrl* tree, const wxString& text,
                                const wxTreeItemId& parent)
{
    const wxTreeItemId start = parent.IsOk() ? parent : tree->GetRootItem();
    if (!start.IsOk())
        return wxTreeItemId();
    // Pre-order walk with a stack of the ancestors still to be continued, so
    // that a deep tree cannot exhaust the call stack.
    std::vector<wxTreeItemId> ancestors;
    wxTreeItemIdValue cookie;
    wxTreeItemId item = tree->GetFirstChild(start, cookie);
    while (item.IsOk()) {
        if (tree->GetItemText(item) == text)
            return item;
        const wxTreeItemId child = tree->GetFirstChild(item, cookie);
        if (child.IsOk()) {
            ancestors.push_back(item);
            item = child;
            continue;
        }
        item = tree->GetNextSibling(item);
        while (!item.IsOk() && !ancestors.empty()) {
            item = tree->GetNextSibling(ancestors.back());
            ancestors.pop_back();
        }
    }
    return wxTreeItemId();
}

wxSize GetVirtualScreenSize()
{
    wxRect box;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
        box.Union(wxDisplay(i).GetGeometry());
    return box.GetSize();
}

wxRect WorkAreaOf(const wxWindow* window)
{
    const int display = wxDisplay::GetFromWindow(window);
    return wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
}

bool HasRussianKeyboardLayout()
{
    for (const wxString& layout : Platform::KeyboardLayoutNames()) {
        const wxString name = layout.BeforeFirst('(');
        if (name == "ru" || name == "ua" || name == "by" || name == "uz")
            return true;
    }
    return false;
}

bool IsAutorunSet(const wxString& name, const wxString& command)
{
    return Platform::IsAutostartEntrySet(name, command);
}

void SetAutorun(bool enable, const wxString& name, const wxString& command)
{
    const bool done = enable ? Platform::WriteAutostartEntry(name, command)
                             : Platform::RemoveAutostartEntry(name);
    if (!done)
        wxLogError(_("Can't change the autostart entry '%s'."), Platform::AutostartEntryPath(name));
}

wxArrayString SplitString(const wxString& text, const wxString& delimiter, bool keepEmpty)
{
    wxArrayString pieces;
    wxString rest(text);
    size_t at = delimiter.empty() ? wxString::npos : rest.find(delimiter);
    while (at != wxString::npos) {
        const wxString piece = rest.substr(0, at);
        if (!piece.empty() || keepEmpty)
            pieces.Add(piece);
        rest.erase(0, at + delimiter.length());
        at = rest.find(delimiter);
    }
    if (!rest.empty())
        pieces.Add(rest);
    return pieces;
}

wxString FileProblem(const wxString& path, int error)
{
    if (error == EISDIR)
        return wxString::Format(_("'%s' is a folder, not a file."), path);
    if (error == EINVAL)
        return wxString::Format(_("'%s' is not a regular file."), path);
    return wxString::Format("'%s': %s", path, wxSysErrorMsgStr(error));
}

bool IsShowableText(const wxString& text)
{
    for (const wxUniChar c : text) {
        const gunichar code = c.GetValue();
        if (code == 0 || !g_unichar_validate(code))
            return false;
    }
    return true;
}

bool ReadTextFile(const wxString& path, wxString& text, bool quiet)
{
    std::string bytes;
    if (!Platform::ReadWholeFile(path, bytes)) {
        if (!quiet)
            wxLogError("%s", FileProblem(path, errno));
        return false;
    }
    if (!DecodeText(bytes.data(), bytes.size(), text)) {
        if (!quiet)
            wxLogError(_("The file '%s' does not hold readable text."), path);
        return false;
    }
    return true;
}

namespace
{
// The length of the bytes at `data` up to their last whole character, in the
// encoding their mark (or its absence: UTF-8) gives.
size_t WholeCharacters(const char* data, size_t length)
{
    size_t markLength = 0;
    const std::unique_ptr<wxMBConv> marked = ConverterForMark(data, length, &markLength);
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    if (marked && markLength != 3) {
        const size_t unit = markLength; // 2 for UTF-16, 4 for UTF-32
        size_t end = markLength + (length - markLength) / unit * unit;
        // A UTF-16 high surrogate waits for its low half.
        const bool bigEndian = bytes[0] == 0xFE;
        if (unit == 2 && end >= markLength + 2) {
            const unsigned char high = bigEndian ? bytes[end - 2] : bytes[end - 1];
            if (high >= 0xD8 && high <= 0xDB)
                end -= 2;
        }
        return end;
    }
    // UTF-8: back over the continuation bytes to the last lead byte, and
    // drop its character when it is not complete.
    size_t lead = length;
    while (lead > markLength && (bytes[lead - 1] & 0xC0) == 0x80)
        --lead;
    if (lead == markLength)
        return length;
    const unsigned char first = bytes[lead - 1];
    const size_t need = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    return length - (lead - 1) >= need ? length : lead - 1;
}
} // namespace

bool ReadTextFileStart(const wxString& path, size_t maxBytes, wxString& text, bool& cut)
{
    const Platform::Descriptor file(Platform::OpenRegularFile(path));
    if (!file.Ok())
        return false;
    std::string bytes(maxBytes + 1, '\0');
    const ssize_t got = Platform::ReadFull(file.Get(), &bytes[0], bytes.size());
    if (got < 0)
        return false;
    cut = static_cast<size_t>(got) > maxBytes;
    const size_t length = cut ? WholeCharacters(bytes.data(), maxBytes) : static_cast<size_t>(got);
    return DecodeText(bytes.data(), length, text);
}

bool WriteTextFile(const wxString& path, const wxString& text, bool stripCR)
{
    wxString out(text);
    if (stripCR)
        out.Replace("\r", wxEmptyString);
    out.Replace("\n", "\r\n");
    const wxScopedCharBuffer utf8 = out.utf8_str();
    // Whole or not at all: a crash while writing never leaves a cut text.
    return Platform::WriteWholeFile(path, utf8.data(), utf8.length(), Platform::UserFileMode());
}

wxString& MakeValidFileName(wxString& name, const wxString& replacement, bool trimTrailingDots)
{
    static const wxUniChar forbidden[] = {'*', '?', '\\', '/', ':', '"', '<', '>', '|', wxUniChar(0)};
    for (const wxUniChar c : forbidden)
        name.Replace(wxString(c), replacement);
    if (trimTrailingDots) {
        while (name.EndsWith("."))
            name.RemoveLast();
    }
    return name;
}

namespace
{
// One code point in, one out: positions found in the mapped copy are valid
// in the original text.
wxString MapCodePoints(const wxString& text, gunichar (*map)(gunichar))
{
    wxString mapped(text);
    for (wxString::iterator it = mapped.begin(); it != mapped.end(); ++it)
        *it = wxUniChar(static_cast<wxUint32>(map(static_cast<gunichar>((*it).GetValue()))));
    return mapped;
}
} // namespace

wxString ToLowerCase(const wxString& text) { return MapCodePoints(text, g_unichar_tolower); }

wxString ToUpperCase(const wxString& text) { return MapCodePoints(text, g_unichar_toupper); }
} // namespace BegUtils
