/*
 * Keeps a number in m_value and shows it as text in a line edit. Typed text stays mere text until
 * ValidateText parses it, on Enter, on leaving the edit or before a step; SetValue then rounds and
 * limits the number, rewrites the text and raises OnChangeValue. Keys and spin buttons both go
 * through Step. Changes of mode, decimals or currency go through FormatChanged, which rebuilds the
 * text from m_value, so text not yet validated is replaced.
 */
#include "NumberBox.h"

#include "ExceptionGuard.h"
#include "FormatSettings.h"

#include <QToolButton>

#include <cmath>

namespace {

// Windows virtual-key codes, which KeyDown compares its key with.
constexpr quint16 VkReturn = 0x0D;
constexpr quint16 VkPrior = 0x21;
constexpr quint16 VkNext = 0x22;
constexpr quint16 VkUp = 0x26;
constexpr quint16 VkDown = 0x28;

// The width of the spin buttons beside the text.
constexpr int SpinButtonWidth = 16;

Qt::Alignment QtAlignmentOf(TAlignment alignment)
{
    switch (alignment) {
    case taRightJustify:
        return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

QToolButton *NewSpinButton(QWidget *parent, Qt::ArrowType arrow)
{
    auto *button = new QToolButton(parent);
    button->setArrowType(arrow);
    // Without focus on the buttons, a click leaves the edit focused and so does not trigger the
    // validation on exit.
    button->setFocusPolicy(Qt::NoFocus);
    // A button held down keeps emitting clicked, so the value goes on stepping.
    button->setAutoRepeat(true);
    button->hide();
    return button;
}

} // namespace

TNumberBox::TNumberBox(TComponentCore *owner)
    : TControlOf<QLineEdit>(owner), m_up(NewSpinButton(this, Qt::UpArrow)), m_down(NewSpinButton(this, Qt::DownArrow))
{
    QObject::connect(m_up, &QToolButton::clicked, this, [this] { Guarded([this] { Step(m_smallStep); }); });
    QObject::connect(m_down, &QToolButton::clicked, this, [this] { Guarded([this] { Step(-m_smallStep); }); });
    QObject::connect(this, &QLineEdit::textChanged, this, [this] {
        Guarded([this] {
            if (OnChange)
                OnChange(this);
        });
    });
    SetBounds(0, 0, 121, 23);
    setText(FormattedValue());
    setModified(false);
}

void TNumberBox::SetMode(TNumberBoxMode mode)
{
    m_mode = mode;
    m_value = Limited(m_value);
    FormatChanged();
}

void TNumberBox::SetDecimal(int decimal)
{
    m_decimal = std::max(0, decimal);
    FormatChanged();
}

void TNumberBox::SetCurrencyFormat(int format)
{
    // The range lets FormattedValue treat its default case as format 3.
    m_currencyFormat = std::clamp(format, 0, 3);
    FormatChanged();
}

void TNumberBox::SetCurrencyString(const QString &text)
{
    m_currencyString = text;
    FormatChanged();
}

void TNumberBox::FormatChanged()
{
    // Setting only a different text avoids a needless cursor jump.
    const QString shown = FormattedValue();
    if (shown != text())
        setText(shown);
}

void TNumberBox::SetSpinButtonPlacement(TNumberBoxSpinButtonPlacement placement)
{
    m_placement = placement;
    PlaceButtons();
}

void TNumberBox::SetAlignment(TAlignment alignment)
{
    m_alignment = alignment;
    setAlignment(QtAlignmentOf(alignment));
}

void TNumberBox::SetReadOnly(bool value)
{
    setReadOnly(value);
}

double TNumberBox::Limited(double value) const
{
    // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    if (m_mode == nbmInteger)
        value = std::round(value);
    // std::clamp needs an upper bound not below the lower one, hence the max: limits 5 and 0 give
    // the range 5 to 5.
    if (m_minValue != 0 || m_maxValue != 0)
        value = std::clamp(value, m_minValue, std::max(m_minValue, m_maxValue));
    return value;
}

void TNumberBox::SetValue(double value)
{
    const double limited = Limited(value);
    const bool changed = limited != m_value;
    m_value = limited;
    // The text is rewritten even when the value stays the same, so a typed "007" becomes "7". It
    // is done before OnChangeValue, whose handler thus finds text and value in step.
    const QString shown = FormattedValue();
    if (shown != text())
        setText(shown);
    if (changed && OnChangeValue)
        OnChangeValue(this);
}

void TNumberBox::SetText(const QString &text)
{
    setText(text);
}

QString TNumberBox::FormattedValue() const
{
    const QChar separator = FormatSettings().DecimalSeparator;
    QString number;
    if (m_mode == nbmInteger) {
        number = QString::number(qRound64(m_value));
    } else {
        number = QString::number(m_value, 'f', m_decimal);
        // With two decimals 1.50 becomes "1.5" and 2.00 becomes "2". The test for a point protects
        // whole numbers: with no decimals, 100 must keep its zeros.
        if (m_mode == nbmFloat && number.contains(QLatin1Char('.'))) {
            while (number.endsWith(QLatin1Char('0')))
                number.chop(1);
            if (number.endsWith(QLatin1Char('.')))
                number.chop(1);
        }
        // The separator comes last because the trimming above looks for a point.
        number.replace(QLatin1Char('.'), separator);
    }
    if (m_mode != nbmCurrency || m_currencyString.isEmpty())
        return number;
    switch (m_currencyFormat) {
    case 0:
        return m_currencyString + number;
    case 1:
        return number + m_currencyString;
    case 2:
        return m_currencyString + QLatin1Char(' ') + number;
    default:
        return number + QLatin1Char(' ') + m_currencyString;
    }
}

bool TNumberBox::ParseText(const QString &text, double &value) const
{
    QString number = text;
    if (!m_currencyString.isEmpty())
        number.remove(m_currencyString);
    number = number.trimmed();
    if (number.isEmpty()) {
        value = 0;
        return true;
    }
    number.replace(FormatSettings().DecimalSeparator, QLatin1Char('.'));
    bool ok = false;
    value = number.toDouble(&ok);
    return ok && std::isfinite(value);
}

void TNumberBox::ValidateText()
{
    // ParseText may overwrite typed even when it fails, so it works on a copy and m_value stays
    // intact for restoring the text.
    double typed = m_value;
    if (ParseText(text(), typed))
        SetValue(typed);
    else
        setText(FormattedValue());
}

void TNumberBox::Step(double amount)
{
    if (isReadOnly())
        return;
    // Text typed but not yet validated counts: after typing 12 over 5, a step of 1 gives 13.
    ValidateText();
    SetValue(m_value + amount);
    // setText clears the modified flag, so it is set after the value is shown.
    setModified(true);
}

bool TNumberBox::IsNumberChar(QChar key) const
{
    // isDigit also accepts the digits of other scripts; only the ASCII ones are let in.
    if (key.isDigit())
        return key.unicode() < 128;
    if (key == QLatin1Char('-') || key == QLatin1Char('+'))
        return true;
    return m_mode != nbmInteger && key == FormatSettings().DecimalSeparator;
}

void TNumberBox::KeyDown(quint16 &key, TShiftState shift)
{
    TControlOf<QLineEdit>::KeyDown(key, shift);
    if (key == VkReturn) {
        ValidateText();
        return;
    }
    if (!m_useUpDownKeys || isReadOnly())
        return;
    double amount = 0;
    if (key == VkUp)
        amount = m_smallStep;
    else if (key == VkDown)
        amount = -m_smallStep;
    else if (key == VkPrior)
        amount = m_largeStep;
    else if (key == VkNext)
        amount = -m_largeStep;
    // Zeroing the key marks it as used up. A step size of 0 leaves the key alone.
    if (amount != 0) {
        Step(amount);
        key = 0;
    }
}

void TNumberBox::KeyPress(QChar &key)
{
    TControlOf<QLineEdit>::KeyPress(key);
    // Characters below 32, such as backspace, must pass for editing to work; a null one was
    // already swallowed by the base call.
    if (!key.isNull() && key.unicode() >= 32 && !IsNumberChar(key))
        key = QChar();
}

void TNumberBox::DoExit()
{
    // Validating first gives the base's exit handling the final value.
    ValidateText();
    TControlOf<QLineEdit>::DoExit();
}

void TNumberBox::Resize()
{
    PlaceButtons();
    TControlOf<QLineEdit>::Resize();
}

void TNumberBox::PlaceButtons()
{
    const bool shown = m_placement != nbspNone;
    m_up->setVisible(shown);
    m_down->setVisible(shown);
    setTextMargins(0, 0, shown ? SpinButtonWidth : 0, 0);
    if (!shown)
        return;
    const int left = width() - SpinButtonWidth - 1;
    // At a height of 23, half is 10: up covers rows 1 to 10, and down gets the remaining 11 rows,
    // so an odd pixel goes to down.
    const int half = std::max(1, (height() - 2) / 2);
    if (m_placement == nbspCompact) {
        m_up->setGeometry(left, 1, SpinButtonWidth, half);
        m_down->setGeometry(left, 1 + half, SpinButtonWidth, height() - 2 - half);
    } else {
        // Inline: side by side, down left of up.
        setTextMargins(0, 0, 2 * SpinButtonWidth, 0);
        m_down->setGeometry(left - SpinButtonWidth, 1, SpinButtonWidth, height() - 2);
        m_up->setGeometry(left, 1, SpinButtonWidth, height() - 2);
    }
}
