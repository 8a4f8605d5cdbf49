// Helpers shared across the program: stateless free functions for menus,
// fonts from the settings, the resource archive, text files, file names,
// the screen, the keyboard layouts, starting with the session and lower-casing.
#pragma once

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/string.h>
#include <wx/treebase.h>

class wxTreeCtrl;
class wxWindow;

namespace BegUtils
{
/// Creates a menu item, gives it `checkedBitmap` (or, when that is not valid,
/// `uncheckedBitmap`) as its picture and appends it to `menu`.
wxMenuItem* AppendMenuItem(wxMenu* menu, int id, const wxString& label, const wxString& help,
                           const wxBitmap& checkedBitmap, const wxBitmap& uncheckedBitmap,
                           wxItemKind kind = wxITEM_NORMAL, wxMenu* subMenu = nullptr);
/// backup: copies path to path + ".bak"; restore: the other way. Replaces
/// the copy whole; a new one is private.
bool BackupOrRestoreFile(const wxString& path, bool backup);
/// Connects `handler` for (id, any last id, eventType) on `window` and all its
/// descendants. Each connection owns `userData`: pass nullptr for a window
/// that has children.
void ConnectRecursively(wxWindow* window, int id, wxEventType eventType,
                        wxObjectEventFunction handler, wxObject* userData,
                        wxEvtHandler* eventSink);
/// The font whose native description the settings key holds; a 10-point
/// default font when the key is empty or does not describe a usable font.
wxFont ReadFontFromConfig(const wxString& key);
/// A picture out of the zip archive at the file-system location `archive`;
/// an invalid image when the entry is missing. Reports nothing.
wxImage GetImageFromZipResource(const wxString& archive, const wxString& entry,
                                wxBitmapType type);
/// A UTF-8 text out of the zip archive, without a leading byte-order mark;
/// empty when the entry is missing or is not UTF-8.
wxString GetTextFromZipResource(const wxString& archive, const wxString& entry);
/// The first item below `parent` (the root when invalid), depth first, whose
/// label equals `text` exactly; invalid when there is none.
wxTreeItemId FindTreeItemByText(const wxTreeCtrl* tree, const wxString& text,
                                const wxTreeItemId& parent = wxTreeItemId());
/// Width and height of the box around all monitors.
wxSize GetVirtualScreenSize();
/// The work area (the screen without panels) of the display that shows
/// most of `window`, or of the first display.
wxRect WorkAreaOf(const wxWindow* window);
/// True when one of the user's keyboard layouts is Russian, Ukrainian,
/// Belarusian or Uzbek: the web addresses then lead to the Russian pages.
bool HasRussianKeyboardLayout();
/// True when the program called `name` starts with the session, running
/// exactly `command` (made by Platform::AutostartCommand).
bool IsAutorunSet(const wxString& name, const wxString& command);
/// Makes the program called `name` start with the session running `command`,
/// or stop doing so. A failure is reported to the user.
void SetAutorun(bool enable, const wxString& name, const wxString& command);
/// The pieces of `text` between occurrences of `delimiter`; empty pieces are
/// kept only with keepEmpty, and never after the last delimiter.
wxArrayString SplitString(const wxString& text, const wxString& delimiter, bool keepEmpty);
/// What went wrong with the file at `path` (errno `error`), for the user: a
/// folder or something that is no regular file is named as such.
wxString FileProblem(const wxString& path, int error);
/// True when every character of `text` is a Unicode character other than NUL:
/// the editor shows such a text and gives it back unchanged. (GTK's text view
/// refuses the whole of any other text.)
bool IsShowableText(const wxString& text);
/// Reads a text file: UTF-8, UTF-16 or UTF-32 by byte-order mark, else UTF-8,
/// else Windows-1252; CR LF becomes LF. False when the file cannot be read or
/// holds no such text (a NUL, as UTF-16 read without its mark has, is none;
/// reported unless quiet); `text` is then unchanged.
bool ReadTextFile(const wxString& path, wxString& text, bool quiet);
/// Reads the first `maxBytes` bytes of a text file as ReadTextFile reads a
/// whole one, cut at the last whole character; `cut` tells whether the file
/// holds more. Quiet; false when it cannot be read or decoded. For files that
/// anyone may have made large: never more than that is read.
bool ReadTextFileStart(const wxString& path, size_t maxBytes, wxString& text, bool& cut);
/// Writes `text` as UTF-8 without mark, every LF as CR LF (after removing all
/// CRs when stripCR), as a whole new file that takes the name (a replaced
/// file keeps its mode). True only when everything reached the disk.
bool WriteTextFile(const wxString& path, const wxString& text, bool stripCR);
/// Replaces the characters * ? \ / : " < > | and NUL in `name` by
/// `replacement` and, with trimTrailingDots, drops the dots at its end. The
/// result may be empty (a name of dots only).
wxString& MakeValidFileName(wxString& name, const wxString& replacement, bool trimTrailingDots);
/// Lower-cases per code point, independent of the locale; the length is kept.
wxString ToLowerCase(const wxString& text);
/// Upper-cases per code point, independent of the locale; the length is kept.
wxString ToUpperCase(const wxString& text);
} // namespace BegUtils
