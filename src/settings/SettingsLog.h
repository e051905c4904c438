#pragma once
// Where the settings file reports what the user is not shown, such as why a
// save failed: a line on stderr, unless the program points it elsewhere (a
// toolkit's own log, or a test that checks the message).
#include <functional>
#include <string_view>

using SettingsLogHandler = std::function<void(std::string_view message)>;

// Sends later messages to `handler`; an empty handler restores stderr.
// Returns the handler it replaces. Meant to be set once at start-up.
SettingsLogHandler setSettingsLogHandler(SettingsLogHandler handler);

// Hands one message, without a line ending, to the current handler.
void logSettingsMessage(std::string_view message);
