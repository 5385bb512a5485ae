/*
 * Holds the dictionary's naming rules: which characters and lengths a name may have, whether it is
 * already taken, and how it is turned into other spellings. The character checks come in pairs, a
 * test that answers and a Check or Validate function that raises. CheckUniqueDictionaryName first
 * asks the name index and walks the repository only when the index cannot rule a clash out; the
 * walk compares the name with tables and their parts, procedures, views and scripts, leaving out
 * the object being named.
 */
#include "DictNames.h"

#include "DictNameIndex.h"
#include "TDictIndex.h"
#include "TDictRelation.h"
#include "TDictScript.h"
#include "TDictStoredProc.h"
#include "TDictTable.h"
#include "TDictTrigger.h"
#include "TDictView.h"

#include "PvxGlobal.h"
#include "PvxGlobalMessages.h"

#include "Format.h"
#include "ZBDbLib.h"

#include <functional>

namespace {

bool IsAsciiLetter(QChar c)
{
    // Spelt out because QChar's isLetter would also accept accented letters, which dictionary
    // names may not have.
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The identifiers of the generated code: a letter or "_" first, then letters, digits or
// "_". Letters are those of the code's language, which takes non-ASCII ones too.
bool IsCodeIdentifier(const QString &name)
{
    if (name.isEmpty() || !(name.at(0).isLetter() || name.at(0) == QLatin1Char('_')))
        return false;
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return false;
    }
    return true;
}

QString CamelCaseWalk(const QString &text, QChar separator, bool upper)
{
    QString result;
    result.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A character that upper-casing leaves as it is counts as the start of a word, digits and
        // "_" included, except at the first position. With "_" and upper set, "CodArt2" gives
        // "COD_ART_2". The string form of toUpper is used since one character may become two, as
        // "ß" becomes "SS".
        const QString upperForm = QString(c).toUpper();
        if (i > 0 && upperForm == QString(c))
            result += separator;
        result += upper ? upperForm : QString(c);
    }
    return result;
}

// Runs the check on every object of the class.
void CheckNamesOf(TVorantConnector *connector, const char *className,
                  const std::function<void(TVorantObject *)> &check)
{
    DictVisitStored(connector, className, [&](TVorantObject *object) {
        check(object);
        return true;
    });
}

void RaiseIfSame(const QString &found, const QString &name, const QString &message)
{
    // The comparison ignores case, so "Art" clashes with "ART"; the exception also ends the walk
    // it is raised in.
    if (QString::compare(found, name, Qt::CaseInsensitive) == 0)
        throw EVorantError(Format(message, {name}));
}

// An object read again by a query may be another instance than the one being named: the
// same object when class and id agree.
bool IsSameObject(const TVorantObject *found, const TVorantObject *named)
{
    // Without a named object nothing is left out and every name is compared. An object with an
    // empty id is the same only by address, or two unnamed new ones would pass for each other.
    return found == named
           || (named && found->metaObject() == named->metaObject() && !named->Id().isEmpty()
               && named->Id() == found->Id());
}

// Likewise for a part: the same position in the same table.
template <typename T>
bool IsSamePart(TDictTable *table, int index, const TVorantObject *named, T *(TDictTable::*partAt)(int),
                int (TDictTable::*count)() const)
{
    T *part = (table->*partAt)(index);
    if (part == named)
        return true;
    auto *namedTable = named ? qobject_cast<TDictTable *>(named->Owner()) : nullptr;
    // A part of another kind, or of another table, can never be the one being named.
    if (!namedTable || !qobject_cast<const T *>(named) || !IsSameObject(table, namedTable))
        return false;
    for (int i = 0; i < (namedTable->*count)(); ++i) {
        // Finds the named part's position in its own table instance. If it is the third index
        // there, position 2, then only index 2 of the table just read is left out, whatever its
        // stored name.
        if ((namedTable->*partAt)(i) == named)
            return i == index;
    }
    return false;
}

template <typename T>
void CheckPartNames(TDictTable *table, const QString &name, const TVorantObject *named, T *(TDictTable::*partAt)(int),
                    int (TDictTable::*count)() const, QString (T::*nameOf)() const, const QString &message)
{
    // The member pointers let one loop serve indexes, relations and triggers; they must all belong
    // to the same kind of part.
    for (int i = 0; i < (table->*count)(); ++i) {
        if (!IsSamePart(table, i, named, partAt, count))
            RaiseIfSame(((table->*partAt)(i)->*nameOf)(), name, message);
    }
}

} // namespace

bool IsValidDictIdentifier(const QString &name)
{
    // An empty name passes: whether a name is required is left to the caller. Otherwise "Cod$1" is
    // accepted, while "1Cod" and "_Cod" fail on their first character.
    if (name.isEmpty())
        return true;
    if (!IsAsciiLetter(name.at(0)))
        return false;
    for (const QChar c : name) {
        if (!(IsAsciiLetter(c) || IsAsciiDigit(c) || c == QLatin1Char('_') || c == QLatin1Char('$')))
            return false;
    }
    return true;
}

bool IsValidDictQualifiedIdentifier(const QString &name)
{
    if (name.isEmpty())
        return true;
    const QStringList parts = name.split(QLatin1Char('.'));
    for (const QString &part : parts) {
        // The empty part needs its own test, because IsValidDictIdentifier accepts it: "DBO.ART"
        // passes, but "DBO..ART" splits into three parts with an empty one in the middle and
        // fails.
        if (part.isEmpty() || !IsValidDictIdentifier(part))
            return false;
    }
    return true;
}

void CheckDictIdentifier(const QString &name, bool qualified)
{
    if (!(qualified ? IsValidDictQualifiedIdentifier(name) : IsValidDictIdentifier(name)))
        RaiseDictionaryErrorFmt(PvxGlobal::ERR_NOME_NON_VALIDO(), {name});
}

int DictTableNameLimit()
{
    return DbTableNameLimit(TSQLFirebird);
}

void CheckDictTableNameLength(const QString &tableName, const QString &physicalName)
{
    // The length is measured in UTF-8 bytes, not characters: "CITTÀ" has five characters but
    // counts as 6. A name of exactly the limit is still accepted.
    const int bytes = int(physicalName.toUtf8().size());
    if (bytes > DictTableNameLimit())
        RaiseDictionaryErrorFmt(PvxGlobal::ERR_NOME_TABELLA_TROPPO_LUNGO(),
                                {tableName, physicalName, bytes, DictTableNameLimit(), DbTableNameLimitsText()});
}

bool IsReservedTableName(const QString &name)
{
    // The first two are prefixes, so "Sysop" is reserved as well; the last must match as a whole,
    // so "DTPROPERTIES2" is not.
    return name.startsWith(QStringLiteral("SYS"), Qt::CaseInsensitive)
           || name.startsWith(QStringLiteral("BIN$"), Qt::CaseInsensitive)
           || QString::compare(name, QStringLiteral("DTPROPERTIES"), Qt::CaseInsensitive) == 0;
}

void ValidateClassName(const QString &name)
{
    if (name.isEmpty())
        return;
    // The capital is required; a lower-case "t" is refused here.
    if (name.at(0) != QLatin1Char('T'))
        RaiseDictionaryError(PvxGlobal::ERR_NOME_NON_T());
    if (!IsCodeIdentifier(name))
        RaiseDictionaryError(PvxGlobal::ERR_NOME_NON_DELPHI());
    // Narrows the test above, which lets non-ASCII letters through: "TCittà" is a code identifier
    // but is refused here. The "$" this check would allow has already been refused, leaving ASCII
    // letters, digits and "_".
    CheckDictIdentifier(name);
    if (IsReservedTableName(name))
        RaiseDictionaryErrorFmt(PvxGlobal::ERR_TABELLA_NOME_RISERVATO(), {name});
}

void CheckUniqueDictionaryName(TVorantConnector *connector, const QString &name, const TVorantObject *named)
{
    // Only the walk tells which object has the name and so which message applies.
    if (connector && !TDictNameIndex::Of(connector)->MayHoldName(name))
        return;
    // The walks run in a fixed order and the first clash raises, so a name held by both a table
    // and a view is reported as the table's.
    CheckNamesOf(connector, "TDictTable", [&](TVorantObject *object) {
        auto *table = qobject_cast<TDictTable *>(object);
        if (!table)
            return;
        // Only the table's own name is left out when the table is being named; its parts are still
        // compared, so a table cannot take the name of one of its indexes. Likewise a part is
        // compared with the name of the table that owns it.
        if (!IsSameObject(table, named))
            RaiseIfSame(table->TabLgName(), name, PvxGlobal::ERR_NOME_TABELLA_ESISTENTE());
        CheckPartNames(table, name, named, &TDictTable::GetDictIndexes, &TDictTable::DictIndexeCount,
                       &TDictIndex::KeyLgName, PvxGlobal::ERR_NOME_INDICE_ESISTENTE());
        CheckPartNames(table, name, named, &TDictTable::GetDictRelations, &TDictTable::DictRelationCount,
                       &TDictRelation::RelName, PvxGlobal::ERR_NOME_RELAZIONE_ESISTENTE());
        CheckPartNames(table, name, named, &TDictTable::GetDictTriggers, &TDictTable::DictTriggerCount,
                       &TDictTrigger::TrgName, PvxGlobal::ERR_NOME_TRIGGER_ESISTENTE());
    });
    CheckNamesOf(connector, "TDictStoredProc", [&](TVorantObject *object) {
        auto *procedure = qobject_cast<TDictStoredProc *>(object);
        if (procedure && !IsSameObject(procedure, named))
            RaiseIfSame(procedure->SpLgName(), name, PvxGlobal::ERR_NOME_STOREDPROC_ESISTENTE());
    });
    CheckNamesOf(connector, "TDictView", [&](TVorantObject *object) {
        auto *view = qobject_cast<TDictView *>(object);
        if (view && !IsSameObject(view, named))
            RaiseIfSame(view->ViLgName(), name, PvxGlobal::ERR_NOME_VISTA_ESISTENTE());
    });
    CheckNamesOf(connector, "TDictScript", [&](TVorantObject *object) {
        auto *script = qobject_cast<TDictScript *>(object);
        if (script && !IsSameObject(script, named))
            RaiseIfSame(script->ScLgName(), name, PvxGlobal::ERR_NOME_SCRIPT_ESISTENTE());
    });
}

QString CamelCaseToUpperUnderscore(const QString &text)
{
    // "OrderDate" becomes "ORDER_DATE". Capitals in a row are separated too: "IDArt" gives
    // "I_D_ART".
    return CamelCaseWalk(text, QLatin1Char('_'), true);
}

QString CamelCaseToSpaced(const QString &text)
{
    // The letters keep their case and only spaces are added: "OrderDate" becomes "Order Date".
    return CamelCaseWalk(text, QLatin1Char(' '), false);
}

QString DictVorantRootClass()
{
    return QStringLiteral("TZBVorantObject");
}

QString DictStorageName(const QString &name)
{
    // The setting is read at each call, so changing it affects later names only; the name itself
    // is not checked here.
    return PvxGlobals().STORAGEUPPERCASE ? name.toUpper() : name;
}
