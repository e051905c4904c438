#pragma once
// Event plumbing shared by the window and its controls: every handler takes
// the control that fired as Sender and returns nothing.
#include "Exception.h"

#include <QObject>
#include <functional>

using TObject = QObject;
using TNotifyEvent = std::function<void(TObject *Sender)>;

// Checked conversion of a Sender: a handler bound to the wrong kind of
// control raises EInvalidCast instead of touching the wrong object.
template<class T>
T *As(TObject *object)
{
    T *result = qobject_cast<T *>(object);
    if (!result)
        throw EInvalidCast();
    return result;
}
