#pragma once
// The root of the platform layer's objects and its event type: every handler
// takes the object that fired as Sender and returns nothing.
#include "common/Exception.h"

#include <functional>
#include <string>

class TObject
{
public:
    TObject() = default;
    TObject(const TObject &) = delete;
    TObject &operator=(const TObject &) = delete;
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject *Sender)>;
// Asks for a text about Sender, made from its state now (UTF-8).
using TGetTextEvent = std::function<std::string(TObject *Sender)>;

// A sender was not of the class a handler expects.
class EInvalidCast : public Exception
{
public:
    EInvalidCast()
        : Exception("Invalid class typecast")
    { }
};

// Checked conversion of a Sender: a handler bound to the wrong kind of
// object raises EInvalidCast instead of touching the wrong object.
template<class T>
T *As(TObject *object)
{
    T *result = dynamic_cast<T *>(object);
    if (!result)
        throw EInvalidCast();
    return result;
}
