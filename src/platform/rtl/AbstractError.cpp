/*
 * Builds and throws the exception for operations without an implementation.
 */
#include "AbstractError.h"

QString SAbstractError() { return QStringLiteral("Abstract Error"); }

void RaiseAbstractError()
{
    throw EAbstractError(SAbstractError());
}
