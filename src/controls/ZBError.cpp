/*
 * Picks the title of an error box from the exception's class name, using a table of name parts
 * searched in order, and throws the two kinds of error. InstallErrorCaptions hands the rule to
 * Application.
 */
#include "ZBError.h"

#include "ExceptionGuard.h"
#include "Forms.h"
#include "ZBErrorMessages.h"

namespace {

struct TCaptionRule
{
    const char16_t *ClassNamePart;
    QString (*Caption)();
};

// The box speaks the interface language like the message under its title.
constexpr TCaptionRule CaptionRules[] = {
    {u"Vorant", ZBErrorMessages::ERR_CAPTION_DATI},
    {u"Database", ZBErrorMessages::ERR_CAPTION_DATI},
    {u"FilerError", ZBErrorMessages::ERR_CAPTION_FILES},
    {u"OpenOffice", ZBErrorMessages::ERR_CAPTION_OPENOFFICE},
    {u"LibreOffice", ZBErrorMessages::ERR_CAPTION_LIBREOFFICE},
};

} // namespace

QString ErrorCaptionForClassName(const QString &className, bool isAccessViolation)
{
    // EDatabaseError holds "Database" and so gets ERR_CAPTION_DATI; the access violation flag
    // counts only when no rule matches.
    for (const TCaptionRule &rule : CaptionRules) {
        if (className.contains(QString::fromUtf16(rule.ClassNamePart), Qt::CaseSensitive))
            return rule.Caption();
    }
    return isAccessViolation ? ZBErrorMessages::ERR_CAPTION_NON_PREVISTO() : ZBErrorMessages::ERR_CAPTION();
}

QString ErrorCaptionForException(const Exception &error)
{
    // The cast to a pointer gives null for another class instead of throwing, and also accepts
    // classes derived from EAccessViolation.
    return ErrorCaptionForClassName(error.ClassName(), dynamic_cast<const EAccessViolation *>(&error) != nullptr);
}

void InstallErrorCaptions()
{
    Application->SetErrorCaptionRule(ErrorCaptionForException);
}

void RaiseDatabaseError(const QString &message, int helpContext)
{
    throw EDatabaseError(message, helpContext);
}

void RaiseGeneralError(const QString &message, int helpContext)
{
    throw Exception(message, helpContext);
}
