/*
 * Runs the Orca screen reader in a test's session and gathers what it says from its debug log.
 * start() builds a Russian locale in a temporary folder, launches Orca with it and waits until the
 * log shows it running. readLog() takes in what the log has gained since the last call and appends
 * it to m_logLines and m_spoken; the calls that look at speech or log lines run it first. Because
 * m_spoken grows only at its end, a test can note its size before an action and wait for speech
 * from there on.
 */
#include "OrcaUnderTest.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

namespace x11test {
namespace {

// Debian's own interpreter, which has Orca's modules; a python3 found first
// on PATH may not.
const QString Python = QStringLiteral("/usr/bin/python3");
// Names both the folder localedef writes and the LANG and LC_ALL values, so that the C library
// finds the folder under LOCPATH.
const QString Locale = QStringLiteral("ru_RU.UTF-8");

// Orca's line once its event listeners are registered and it runs.
const QString OrcaRunning = QStringLiteral("ORCA: Starting registry");

} // namespace

OrcaUnderTest::OrcaUnderTest() = default;

OrcaUnderTest::~OrcaUnderTest()
{
    m_process.stop();
}

QString OrcaUnderTest::logPath() const
{
    return m_dir.filePath(QStringLiteral("orca-debug.log"));
}

bool OrcaUnderTest::makeLocale()
{
    // localedef writes a locale folder of its own wherever it is told to;
    // LOCPATH points the C library at it.
    const QString folder = m_dir.filePath(QStringLiteral("locale"));
    QDir().mkpath(folder);
    const ToolResult r =
            runTool(qEnvironmentVariable("DISPLAY"), QStringLiteral("localedef"),
                    {QStringLiteral("-i"), QStringLiteral("ru_RU"), QStringLiteral("-f"),
                     QStringLiteral("UTF-8"), folder + QLatin1Char('/') + Locale},
                    60000);
    // Judged by a file localedef writes, not by its exit code, which can be non-zero for mere
    // warnings.
    if (!QFileInfo::exists(folder + QLatin1Char('/') + Locale + QStringLiteral("/LC_CTYPE"))) {
        m_error = QStringLiteral("localedef made no %1 locale (exit code %2)")
                          .arg(Locale)
                          .arg(r.exitCode);
        return false;
    }
    return true;
}

bool OrcaUnderTest::start(const QProcessEnvironment &sessionEnvironment, int timeoutMs)
{
    // Started before the locale is made, so that time counts too: with 30000 ms given and 4000
    // spent there, 26000 are left for Orca.
    const QDeadlineTimer deadline(timeoutMs);
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    if (!makeLocale())
        return false;
    QProcessEnvironment env = sessionEnvironment;
    env.insert(QStringLiteral("LOCPATH"), m_dir.filePath(QStringLiteral("locale")));
    env.insert(QStringLiteral("LANG"), Locale);
    env.insert(QStringLiteral("LC_ALL"), Locale);
    // For translated messages gettext looks at LANGUAGE before LC_ALL, so a value left from the
    // session would win.
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("ru"));
    // Orca and the toolkit libraries it loads keep no settings of the user's.
    env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    if (!m_process.start(Python,
                         {QStringLiteral(ORCA_LAUNCHER), QStringLiteral("--debug-file"), logPath()},
                         env, ChildProcess::Output::Log,
                         m_dir.filePath(QStringLiteral("orca-output.log")))) {
        m_error = m_process.errorString();
        return false;
    }
    const bool running = QTest::qWaitFor(
            [&] {
                readLog();
                return !m_process.isRunning() || countLogLines(OrcaRunning) > 0;
            },
            int(qMax<qint64>(0, deadline.remainingTime())));
    // The wait also ends when the process does, so a met condition alone does not mean that Orca
    // runs.
    if (!running || !m_process.isRunning()) {
        QFile output(m_dir.filePath(QStringLiteral("orca-output.log")));
        output.open(QIODevice::ReadOnly);
        m_error = QStringLiteral("Orca did not start: %1")
                          .arg(QString::fromUtf8(output.readAll().right(2000)));
        return false;
    }
    return true;
}

std::optional<QString> OrcaUnderTest::utteranceInLogLine(const QString &line)
{
    // "12:00:00.123456 - SPEECH OUTPUT: 'Tarnvel рамка.'{'established': False}":
    // the utterance in quotes, then Orca's voice settings (a Python dict, in
    // a list for flat review).
    static const QRegularExpression speech(
            QStringLiteral("SPEECH OUTPUT: '(.*)'(?: voice=\\S+)?\\s?\\[?\\{.*\\}\\]?$"));
    // The capture runs to the last quote that the voice settings can follow, so an apostrophe
    // inside an utterance stays part of it.
    const QRegularExpressionMatch match = speech.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).trimmed();
}

void OrcaUnderTest::readLog()
{
    QFile log(logPath());
    if (!log.open(QIODevice::ReadOnly) || !log.seek(m_logOffset))
        return;
    const QByteArray bytes = log.readAll();
    m_logOffset += bytes.size();
    m_partialLine += bytes;
    const qsizetype lastEnd = m_partialLine.lastIndexOf('\n');
    if (lastEnd < 0)
        return;
    const QByteArray complete = m_partialLine.left(lastEnd);
    // The unfinished rest waits for the next read: "a", a newline and "b" give the line "a" and
    // keep "b", which a later "c" and newline complete to "bc". Decoding whole lines also keeps a
    // multi-byte UTF-8 character from being split.
    m_partialLine.remove(0, lastEnd + 1);
    for (const QByteArray &raw : complete.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        m_logLines << line;
        if (const std::optional<QString> utterance = utteranceInLogLine(line))
            m_spoken << *utterance;
    }
}

QStringList OrcaUnderTest::spoken()
{
    readLog();
    return m_spoken;
}

std::optional<int> OrcaUnderTest::waitForSpeech(const QString &text, int after, int timeoutMs)
{
    std::optional<int> found;
    (void)QTest::qWaitFor(
            [&] {
                readLog();
                // The whole utterance must match, and the search includes the index after itself:
                // with 5 spoken and after = 5, the next utterance is the first considered.
                const qsizetype at = m_spoken.indexOf(text, after);
                if (at >= 0)
                    found = int(at);
                return found.has_value();
            },
            timeoutMs);
    return found;
}

QString OrcaUnderTest::recentSpeech(int count)
{
    readLog();
    return QStringLiteral("Orca said, last first: ")
            + QStringList(m_spoken.crbegin(), m_spoken.crbegin() + qMin(count, m_spoken.size()))
                      .join(QStringLiteral(" | "));
}

int OrcaUnderTest::countLogLines(const QString &needle)
{
    readLog();
    return int(std::count_if(m_logLines.cbegin(), m_logLines.cend(),
                             [&](const QString &line) { return line.contains(needle); }));
}

} // namespace x11test
