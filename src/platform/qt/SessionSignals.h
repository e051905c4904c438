#pragma once
// The signals by which a desktop session or a terminal ends a program
// (SIGTERM, SIGHUP, SIGINT), turned into one call on the event loop's
// thread, so that the program can save and end in order rather than die at
// once. The handler only writes the signal's number to a pipe, which is
// async-signal-safe whichever thread it runs on; the event loop reads it.
#include <QObject>

#include <array>
#include <csignal>
#include <functional>

class QSocketNotifier;

class SessionSignals : public QObject
{
    Q_OBJECT
public:
    static constexpr std::array<int, 3> Caught{SIGTERM, SIGHUP, SIGINT};

    // Catches the signals from now on; onEnd runs once, on the thread that
    // made this object, for the first of them: later ones change nothing.
    // One object at a time.
    explicit SessionSignals(std::function<void(int signal)> onEnd, QObject *parent = nullptr);
    // Gives the signals back the handling they had before.
    ~SessionSignals() override;

    SessionSignals(const SessionSignals &) = delete;
    SessionSignals &operator=(const SessionSignals &) = delete;

private:
    void readSignals();

    std::function<void(int)> m_onEnd;
    int m_pipe[2] = {-1, -1}; // read end, write end
    QSocketNotifier *m_notifier = nullptr;
    std::array<struct sigaction, Caught.size()> m_previous{};
    bool m_ended = false;
};
