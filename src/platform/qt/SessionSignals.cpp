#include "SessionSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe's write end, for the handler; -1 while no object catches.
volatile std::sig_atomic_t signalPipe = -1;

extern "C" void forwardSignal(int signal)
{
    const int savedErrno = errno;
    const auto number = static_cast<unsigned char>(signal);
    // Non-blocking: with the pipe full, the signal is dropped, and one
    // already waiting there ends the program just as well.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe, &number, 1);
    errno = savedErrno;
}

} // namespace

SessionSignals::SessionSignals(std::function<void(int signal)> onEnd, QObject *parent)
    : QObject(parent)
    , m_onEnd(std::move(onEnd))
{
    Q_ASSERT(signalPipe == -1);
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("Cannot catch the end of the session: pipe: %s", std::strerror(errno));
        return;
    }
    signalPipe = m_pipe[1];
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SessionSignals::readSignals);

    struct sigaction action = {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    // Calls the signal interrupts go on, in whatever thread it lands.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < Caught.size(); ++i)
        ::sigaction(Caught[i], &action, &m_previous[i]);
}

SessionSignals::~SessionSignals()
{
    if (signalPipe == -1)
        return;
    for (std::size_t i = 0; i < Caught.size(); ++i)
        ::sigaction(Caught[i], &m_previous[i], nullptr);
    signalPipe = -1;
    delete m_notifier;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

void SessionSignals::readSignals()
{
    unsigned char numbers[16];
    ssize_t count;
    int first = 0;
    while ((count = ::read(m_pipe[0], numbers, sizeof numbers)) > 0)
        if (!first)
            first = numbers[0];
    if (!first || m_ended)
        return;
    // Once: a second signal while the first is being handled, or after it,
    // changes nothing.
    m_ended = true;
    m_notifier->setEnabled(false);
    m_onEnd(first);
}
