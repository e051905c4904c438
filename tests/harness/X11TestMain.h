#pragma once

// main() for a Qt Test program that runs in a desktop session of its own:
// Xvfb with openbox, or the window manager TARNVEL_X11_WM names, and a
// private Wine prefix when TARNVEL_X11_RUN_WITH runs the program under test
// through Wine. The test program itself is a GUI client of that display, so
// it can show windows of its own beside the program under test.

#include "AppUnderTest.h"
#include "X11Session.h"

#include <QGuiApplication>
#include <QTest>

#include <cstdio>
#include <exception>
#include <memory>

namespace x11test {

// A test class with `static constexpr bool NeedsSessionBus = true;` gets a
// private session bus in its session (and its programs) whatever the window
// manager.
template<class TestClass>
constexpr bool needsSessionBus()
{
    if constexpr (requires { TestClass::NeedsSessionBus; })
        return TestClass::NeedsSessionBus;
    else
        return false;
}

// One with `static constexpr bool NeedsWinePrefix = true;` gets a private
// Wine prefix, whatever TARNVEL_X11_RUN_WITH says.
template<class TestClass>
constexpr bool needsWinePrefix()
{
    if constexpr (requires { TestClass::NeedsWinePrefix; })
        return TestClass::NeedsWinePrefix;
    else
        return false;
}

template<class TestClass>
int runX11Test(int argc, char **argv)
{
    std::unique_ptr<X11Session> session;
    try {
        SessionOptions options;
        options.sessionBus = needsSessionBus<TestClass>();
        options.winePrefix =
                needsWinePrefix<TestClass>() || runsWindowsPrograms(runWithFromEnvironment());
        session = std::make_unique<X11Session>(windowManagerFromEnvironment(), options);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "cannot start the X session: %s\n", e.what());
        return 1;
    }
    qputenv("DISPLAY", session->display().toLocal8Bit());
    const QProcessEnvironment env = session->environment();
    if (env.contains(QStringLiteral("XAUTHORITY")))
        qputenv("XAUTHORITY", env.value(QStringLiteral("XAUTHORITY")).toLocal8Bit());
    // The test process is a client of the private display only: not of the
    // caller's Wayland compositor or session manager.
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("SESSION_MANAGER");
    qputenv("QT_QPA_PLATFORM", "xcb");
    int rc = 0;
    {
        QGuiApplication app(argc, argv);
        TestClass test;
        rc = QTest::qExec(&test, argc, argv);
    }
    return rc;
}

} // namespace x11test

#define TARNVEL_X11_TEST_MAIN(TestClass)                                                           \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        return x11test::runX11Test<TestClass>(argc, argv);                                         \
    }
