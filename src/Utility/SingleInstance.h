// The hand-over between two starts for the same database: the first instance
// serves a Unix-domain socket through the toolkit's IPC classes, and a second
// start asks it there to show its window (MyApp::CheckForSingleInstance).
#pragma once

#include <wx/ipc.h>

#include <memory>

class HandOverPeers;

/// One hand-over conversation: on the first instance's side it shows the
/// main window; on the second start's side it only carries the request.
class stConnection : public wxConnection
{
public:
    bool OnExecute(const wxString& topic, const void* data, size_t size,
                   wxIPCFormat format) override;
};

/// The first instance's end: accepts a conversation on the topic of the
/// application's name, unless a modal dialog is open. Its peers are read as
/// their bytes arrive (HandOverPeers), never waited for.
class stServer : public wxServer
{
public:
    stServer();
    ~stServer() override;
    bool Create(const wxString& serverName) override;
    wxConnectionBase* OnAcceptConnection(const wxString& topic) override;

private:
    std::unique_ptr<HandOverPeers> m_peers;
};

/// A second start's end.
class stClient : public wxClient
{
public:
    wxConnectionBase* OnMakeConnection() override;
};

/// True while the program shows a modal dialog or message box.
bool IsModalDialogShown();
