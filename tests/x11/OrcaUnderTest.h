#pragma once

// A real screen reader in the test's desktop session: Orca, started by
// tests/x11/orca_launcher.py with its debug log, from which everything it
// would say is read (its "SPEECH OUTPUT:" lines). No speech synthesiser or
// braille display is used. Orca speaks Russian role and key names from a
// private ru_RU.UTF-8 locale made for the run, so the machine needs no
// generated locales.

#include "ChildProcess.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace x11test {

class OrcaUnderTest
{
public:
    OrcaUnderTest();
    ~OrcaUnderTest(); // stops Orca if it still runs

    OrcaUnderTest(const OrcaUnderTest &) = delete;
    OrcaUnderTest &operator=(const OrcaUnderTest &) = delete;

    // Starts Orca in the session that sessionEnvironment describes (its
    // display and session bus) and waits until it listens to the desktop.
    // Programs started afterwards find a screen reader running and expose
    // themselves to it. False, with errorString() set, on failure.
    bool start(const QProcessEnvironment &sessionEnvironment, int timeoutMs = 60000);
    QString errorString() const { return m_error; }
    bool isRunning() { return m_process.isRunning(); }
    QString logPath() const;

    // Everything Orca has said since it started, one utterance per entry, as
    // it wrote it ("Tarnvel рамка.", "пробел" for the echo of the Space key).
    QStringList spoken();
    // Waits until Orca says exactly text in an utterance after the first
    // `after` ones; its index, or nullopt after timeoutMs.
    std::optional<int> waitForSpeech(const QString &text, int after, int timeoutMs = 15000);
    // The last utterances, for failure messages.
    QString recentSpeech(int count = 12);
    // How many lines of the debug log contain needle.
    int countLogLines(const QString &needle);

    // The text of an utterance in one line of Orca's debug log.
    static std::optional<QString> utteranceInLogLine(const QString &line);

private:
    bool makeLocale();
    void readLog();

    QTemporaryDir m_dir;
    ChildProcess m_process;
    QString m_error;
    qint64 m_logOffset = 0;
    QByteArray m_partialLine;
    QStringList m_logLines;
    QStringList m_spoken;
};

} // namespace x11test
