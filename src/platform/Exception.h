#pragma once
// Errors the platform raises. Handlers never catch them: the application's
// default error handler shows the message and lets the event loop go on.
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A settings-file key could not be written.
class EIniFileException : public Exception
{
public:
    using Exception::Exception;
};

// A sender was not of the class a handler expects.
class EInvalidCast : public Exception
{
public:
    EInvalidCast()
        : Exception("Invalid class typecast")
    { }
};
