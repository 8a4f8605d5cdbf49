// The Applications filter page of the options: the programs in whose
// foreground the system-wide hot key does nothing. Programs are added from the
// running ones or as files and stored as full paths, each followed by "*".
#pragma once

#include <wx/imaglist.h>
#include <wx/panel.h>

#include <memory>
#include <vector>

namespace Platform
{
class ProgramIcons;
}
class wxListCtrl;
class wxListEvent;

class COPApplicationFilter : public wxPanel
{
public:
    COPApplicationFilter(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                         long style);
    ~COPApplicationFilter() override;
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                long style);

    /// Adds a row for the program at `path`; unless skipDuplicateCheck, a
    /// program already listed or a path the list cannot store is refused
    /// with a message. False when nothing was added.
    bool AddApplication(const wxString& path, bool skipDuplicateCheck);
    void Load();
    /// Stores the list and has the main window use it at once.
    void Save();

    /// The full paths of the rows, in row order.
    const std::vector<wxString>& Paths() const { return paths; }

    /// The separator after every path in the stored list.
    static constexpr char kSeparator = '*';

    enum
    {
        ID_LIST = 10003,
        ID_DELETE = 10004,
        ID_ADD = 10005,
    };

    wxListCtrl* listCtrl = nullptr;

private:
    void CreateControls();
    /// Refuses, with a message, a path the list cannot take; false then.
    bool CanAdd(const wxString& path) const;
    /// The image-list index of the program's icon; 0 (the default) without one.
    int IconIndex(const wxString& path);

    void OnAddApplication(wxCommandEvent& event);
    void OnDeleteClick(wxCommandEvent& event);
    void OnDeleteUpdateUI(wxUpdateUIEvent& event);

    wxImageList imageList;
    /// The full path of each row, index for index.
    std::vector<wxString> paths;
    /// Read once, at the first program that needs an icon.
    std::unique_ptr<Platform::ProgramIcons> icons;

    wxDECLARE_CLASS(COPApplicationFilter);
    wxDECLARE_EVENT_TABLE();
};
