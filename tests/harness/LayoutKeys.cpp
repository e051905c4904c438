/*
 * Types key chords by running a Python script against the current session's display, so an
 * X11Session must already be running.
 */
#include "LayoutKeys.h"

#include "ChildProcess.h"
#include "X11Session.h"

namespace x11test {

bool typeInGroup(int group, const QStringList &chords)
{
    return runTool(X11Session::current()->display(), QStringLiteral("/usr/bin/python3"),
                   QStringList{QStringLiteral(TARNVEL_XTEST_KEYS), QString::number(group)} + chords)
            .ok();
}

} // namespace x11test
