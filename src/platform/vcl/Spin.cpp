/*
 * Ties a QSpinBox to stored limits and to its inner line edit, whose text is what Text, SetText
 * and OnChange work with.
 */
#include "Spin.h"

#include <QLineEdit>

#include <algorithm>
#include <limits>

TSpinEdit::TSpinEdit(TComponentCore *owner) : TControlOf<QSpinBox>(owner)
{
    ApplyRange();
    // Half-typed text is reported too, not just a finished number.
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] {
        if (OnChange)
            OnChange(this);
    });
    SetBounds(0, 0, 121, 22);
}

void TSpinEdit::SetMinValue(int value)
{
    m_minValue = value;
    ApplyRange();
}

void TSpinEdit::SetMaxValue(int value)
{
    m_maxValue = value;
    ApplyRange();
}

void TSpinEdit::ApplyRange()
{
    // Crossed limits collapse to the minimum: 10 and 5 give the range 10 to 10.
    if (m_minValue == 0 && m_maxValue == 0)
        setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    else
        setRange(m_minValue, std::max(m_minValue, m_maxValue));
}

QString TSpinEdit::Text() const
{
    return lineEdit()->text();
}

void TSpinEdit::SetText(const QString &text)
{
    lineEdit()->setText(text);
}
