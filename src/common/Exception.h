#pragma once
// The root of the errors this program raises. Handlers never catch them: the
// application's default error handler shows the message and lets the event
// loop go on. Header only, so every layer can raise one without linking
// another.
#include <stdexcept>

class Exception : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
