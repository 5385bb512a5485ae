/*
 * Turns a mask text into a list of positions and lays a value out along them. MaskFields cuts the
 * mask at its semicolons, ParseEditMask reads the first field into literals and input places and
 * the other two into options, and FormatMaskText parses the mask anew on each call before filling
 * it. Characters are placed without being checked against the mask character of their position.
 */
#include "EditMask.h"

#include "FormatSettings.h"

#include <QList>

namespace {

using TMaskCase = TEditMaskCase;
using TMaskPosition = TEditMaskPosition;

bool IsInputChar(QChar ch)
{
    return QStringLiteral("LlAaCc09#").contains(ch);
}

// The fields of the mask split at ";" that no "\" escapes.
QList<QString> MaskFields(const QString &editMask)
{
    // Starts with one empty field, so that taking the first field works even for an empty mask.
    QList<QString> fields{QString()};
    for (int i = 0; i < editMask.size(); ++i) {
        const QChar ch = editMask.at(i);
        if (ch == QLatin1Char('\\') && i + 1 < editMask.size()) {
            // The backslash stays in the field because ParseEditMask needs it to see the next
            // character as a literal. A lone one at the end is kept here and dropped there.
            fields.last() += ch;
            fields.last() += editMask.at(++i);
        } else if (ch == QLatin1Char(';')) {
            fields.append(QString());
        } else {
            fields.last() += ch;
        }
    }
    return fields;
}

TMaskPosition LiteralPosition(QChar literal)
{
    TMaskPosition position;
    position.Literal = literal;
    return position;
}

} // namespace

TEditMask ParseEditMask(const QString &editMask)
{
    const QList<QString> fields = MaskFields(editMask);
    const QString &mask = fields.first();
    TEditMask parsed;
    if (fields.size() > 2 && !fields.at(2).isEmpty())
        parsed.Blank = fields.at(2).at(0);
    parsed.KeepsLiterals = fields.size() < 2 || fields.at(1) != QLatin1String("0");
    // Applies to the input places that follow until the next case mark; literals keep their own
    // case.
    TMaskCase currentCase = TMaskCase::AsTyped;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar ch = mask.at(i);
        if (ch == QLatin1Char('!')) {
            // Acts on the whole mask wherever it stands, and takes up no position.
            parsed.LeadingBlanks = true;
        } else if (ch == QLatin1Char('<') && i + 1 < mask.size() && mask.at(i + 1) == QLatin1Char('>')) {
            // Must be tested before the single "<", or "<>" would end up as upper case.
            currentCase = TMaskCase::AsTyped;
            ++i;
        } else if (ch == QLatin1Char('<')) {
            currentCase = TMaskCase::Lower;
        } else if (ch == QLatin1Char('>')) {
            currentCase = TMaskCase::Upper;
        } else if (ch == QLatin1Char('\\')) {
            if (i + 1 < mask.size())
                parsed.Positions.append(LiteralPosition(mask.at(++i)));
        } else if (IsInputChar(ch)) {
            TMaskPosition position;
            position.IsInput = true;
            position.MaskChar = ch;
            position.Case = currentCase;
            parsed.Positions.append(position);
            ++parsed.InputCount;
        } else if (ch == QLatin1Char(':')) {
            // The separators are looked up while parsing, so a parsed mask keeps them even if the
            // settings change later.
            parsed.Positions.append(LiteralPosition(FormatSettings().TimeSeparator));
        } else if (ch == QLatin1Char('/')) {
            parsed.Positions.append(LiteralPosition(FormatSettings().DateSeparator));
        } else if (ch == QLatin1Char('_')) {
            parsed.Positions.append(LiteralPosition(QLatin1Char(' ')));
        } else {
            parsed.Positions.append(LiteralPosition(ch));
        }
    }
    return parsed;
}

namespace {

QChar InCase(QChar ch, TMaskCase maskCase)
{
    switch (maskCase) {
    case TMaskCase::Upper:
        return ch.toUpper();
    case TMaskCase::Lower:
        return ch.toLower();
    case TMaskCase::AsTyped:
        break;
    }
    return ch;
}

} // namespace

QString FormatMaskText(const QString &editMask, const QString &value)
{
    const TEditMask mask = ParseEditMask(editMask);
    if (mask.Positions.isEmpty())
        return value;
    QString input = value;
    // Padding in front moves a short value to the right: "!000;0" with "7" gives two blanks and
    // the 7.
    if (!mask.KeepsLiterals && mask.LeadingBlanks && input.size() < mask.InputCount)
        input = QString(mask.InputCount - input.size(), QLatin1Char(' ')) + input;
    QString result;
    result.reserve(mask.Positions.size());
    int next = 0;
    for (const TMaskPosition &position : mask.Positions) {
        if (!position.IsInput) {
            result += position.Literal;
            // A literal is skipped in the value only if it is there: with the mask "00-00", both
            // "12-34" and "1234" give "12-34".
            if (mask.KeepsLiterals && next < input.size() && input.at(next) == position.Literal)
                ++next;
            continue;
        }
        // Missing characters show as spaces; the mask's Blank isn't used here.
        result += next < input.size() ? InCase(input.at(next++), position.Case) : QLatin1Char(' ');
    }
    return result;
}
