#include "MainFrame.h"

#include "Core/MyDataProvider.h"
#include "MyApp.h"

#include <wx/config.h>
#include <wx/filename.h>

MainFrame* theMainFrame = nullptr;

wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
    EVT_CLOSE(MainFrame::OnClose)
wxEND_EVENT_TABLE()

MainFrame::MainFrame() = default;

MainFrame::~MainFrame()
{
    delete dataProvider;
    dataProvider = nullptr;
    if (theMainFrame == this)
        theMainFrame = nullptr;
}

bool MainFrame::Create(wxWindow* parent, wxWindowID id, const wxString& title,
                       const wxPoint& pos, const wxSize& size, long style)
{
    if (!wxFrame::Create(parent, id, title, pos, size, style))
        return false;
    OpenDatabase();
    Show();
    return true;
}

void MainFrame::OpenDatabase()
{
    delete dataProvider;
    dataProvider = new MyDataProvider;
    dataProvider->Open(wxGetApp().dbPath, wxEmptyString);
    SetTitle(wxFileName(wxGetApp().dbPath).GetFullName() + " - " + GetTitle());
}

void MainFrame::SaveAll()
{
    if (wxConfigBase* config = wxConfigBase::Get(false))
        config->Flush();
}

void MainFrame::Quit(bool force)
{
    SaveAll();
    Destroy();
}

void MainFrame::OnClose(wxCloseEvent& event)
{
    Quit(!event.CanVeto());
}
