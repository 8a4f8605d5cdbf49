#include "Utility/HandOverPeers.h"

#include "Platform/InstanceLock.h"

#include <wx/socket.h>

#include <algorithm>
#include <cstdint>

namespace
{
// The codes of the toolkit's IPC wire protocol that a hand-over uses. Its
// client writes numbers little-endian and texts as UTF-8 after their length.
const unsigned char kExecute = 1;
const unsigned char kFail = 9;
const unsigned char kConnect = 10;
const unsigned char kDisconnect = 11;

/// How long a peer may take for its whole conversation; a real second start
/// needs milliseconds.
const int kPeerMilliseconds = 5000;
/// A topic is the program's name and a hand-over carries a short command:
/// anything longer is not a hand-over.
const uint32_t kMaxTopic = 256;
const uint32_t kMaxData = 64 * 1024;
/// Peers talking at once; more are turned away until some have ended.
const size_t kMaxPeers = 16;

uint32_t LittleEndian32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}
} // namespace

void HandOverPeer::ConnectionDeleter::operator()(wxConnectionBase* connection) const
{
    // A connection the toolkit never gave a socket to would try to say
    // goodbye through it.
    connection->SetConnected(false);
    delete connection;
}

HandOverPeer::HandOverPeer(wxSocketBase* socket, wxServerBase& server, std::function<void()> ended)
    : m_socket(socket), m_server(server), m_ended(std::move(ended)), m_deadline(this)
{
    Bind(wxEVT_SOCKET, &HandOverPeer::OnSocket, this);
    Bind(wxEVT_TIMER, &HandOverPeer::OnDeadline, this);
    m_socket->SetFlags(wxSOCKET_NOWAIT);
    m_socket->SetEventHandler(*this);
    m_socket->SetNotify(wxSOCKET_INPUT_FLAG | wxSOCKET_LOST_FLAG);
    m_socket->Notify(true);
    m_deadline.StartOnce(kPeerMilliseconds);
}

HandOverPeer::~HandOverPeer()
{
    if (m_socket) {
        m_socket->Notify(false);
        m_socket->Destroy();
    }
}

void HandOverPeer::OnSocket(wxSocketEvent& event)
{
    if (Ended() || m_busy)
        return;
    // A peer that said all and hung up is heard out first.
    ReadAvailable();
    if (!Ended() && event.GetSocketEvent() == wxSOCKET_LOST)
        End();
}

void HandOverPeer::OnDeadline(wxTimerEvent&)
{
    m_expired = true;
    // What arrived while this program was busy elsewhere still counts.
    if (!m_busy && !Ended())
        ReadAvailable();
}

void HandOverPeer::ReadAvailable()
{
    // A request may lead to events of its own (the window comes forward):
    // bytes that arrive meanwhile are read after it, in this loop.
    m_busy = true;
    Step step = Step::More;
    while (step == Step::More && ReadIntoBuffer(step))
        step = TakeRequests();
    m_busy = false;
    if (step == Step::Ends || m_expired || m_socket->IsClosed())
        End();
}

bool HandOverPeer::ReadIntoBuffer(Step& step)
{
    char buffer[4096];
    bool any = false;
    for (;;) {
        m_socket->Read(buffer, sizeof buffer);
        const wxUint32 count = m_socket->LastReadCount();
        if (count == 0)
            return any;
        any = true;
        m_received.append(buffer, count);
        if (m_received.size() > kMaxData + kMaxTopic) {
            step = Step::Ends;
            return false;
        }
    }
}

HandOverPeer::Step HandOverPeer::TakeRequests()
{
    Step step = Step::More;
    while (step == Step::More && !m_received.empty()) {
        const size_t before = m_received.size();
        step = m_connection ? TakeMessage() : TakeConnectRequest();
        if (step == Step::More && m_received.size() == before)
            break; // the rest has not arrived yet
    }
    return step;
}

HandOverPeer::Step HandOverPeer::TakeConnectRequest()
{
    if (m_received.size() < 5)
        return static_cast<unsigned char>(m_received[0]) == kConnect ? Step::More : Step::Ends;
    const uint32_t length = LittleEndian32(m_received, 1);
    if (static_cast<unsigned char>(m_received[0]) != kConnect || length > kMaxTopic)
        return Step::Ends;
    if (m_received.size() < 5 + length)
        return Step::More;
    m_topic = wxString::FromUTF8(m_received.data() + 5, length);
    m_received.erase(0, 5 + length);
    m_connection.reset(m_server.OnAcceptConnection(m_topic));
    Answer(m_connection ? kConnect : kFail);
    return m_connection ? Step::More : Step::Ends;
}

HandOverPeer::Step HandOverPeer::TakeMessage()
{
    const unsigned char code = static_cast<unsigned char>(m_received[0]);
    if (code != kExecute)
        return Step::Ends; // a goodbye, or something no hand-over sends
    if (m_received.size() < 6)
        return Step::More;
    const auto format = static_cast<wxIPCFormat>(static_cast<unsigned char>(m_received[1]));
    const uint32_t size = LittleEndian32(m_received, 2);
    if (size > kMaxData)
        return Step::Ends;
    if (m_received.size() < 6 + size)
        return Step::More;
    const std::string data = m_received.substr(6, size);
    m_received.erase(0, 6 + size);
    m_connection->OnExecute(m_topic, data.data(), data.size(), format);
    return Step::More;
}

void HandOverPeer::Answer(unsigned char code)
{
    // One byte into the empty buffer of a fresh connection: never waits.
    m_socket->Write(&code, 1);
}

void HandOverPeer::End()
{
    m_deadline.Stop();
    m_socket->Notify(false);
    m_socket->Destroy();
    m_socket = nullptr;
    m_connection.reset();
    if (m_ended)
        m_ended();
}

HandOverPeers::HandOverPeers(wxSocketServer& listener, wxServerBase& server)
    : m_listener(listener), m_server(server)
{
    Bind(wxEVT_SOCKET, &HandOverPeers::OnConnection, this);
    m_listener.SetEventHandler(*this);
    m_listener.SetNotify(wxSOCKET_CONNECTION_FLAG);
    m_listener.Notify(true);
}

HandOverPeers::~HandOverPeers()
{
    m_listener.Notify(false);
}

void HandOverPeers::OnConnection(wxSocketEvent& event)
{
    if (event.GetSocketEvent() != wxSOCKET_CONNECTION)
        return;
    wxSocketBase* socket = m_listener.Accept(false);
    if (!socket)
        return;
    RemoveEnded();
    // The folder and the socket are private already; this also keeps out a
    // process of another user that was given a way in (root, a wrong mode).
    if (!socket->IsOk() || m_peers.size() >= kMaxPeers ||
        !Platform::PeerIsCurrentUser(socket->GetSocket())) {
        socket->Destroy();
        return;
    }
    m_peers.push_back(std::make_unique<HandOverPeer>(
        socket, m_server, [this] { CallAfter(&HandOverPeers::RemoveEnded); }));
}

void HandOverPeers::RemoveEnded()
{
    m_peers.erase(std::remove_if(m_peers.begin(), m_peers.end(),
                                 [](const std::unique_ptr<HandOverPeer>& peer) {
                                     return peer->Ended();
                                 }),
                  m_peers.end());
}
