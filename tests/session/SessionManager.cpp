/*
 * Runs the manager's side of XSMP from the Qt event loop. Socket notifiers on the listeners accept
 * connections, and a notifier on each accepted connection feeds its messages to libICE, which
 * calls back into libSM and from there into the callbacks set in newClient. Those callbacks write
 * the client's answers into the manager, while the public methods only send requests. A caller
 * must therefore let the event loop run between a request and reading its answer, and may send
 * requests only once a client has connected.
 */
#include "SessionManager.h"

#include <QSocketNotifier>

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// Accepts any client on this machine: the listening sockets belong to the
// test, and no authentication data is set up for them.
Bool acceptAnyHost(char *)
{
    return True;
}

// libICE's default ends the whole process on a broken connection; a client
// that dies is something the tests look at, not a reason to stop.
void ignoreIoError(IceConn) { }

// The manager that new clients belong to (one at a time in a test).
SessionManager *current = nullptr;

SessionManager *managerOf(SmPointer data)
{
    // Valid because newClient stores a SessionManager pointer, not one to a base class, as
    // manager_data.
    return static_cast<SessionManager *>(data);
}

} // namespace

// libSM's callbacks, with access to the manager they report to.
struct SessionManagerCallbacks
{
    // Static, so its address can be given to a C library; the lambdas inside it share this
    // struct's friend access to the manager's private members.
    static Status newClient(SmsConn conn, SmPointer, unsigned long *mask, SmsCallbacks *callbacks,
                            char **failureReason);
};

SessionManager::SessionManager()
{
    // Done once per process, at the first manager. If it throws, the static stays uninitialized
    // and the next constructor tries again. No manager data is passed here, so newClient has to
    // find its manager through current.
    static const bool initialized = [] {
        IceSetIOErrorHandler(ignoreIoError);
        char error[256] = {};
        if (!SmsInitialize("tarnvel-test", "1.0", &SessionManagerCallbacks::newClient, nullptr,
                           acceptAnyHost, sizeof error, error))
            throw std::runtime_error(std::string("SmsInitialize failed: ") + error);
        return true;
    }();
    Q_UNUSED(initialized);

    char error[256] = {};
    if (!IceListenForConnections(&m_listenerCount, &m_listeners, sizeof error, error))
        throw std::runtime_error(std::string("IceListenForConnections failed: ") + error);
    for (int i = 0; i < m_listenerCount; ++i) {
        IceSetHostBasedAuthProc(m_listeners[i], acceptAnyHost);
        IceListenObj listener = m_listeners[i];
        auto notifier = std::make_unique<QSocketNotifier>(IceGetListenConnectionNumber(listener),
                                                          QSocketNotifier::Read);
        connect(notifier.get(), &QSocketNotifier::activated, this,
                [this, listener] { acceptConnection(listener); });
        m_notifiers.push_back(std::move(notifier));
    }
    // One string naming all the listeners, allocated by libICE and released here with free once
    // copied.
    char *ids = IceComposeNetworkIdList(m_listenerCount, m_listeners);
    m_address = QString::fromLocal8Bit(ids);
    std::free(ids);
    // Set last, so a constructor that throws never leaves current pointing at a dead object.
    current = this;
}

SessionManager::~SessionManager()
{
    // A newer manager may have taken over: with A made, then B, destroying A leaves current at B.
    if (current == this)
        current = nullptr;
    // The notifiers go first, so none is left watching a descriptor that is closed below.
    m_notifiers.clear();
    if (m_client && !m_clientGone) {
        // Fetched before SmsCleanUp, which frees the SmsConn. With shutdown negotiation off, the
        // close does not wait for the client's consent.
        IceConn connection = SmsGetIceConnection(m_client);
        SmsCleanUp(m_client);
        IceSetShutdownNegotiation(connection, False);
        IceCloseConnection(connection);
    }
    if (m_listeners)
        IceFreeListenObjs(m_listenerCount, m_listeners);
}

void SessionManager::acceptConnection(IceListenObj listener)
{
    IceAcceptStatus status;
    IceConn connection = IceAcceptConnection(listener, &status);
    // This is not a client yet: newClient runs later, while watchConnection's notifier processes
    // the messages that set up the protocol.
    if (connection && status == IceAcceptSuccess)
        watchConnection(connection);
}

void SessionManager::watchConnection(IceConn connection)
{
    auto notifier = std::make_unique<QSocketNotifier>(IceConnectionNumber(connection),
                                                      QSocketNotifier::Read);
    // Stays valid after the move below, since only the owning pointer moves, not the notifier.
    QSocketNotifier *raw = notifier.get();
    connect(raw, &QSocketNotifier::activated, this, [this, connection, raw] {
        const IceProcessMessagesStatus status = IceProcessMessages(connection, nullptr, nullptr);
        if (status != IceProcessMessagesSuccess) {
            // Disabled rather than deleted, because this code runs inside the notifier's own
            // signal. Only an I/O error leaves the connection to be closed here; when the status
            // says it is closed already, the pointer must not be used again.
            raw->setEnabled(false);
            if (status == IceProcessMessagesIOError) {
                IceSetShutdownNegotiation(connection, False);
                IceCloseConnection(connection);
            }
            m_clientGone = true;
        }
    });
    m_notifiers.push_back(std::move(notifier));
}

Status SessionManagerCallbacks::newClient(SmsConn conn, SmPointer, unsigned long *mask,
                                          SmsCallbacks *callbacks, char **failureReason)
{
    SessionManager *self = current;
    // m_client is never reset, so a later client is refused even after the first has gone. libSM
    // frees the reason, hence malloc.
    if (!self || self->m_client) {
        // One client per manager: a second one is turned away.
        const char reason[] = "this session manager takes one client";
        *failureReason = static_cast<char *>(std::malloc(sizeof reason));
        std::memcpy(*failureReason, reason, sizeof reason);
        return 0;
    }
    self->m_client = conn;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask
            | SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask
            | SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask
            | SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    // Each bit in the mask above has its callback below, and each callback gets this pointer.
    const SmPointer data = self;

    callbacks->register_client.manager_data = data;
    // A client that names a previous ID still gets a new one. For a new client previousId is null,
    // which free accepts.
    callbacks->register_client.callback = [](SmsConn c, SmPointer d, char *previousId) -> Status {
        std::free(previousId);
        char *id = SmsGenerateClientID(c);
        const Status ok = SmsRegisterClientReply(c, id);
        std::free(id);
        managerOf(d)->m_registered = ok != 0;
        return ok;
    };
    // Interaction is granted at once, after the test has looked at the screen.
    callbacks->interact_request.manager_data = data;
    callbacks->interact_request.callback = [](SmsConn c, SmPointer d, int) {
        SessionManager *manager = managerOf(d);
        // Counted before the hook runs, so a hook that reads answer() sees 1 at the first request.
        // SmsInteract comes last, as the client may open its window as soon as it gets it.
        ++manager->m_answer.interactRequests;
        if (manager->onInteractRequest)
            manager->onInteractRequest();
        SmsInteract(c);
    };
    callbacks->interact_done.manager_data = data;
    callbacks->interact_done.callback = [](SmsConn, SmPointer d, Bool cancelShutdown) {
        // Only recorded; telling the client that the shutdown is off is left to
        // shutdownCancelled().
        managerOf(d)->m_answer.cancelShutdown = cancelShutdown != 0;
    };
    callbacks->save_yourself_request.manager_data = data;
    // A save the client asks for itself is not started.
    callbacks->save_yourself_request.callback = [](SmsConn, SmPointer, int, Bool, int, Bool, Bool) {
    };
    callbacks->save_yourself_phase2_request.manager_data = data;
    callbacks->save_yourself_phase2_request.callback = [](SmsConn c, SmPointer) {
        // Granted at once, as there are no other clients whose first phase must finish before.
        SmsSaveYourselfPhase2(c);
    };
    callbacks->save_yourself_done.manager_data = data;
    callbacks->save_yourself_done.callback = [](SmsConn, SmPointer d, Bool success) {
        // A failed save stores false, which still has a value; an empty optional means no answer
        // yet.
        managerOf(d)->m_answer.saveSucceeded = success != 0;
    };
    callbacks->close_connection.manager_data = data;
    callbacks->close_connection.callback = [](SmsConn c, SmPointer d, int count, char **reasons) {
        SmFreeReasons(count, reasons);
        IceConn connection = SmsGetIceConnection(c);
        SmsCleanUp(c);
        IceSetShutdownNegotiation(connection, False);
        IceCloseConnection(connection);
        // Keeps the destructor from closing this connection a second time.
        managerOf(d)->m_clientGone = true;
    };
    callbacks->set_properties.manager_data = data;
    // The callback owns both the properties and their array. Nothing is kept, so get_properties
    // below returns an empty list.
    callbacks->set_properties.callback = [](SmsConn, SmPointer, int count, SmProp **properties) {
        for (int i = 0; i < count; ++i)
            SmFreeProperty(properties[i]);
        std::free(properties);
    };
    callbacks->delete_properties.manager_data = data;
    callbacks->delete_properties.callback = [](SmsConn, SmPointer, int count, char **names) {
        for (int i = 0; i < count; ++i)
            std::free(names[i]);
        std::free(names);
    };
    callbacks->get_properties.manager_data = data;
    callbacks->get_properties.callback = [](SmsConn c, SmPointer) {
        SmsReturnProperties(c, 0, nullptr);
    };
    return 1;
}

void SessionManager::saveYourselfForLogOff(Interaction style)
{
    // Cleared before sending, so answers to an earlier request cannot pass for answers to this
    // one.
    m_answer = {};
    const int interactStyle = style == Interaction::Any ? SmInteractStyleAny
            : style == Interaction::Errors              ? SmInteractStyleErrors
                                                        : SmInteractStyleNone;
    SmsSaveYourself(m_client, SmSaveGlobal, True, interactStyle, False);
}

void SessionManager::shutdownCancelled()
{
    SmsShutdownCancelled(m_client);
}

void SessionManager::die()
{
    SmsDie(m_client);
}
