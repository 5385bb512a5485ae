/*
 * Lets amounts be typed into a line edit while the number of decimals stays fixed. The caret is
 * carried as the count of characters to its right, because reformatting adds and drops thousands
 * separators on its left. For a typed character, the free functions change a TCurrencyTyping copy
 * of text and caret, the text goes back into the edit, Reformat lays it out again and the caret is
 * set from the right-hand count. Both edit classes share those functions; the data-bound one also
 * derives its decimals from the field's mask and reports changes to its data link.
 */
#include "ZBXCurrencyEdit.h"

#include "FieldsNumeric.h"
#include "FloatText.h"
#include "ZBLibMessages.h"
#include "ZBStrUtils.h"

namespace {

// Key codes as KeyDown gets them; the two characters further down are compared in KeyPress.
constexpr quint16 VkDelete = 0x2E;
constexpr quint16 VkDigit0 = 0x30;
constexpr quint16 VkNumPad0 = 0x60;
constexpr char16_t Backspace = 0x08;
constexpr char16_t Escape = 0x1B;

QChar DecimalSeparator()
{
    return FormatSettings().DecimalSeparator;
}

QChar ThousandSeparator()
{
    return FormatSettings().ThousandSeparator;
}

// Backspace with the caret in the integer part: the character left of it goes, the digit
// before it when that character is a thousands separator.
void BackspaceInInteger(QString &text, int position)
{
    // In "1,234" with the caret after the comma, position is 2: index 1 is the separator, so the 1
    // at index 0 goes and Reformat later clears the stray comma. At position 0 nothing is removed.
    int removed = position - 1;
    if (removed >= 0 && text.at(removed) == ThousandSeparator())
        --removed;
    if (removed >= 0)
        text.remove(removed, 1);
}

void BackspaceCurrencyChar(TCurrencyTyping &typing, const TCurrencyLayout &layout)
{
    QString &text = typing.Text;
    const int position = int(text.size()) - typing.Right;
    // Right stays unchanged here: "12.34" with the caret before the point loses its 2, and the
    // caret still has three characters to its right.
    if (typing.Right > layout.Decimals) {
        BackspaceInInteger(text, position);
    } else if (typing.Right == layout.Decimals && layout.Decimals > 0) {
        // Just after the separator: the last integer digit goes, the caret stays in front
        // of the separator.
        BackspaceInInteger(text, position - layout.DecimalOffset);
        typing.Right = layout.Decimals + layout.DecimalOffset;
    } else if (typing.Right < layout.Decimals) {
        // A decimal is overwritten with 0 instead of removed, so their number stays fixed: "12.34"
        // with the caret at the end becomes "12.30", and the caret steps left over the new 0.
        if (position > 0)
            text[position - 1] = u'0';
        ++typing.Right;
    } else if (!text.isEmpty()) {
        // Reached only without decimals and with the caret at the end, where the last digit simply
        // goes.
        text.chop(1);
    }
}

} // namespace

bool IsCurrencyDigitKey(quint16 key)
{
    return (key >= VkDigit0 && key <= VkDigit0 + 9) || (key >= VkNumPad0 && key <= VkNumPad0 + 9);
}

void TypeCurrencyChar(TCurrencyTyping &typing, QChar key, const TCurrencyLayout &layout)
{
    QString &text = typing.Text;
    const int length = int(text.size());
    const int position = length - typing.Right;
    // The length of the tail made of the separator and the decimals, 3 for two decimals. A caret
    // with at least that many characters to its right is in the integer part.
    const int decimalPart = layout.Decimals + layout.DecimalOffset;
    // isDigit also accepts the digits of other scripts; the limit of 128 lets only 0 to 9 through.
    if (key.isDigit() && key.unicode() < 128) {
        if (typing.Right >= decimalPart) {
            if (length < layout.MaxLength)
                text.insert(position, key);
        } else if (typing.Right >= 1) {
            // Decimals are typed over: a 9 just after the point of "12.34" gives "12.94" and moves
            // the caret one to the right. With nothing to the right of the caret the digit is
            // dropped.
            text[position] = key;
            --typing.Right;
        }
    } else if (key == Backspace) {
        BackspaceCurrencyChar(typing, layout);
    } else if (key == Escape) {
        typing.Right = decimalPart;
    } else if (key == DecimalSeparator() && (key == u',' || key == u'.')) {
        typing.Right = layout.Decimals;
    } else if (key == u'-') {
        // The sign goes in at the front, so the count to the right of the caret stays valid. A
        // second minus, or one that would exceed MaxLength, is ignored.
        if (layout.NumberValues.testFlag(nvNegative) && !text.contains(u'-') && length < layout.MaxLength)
            text.prepend(u'-');
    } else if (key == u'+') {
        if (layout.NumberValues.testFlag(nvPositive))
            text.remove(u'-');
    }
}

void DeleteCurrencyChar(TCurrencyTyping &typing, const TCurrencyLayout &layout)
{
    QString &text = typing.Text;
    const int position = int(text.size()) - typing.Right;
    if (typing.Right > layout.Decimals + layout.DecimalOffset) {
        int removed = position;
        // A thousands separator is skipped, since Reformat would only put it back: in "1,234" with
        // the caret after the 1, the 2 is deleted.
        if (text.at(removed) == ThousandSeparator() && removed + 1 < text.size())
            ++removed;
        text.remove(removed, 1);
        --typing.Right;
        return;
    }
    // Directly before the separator, Delete steps over it and zeroes the first decimal: "12.34"
    // becomes "12.04" with one character left to the right of the caret.
    if (typing.Right == layout.Decimals + layout.DecimalOffset)
        typing.Right = layout.Decimals;
    if (typing.Right > 0) {
        text[int(text.size()) - typing.Right] = u'0';
        --typing.Right;
    }
}

QString StripCurrencySign(const QString &text, const TCurrencyLayout &layout, bool &negative)
{
    // Where nvPositive is not allowed, an amount counts as negative even without a minus in the
    // text.
    negative = text.contains(u'-') || !layout.NumberValues.testFlag(nvPositive);
    QString result = text;
    if (negative)
        result.remove(u'-');
    return result.isEmpty() ? QStringLiteral("0") : result;
}

QString CurrencyFormatString(int decimals)
{
    QString format = QStringLiteral("#,##0");
    if (decimals > 0)
        format += u'.' + QString(decimals, u'0');
    return format;
}

double CurrencyTextValue(const QString &text, int decimals)
{
    QString normalized = decimals > 0 ? NormalizeDecimalText(text, decimals)
                                      : QString(text).remove(ThousandSeparator()).remove(DecimalSeparator());
    double value = 0;
    // Text that cannot be read as a number yields 0, so callers cannot tell it from a real zero.
    return TryStrToFloat(normalized.trimmed(), value) ? value : 0;
}

void SetCurrencyMaxLength(TCurrencyLayout &layout, int value)
{
    if (value < 1)
        throw EComponentError(ZBLibMessages::ERR_MAX_LENGTH());
    layout.MaxLength = value;
}

void SetCurrencyNumberValues(TCurrencyLayout &layout, TNumberValues values)
{
    if (values == layout.NumberValues)
        return;
    // An empty set would allow no sign at all; the layout keeps its former values when this
    // raises.
    if (!values)
        throw EComponentError(ZBLibMessages::ERR_NUM_VALUES());
    layout.NumberValues = values;
}

int CurrencySelStart(const QLineEdit &edit)
{
    // With a selection the cursor may stand at either end of it, so the start is asked for
    // separately.
    return edit.hasSelectedText() ? edit.selectionStart() : edit.cursorPosition();
}

int CurrencyRightOfCaret(const QLineEdit &edit)
{
    // Counted from the end of the selection: in "1234.56" with "23" selected, 7 - 1 - 2 leaves 4,
    // the length of "4.56".
    return int(edit.text().size()) - CurrencySelStart(edit) - int(edit.selectedText().size());
}

void SetCurrencyCaret(QLineEdit &edit, int position)
{
    edit.deselect();
    // Positions worked out from a right-hand count can fall outside a text that has become
    // shorter, hence the clamping.
    edit.setCursorPosition(std::clamp(position, 0, int(edit.text().size())));
}

// ---------------------------------------------------------------------------------------
// TZBXCurrencyEdit

TZBXCurrencyEdit::TZBXCurrencyEdit(TComponentCore *owner) : TZBXEdit(owner)
{
    SetAlignment(taRightJustify);
    m_formatString = CurrencyFormatString(m_layout.Decimals);
    setText(QStringLiteral("0") + DecimalSeparator() + QStringLiteral("00"));
}

void TZBXCurrencyEdit::SetAlignment(TAlignment alignment)
{
    m_alignment = alignment;
    // Indexed by the TAlignment value. The vertical flag is added each time because setAlignment
    // replaces both directions.
    static constexpr Qt::Alignment QtAlignments[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    setAlignment(QtAlignments[alignment] | Qt::AlignVCenter);
}

void TZBXCurrencyEdit::SetMaxLength(int value)
{
    SetCurrencyMaxLength(m_layout, value);
}

void TZBXCurrencyEdit::SetNumberValues(TNumberValues values)
{
    SetCurrencyNumberValues(m_layout, values);
}

double TZBXCurrencyEdit::TextAsFloat() const
{
    return CurrencyTextValue(WithoutSigla(text()), m_layout.Decimals);
}

void TZBXCurrencyEdit::SetTextAsFloat(double value)
{
    QString shown = FormatFloat(m_formatString, value);
    if (!m_sigla.isEmpty())
        shown = m_sigla + u' ' + shown;
    setText(shown);
}

void TZBXCurrencyEdit::SetSigla(const QString &sigla)
{
    if (sigla == m_sigla)
        return;
    // Has to come before m_sigla changes, since WithoutSigla looks for the current one.
    QString shown = WithoutSigla(text());
    m_sigla = sigla;
    if (!m_sigla.isEmpty() && !shown.contains(m_sigla))
        shown = m_sigla + u' ' + shown;
    setText(shown);
}

void TZBXCurrencyEdit::SetDecimals(int decimals)
{
    // The upper limit leaves room for one integer digit and the separator: a MaxLength of 10
    // allows up to 8 decimals. Other values are ignored without an error.
    if (decimals < 0 || decimals > m_layout.MaxLength - 2)
        return;
    m_layout.Decimals = decimals;
    m_layout.DecimalOffset = decimals > 0 ? 1 : 0;
    m_formatString = CurrencyFormatString(decimals);
    Reformat();
}

bool TZBXCurrencyEdit::IsEmpty() const
{
    return text().isEmpty() || TextAsFloat() == 0;
}

QString TZBXCurrencyEdit::WithoutSigla(const QString &shown, bool *removed) const
{
    // The sigla is found anywhere in the text, and the blank beside it goes with the trimming. If
    // it does not occur, the text comes back untrimmed.
    const qsizetype at = m_sigla.isEmpty() ? -1 : shown.indexOf(m_sigla);
    if (removed)
        *removed = at >= 0;
    if (at < 0)
        return shown;
    return (shown.left(at) + shown.mid(at + m_sigla.size())).trimmed();
}

void TZBXCurrencyEdit::Reformat()
{
    bool hadSigla = false;
    bool negative = false;
    // Sigla, sign and thousands separators come off before the conversion, and sign and sigla
    // return after the formatting: "-1234.5" passes through "1234.5" and "1,234.50" to
    // "-1,234.50". Text that does not convert is shown as zero.
    QString shown = StripCurrencySign(WithoutSigla(text(), &hadSigla), m_layout, negative);
    if (!m_formatString.isEmpty()) {
        double value = 0;
        if (!TryStrToFloat(QString(shown).remove(ThousandSeparator()), value))
            value = 0;
        shown = FormatFloat(m_formatString, value);
    }
    if (negative && !shown.startsWith(u'-'))
        shown.prepend(u'-');
    // Put back only if it was there, so the amount stays plain between DoEnter, which takes the
    // sigla off, and DoExit.
    if (hadSigla)
        shown = m_sigla + u' ' + shown;
    setText(shown);
}


bool TZBXCurrencyEdit::FirstDigit(quint16 key)
{
    if (!m_deleteBuffer || !IsCurrencyDigitKey(key))
        return false;
    // The old amount is replaced only while the caret is still at the decimal point, where DoEnter
    // put it.
    if (!text().isEmpty() && CurrencySelStart(*this) != m_layout.DecimalPoint(int(text().size())))
        return false;
    m_deleteBuffer = false;
    // The emptied text becomes a formatted zero in Reformat. The digit itself arrives with
    // KeyPress: a 5 typed into "0.00" makes "05.00", which is then laid out as "5.00".
    setText(QString());
    Reformat();
    SetCurrencyCaret(*this, m_layout.DecimalPoint(int(text().size())));
    return true;
}

bool TZBXCurrencyEdit::TypeOverSelection(quint16 &key, TShiftState shift)
{
    if (!hasSelectedText() || shift.testFlag(ssShift) || (!IsCurrencyDigitKey(key) && key != VkDelete))
        return false;
    // Read before setText, which clears the selection.
    const int start = selectionStart();
    QString shown = text();
    shown.remove(start, selectedText().size());
    setText(shown);
    // Delete is finished here, while a digit key stays alive so that KeyPress can insert its
    // character.
    if (key == VkDelete)
        key = 0;
    m_deleteBuffer = false;
    Reformat();
    SetCurrencyCaret(*this, TextAsFloat() == 0 ? m_layout.DecimalPoint(int(text().size())) : start);
    return true;
}

void TZBXCurrencyEdit::KeyDown(quint16 &key, TShiftState shift)
{
    TZBXEdit::KeyDown(key, shift);
    // The base class goes first, so a key set to 0 there is not acted on again.
    if (isReadOnly() || key == 0)
        return;
    if (FirstDigit(key) || TypeOverSelection(key, shift))
        return;
    if (key == VkDelete) {
        TCurrencyTyping typing{text(), CurrencyRightOfCaret(*this)};
        DeleteCurrencyChar(typing, m_layout);
        key = 0;
        setText(typing.Text);
        Reformat();
        SetCurrencyCaret(*this, int(text().size()) - typing.Right);
        return;
    }
    // Other keys, an arrow for instance, end the state in which the next digit replaces the whole
    // amount.
    m_deleteBuffer = false;
}

void TZBXCurrencyEdit::KeyPress(QChar &key)
{
    // Either character stands for the decimal separator; the exchange comes before the base call,
    // which therefore gets the local one.
    if (key == u'.' || key == u',')
        key = DecimalSeparator();
    TZBXEdit::KeyPress(key);
    // Tab moves the focus: it is no character of the edit's.
    if (isReadOnly() || key.isNull() || key == u'\t')
        return;
    // Enter matches no case in TypeCurrencyChar, so it only causes the text to be laid out again.
    TCurrencyTyping typing{text(), CurrencyRightOfCaret(*this)};
    TypeCurrencyChar(typing, key, m_layout);
    // Enter and Esc go on to the window as well, so that its default and cancel buttons
    // still answer them.
    if (key != u'\r' && key != Escape)
        key = QChar();
    setText(typing.Text);
    Reformat();
    SetCurrencyCaret(*this, int(text().size()) - typing.Right);
}

void TZBXCurrencyEdit::DoEnter()
{
    // The sigla goes before the base class handles the entry, so the base already finds the bare
    // amount; DoExit likewise restores it before its base call.
    setText(WithoutSigla(text()));
    TZBXEdit::DoEnter();
    SetCurrencyCaret(*this, m_layout.DecimalPoint(int(text().size())));
    m_deleteBuffer = true;
}

void TZBXCurrencyEdit::DoExit()
{
    if (!m_sigla.isEmpty() && !text().contains(m_sigla))
        setText(m_sigla + u' ' + text());
    TZBXEdit::DoExit();
}

bool TZBXCurrencyEdit::BaseEvent(QEvent *event)
{
    if (event->type() != QEvent::FocusIn || m_autoSelect)
        return TZBXEdit::BaseEvent(event);
    // The base class still handles the focus event, but inside FocusInKeepingCaret.
    return FocusInKeepingCaret(*this, [&] { return TZBXEdit::BaseEvent(event); });
}

// ---------------------------------------------------------------------------------------
// TZBXDBCurrencyEdit

namespace {

// The characters of a number mask the edit keeps.
QString NumberMaskChars(const QString &mask)
{
    // Literal text around the number is dropped: "$ #,##0.00" is kept as "#,##0.00".
    QString result;
    for (const QChar ch : mask)
        if (ch.isDigit() || QStringLiteral("#+,-.").contains(ch))
            result += ch;
    return result;
}

// The field's number mask: its edit mask less the last four characters, or a numeric
// field's edit or display format, or while the dataset edits the default of its kind.
QString FieldNumberMask(const TField *field)
{
    // An edit mask wins over the numeric formats. The minimum is needed because chopped must not
    // be asked for more characters than the mask has.
    if (!field->EditMask().isEmpty())
        return field->EditMask().chopped(std::min<qsizetype>(4, field->EditMask().size()));
    const auto *numeric = qobject_cast<const TNumericField *>(field);
    if (!numeric)
        return {};
    if (!numeric->EditFormat().isEmpty())
        return numeric->EditFormat();
    if (!numeric->DisplayFormat().isEmpty())
        return numeric->DisplayFormat();
    const TDataSet *dataSet = field->DataSet();
    // A field without a dataset counts as inactive and gets no default mask.
    const TDataSetState state = dataSet ? dataSet->State() : dsInactive;
    if (state != dsEdit && state != dsInsert && state != dsSetKey)
        return {};
    return qobject_cast<const TWholeNumberField *>(field) ? QStringLiteral("###0") : QStringLiteral("#,##0.00");
}

} // namespace

TZBXDBCurrencyEdit::TZBXDBCurrencyEdit(TComponentCore *owner) : TZBXDBEdit(owner)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TZBXDBCurrencyEdit::SetMaxLength(int value)
{
    SetCurrencyMaxLength(m_layout, value);
}

void TZBXDBCurrencyEdit::SetNumberValues(TNumberValues values)
{
    SetCurrencyNumberValues(m_layout, values);
}

bool TZBXDBCurrencyEdit::CanModifyField() const
{
    return Field() && !ReadOnly() && DataLink().CanModify();
}

bool TZBXDBCurrencyEdit::BeginFieldEdit()
{
    // Editing has to start first, because FieldNumberMask offers its default masks only in the
    // editing states.
    if (!DataLink().Edit())
        return false;
    PrepareFieldEdit();
    return true;
}

void TZBXDBCurrencyEdit::PrepareFieldEdit()
{
    if (Field())
        SetUpFormat();
    if (text().isEmpty()) {
        // An empty text becomes a formatted zero, so there are decimals to type into.
        Reformat();
        SetCurrencyCaret(*this, m_layout.DecimalPoint(int(text().size())));
    }
}

void TZBXDBCurrencyEdit::SetUpFormat()
{
    m_formatFloat = NumberMaskChars(FieldNumberMask(Field()));
    const qsizetype point = m_formatFloat.indexOf(u'.');
    // In "#,##0.00" the point is at index 5 of 8 characters, which gives 8 - 5 - 1 = 2 decimals. A
    // mask without a point, such as "###0", gives none and no separator offset.
    m_layout.Decimals = point < 0 ? 0 : int(m_formatFloat.size() - point - 1);
    m_layout.DecimalOffset = point < 0 ? 0 : 1;
    Reformat();
}

void TZBXDBCurrencyEdit::Reformat()
{
    // A field that cannot be changed keeps its text exactly as displayed.
    if (!CanModifyField())
        return;
    bool negative = false;
    QString shown = StripCurrencySign(text(), m_layout, negative);
    shown.remove(ThousandSeparator());
    // The displayed text may carry the currency string and blanks, which would make the conversion
    // fail and turn the amount into 0.
    const qsizetype currency = shown.indexOf(FormatSettings().CurrencyString);
    if (currency >= 0 && !FormatSettings().CurrencyString.isEmpty())
        shown.remove(currency, FormatSettings().CurrencyString.size());
    shown.remove(u' ');
    if (!m_formatFloat.isEmpty()) {
        double value = 0;
        if (!TryStrToFloat(shown, value))
            value = 0;
        shown = ::FormatFloat(m_formatFloat, value);
    }
    if (negative && !shown.startsWith(u'-'))
        shown.prepend(u'-');
    // Setting the same text again would still move the caret and clear the selection.
    if (shown != text())
        setText(shown);
}

void TZBXDBCurrencyEdit::ValidateEdit()
{
    const QString plain = QString(text()).remove(ThousandSeparator());
    if (plain != text())
        setText(plain);
}

void TZBXDBCurrencyEdit::UpdateData()
{
    // The thousands separators go before the base class takes over the text: "1,234.50" is handed
    // on as "1234.50".
    ValidateEdit();
    TZBXDBEdit::UpdateData();
}


void TZBXDBCurrencyEdit::ApplyTyping(const TCurrencyTyping &typing)
{
    setText(typing.Text);
    DataLink().Modified();
    Reformat();
    // The position is computed after Reformat because the length may have changed: "9995.00" grows
    // to "9,995.00", and a Right of 3 gives position 5, still just before the point.
    SetCurrencyCaret(*this, int(text().size()) - typing.Right);
}

void TZBXDBCurrencyEdit::KeyDown(quint16 &key, TShiftState shift)
{
    TZBXDBEdit::KeyDown(key, shift);
    if (key == 0)
        return;
    const bool atPoint = text().isEmpty() || CurrencySelStart(*this) == m_layout.DecimalPoint(int(text().size()));
    if (m_deleteBuffer && IsCurrencyDigitKey(key) && atPoint) {
        // If editing is refused, the old amount stays and m_deleteBuffer remains set for the next
        // digit.
        if (CanModifyField() && BeginFieldEdit()) {
            m_deleteBuffer = false;
            ApplyTyping({QString(), 0});
            // ApplyTyping with a Right of 0 leaves the caret at the end, so it is moved to the
            // decimal point for the digit that KeyPress brings.
            SetCurrencyCaret(*this, m_layout.DecimalPoint(int(text().size())));
        }
        return;
    }
    const bool canModify = CanModifyField();
    if (canModify && hasSelectedText() && !shift.testFlag(ssShift) && (IsCurrencyDigitKey(key) || key == VkDelete)) {
        const int start = selectionStart();
        QString shown = text();
        shown.remove(start, selectedText().size());
        if (key == VkDelete)
            key = 0;
        m_deleteBuffer = false;
        ApplyTyping({shown, 0});
        // Replaces the caret position from ApplyTyping: the decimal point when nothing but zero is
        // left, otherwise the place where the selection began.
        SetCurrencyCaret(*this, TextAsFloat() == 0 ? m_layout.DecimalPoint(int(text().size())) : start);
        return;
    }
    if (canModify && key == VkDelete) {
        TCurrencyTyping typing{text(), CurrencyRightOfCaret(*this)};
        DeleteCurrencyChar(typing, m_layout);
        key = 0;
        ApplyTyping(typing);
        return;
    }
    m_deleteBuffer = false;
}

void TZBXDBCurrencyEdit::KeyPress(QChar &key)
{
    TZBXDBEdit::KeyPress(key);
    // Other characters, Enter and Esc among them, leave this method unchanged and do not start an
    // edit.
    const bool handled = key.isNull() || key == Backspace || key.isDigit() || QStringLiteral("+,-.").contains(key);
    if (!handled || !CanModifyField())
        return;
    if (!BeginFieldEdit()) {
        key = QChar();
        return;
    }
    if (key.isNull()) {
        SetCurrencyCaret(*this, m_layout.DecimalPoint(int(text().size())));
        return;
    }
    if (key == u'.' || key == u',')
        key = DecimalSeparator();
    // Taken only after BeginFieldEdit, which may have changed both the text and the number of
    // decimals.
    TCurrencyTyping typing{text(), CurrencyRightOfCaret(*this)};
    TypeCurrencyChar(typing, key, m_layout);
    key = QChar();
    ApplyTyping(typing);
}

void TZBXDBCurrencyEdit::DoEnter()
{
    TZBXDBEdit::DoEnter();
    // Entering only readies the typing: the record goes into edit when a key changes it.
    if (Field() && !Field()->IsNull() && CanModifyField()) {
        // A null field is left out, so its empty text does not turn into a zero merely by being
        // entered.
        PrepareFieldEdit();
        SetCurrencyCaret(*this, m_layout.DecimalPoint(int(text().size())));
    }
    // Set even for a field that cannot be changed; KeyDown checks that before it clears anything.
    m_deleteBuffer = true;
}

void TZBXDBCurrencyEdit::EditingChange()
{
    TZBXDBEdit::EditingChange();
    // The mask is worked out again once editing begins, since a field without formats of its own
    // has no mask before that.
    if (DataLink().Editing() && Field())
        SetUpFormat();
}

bool TZBXDBCurrencyEdit::BaseEvent(QEvent *event)
{
    if (event->type() != QEvent::FocusIn || m_autoSelect)
        return TZBXDBEdit::BaseEvent(event);
    return FocusInKeepingCaret(*this, [&] { return TZBXDBEdit::BaseEvent(event); });
}
