#pragma once
// The root of the errors this program raises. It lives with the settings
// file, the lowest layer that raises one; handlers never catch them: the
// application's default error handler shows the message and lets the event
// loop go on.
#include <stdexcept>

class Exception : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
