// The application object: the program title taken from the executable's
// file name (it titles the error box and names the program to the desktop),
// the window system plugin it asks Qt for, and the forms it owns.
#include "PlatformChoice.h"
#include "QtControl.h"
#include "platform/Application.h"

#include <QPointer>
#include <QWidget>
#include <QtTest>

class tst_Application : public QObject
{
    Q_OBJECT
private slots:
    void titleFromExecutable_data();
    void titleFromExecutable();
    void platformChoice_data();
    void platformChoice();
    void formsAreOwnedAndForgotten();
};

void tst_Application::titleFromExecutable_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "/opt/cards/Tarnvel"
                           << "Tarnvel";
    QTest::newRow("upper case") << "/opt/cards/TARNVEL"
                                << "Tarnvel";
    QTest::newRow("lower case first letter kept") << "/opt/cards/tarnvel"
                                                  << "tarnvel";
    QTest::newRow("cut at the first dot") << "/opt/cards/TarnVel.v2.bin"
                                          << "Tarnvel";
    QTest::newRow("dots in the folder do not count") << "/opt/my.cards/Tarnvel"
                                                     << "Tarnvel";
    QTest::newRow("one letter") << "/opt/T"
                                << "T";
}

void tst_Application::titleFromExecutable()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(QString::fromStdString(TitleFromExecutable(path.toStdString())), title);
}

void tst_Application::platformChoice_data()
{
    QTest::addColumn<QByteArray>("userChoice"); // QT_QPA_PLATFORM
    QTest::addColumn<QByteArray>("display");    // DISPLAY
    QTest::addColumn<QByteArray>("platform");
    QTest::newRow("X display: X11 first, Wayland as fallback")
            << QByteArray() << QByteArray(":0") << QByteArray("xcb;wayland");
    QTest::newRow("the user's choice wins")
            << QByteArray("wayland") << QByteArray(":0") << QByteArray("wayland");
    QTest::newRow("no X display: Qt chooses") << QByteArray() << QByteArray() << QByteArray();
}

void tst_Application::platformChoice()
{
    QFETCH(QByteArray, userChoice);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, platform);
    QCOMPARE(qt::platformFor(userChoice, display), platform);
}

namespace {
struct Window : TForm
{ };
} // namespace

void tst_Application::formsAreOwnedAndForgotten()
{
    Window *main = nullptr;
    Window *second = nullptr;
    QPointer<QWidget> mainAlive, secondAlive;
    {
        static char name[] = "tst_application";
        static char *argv[] = {name, nullptr};
        TApplication application(1, argv);
        application.CreateForm(main);
        application.CreateForm(second);
        mainAlive = qt::widgetOf(*main);
        secondAlive = qt::widgetOf(*second);
        QVERIFY(main && second && main != second);
    }
    // Both forms went with the application, and their pointers with them.
    QVERIFY(mainAlive.isNull());
    QVERIFY(secondAlive.isNull());
    QCOMPARE(main, nullptr);
    QCOMPARE(second, nullptr);
}

QTEST_MAIN(tst_Application)
#include "tst_application.moc"
