// The program title, taken from the executable's file name: it titles the
// error box and names the program to the desktop.
#include "platform/Application.h"

#include <QtTest>

class tst_Application : public QObject
{
    Q_OBJECT
private slots:
    void titleFromExecutable_data();
    void titleFromExecutable();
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
    QCOMPARE(TApplication::titleFromExecutable(path), title);
}

QTEST_GUILESS_MAIN(tst_Application)
#include "tst_application.moc"
