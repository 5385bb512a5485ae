/*
 * Checks names character by character against ASCII ranges, so blanks, quotes and accented letters
 * are refused, and raises an EDatabaseError when a caller asks for a check rather than an answer.
 */
#include "FDIdentifiers.h"

#include "DBConsts.h"
#include "DataTypes.h"

namespace {

bool IsIdentifierStart(QChar ch)
{
    return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || ch == u'_';
}

bool IsIdentifierPart(QChar ch)
{
    return IsIdentifierStart(ch) || (ch >= u'0' && ch <= u'9') || ch == u'$';
}

bool IsPlainPart(QStringView part)
{
    if (part.isEmpty() || !IsIdentifierStart(part.front()))
        return false;
    for (const QChar ch : part) {
        if (!IsIdentifierPart(ch))
            return false;
    }
    return true;
}

} // namespace

bool IsPlainSQLIdentifier(const QString &name, bool allowQualified)
{
    if (!allowQualified)
        return IsPlainPart(name);
    // The split keeps empty parts, so "A..B" and "A." each contain one that IsPlainPart refuses.
    for (const QStringView part : QStringView(name).split(u'.')) {
        if (!IsPlainPart(part))
            return false;
    }
    return true;
}

void CheckSQLIdentifier(const QString &name, bool allowQualified)
{
    if (!IsPlainSQLIdentifier(name, allowQualified))
        DatabaseError(SInvalidSQLName().arg(name));
}
