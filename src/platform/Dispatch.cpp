/*
 * Carries a handler's error as a std::exception_ptr, null meaning success, so that reporting can
 * happen apart from the call.
 */
#include "Application.h"

#include <cstdio>

std::exception_ptr Attempt(const std::function<void()> &handler)
{
    // Catches only std::exception and its descendants; a thrown int would pass through Dispatch as
    // well.
    try {
        handler();
        return {};
    } catch (const std::exception &) {
        return std::current_exception();
    }
}

void ReportError(const std::exception_ptr &error)
{
    try {
        // The pointer must not be null, as rethrowing null is undefined; Dispatch tests it first.
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        if (Application)
            Application->ShowException(e);
        else
            std::fprintf(stderr, "Unhandled error: %s\n", e.what());
    }
}

bool Dispatch(const std::function<void()> &handler)
{
    const std::exception_ptr error = Attempt(handler);
    if (error)
        ReportError(error);
    return !error;
}

std::string ErrorMessage(const std::exception &error)
{
    std::string message = error.what();
    // "Disk full" becomes "Disk full.", while "Done." and an empty message stay unchanged.
    if (!message.empty() && message.back() != '.')
        message += '.';
    return message;
}

std::string ErrorMessage(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return ErrorMessage(e);
    } catch (...) {
        return {};
    }
}
