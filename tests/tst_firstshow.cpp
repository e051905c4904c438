// The saved position is restored once, when the window is first on the
// screen, also where the window manager never activates it (focus-stealing
// prevention); the first activation, when it comes, still gives the focus
// to the first card and reads nothing again.
#include "FormFixture.h"

namespace {

void writeSettings(const QByteArray &content)
{
    QFile file(QCoreApplication::applicationDirPath() + QStringLiteral("/Tarnvel.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Keeps activation events from the window while on: the offscreen platform
// activates every window it shows, unlike a window manager that prevents
// focus stealing.
struct ActivationWithheld : QObject
{
    QWidget *window;
    bool on = true;
    explicit ActivationWithheld(QWidget *w)
        : window(w)
    {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return on && watched == window && event->type() == QEvent::WindowActivate;
    }
};

} // namespace

class tst_FirstShow : public QObject
{
    Q_OBJECT
private slots:
    void restoredWithoutActivationAndOnlyOnce();
};

void tst_FirstShow::restoredWithoutActivationAndOnlyOnce()
{
    writeSettings("[POS]\nLeft=250\nTop=40\n");
    TForm1 form;
    ActivationWithheld withheld(formWidget(form));
    form.Show();
    QVERIFY(QTest::qWaitForWindowExposed(formWidget(form)));
    QTRY_COMPARE(QPoint(form.Left(), form.Top()), QPoint(250, 40));

    // The user activates it later: the focus goes to the first card, and
    // the file, changed meanwhile, is not read again.
    writeSettings("[POS]\nLeft=1\nTop=1\n");
    withheld.on = false;
    QWidget other;
    other.show();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    formWidget(form)->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(formWidget(form)));
    QTRY_VERIFY(cardWidget(form, 1)->hasFocus());
    QCOMPARE(QPoint(form.Left(), form.Top()), QPoint(250, 40));
}

QTEST_MAIN(tst_FirstShow)
#include "tst_firstshow.moc"
