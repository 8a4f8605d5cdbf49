// The first instance's side of a hand-over conversation, read only as the
// peer's bytes arrive: the toolkit's own server reads a request in a nested
// loop that waits up to ten minutes for a peer that stalls, and the program
// could neither hand over nor quit meanwhile.
#pragma once

#include <wx/event.h>
#include <wx/ipcbase.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class wxSocketBase;
class wxSocketEvent;
class wxSocketServer;

/// One accepted peer. It speaks the toolkit's IPC client protocol: a
/// connect request with a topic, answered by yes or no, then executes until
/// the peer disconnects. The conversation ends after a few seconds whatever
/// the peer does.
class HandOverPeer : public wxEvtHandler
{
public:
    /// Takes `socket`; `server` decides on the topic; `ended` is called once
    /// the conversation is over (the peer may be deleted after it returns).
    HandOverPeer(wxSocketBase* socket, wxServerBase& server, std::function<void()> ended);
    ~HandOverPeer() override;
    HandOverPeer(const HandOverPeer&) = delete;
    HandOverPeer& operator=(const HandOverPeer&) = delete;

    bool Ended() const { return m_socket == nullptr; }

private:
    enum class Step { More, Ends };
    void OnSocket(wxSocketEvent& event);
    void OnDeadline(wxTimerEvent& event);
    void ReadAvailable();
    /// Appends what has arrived; false when nothing did (or too much: `step`
    /// then says the conversation ends).
    bool ReadIntoBuffer(Step& step);
    Step TakeRequests();
    Step TakeConnectRequest();
    Step TakeMessage();
    void Answer(unsigned char code);
    void End();

    wxSocketBase* m_socket;
    wxServerBase& m_server;
    std::function<void()> m_ended;
    wxTimer m_deadline;
    std::string m_received;
    wxString m_topic;
    struct ConnectionDeleter
    {
        void operator()(wxConnectionBase* connection) const;
    };
    std::unique_ptr<wxConnectionBase, ConnectionDeleter> m_connection;
    bool m_busy = false;    ///< a request is being carried out (it may run events)
    bool m_expired = false; ///< the deadline passed: what has arrived is the last read
};

/// Takes over the connection events of `listener` (the toolkit server's
/// listening socket) and keeps one HandOverPeer per accepted peer.
class HandOverPeers : public wxEvtHandler
{
public:
    HandOverPeers(wxSocketServer& listener, wxServerBase& server);
    ~HandOverPeers() override;
    HandOverPeers(const HandOverPeers&) = delete;
    HandOverPeers& operator=(const HandOverPeers&) = delete;

private:
    void OnConnection(wxSocketEvent& event);
    void RemoveEnded();

    wxSocketServer& m_listener;
    wxServerBase& m_server;
    std::vector<std::unique_ptr<HandOverPeer>> m_peers;
};
