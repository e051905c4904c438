#pragma once
// A small X session manager (XSMP, on libSM/libICE) run inside the test
// process and driven by it: it accepts one client at a time, asks it to
// save, grants or refuses interaction as the protocol says, and tells it to
// die. What the client answered is recorded for the test to check.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;
// libSM's and libICE's handles; their headers define macros (Status, Bool)
// that clash with Qt's, so they stay in the .cpp file.
typedef struct _SmsConn *SmsConn;
typedef struct _IceConn *IceConn;
typedef struct _IceListenObj *IceListenObj;

class SessionManager : public QObject
{
    Q_OBJECT
public:
    // Starts listening; throws std::runtime_error when it cannot.
    SessionManager();
    ~SessionManager() override;

    // The value a client needs in SESSION_MANAGER to reach this manager.
    QString address() const { return m_address; }

    // The client has registered (it connected and was given an id).
    bool clientRegistered() const { return m_client != nullptr && m_registered; }
    // The client has closed its connection (or the process ended).
    bool clientGone() const { return m_clientGone; }

    // What the client may show the user while it saves.
    enum class Interaction { None, Errors, Any };

    // Asks the client to save before the session ends: save type Global,
    // shutdown, with the given interaction style, not fast.
    void saveYourselfForLogOff(Interaction style);
    // Tells the client the log-off will not happen after all.
    void shutdownCancelled();
    // Tells the client to end.
    void die();

    // What the client answered to the last saveYourselfForLogOff().
    struct Answer
    {
        int interactRequests = 0;           // InteractRequest messages
        std::optional<bool> cancelShutdown; // from InteractDone
        std::optional<bool> saveSucceeded;  // from SaveYourselfDone
    };
    const Answer &answer() const { return m_answer; }

    // Called when an interaction request arrives, before it is granted: the
    // test looks at the screen at that moment.
    std::function<void()> onInteractRequest;

private:
    friend struct SessionManagerCallbacks;
    void watchConnection(IceConn connection);
    void processMessages(IceConn connection);
    void acceptConnection(IceListenObj listener);

    QString m_address;
    int m_listenerCount = 0;
    IceListenObj *m_listeners = nullptr;
    std::vector<std::unique_ptr<QSocketNotifier>> m_notifiers;
    SmsConn m_client = nullptr;
    bool m_registered = false;
    bool m_clientGone = false;
    Answer m_answer;
};
