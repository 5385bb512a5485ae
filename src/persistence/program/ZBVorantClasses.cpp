/*
 * Raises EVorantError from a single throw, which the formatting variant also goes through.
 */
#include "ZBVorantClasses.h"

#include "Format.h"

void RaiseVorantError(const QString &message)
{
    throw EVorantError(message);
}

void RaiseVorantErrorFmt(const QString &format, const QVariantList &args)
{
    RaiseVorantError(Format(format, args));
}
