/*
 * Keeps one process-wide hook and passes errors to it, with the critical log as fallback.
 */
#include "ApplicationErrors.h"

#include <QtGlobal>

namespace {

TApplicationExceptionHook &ExceptionHook()
{
    static TApplicationExceptionHook hook;
    return hook;
}

} // namespace

void SetApplicationExceptionHook(const TApplicationExceptionHook &hook)
{
    ExceptionHook() = hook;
}

const TApplicationExceptionHook &ApplicationExceptionHook()
{
    return ExceptionHook();
}

void HandleApplicationException(const Exception &error) noexcept
{
    // An exception leaving a noexcept function ends the program, so one from the hook is swallowed
    // and the original error logged.
    try {
        if (ExceptionHook()) {
            ExceptionHook()(error);
            return;
        }
    } catch (...) {
    }
    qCritical("%s: %s", qUtf8Printable(error.ClassName()), qUtf8Printable(error.Message()));
}
