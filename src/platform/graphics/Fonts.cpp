/*
 * Keeps a font as name, height, style, colour and pitch, and converts it to and from QFont. The
 * setters compare before they store, so setting an equal value does not call OnChange. SetSize
 * works through SetHeight, and AssignQFont fills a copy and hands it to Assign, so several changed
 * attributes reach the listener as one call.
 */
#include "Fonts.h"

#include <QFontDatabase>

#include <array>
#include <cmath>

namespace {

struct TFamilyMapping
{
    const char *Name;
    QFontDatabase::SystemFont Font;
};

// Names are compared without regard to case, and a name not listed passes through QtFontFamily
// unchanged.
constexpr std::array<TFamilyMapping, 5> FamilyMappings = {{
    {"MS Sans Serif", QFontDatabase::GeneralFont},
    {"Segoe UI", QFontDatabase::GeneralFont},
    {"Arial", QFontDatabase::GeneralFont},
    {"Consolas", QFontDatabase::FixedFont},
    {"Courier New", QFontDatabase::FixedFont},
}};

const QString DefaultFontName = QStringLiteral("Segoe UI");
constexpr int DefaultFontHeight = -12;

// 9 points give 9 * 96 / 72 = 12, so -12, the default height; 10 points give 13.33, so -13.
int PointsToHeight(double points)
{
    return -int(std::lround(points * ScreenPixelsPerInch / 72.0));
}

} // namespace

QString QtFontFamily(const QString &name)
{
    for (const TFamilyMapping &mapping : FamilyMappings) {
        if (name.compare(QLatin1String(mapping.Name), Qt::CaseInsensitive) == 0)
            return QFontDatabase::systemFont(mapping.Font).family();
    }
    return name;
}

TFont::TFont() : m_name(DefaultFontName), m_height(DefaultFontHeight) {}

void TFont::Changed()
{
    if (OnChange)
        OnChange();
}

void TFont::SetName(const QString &name)
{
    // An empty name is ignored, so the font keeps the family it had.
    if (name.isEmpty() || name == m_name)
        return;
    m_name = name;
    Changed();
}

void TFont::SetHeight(int height)
{
    if (height == m_height)
        return;
    m_height = height;
    Changed();
}

int TFont::Size() const
{
    // The sign flips: height -13 gives 9.75, so 10 points, while a positive height of 16 gives
    // -12.
    return -int(std::lround(m_height * 72.0 / ScreenPixelsPerInch));
}

void TFont::SetSize(int size)
{
    SetHeight(PointsToHeight(size));
}

void TFont::SetStyle(TFontStyles style)
{
    if (style == m_style)
        return;
    m_style = style;
    Changed();
}

void TFont::SetColor(TColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    Changed();
}

void TFont::SetPitch(TFontPitch pitch)
{
    if (pitch == m_pitch)
        return;
    m_pitch = pitch;
    Changed();
}

bool TFont::operator==(const TFont &other) const
{
    return m_name == other.m_name && m_height == other.m_height && m_style == other.m_style
           && m_color == other.m_color && m_pitch == other.m_pitch;
}

// OnChange is neither compared nor copied: the target keeps its own listener.
void TFont::Assign(const TFont &source)
{
    if (*this == source)
        return;
    m_name = source.m_name;
    m_height = source.m_height;
    m_style = source.m_style;
    m_color = source.m_color;
    m_pitch = source.m_pitch;
    Changed();
}

QFont TFont::ToQFont() const
{
    QFont font(QtFontFamily(m_name));
    // Qt refuses a pixel size of 0, so height 0 becomes 1 pixel; the sign is dropped here.
    font.setPixelSize(std::max(1, std::abs(m_height)));
    font.setBold(m_style.testFlag(fsBold));
    font.setItalic(m_style.testFlag(fsItalic));
    font.setUnderline(m_style.testFlag(fsUnderline));
    font.setStrikeOut(m_style.testFlag(fsStrikeOut));
    if (m_pitch == fpFixed)
        font.setFixedPitch(true);
    return font;
}

void TFont::AssignQFont(const QFont &font)
{
    // Starting from a copy keeps the colour and pitch, which are not read from the QFont.
    TFont assigned(*this);
    assigned.OnChange = nullptr;
    assigned.m_name = font.family();
    // pixelSize() is -1 for a font sized in points; its point size is then converted instead.
    assigned.m_height = font.pixelSize() > 0 ? -font.pixelSize() : PointsToHeight(font.pointSizeF());
    TFontStyles style;
    style.setFlag(fsBold, font.bold());
    style.setFlag(fsItalic, font.italic());
    style.setFlag(fsUnderline, font.underline());
    style.setFlag(fsStrikeOut, font.strikeOut());
    assigned.m_style = style;
    Assign(assigned);
}
