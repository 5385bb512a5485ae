/*
 * Sorts the exception in flight by rethrowing it inside a try block, so that the order of the
 * handlers decides what is reported.
 */
#include "ExceptionGuard.h"

#include "ApplicationErrors.h"
#include "Exceptions.h"

#include <QString>

namespace {

QString SUnexpectedError() { return QStringLiteral("Unexpected error: %1"); }

} // namespace

void HandleCurrentException() noexcept
{
    try {
        // With no exception being handled, a bare throw ends the program through std::terminate.
        throw;
    } catch (const EAbort &) {
        // The silent abort ends the operation and shows nothing.
    } catch (const Exception &error) {
        HandleApplicationException(error);
    } catch (const std::exception &error) {
        HandleApplicationException(EAccessViolation(SUnexpectedError().arg(QString::fromLocal8Bit(error.what()))));
    } catch (...) {
        HandleApplicationException(EAccessViolation(SUnexpectedError().arg(QStringLiteral("?"))));
    }
}
