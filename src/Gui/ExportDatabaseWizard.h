// The export wizard of the Export command: its pages choose the kind of text
// export (WPType), the destination folder and name (WPPath, which asks
// before a single file takes the place of one that is there), then run the
// export through the note store and offer to open what was written
// (WPFinish). The last choices are kept in the settings under
// /Options/Export/.
#pragma once

#include <wx/wizard.h>

#include <memory>

class wxButton;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;
class wxTimer;
class wxTimerEvent;
class WrappedLabel;

/// The kind of export.
enum ExportType : int
{
    ExportSingleFile = 1, ///< one text file
    ExportSetOfFiles = 2, ///< a file per note, the hierarchy as folders
};

/// Window ids of the wizard and its pages.
enum ExportWizardId : int
{
    ID_EXPORT_WIZARD = 10014,
    ID_EXPORT_SINGLE_FILE = 10002,
    ID_EXPORT_SET_OF_FILES = 10003,
    ID_EXPORT_FOLDER = 10004,
    ID_EXPORT_BROWSE = 10005,
    ID_EXPORT_RESULT = 10007,
    ID_EXPORT_OPEN_FILE = 10008,
    ID_EXPORT_OPEN_FOLDER = 10009,
    ID_EXPORT_NAME = 10010,
    ID_EXPORT_TIMER = 10100,
};

/// The path an export writes: `name` with its date macros expanded (under
/// /Macros/LocateForExTime), cleaned for file names ("." for forbidden
/// characters, no trailing dots), inside `folder`. A name that cleans to
/// nothing becomes "_", so the path never names the folder itself.
wxString BuildExportPath(const wxString& folder, const wxString& name);

class WPType : public wxWizardPageSimple
{
public:
    WPType() = default;
    ~WPType() override = default;

    void CreateControls();
    /// The kind chosen when the page was last left forward.
    ExportType GetType() const { return type; }

    void OnWPTypePageChanged(wxWizardEvent& event);
    void OnWPTypePageChanging(wxWizardEvent& event);

    wxRadioButton* singleFileRadio = nullptr;
    wxRadioButton* setOfFilesRadio = nullptr;
    ExportType type = ExportSingleFile;

private:
    /// The stored kind has been put into the radios for this wizard.
    bool storedTypeShown = false;

    wxDECLARE_DYNAMIC_CLASS(WPType);
    wxDECLARE_EVENT_TABLE();
};

class WPPath : public wxWizardPageSimple
{
public:
    WPPath() = default;
    ~WPPath() override = default;

    void CreateControls();
    /// The destination folder without surrounding white space.
    wxString GetFolder() const;
    /// The typed name without surrounding white space (the page's name).
    wxString GetName() const override;
    /// The path to export to, settled when the page was last left forward.
    const wxString& GetExportPath() const { return exportPath; }

    void OnWPPathPageChanged(wxWizardEvent& event);
    void OnWPPathPageChanging(wxWizardEvent& event);
    void OnBBrowseClick(wxCommandEvent& event);

    wxTextCtrl* folderText = nullptr;
    wxTextCtrl* nameText = nullptr;
    /// The kind the name field was last filled for.
    ExportType nameType = ExportSingleFile;

private:
    /// Asks before a single-file export replaces what is at `path`; true
    /// when it may go ahead, false when the user chooses another name.
    bool MayReplace(const wxString& path);

    wxString exportPath;

    wxDECLARE_DYNAMIC_CLASS(WPPath);
    wxDECLARE_EVENT_TABLE();
};

class WPFinish : public wxWizardPageSimple
{
public:
    WPFinish();
    ~WPFinish() override;

    void CreateControls();

    void OnWPFinishPageChanged(wxWizardEvent& event);
    void OnBOpenFileClick(wxCommandEvent& event);
    void OnBOpenFolderClick(wxCommandEvent& event);
    void OnTimerProcessing(wxTimerEvent& event);

    /// The page's title: it says how the export went.
    wxStaticText* titleText = nullptr;
    WrappedLabel* resultText = nullptr;
    wxButton* openFileButton = nullptr;
    wxButton* openFolderButton = nullptr;
    /// What the last export wrote: the file, or the folder really used.
    wxString exportPath;
    /// Starts the export once the page has been drawn.
    std::unique_ptr<wxTimer> timer;

private:
    /// How an export went, and the text that says so.
    struct ExportResult
    {
        enum Outcome
        {
            Complete, ///< every note was written
            Partial,  ///< some notes were written, others not
            Failed,   ///< nothing was written
        } outcome;
        wxString text;
    };
    /// Exports into the export path.
    ExportResult RunExport(ExportType type);
    /// Enables or disables Back, Next (Finish) and Cancel.
    void EnableWizardButtons(bool enable);

    wxDECLARE_DYNAMIC_CLASS(WPFinish);
    wxDECLARE_EVENT_TABLE();
};

class ExportDatabaseWizard : public wxWizard
{
public:
    ExportDatabaseWizard();
    ExportDatabaseWizard(wxWindow* parent, wxWindowID id = ID_EXPORT_WIZARD,
                         const wxPoint& pos = wxDefaultPosition);
    ~ExportDatabaseWizard() override = default;

    bool Create(wxWindow* parent, wxWindowID id = ID_EXPORT_WIZARD,
                const wxPoint& pos = wxDefaultPosition);
    void CreateControls();
    /// Runs the wizard modally from its first page; true when finished.
    bool Run();

    WPType* typePage = nullptr;
    WPPath* pathPage = nullptr;
    WPFinish* finishPage = nullptr;

private:
    wxDECLARE_DYNAMIC_CLASS(ExportDatabaseWizard);
    wxDECLARE_EVENT_TABLE();
};
