#pragma once

// main() for a Qt Test program that runs in a desktop session of its own:
// Xvfb with openbox, or the window manager TARNVEL_X11_WM names. The test
// program itself is a GUI client of that display, so it can show windows of
// its own beside the program under test.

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

template<class TestClass>
int runX11Test(int argc, char **argv)
{
    std::unique_ptr<X11Session> session;
    try {
        session = std::make_unique<X11Session>(windowManagerFromEnvironment(),
                                               needsSessionBus<TestClass>());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "cannot start the X session: %s\n", e.what());
        return 1;
    }
    qputenv("DISPLAY", session->display().toLocal8Bit());
    const QProcessEnvironment env = session->environment();
    if (env.contains(QStringLiteral("XAUTHORITY")))
        qputenv("XAUTHORITY", env.value(QStringLiteral("XAUTHORITY")).toLocal8Bit());
    qunsetenv("WAYLAND_DISPLAY");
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
