// The window position file: read once at the first activation, written at
// every close request, and a failed write that keeps the window open.
#include "FormFixture.h"
#include "platform/Application.h"

#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString settingsPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Tarnvel.ini");
}

void writeSettings(const QByteArray &content)
{
    QFile file(settingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Where the window's outer frame is, as the window tells it.
QPoint position(const TForm &form)
{
    return QPoint(form.Left(), form.Top());
}

QByteArray readSettings()
{
    QFile file(settingsPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers the next modal box with OK, keeping its title, text and icon. It
// looks for the box every 10 ms from its creation on, for at most 5 s.
class BoxAnswer
{
public:
    BoxAnswer()
    {
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] { poll(); });
        m_poll.start();
    }

    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool seen = false;

private:
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            if (m_deadline.hasExpired())
                m_poll.stop();
            return;
        }
        m_poll.stop();
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        seen = true;
        box->button(QMessageBox::Ok)->click();
    }

    QTimer m_poll;
    QDeadlineTimer m_deadline{5000};
};

} // namespace

class tst_Position : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstActivationRestoresPosition_data();
    void firstActivationRestoresPosition();
    void readOnlyAtFirstActivation();
    void closeWritesPosition();
    void closeKeepsTheRestOfTheFile();
    void failedWriteKeepsWindowOpen();

private:
    std::unique_ptr<TApplication> m_application;
};

void tst_Position::initTestCase()
{
    static char name[] = "tst_position";
    static char *argv[] = {name, nullptr};
    m_application = std::make_unique<TApplication>(1, argv);
}

void tst_Position::init()
{
    QFile::remove(settingsPath());
    QDir(settingsPath()).removeRecursively();
}

void tst_Position::cleanup()
{
    init();
}

void tst_Position::firstActivationRestoresPosition_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QPoint>("position");
    QTest::newRow("no file") << QByteArray() << QPoint(100, 100);
    QTest::newRow("saved") << QByteArray("[POS]\nLeft=250\nTop=40\n") << QPoint(250, 40);
    QTest::newRow("far off the screen")
            << QByteArray("[POS]\nLeft=5000\nTop=4000\n") << QPoint(5000, 4000);
    QTest::newRow("CR line ends") << QByteArray("[POS]\rLeft=250\rTop=40\r") << QPoint(250, 40);
    QTest::newRow("hexadecimal") << QByteArray("[pos]\nleft=$20\nTOP=0x10\n") << QPoint(32, 16);
    QTest::newRow("not integers") << QByteArray("[POS]\nLeft=12abc\nTop= \n") << QPoint(100, 100);
    QTest::newRow("only one key") << QByteArray("[POS]\nTop=5\n") << QPoint(100, 5);
}

void tst_Position::firstActivationRestoresPosition()
{
    QFETCH(QByteArray, file);
    QFETCH(QPoint, position);
    if (!file.isNull())
        writeSettings(file);
    TForm1 form;
    QCOMPARE(::position(form), QPoint(293, 165)); // where it is created
    form.Show();
    QVERIFY(QTest::qWaitForWindowActive(formWidget(form)));
    QCOMPARE(::position(form), position);
}

void tst_Position::readOnlyAtFirstActivation()
{
    auto form = activeForm();
    QCOMPARE(position(*form), QPoint(100, 100));
    formWidget(*form)->move(400, 300);
    writeSettings("[POS]\nLeft=1\nTop=1\n");

    // Another window takes the focus and gives it back; the always-on-top
    // switch rebuilds nothing that reads the file again either.
    QWidget other;
    other.show();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    formWidget(*form)->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(formWidget(*form)));
    QTest::mouseClick(picture(*form, 3), Qt::LeftButton);
    QTest::mouseClick(picture(*form, 3), Qt::LeftButton);
    QCOMPARE(position(*form), QPoint(400, 300));
}

void tst_Position::closeWritesPosition()
{
    auto form = activeForm();
    formWidget(*form)->move(321, 42);
    QVERIFY(formWidget(*form)->close());
    QCOMPARE(readSettings(), QByteArray("[POS]\nLeft=321\nTop=42\n"));

    // The next start restores it exactly.
    auto next = activeForm();
    QCOMPARE(position(*next), QPoint(321, 42));
}

void tst_Position::closeKeepsTheRestOfTheFile()
{
    writeSettings("; my notes\r\n[Other]\r\nLeft=1\r\n[pos]\r\ntop = 9\r\nColour=red\r\n");
    auto form = activeForm();
    formWidget(*form)->move(10, 20);
    QVERIFY(formWidget(*form)->close());
    QCOMPARE(readSettings(),
             QByteArray("; my notes\r\n[Other]\r\nLeft=1\r\n[pos]\r\ntop "
                        "=20\r\nColour=red\r\nLeft=10\r\n"));
}

void tst_Position::failedWriteKeepsWindowOpen()
{
    auto form = activeForm();
    // A folder where the file should be: the write fails even for root.
    QVERIFY(QDir().mkpath(settingsPath()));

    for (int attempt = 0; attempt < 2; ++attempt) {
        BoxAnswer answer;
        QVERIFY(!formWidget(*form)->close());
        QVERIFY2(answer.seen, "no message box within 5 s");
        QCOMPARE(answer.title, QCoreApplication::applicationName());
        QCOMPARE(answer.text, QStringLiteral("Unable to write to %1.").arg(settingsPath()));
        QCOMPARE(answer.icon, QMessageBox::Critical);
        QVERIFY(formWidget(*form)->isVisible());
    }

    // Once the file can be written, the next close goes ahead.
    QVERIFY(QDir(settingsPath()).removeRecursively());
    formWidget(*form)->move(5, 6);
    QVERIFY(formWidget(*form)->close());
    QCOMPARE(readSettings(), QByteArray("[POS]\nLeft=5\nTop=6\n"));
}

QTEST_MAIN(tst_Position)
#include "tst_position.moc"
