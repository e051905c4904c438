/*
 * Keeps one message handler for the whole process and passes messages to it, or to stderr while it
 * is empty.
 */
#include "SettingsLog.h"

#include <cstdio>
#include <utility>

namespace {

SettingsLogHandler &currentHandler()
{
    // Constructed on first use, so static initialisers elsewhere can already log.
    static SettingsLogHandler handler;
    return handler;
}

} // namespace

SettingsLogHandler setSettingsLogHandler(SettingsLogHandler handler)
{
    return std::exchange(currentHandler(), std::move(handler));
}

void logSettingsMessage(std::string_view message)
{
    if (const SettingsLogHandler &handler = currentHandler()) {
        handler(message);
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
}
