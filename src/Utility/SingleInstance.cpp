#include "Utility/SingleInstance.h"

#include "MainFrame.h"
#include "MyApp.h"
#include "Platform/DatabaseLock.h"
#include "Platform/InstanceLock.h"
#include "Platform/ModalDialogs.h"
#include "Utility/HandOverPeers.h"
#include "Utility/ModalGuard.h"

#include <boost/make_shared.hpp>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <memory>

bool IsModalDialogShown()
{
    // Message boxes too: the toolkit runs them as native dialogs it does not list.
    return (theMainFrame && theMainFrame->isModalDialogShown) || Platform::IsModalDialogOpen();
}

bool stConnection::OnExecute(const wxString&, const void*, size_t, wxIPCFormat)
{
    // Only peers of this user get here (HandOverPeers checks them).
    if (MainFrame* frame = dynamic_cast<MainFrame*>(wxTheApp->GetTopWindow()))
        frame->ShowMainWindow();
    return true;
}

stServer::stServer() = default;

stServer::~stServer()
{
    // The peers go before the listening socket they are bound to.
    m_peers.reset();
}

bool stServer::Create(const wxString& serverName)
{
    if (!wxServer::Create(serverName) || !m_server)
        return false;
    m_peers = std::make_unique<HandOverPeers>(*m_server, *this);
    return true;
}

wxConnectionBase* stServer::OnAcceptConnection(const wxString& topic)
{
    if (topic != wxTheApp->GetAppName() || IsModalDialogShown())
        return nullptr;
    return new stConnection;
}

wxConnectionBase* stClient::OnMakeConnection()
{
    return new stConnection;
}

namespace
{
/// Asks the instance listening at `socketPath` to show itself, sending
/// `command`; tells the user when it does not answer. True when it was asked.
bool HandOver(const wxString& socketPath, const wxString& command)
{
    stClient client;
    std::unique_ptr<wxConnectionBase> connection(
        client.MakeConnection("localhost", socketPath, wxTheApp->GetAppName()));
    if (!connection) {
        wxMessageBox(_("Sorry, the existing instance may be too busy too respond.\n"
                       "Please close any open dialogs and retry."),
                     wxTheApp->GetAppDisplayName(), wxOK | wxCENTRE);
        return false;
    }
    const wxScopedCharBuffer text = command.utf8_str();
    connection->Execute(text.data(), text.length() + 1, wxIPC_UTF8TEXT);
    connection->Disconnect();
    return true;
}
} // namespace

bool MyApp::CheckForSingleInstance(const wxString& command)
{
    wxLogNull quiet;

    // The lock and the server follow the database: give up the old ones first
    // (the stale-lock check below must never see a lock of this process).
    ipcServer.reset();
    singleInstanceChecker.reset();
    if (!databaseLock)
        databaseLock = std::make_unique<Platform::DatabaseLock>();
    databaseLock->Release();

    const Platform::InstanceNames names = Platform::InstanceNamesFor(GetAppName(), dbPath);
    switch (ClaimDatabase(names)) {
    case DatabaseClaim::Ours:
        if (!MayWriteDatabase())
            SayLockFileIsOthers();
        return true;
    case DatabaseClaim::HeldElsewhere:
        SayDatabaseIsHeldElsewhere();
        return false;
    case DatabaseClaim::RunningHere:
        break;
    }
    handedOver = HandOver(names.socketPath, command);
    return false;
}

MyApp::DatabaseClaim MyApp::ClaimDatabase(const Platform::InstanceNames& names)
{
    // Without a private place for the per-user lock (a read-only home) only
    // the database's own lock guards it.
    if (!Platform::PreparePrivateFolder(names.folder))
        return LockDatabase();

    // Held until the server listens, so that a start at the same moment
    // either is the first itself or finds the server ready. Nothing in here
    // waits for the user: the other starts wait for this one.
    Platform::InstanceLockGuard guard(names.folder);
    Platform::RemoveStaleLock(names.folder + "/" + names.lockName);
    singleInstanceChecker = std::make_unique<wxSingleInstanceChecker>();
    if (!singleInstanceChecker->Create(names.lockName, names.folder)) {
        singleInstanceChecker.reset();
        return LockDatabase();
    }
    if (singleInstanceChecker->IsAnotherRunning())
        return DatabaseClaim::RunningHere;
    const DatabaseClaim claim = LockDatabase();
    if (claim != DatabaseClaim::Ours) {
        singleInstanceChecker.reset();
        return claim;
    }
    ipcServer = boost::make_shared<stServer>();
    if (ipcServer->Create(names.socketPath))
        Platform::MakeOwnerOnly(names.socketPath);
    else
        wxLogDebug("Failed to create an IPC service.");
    return DatabaseClaim::Ours;
}

MyApp::DatabaseClaim MyApp::LockDatabase()
{
    // A folder nobody can write has nothing to guard: the start goes on. So
    // does one with another user's lock file, read-only.
    return databaseLock->Take(dbPath) == Platform::DatabaseLock::Result::HeldElsewhere
               ? DatabaseClaim::HeldElsewhere
               : DatabaseClaim::Ours;
}

bool MyApp::MayWriteDatabase() const
{
    return !databaseLock || !databaseLock->FoundOthersFile();
}

void MyApp::SayLockFileIsOthers()
{
    // Refusing the start would lock the user out for as long as the file is
    // there, and in a shared folder only its owner can remove it; writing
    // could clash with another user's Tarnwick that holds it. Read-only
    // loses nothing and keeps every note at hand (to read, copy or save
    // elsewhere).
    const wxString message = wxString::Format(
        _("The lock file \"%s\" beside the database belongs to another user, so it cannot "
          "show whether another Tarnwick works on the database; it is not used.\nThe database "
          "is opened read-only: its notes can be read, not changed. To change them again, have "
          "that file removed (by its owner or the folder's owner), or move the database to a "
          "folder of your own."),
        databaseLock->Path());
    fprintf(stderr, "%s\n", static_cast<const char*>(message.utf8_str()));
    bool noFrame = false; // at the start the box comes before the window
    const ModalGuard guard(theMainFrame ? theMainFrame->isModalDialogShown : noFrame);
    wxMessageBox(message, GetAppDisplayName(), wxOK | wxICON_WARNING | wxCENTRE);
}

void MyApp::SayDatabaseIsHeldElsewhere()
{
    // Another instance works on this file, started from another home, user
    // or runtime folder, so it cannot be asked to show itself. Opening the
    // file here too would let the two overwrite each other's notes.
    const wxString message = wxString::Format(
        _("The database \"%s\" is already open in another Tarnwick (started by another "
          "user or with another home folder).\nClose it there first; this one ends without "
          "opening the database."),
        dbPath);
    SayWhyTheStartEnds(message, wxICON_WARNING);
}

bool MyApp::IsHeldByAnotherInstance(const wxString& path) const
{
    wxLogNull quiet;
    const Platform::InstanceNames names = Platform::InstanceNamesFor(GetAppName(), path);
    // The open database, under any name, is this instance's own; a look at
    // its locks would see (or, closing, end) them.
    if (names.lockName == Platform::InstanceNamesFor(GetAppName(), dbPath).lockName)
        return false;
    // The file's own lock reaches instances of other homes and users; the
    // per-user lock one that could take no lock beside the database.
    return Platform::DatabaseLock::HeldElsewhere(path) ||
           Platform::LockHeldByOtherProcess(names.folder + "/" + names.lockName);
}

wxString MyApp::HeldByAnotherInstanceText(const wxString& path)
{
    return wxString::Format(_("The database %s is open in another running Tarnwick.\n"
                              "Please work with it there or close it first."),
                            path);
}

bool MyApp::MoveSingleInstance(const wxString& path)
{
    wxLogNull quiet;
    const Platform::InstanceNames names = Platform::InstanceNamesFor(GetAppName(), path);
    // The same file under another name: the locks are ours already, and the
    // checks below must never see a lock of this process.
    if (names.lockName == Platform::InstanceNamesFor(GetAppName(), dbPath).lockName)
        return true;

    // The new locks are taken beside the old ones, so that a refusal leaves
    // this instance exactly as it was.
    auto lockForPath = std::make_unique<Platform::DatabaseLock>();
    if (lockForPath->Take(path) == Platform::DatabaseLock::Result::HeldElsewhere)
        return false;
    std::unique_ptr<wxSingleInstanceChecker> checker;
    boost::shared_ptr<stServer> server;
    if (Platform::PreparePrivateFolder(names.folder)) {
        Platform::InstanceLockGuard guard(names.folder);
        Platform::RemoveStaleLock(names.folder + "/" + names.lockName);
        checker = std::make_unique<wxSingleInstanceChecker>();
        if (!checker->Create(names.lockName, names.folder)) {
            checker.reset(); // no per-user lock to be had: the database's own guards it
        } else if (checker->IsAnotherRunning()) {
            return false;
        } else {
            server = boost::make_shared<stServer>();
            if (server->Create(names.socketPath))
                Platform::MakeOwnerOnly(names.socketPath);
            else
                server.reset();
        }
    }
    ipcServer = server;
    singleInstanceChecker = std::move(checker);
    databaseLock = std::move(lockForPath);
    if (!MayWriteDatabase())
        SayLockFileIsOthers();
    return true;
}
