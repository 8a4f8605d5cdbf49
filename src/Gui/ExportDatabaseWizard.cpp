/*
 * Three chained wizard pages: WPType picks a single file or a set of files, WPPath takes the
 * folder and name, and WPFinish runs the export and shows the result. ExportDatabaseWizard creates
 * all three as its children, and the pages reach one another through WizardOf. WPType stores the
 * kind as it is left. WPPath reads the kind on arrival to choose a name, and on Next settles and
 * checks the final path. WPFinish picks that path up on a timer, once its page is drawn, and hands
 * it to the main frame's data provider. The last kind, folder and names are kept in the settings.
 */
#include "Gui/ExportDatabaseWizard.h"

#include "Core/ExTimeMacros.h"
#include "Gui/Choosers.h"
#include "Gui/ReplaceQuestion.h"
#include "Gui/WrappedLabel.h"
#include "Core/MyDataProvider.h"
#include "MainFrame.h"
#include "MyApp.h"
#include "Platform/Launcher.h"
#include "Utility/ProtectedFiles.h"
#include "Utility/begutils.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/config.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

namespace
{
const char* const kTypeKey = "/Options/Export/Type";
const char* const kFolderKey = "/Options/Export/Folder";
const char* const kFileNameKey = "/Options/Export/FileName";
const char* const kFolderNameKey = "/Options/Export/FolderName";
const int kResultWrapWidth = 350;

// This may be null; the helpers below then fall back to the defaults and skip writes.
wxConfigBase* Settings() { return wxConfigBase::Get(false); }

wxString ReadSetting(const char* key, const wxString& defaultValue)
{
    wxConfigBase* config = Settings();
    return config ? config->Read(key, defaultValue) : defaultValue;
}

void WriteSetting(const char* key, const wxString& value)
{
    if (wxConfigBase* config = Settings())
        config->Write(key, value);
}

// The stored name of an export of `type`; the defaults hold a date macro,
// expanded only when the export runs.
wxString StoredName(ExportType type)
{
    // Each kind keeps its own stored name, so a folder export is not offered a name ending in
    // .txt.
    if (type == ExportSetOfFiles)
        return ReadSetting(kFolderNameKey, _("Tarnwick Export - %ExTime(###c)%"));
    return ReadSetting(kFileNameKey, _("Tarnwick Export - %ExTime(###c)%.txt"));
}

ExportDatabaseWizard* WizardOf(const wxWindow* page)
{
    // Pages are created with the wizard as their parent (see CreateControls), so the cast finds
    // it.
    return dynamic_cast<ExportDatabaseWizard*>(page->GetParent());
}

// What every page starts with: the bold title, then a framed box with side
// spacers. Returns the box's sizer, to be filled by the page; `titleControl`,
// when given, receives the title's control.
wxStaticBoxSizer* AddPageFrame(wxWizardPageSimple* page, const wxString& title,
                               const wxString& boxLabel, wxStaticText** titleControl = nullptr)
{
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    page->SetSizer(pageSizer);
    auto* titleText = new wxStaticText(page, wxID_STATIC, title);
    // The face the program was drawn with is rarely installed here; any
    // sans-serif face of that size serves.
    titleText->SetFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    if (titleControl)
        *titleControl = titleText;
    pageSizer->Add(titleText, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 20);
    pageSizer->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    // The row holds a fixed spacer, the box stretching with proportion 1, and another spacer,
    // which insets the box on both sides.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    pageSizer->Add(row, 0, wxEXPAND | wxALL, 5);
    row->Add(20, 5, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto* box = new wxStaticBoxSizer(new wxStaticBox(page, wxID_ANY, boxLabel), wxVERTICAL);
    row->Add(box, 1, wxEXPAND | wxALL, 5);
    row->Add(20, 15, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    return box;
}
} // namespace

// Expands the date macros, makes the result a valid file name, and joins it to the folder with
// "/". For example, folder "/data" with a name that the cleaning leaves empty gives "/data/_".
wxString BuildExportPath(const wxString& folder, const wxString& name)
{
    wxString fileName(name);
    // The macros are expanded with the value stored under /Macros/LocateForExTime, or an empty
    // string when it is absent.
    ExpandExTimeMacros(fileName, ReadSetting("/Macros/LocateForExTime", wxEmptyString));
    BegUtils::MakeValidFileName(fileName, ".", true);
    if (fileName.empty())
        fileName = "_";
    return folder + "/" + fileName;
}

// ---------------------------------------------------------------- WPType

wxIMPLEMENT_DYNAMIC_CLASS(WPType, wxWizardPageSimple);

wxBEGIN_EVENT_TABLE(WPType, wxWizardPageSimple)
    EVT_WIZARD_PAGE_CHANGED(wxID_ANY, WPType::OnWPTypePageChanged)
    EVT_WIZARD_PAGE_CHANGING(wxID_ANY, WPType::OnWPTypePageChanging)
wxEND_EVENT_TABLE()

void WPType::CreateControls()
{
    wxStaticBoxSizer* box =
        AddPageFrame(this, _("This wizard helps you export your notes"), _("Export all notes into:"));
    box->Add(300, 10, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    // The radio buttons are children of the static box's window, as controls inside a
    // wxStaticBoxSizer should be.
    singleFileRadio = new wxRadioButton(box->GetStaticBox(), ID_EXPORT_SINGLE_FILE,
                                        _("S&ingle file"), wxDefaultPosition, wxDefaultSize,
                                        wxRB_GROUP);
    singleFileRadio->SetValue(true);
    box->Add(singleFileRadio, 1, wxEXPAND | wxALL, 10);
    setOfFilesRadio = new wxRadioButton(box->GetStaticBox(), ID_EXPORT_SET_OF_FILES,
                                        _("Set of txt &files with hierarchical structure "));
    setOfFilesRadio->SetValue(false);
    box->Add(setOfFilesRadio, 1, wxEXPAND | wxALL, 10);
    box->Add(5, 10, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
}

void WPType::OnWPTypePageChanged(wxWizardEvent& event)
{
    // Every wizard opens with the kind chosen last, in this run or before.
    if (!storedTypeShown) {
        // The stored kind is applied on the first showing only; coming back to this page keeps the
        // user's current choice.
        storedTypeShown = true;
        long stored = ExportSingleFile;
        if (wxConfigBase* config = Settings())
            stored = config->ReadLong(kTypeKey, stored);
        if (stored == ExportSetOfFiles)
            setOfFilesRadio->SetValue(true);
        else
            singleFileRadio->SetValue(true);
    }
    event.Skip();
}

void WPType::OnWPTypePageChanging(wxWizardEvent& event)
{
    if (singleFileRadio->GetValue())
        type = ExportSingleFile;
    else if (setOfFilesRadio->GetValue())
        type = ExportSetOfFiles;
    // The kind is written whenever the page is left, so the next wizard opens with it.
    if (wxConfigBase* config = Settings())
        config->Write(kTypeKey, static_cast<long>(type));
    event.Skip();
}

// ---------------------------------------------------------------- WPPath

wxIMPLEMENT_DYNAMIC_CLASS(WPPath, wxWizardPageSimple);

wxBEGIN_EVENT_TABLE(WPPath, wxWizardPageSimple)
    EVT_WIZARD_PAGE_CHANGED(wxID_ANY, WPPath::OnWPPathPageChanged)
    EVT_WIZARD_PAGE_CHANGING(wxID_ANY, WPPath::OnWPPathPageChanging)
    EVT_BUTTON(ID_EXPORT_BROWSE, WPPath::OnBBrowseClick)
wxEND_EVENT_TABLE()

void WPPath::CreateControls()
{
    wxStaticBoxSizer* box =
        AddPageFrame(this, _("Select destination for export"), _("Save exported notes into:"));
    wxWindow* boxWindow = box->GetStaticBox();
    box->Add(300, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, 5);
    box->Add(new wxStaticText(boxWindow, wxID_STATIC, _("Destination folder:")), 0,
             wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    // The field is read-only: the folder comes only from the settings or from Browse.
    folderText = new wxTextCtrl(boxWindow, ID_EXPORT_FOLDER, wxEmptyString, wxDefaultPosition,
                                wxDefaultSize, wxTE_READONLY | wxTE_NOHIDESEL);
    box->Add(folderText, 0, wxEXPAND | wxALL, 10);
    box->Add(new wxButton(boxWindow, ID_EXPORT_BROWSE, _("Browse...")), 0,
             wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    box->Add(new wxStaticText(boxWindow, wxID_STATIC, _("Name:")), 0,
             wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    nameText = new wxTextCtrl(boxWindow, ID_EXPORT_NAME, wxEmptyString, wxDefaultPosition,
                              wxDefaultSize, wxTE_NOHIDESEL);
    box->Add(nameText, 0, wxEXPAND | wxALL, 10);
    box->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
}

wxString WPPath::GetFolder() const
{
    // Trimming both ends makes a value of spaces only count as empty on Next.
    return folderText ? wxString(folderText->GetValue()).Trim(true).Trim(false) : wxString();
}

wxString WPPath::GetName() const
{
    return nameText ? wxString(nameText->GetValue()).Trim(true).Trim(false) : wxString();
}

void WPPath::OnWPPathPageChanged(wxWizardEvent& event)
{
    const wxString name = GetName();
    // The field is filled from the settings only when it is empty, so a folder chosen with Browse
    // survives Back and Next.
    if (GetFolder().empty())
        folderText->SetValue(ReadSetting(kFolderKey, wxEmptyString));
    // A typed name survives Back and Next while the kind stays the same.
    const ExportType type = WizardOf(this)->typePage->GetType();
    // nameType is the kind the name was filled for. For example, a name typed for a single file is
    // replaced by the stored folder name if the user goes back and picks a set of files, but kept
    // if the kind stays a single file.
    if (name.empty() || type != nameType)
        nameText->SetValue(StoredName(type));
    nameType = type;
    event.Skip();
}

void WPPath::OnWPPathPageChanging(wxWizardEvent& event)
{
    // Going back keeps whatever is typed, unchecked.
    if (!event.GetDirection()) {
        event.Skip();
        return;
    }
    const wxString name = GetName(), folder = GetFolder();
    // Vetoes are handled, not skipped: the wizard heeds only a veto of a
    // handled event.
    if (name.empty() || folder.empty()) {
        // Both fields are needed before Next can go on.
        wxMessageBox(_("Folder and file name should be specified!"),
                     wxTheApp->GetAppDisplayName(), wxOK | wxCENTRE);
        event.Veto();
        return;
    }
    // The path is settled here, so that the export writes the very file
    // the user was asked about (a date in its name moves on).
    const wxString path = BuildExportPath(folder, name);
    // Only a single file is asked about; a set of files takes a fresh folder name when the wanted
    // one is taken (see RunExport).
    if (nameType == ExportSingleFile && !MayReplace(path)) {
        // Focus returns to the name, selected, so the user can type another name at once.
        nameText->SetFocus();
        nameText->SelectAll();
        event.Veto();
        return;
    }
    // The path is stored only after the checks pass, so WPFinish writes to exactly the path that
    // was checked.
    exportPath = path;
    WriteSetting(kFolderKey, folder);
    // The name is saved under the key of its kind, which is where StoredName reads it from.
    WriteSetting(nameType == ExportSetOfFiles ? kFolderNameKey : kFileNameKey, name);
    event.Skip();
}

bool WPPath::MayReplace(const wxString& path)
{
    // With nothing at the path there is nothing to ask about.
    if (!ReplaceQuestion::SomethingToReplace(path))
        return true;
    // The open database and the settings are refused by the export itself,
    // without a question that would offer what cannot be done.
    if (!ProtectedFiles::Refusal(path, wxGetApp().ProtectedPaths()).empty())
        return true;
    // Any answer but Replace vetoes Next.
    return ReplaceQuestion::Ask(this, path) == ReplaceQuestion::Answer::Replace;
}

void WPPath::OnBBrowseClick(wxCommandEvent& /*event*/)
{
    // The chooser starts at the folder shown; on Cancel it returns empty and the field keeps its
    // value.
    const wxString folder = Choosers::chooseFolder(this, _("Choose a directory"), GetFolder());
    if (!folder.empty())
        folderText->SetValue(folder);
}

// ---------------------------------------------------------------- WPFinish

wxIMPLEMENT_DYNAMIC_CLASS(WPFinish, wxWizardPageSimple);

wxBEGIN_EVENT_TABLE(WPFinish, wxWizardPageSimple)
    EVT_WIZARD_PAGE_CHANGED(wxID_ANY, WPFinish::OnWPFinishPageChanged)
    EVT_BUTTON(ID_EXPORT_OPEN_FILE, WPFinish::OnBOpenFileClick)
    EVT_BUTTON(ID_EXPORT_OPEN_FOLDER, WPFinish::OnBOpenFolderClick)
    EVT_TIMER(ID_EXPORT_TIMER, WPFinish::OnTimerProcessing)
wxEND_EVENT_TABLE()

WPFinish::WPFinish() = default;

WPFinish::~WPFinish()
{
    // Stopping the timer keeps a pending tick from reaching the page after it is gone.
    if (timer)
        timer->Stop();
}

void WPFinish::CreateControls()
{
    wxStaticBoxSizer* box =
        AddPageFrame(this, _("Export is complited successfully"), _("Result:"), &titleText);
    wxWindow* boxWindow = box->GetStaticBox();
    box->Add(300, 0, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    // The placeholder only reserves room for the longest result.
    wxString placeholder;
    // Thirteen copies of the 13-character "Static text  " give 169 characters. Wrapped at 350
    // pixels, they set the height the page's sizer reserves.
    for (int i = 0; i < 13; ++i)
        placeholder << "Static text  ";
    resultText = new WrappedLabel(boxWindow, ID_EXPORT_RESULT, placeholder, kResultWrapWidth);
    box->Add(resultText, 0, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    box->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    openFileButton = new wxButton(boxWindow, ID_EXPORT_OPEN_FILE, _("Open file"));
    buttons->Add(openFileButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 10);
    openFolderButton = new wxButton(boxWindow, ID_EXPORT_OPEN_FOLDER, _("Open folder"));
    buttons->Add(openFolderButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
}

void WPFinish::EnableWizardButtons(bool enable)
{
    // These buttons belong to the wizard, the page's parent. Disabling them keeps the user from
    // leaving or cancelling while the export runs.
    for (int id : {wxID_BACKWARD, wxID_FORWARD, wxID_CANCEL}) {
        if (wxWindow* button = GetParent()->FindWindow(id))
            button->Enable(enable);
    }
}

void WPFinish::OnWPFinishPageChanged(wxWizardEvent& event)
{
    // Each arrival shows the working state first; the result replaces it in OnTimerProcessing.
    titleText->SetLabel(_("Exporting notes"));
    resultText->SetLabelText(_("\tProcessing... Please wait...\n\n\n"));
    openFileButton->Hide();
    openFolderButton->Hide();
    EnableWizardButtons(false);
    Layout();
    // The export blocks the window: it starts once this text is on screen.
    if (!timer)
        timer = std::make_unique<wxTimer>(this, ID_EXPORT_TIMER);
    // A one-shot tick of 100 ms. The same timer is reused if the page is reached again.
    timer->StartOnce(100);
    event.Skip();
}

void WPFinish::OnTimerProcessing(wxTimerEvent& /*event*/)
{
    // The page reads its inputs from the other pages through the wizard.
    ExportDatabaseWizard* wizard = WizardOf(this);
    // Whatever is still to be drawn is drawn before the window blocks.
    wizard->Update();
    const ExportType type = wizard->typePage->GetType();
    // This is the path WPPath settled and checked on Next.
    exportPath = wizard->pathPage->GetExportPath();
    const ExportResult result = RunExport(type);
    // Only an export of every note is a success.
    if (result.outcome == ExportResult::Complete)
        titleText->SetLabel(_("Export is complited successfully"));
    else if (result.outcome == ExportResult::Partial)
        titleText->SetLabel(_("Export is incomplete"));
    else
        titleText->SetLabel(_("Export failed"));
    resultText->SetLabelText(result.text); // a path may hold a "&"
    // Open file applies only to a single file; Open folder applies to both kinds.
    openFileButton->Show(type == ExportSingleFile);
    openFolderButton->Show();
    EnableWizardButtons(true);
    // A long path takes more lines than the page was made for.
    LayOutGrowing(*this);
}

WPFinish::ExportResult WPFinish::RunExport(ExportType type)
{
    // The name typed may be that of the open database or the settings.
    const wxString refusal = ProtectedFiles::Refusal(exportPath, wxGetApp().ProtectedPaths());
    // The refusal text is shown as the failure message.
    if (!refusal.empty())
        return {ExportResult::Failed, refusal};
    const ExportResult failed{ExportResult::Failed,
                              _("Notes were not exported due to some error :(")};
    // A missing main frame or data provider gives the generic failure.
    MyDataProvider* store = theMainFrame ? theMainFrame->dataProvider.get() : nullptr;
    if (!store)
        return failed;
    int count = 0;
    int wanted = 0;
    if (type == ExportSetOfFiles) {
        wxString usedFolder;
        // wanted receives the number of notes this export tried to write.
        count = store->ExportDBtoTXTFiles(exportPath, 0, &usedFolder, &wanted);
        if (!usedFolder.empty())
            exportPath = usedFolder; // a fresh name when the wanted one was taken
    } else {
        count = store->ExportDBtoSingleTXTFile(exportPath, 0);
        wanted = count; // one file: all notes or none
    }
    // For example, count 7 with wanted 10 gives Partial ("Only 7 of 10"); 10 of 10 gives Complete;
    // 0 gives Failed.
    if (count < 1)
        return failed;
    // The failures are listed in the error log; the headline says how many.
    if (count < wanted)
        return {ExportResult::Partial,
                wxString::Format(_("Only %i of %i notes were exported to:\n\n%s\n\nThe others "
                                   "could not be written."),
                                 count, wanted, exportPath)};
    return {ExportResult::Complete,
            wxString::Format(_("%i notes were successfully exported to:\n\n%s"), count,
                             exportPath)};
}

void WPFinish::OnBOpenFileClick(wxCommandEvent& /*event*/)
{
    // For a set of files this may be the fresh folder that RunExport stored.
    Platform::OpenWithDefaultProgram(exportPath);
}

void WPFinish::OnBOpenFolderClick(wxCommandEvent& /*event*/)
{
    ExportDatabaseWizard* wizard = WizardOf(this);
    // For a set of files exportPath is the export folder itself; for a single file the folder
    // chosen on WPPath is opened.
    Platform::OpenWithDefaultProgram(wizard->typePage->GetType() == ExportSetOfFiles
                                         ? exportPath
                                         : wizard->pathPage->GetFolder());
}

// ---------------------------------------------------------------- the wizard

wxIMPLEMENT_DYNAMIC_CLASS(ExportDatabaseWizard, wxWizard);

wxBEGIN_EVENT_TABLE(ExportDatabaseWizard, wxWizard)
wxEND_EVENT_TABLE()

ExportDatabaseWizard::ExportDatabaseWizard() = default;

ExportDatabaseWizard::ExportDatabaseWizard(wxWindow* parent, wxWindowID id, const wxPoint& pos)
{
    Create(parent, id, pos);
}

bool ExportDatabaseWizard::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos)
{
    // The style is set before Create so that the wizard's events stay inside it from the start.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxWizard::Create(parent, id, _("Export Database Wizard"), wxNullBitmap, pos,
                     wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    CreateControls();
    return true;
}

void ExportDatabaseWizard::CreateControls()
{
    // Each page is created with the wizard as its parent and fitted to its own controls. Adding it
    // to the page-area sizer lets the wizard take the size of its largest page.
    auto addPage = [this](auto* page) {
        page->Create(this);
        page->CreateControls();
        page->GetSizer()->Fit(page);
        GetPageAreaSizer()->Add(page, 0, 0, 0); // the wizard fits its largest page
        return page;
    };
    typePage = addPage(new WPType);
    pathPage = addPage(new WPPath);
    finishPage = addPage(new WPFinish);
    // Chain links each page's next and previous, which gives the Back and Next order.
    wxWizardPageSimple::Chain(typePage, pathPage);
    wxWizardPageSimple::Chain(pathPage, finishPage);
}

bool ExportDatabaseWizard::Run()
{
    // The loop skips non-page children such as buttons; typePage, created first, is the first page
    // child found.
    for (wxWindow* child : GetChildren()) {
        if (auto* page = dynamic_cast<wxWizardPage*>(child))
            return RunWizard(page);
    }
    // Reached only when the wizard has no pages.
    return false;
}
