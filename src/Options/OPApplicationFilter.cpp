/*
 * Edits the list of programs in which the hot key is to be ignored. The settings hold one string
 * in which each program's path is followed by kSeparator. Load splits that string into the list
 * control and the `paths` vector, whose index matches the list row, and adding and deleting keep
 * both in step. Save joins `paths` back into the string and has the main window reload its filter.
 * Icons come from a Platform::ProgramIcons made on first need and go into `imageList`, where image
 * 0 is the unknown-program icon when it loads.
 */
#include "Options/OPApplicationFilter.h"

#include "Gui/AddApplicationButton.h"
#include "MainFrame.h"
#include "MyApp.h"
#include "Platform/ProgramIcons.h"
#include "Utility/begutils.h"

#include <wx/button.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

wxIMPLEMENT_CLASS(COPApplicationFilter, wxPanel);

wxBEGIN_EVENT_TABLE(COPApplicationFilter, wxPanel)
    EVT_COMMAND(COPApplicationFilter::ID_ADD, wxEVT_ADD_APPLICATION,
                COPApplicationFilter::OnAddApplication)
    EVT_BUTTON(COPApplicationFilter::ID_DELETE, COPApplicationFilter::OnDeleteClick)
    EVT_UPDATE_UI(COPApplicationFilter::ID_DELETE, COPApplicationFilter::OnDeleteUpdateUI)
wxEND_EVENT_TABLE()

namespace
{
const char* const kFilterKey = "/Options/HotKeyAppsFilter";
const int kIconSize = 16;

// Keeps the only column of a report list as wide as the list.
void AutoSizeListColumn(wxSizeEvent& event)
{
    if (auto* list = dynamic_cast<wxListCtrl*>(event.GetEventObject())) {
        // Client width, less the vertical scroll bar and a small margin. For example, a 200-pixel
        // list with a 15-pixel scroll bar gives a 179-pixel column.
        const int width = list->GetClientSize().GetWidth() -
                          wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, list) - 6;
        list->SetColumnWidth(0, width);
    }
    event.Skip();
}

void ShowMessage(const wxString& text)
{
    wxMessageBox(text, wxTheApp->GetAppDisplayName(), wxOK | wxCENTRE);
}
} // namespace

COPApplicationFilter::COPApplicationFilter(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                           const wxSize& size, long style)
    : imageList(kIconSize, kIconSize, true, 1)
{
    Create(parent, id, pos, size, style);
}

COPApplicationFilter::~COPApplicationFilter() = default;

bool COPApplicationFilter::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                  const wxSize& size, long style)
{
    wxPanel::Create(parent, id, pos, size, style, "panel");
    CreateControls();
    Centre(wxBOTH);
    return true;
}

void COPApplicationFilter::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    sizer->Add(5, 5, 0, wxALIGN_CENTRE_HORIZONTAL | wxALL, 5);
    auto* intro = new wxStaticText(
        this, wxID_STATIC,
        _("If you want Tarnwick to ignore hot key pressing in some applications (in games, for "
          "example), just add them to this list."));
    intro->Wrap(400);
    sizer->Add(intro, 0, wxEXPAND | wxALL, 10);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(row, 1, wxALIGN_CENTRE_HORIZONTAL, 0);
    listCtrl = new wxListCtrl(this, ID_LIST, wxDefaultPosition, wxSize(200, -1),
                              wxLC_REPORT | wxHSCROLL | wxVSCROLL);
    row->Add(listCtrl, 1, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    row->Add(buttons, 0, wxEXPAND, 0);
    buttons->Add(new CAddApplicationButton(this, ID_ADD, _("Add new")), 0, wxALL, 10);
    buttons->Add(new wxButton(this, ID_DELETE, _("Delete")), 0, wxLEFT | wxRIGHT, 10);

    Load();
}

void COPApplicationFilter::Load()
{
    // Load adds the column and binds the size handler, so it runs once, from CreateControls.
    listCtrl->InsertColumn(0, _("Application list"), wxLIST_FORMAT_LEFT, wxLIST_AUTOSIZE);
    listCtrl->Bind(wxEVT_SIZE, AutoSizeListColumn);
    listCtrl->SetImageList(&imageList, wxIMAGE_LIST_SMALL);
    const wxImage unknown = BegUtils::GetImageFromZipResource(
        wxGetApp().resourceFile, "icons/unknown_app_icon.png", wxBITMAP_TYPE_PNG);
    // If this icon fails to load, the first program icon takes index 0, and programs without an
    // icon show that one.
    if (unknown.IsOk())
        imageList.Add(wxBitmap(unknown));

    const wxString stored = wxConfigBase::Get()->Read(kFilterKey, wxString());
    // The stored string ends with a separator, so its last piece is empty and skipped. '\0' as the
    // escape means no escaping. Stored paths skip the duplicate check.
    for (const wxString& path : wxSplit(stored, kSeparator, '\0'))
        if (!path.empty())
            AddApplication(path, true);
}

bool COPApplicationFilter::CanAdd(const wxString& path) const
{
    // A path holding the separator would come back as two paths from the next Load.
    if (path.Contains(wxString(kSeparator))) {
        ShowMessage(wxString::Format(
            _("This application can't be added: its path contains the character \"%c\"."),
            kSeparator));
        return false;
    }
    // Programs are told apart by their exact path.
    if (std::find(paths.begin(), paths.end(), path) != paths.end()) {
        ShowMessage(_("This application already in the list."));
        return false;
    }
    return true;
}

int COPApplicationFilter::IconIndex(const wxString& path)
{
    // Made for the first icon asked for, not with the panel.
    if (!icons)
        icons = std::make_unique<Platform::ProgramIcons>();
    const wxBitmap icon = icons->Icon(path, kIconSize);
    // Add returns the new image's index; 0 falls back to the first image.
    return icon.IsOk() ? imageList.Add(icon) : 0;
}

bool COPApplicationFilter::AddApplication(const wxString& path, bool skipDuplicateCheck)
{
    if (!skipDuplicateCheck && !CanAdd(path))
        return false;
    const long row = listCtrl->InsertItem(listCtrl->GetItemCount(),
                                          wxFileName(path).GetFullName(), IconIndex(path));
    // Inserted at the row the list reports, so `paths` stays index for index with the rows.
    paths.insert(paths.begin() + row, path);
    return true;
}

void COPApplicationFilter::OnAddApplication(wxCommandEvent& event)
{
    AddApplication(event.GetString(), false);
}

void COPApplicationFilter::OnDeleteClick(wxCommandEvent& /*event*/)
{
    // From the last row down, so deleting a row never shifts a row still to be checked. With rows
    // 1 and 2 selected, row 2 goes first, then row 1.
    for (long row = listCtrl->GetItemCount() - 1; row >= 0; --row) {
        if (listCtrl->GetItemState(row, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED) {
            listCtrl->DeleteItem(row);
            paths.erase(paths.begin() + row);
        }
    }
    // Leaves the first row selected, so Delete stays usable.
    if (listCtrl->GetItemCount() > 0)
        listCtrl->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

void COPApplicationFilter::OnDeleteUpdateUI(wxUpdateUIEvent& event)
{
    // Asked row by row: the list's own count is not kept up to date when
    // selected rows are deleted.
    event.Enable(listCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) != -1);
}

void COPApplicationFilter::Save()
{
    wxString value;
    // Every path, the last one too, is followed by the separator, which Load's split expects; an
    // empty list writes an empty string.
    for (const wxString& path : paths)
        value << path << kSeparator;
    wxConfigBase::Get()->Write(kFilterKey, value);
    // Without the main window, the value is only stored.
    if (theMainFrame)
        theMainFrame->LoadAppFilter();
}
