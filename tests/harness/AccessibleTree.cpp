/*
 * Has an external script print a program's accessibility tree as JSON, then searches that tree for
 * an object's name.
 */
#include "AccessibleTree.h"

#include "AppUnderTest.h"
#include "ChildProcess.h"
#include "X11Session.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace x11test {

namespace {

// Looks at the node itself, then goes down through its children, stopping at the first match.
bool holdsName(const QJsonObject &node, const QString &name)
{
    if (node[QLatin1String("name")].toString() == name)
        return true;
    const QJsonArray children = node[QLatin1String("children")].toArray();
    return std::any_of(children.begin(), children.end(),
                       [&](const QJsonValue &child) { return holdsName(child.toObject(), name); });
}

} // namespace

// Needs a current X11Session, which is used unchecked, and a running `app`, whose process id
// selects the tree. A script that fails counts as the name not being found.
bool accessibleTreeHolds(const AppUnderTest &app, const QString &name)
{
    // Debian's own interpreter, which has the AT-SPI bindings (python3-gi,
    // gir1.2-atspi-2.0); a python3 found first on PATH may not.
    const ToolResult tree =
            runTool(X11Session::current()->display(), QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(TARNVEL_ATSPI_CLIENT), QStringLiteral("tree"),
                     QString::number(app.pid())},
                    20000);
    return tree.ok() && holdsName(QJsonDocument::fromJson(tree.out).object(), name);
}

} // namespace x11test
