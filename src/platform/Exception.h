#pragma once
// Errors the platform raises, on the root the settings file defines.
#include "settings/Exception.h"

// A sender was not of the class a handler expects.
class EInvalidCast : public Exception
{
public:
    EInvalidCast()
        : Exception("Invalid class typecast")
    { }
};
