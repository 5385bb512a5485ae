#include "ZBError.h"

#include "ExceptionGuard.h"
#include "Forms.h"

namespace {

struct TCaptionRule
{
    const char16_t *ClassNamePart;
    const char16_t *Caption;
};

// The captions are the program's fixed texts, not translated.
constexpr TCaptionRule CaptionRules[] = {
    {u"Vorant", u"Errore nei dati"},
    {u"Database", u"Errore nei dati"},
    {u"FilerError", u"Errore nell'input/output dei files"},
    {u"OpenOffice", u"Errore nell'interfacciamento con OpenOffice"},
    {u"LibreOffice", u"Errore nell'interfacciamento con LibreOffice"},
};

constexpr const char16_t *UnforeseenCaption = u"Errore non previsto nel programma";
constexpr const char16_t *PlainCaption = u"Errore";

} // namespace

QString ErrorCaptionForClassName(const QString &className, bool isAccessViolation)
{
    for (const TCaptionRule &rule : CaptionRules) {
        if (className.contains(QString::fromUtf16(rule.ClassNamePart), Qt::CaseSensitive))
            return QString::fromUtf16(rule.Caption);
    }
    return QString::fromUtf16(isAccessViolation ? UnforeseenCaption : PlainCaption);
}

QString ErrorCaptionForException(const Exception &error)
{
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
