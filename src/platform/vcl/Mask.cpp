/*
 * Translates an edit mask into Qt's input mask syntax and moves text in and out of the masked
 * edit. SetEditMask keeps both the mask string, which SetText hands to FormatMaskText, and its
 * parsed positions, which Text and IsMaskEmpty walk in step with the shown characters. With no
 * positions, these three use the plain text.
 */
#include "Mask.h"

namespace {

// The original's mask characters in Qt's terms.
struct TMaskCharMapping
{
    QChar Original;
    QChar Qt;
};

// Qt has the two digit characters the other way round: its 9 requires a digit and its 0 does not,
// so "00/99" becomes "99/00".
constexpr TMaskCharMapping MaskCharMappings[] = {
    {u'L', u'A'}, // a letter, required
    {u'l', u'a'}, // a letter, optional
    {u'A', u'N'}, // a letter or digit, required
    {u'a', u'n'}, // a letter or digit, optional
    {u'C', u'X'}, // any character, required
    {u'c', u'x'}, // any character, optional
    {u'0', u'9'}, // a digit, required
    {u'9', u'0'}, // a digit, optional
    {u'#', u'#'}, // a digit or sign, optional
};

QChar QtMaskChar(QChar original)
{
    for (const TMaskCharMapping &mapping : MaskCharMappings)
        if (mapping.Original == original)
            return mapping.Qt;
    return u'x';
}

bool IsQtMaskMeta(QChar ch)
{
    return QStringLiteral("AaNnXx90Dd#HhBb><!;[]{}\\").contains(ch);
}

QChar QtCaseSwitch(TEditMaskCase maskCase)
{
    switch (maskCase) {
    case TEditMaskCase::Upper:
        return u'>';
    case TEditMaskCase::Lower:
        return u'<';
    case TEditMaskCase::AsTyped:
        break;
    }
    return u'!';
}

} // namespace

QString QtInputMask(const QString &editMask)
{
    const TEditMask mask = ParseEditMask(editMask);
    if (mask.Positions.isEmpty())
        return {};
    QString result;
    TEditMaskCase currentCase = TEditMaskCase::AsTyped;
    for (const TEditMaskPosition &position : mask.Positions) {
        if (!position.IsInput) {
            // Unescaped, a literal such as A would turn into an input position.
            if (IsQtMaskMeta(position.Literal))
                result += u'\\';
            result += position.Literal;
            continue;
        }
        // A Qt case switch holds until the next one, so one is written only on a change.
        if (position.Case != currentCase) {
            currentCase = position.Case;
            result += QtCaseSwitch(currentCase);
        }
        result += QtMaskChar(position.MaskChar);
    }
    return result + u';' + mask.Blank;
}

TMaskEdit::TMaskEdit(TComponentCore *owner) : TCustomEdit(owner) {}

void TMaskEdit::SetEditMask(const QString &editMask)
{
    m_editMask = editMask;
    m_mask = ParseEditMask(editMask);
    setInputMask(QtInputMask(editMask));
}

QString TMaskEdit::EditText() const
{
    return displayText();
}

void TMaskEdit::SetEditText(const QString &text)
{
    setText(text);
}

QString TMaskEdit::Text() const
{
    if (m_mask.Positions.isEmpty())
        return text();
    // displayText keeps a character for each position, while text() drops the blanks and would
    // shift the indexes.
    const QString shown = displayText();
    QString result;
    for (int i = 0; i < m_mask.Positions.size() && i < shown.size(); ++i) {
        const bool input = m_mask.Positions.at(i).IsInput;
        if (!input && !m_mask.KeepsLiterals)
            continue;
        // With blank _ and mask 00/00, a shown "1_/2_" gives "1 /2 " with literals and "1 2"
        // without: the inner blank stays as a space, the trailing one goes.
        result += input && shown.at(i) == m_mask.Blank ? QChar(u' ') : shown.at(i);
    }
    if (!m_mask.KeepsLiterals) {
        while (result.endsWith(u' '))
            result.chop(1);
    }
    return result;
}

void TMaskEdit::SetText(const QString &value)
{
    if (m_mask.Positions.isEmpty()) {
        setText(value);
        return;
    }
    setText(FormatMaskText(m_editMask, value));
}

bool TMaskEdit::IsMaskEmpty() const
{
    if (m_mask.Positions.isEmpty())
        return text().isEmpty();
    const QString shown = displayText();
    // A typed space counts as blank here, unlike without a mask.
    for (int i = 0; i < m_mask.Positions.size() && i < shown.size(); ++i)
        if (m_mask.Positions.at(i).IsInput && shown.at(i) != m_mask.Blank && shown.at(i) != u' ')
            return false;
    return true;
}
