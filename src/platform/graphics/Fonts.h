#pragma once

// The original's font description over QFont. A negative Height is the character height
// in pixels, a positive one the cell height (taken as pixels too); Size is in points at
// 96 pixels per inch. The families the original's windows name map to this desktop's:
// "MS Sans Serif", "Segoe UI" and "Arial" to the default sans family, "Consolas" and
// "Courier New" to the fixed one; any other family is asked for as it is named.

#include "Colors.h"

#include <QFont>
#include <QString>

#include <functional>

enum TFontStyle : unsigned { fsBold = 0x1, fsItalic = 0x2, fsUnderline = 0x4, fsStrikeOut = 0x8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

enum TFontPitch { fpDefault, fpVariable, fpFixed };

// The pixels per inch the original's sums use: Qt scales device pixels itself.
constexpr int ScreenPixelsPerInch = 96;

// The family Qt is asked for in place of a family name the original's windows use.
QString QtFontFamily(const QString &name);

class TFont
{
public:
    TFont();

    QString Name() const { return m_name; }
    void SetName(const QString &name);
    int Height() const { return m_height; }
    void SetHeight(int height);
    // Points: -Height * 72 / 96, rounded.
    int Size() const;
    void SetSize(int size);
    TFontStyles Style() const { return m_style; }
    void SetStyle(TFontStyles style);
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    TFontPitch Pitch() const { return m_pitch; }
    void SetPitch(TFontPitch pitch);

    // Copies every attribute; OnChange is told once when any differs.
    void Assign(const TFont &source);
    bool operator==(const TFont &other) const;

    QFont ToQFont() const;
    // Family, pixel (or point) size and styles of the Qt font; the colour is kept.
    void AssignQFont(const QFont &font);

    // Told after every change.
    std::function<void()> OnChange;

private:
    void Changed();

    QString m_name;
    int m_height;
    TFontStyles m_style;
    TColor m_color = clWindowText;
    TFontPitch m_pitch = fpDefault;
};
