// The application object: lower case by Qt's rules (for the program title),
// the window system plugin it asks Qt for, and the forms it owns.
#include "PlatformChoice.h"
#include "QtControl.h"
#include "platform/Application.h"

#include <QPointer>
#include <QWidget>
#include <QtTest>

// Two table-driven tests feed plain values to SystemLowerCase and qt::platformFor; the last test
// builds a TApplication in an inner block and looks at its forms after the block has ended.
class tst_Application : public QObject
{
    Q_OBJECT
private slots:
    void systemLowerCase_data();
    void systemLowerCase();
    void platformChoice_data();
    void platformChoice();
    void formsAreOwnedAndForgotten();
};

void tst_Application::systemLowerCase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lower");
    QTest::newRow("Latin") << "TARNVEL"
                           << "tarnvel";
    QTest::newRow("Cyrillic, Ё included") << "ЁЛКА ТАРНВЕЛ"
                                          << "ёлка тарнвел";
    QTest::newRow("accented") << "ÉTÉ"
                              << "été";
    QTest::newRow("no letters") << "1-2.3"
                                << "1-2.3";
}

void tst_Application::systemLowerCase()
{
    QFETCH(QString, text);
    QFETCH(QString, lower);
    // toStdString and fromStdString use UTF-8, so Ё and É are two bytes each here; lowering single
    // ASCII bytes would fail those rows.
    QCOMPARE(QString::fromStdString(SystemLowerCase(text.toStdString())), lower);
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
    // An empty result stands for no request at all, which differs from naming a platform.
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
    // A QPointer turns null when its widget is destroyed, so it can be tested after the block,
    // when a plain pointer would dangle.
    QPointer<QWidget> mainAlive, secondAlive;
    {
        // Static storage keeps the argument array valid for the application's whole life; the
        // count of 1 leaves out the closing null.
        static char name[] = "tst_application";
        static char *argv[] = {name, nullptr};
        TApplication application(1, argv);
        // CreateForm fills the variable it is given, and that same variable must be null again
        // once the application is gone. Both are therefore declared outside the block.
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
