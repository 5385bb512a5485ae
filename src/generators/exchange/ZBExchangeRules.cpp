/*
 * Ties ini rules files to the class and data they were written for: a loaded object checks itself
 * against the file, or the file's class is looked up before an object exists. Both raise the same
 * error on a mismatch.
 */
#include "ZBExchangeRules.h"

#include "Exceptions.h"
#include "Format.h"
#include "IniFiles.h"
#include "ZBCommonMessages.h"

#include <QObject>

namespace {

const QString SectionComponent = QStringLiteral("Component");
const QString KeyClassName = QStringLiteral("ClassName");

[[noreturn]] void RaiseNotCompatible(const QString &fileName)
{
    throw EReadError(Format(ZBCommonMessages::FILE_NON_COMPATIBILE(), {fileName}));
}

} // namespace

void CheckRulesWriter(const TCustomIniFile &ini, const QObject &component, const QString &idKey, const QString &id)
{
    const QString className = ini.ReadString(SectionComponent, KeyClassName, QString());
    const QString writtenId = ini.ReadString(SectionComponent, idKey, QString());
    // A file without the entry yields an empty name, which matches no class and is refused.
    const bool sameClass =
        className.compare(QString::fromLatin1(component.metaObject()->className()), Qt::CaseInsensitive) == 0;
    // An empty id in the file fits any data, but a written one must match.
    const bool sameId = writtenId.isEmpty() || writtenId.compare(id, Qt::CaseInsensitive) == 0;
    if (!sameClass || !sameId)
        RaiseNotCompatible(ini.FileName());
}

QChar ReadRuleChar(const TCustomIniFile &ini, const QString &section, const QString &key, QChar defaultValue)
{
    const QString text = ini.ReadString(section, key, QString());
    return text.isEmpty() ? defaultValue : text.at(0);
}

TClass RulesFileClass(const QString &fileName, TClass base)
{
    TMemIniFile ini(fileName);
    const TClass found = FindClass(ini.ReadString(SectionComponent, KeyClassName, QString()));
    // An unregistered class and one outside the wanted hierarchy are refused alike.
    if (!found || !InheritsFrom(found, base))
        RaiseNotCompatible(fileName);
    return found;
}
