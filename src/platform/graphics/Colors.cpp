/*
 * Converts between TColor numbers and QColor, looking system colours up in a palette. A system
 * colour's low byte picks a row of the role table, and the palette gives that role's present
 * colour, so the result changes with the palette. The overloads without a palette pass on the
 * application's. "None" and "default" have no channels of their own and travel as a transparent
 * and an invalid QColor, which turn back into the same two values.
 */
#include "Colors.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>

namespace {

// A role alone is not enough, since active and inactive captions share Highlight and differ only
// in the group.
struct TSystemColorRole
{
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
};

// The palette role of each system colour index; a gap (index 25) takes the window colour.
constexpr std::array<TSystemColorRole, 31> SystemColorRoles = {{
    {QPalette::Active, QPalette::Button},           // clScrollBar
    {QPalette::Active, QPalette::Window},           // clBackground
    {QPalette::Active, QPalette::Highlight},        // clActiveCaption
    {QPalette::Inactive, QPalette::Highlight},      // clInactiveCaption
    {QPalette::Active, QPalette::Window},           // clMenu
    {QPalette::Active, QPalette::Base},             // clWindow
    {QPalette::Active, QPalette::Shadow},           // clWindowFrame
    {QPalette::Active, QPalette::WindowText},       // clMenuText
    {QPalette::Active, QPalette::Text},             // clWindowText
    {QPalette::Active, QPalette::HighlightedText},  // clCaptionText
    {QPalette::Active, QPalette::Window},           // clActiveBorder
    {QPalette::Inactive, QPalette::Window},         // clInactiveBorder
    {QPalette::Active, QPalette::Dark},             // clAppWorkSpace
    {QPalette::Active, QPalette::Highlight},        // clHighlight
    {QPalette::Active, QPalette::HighlightedText},  // clHighlightText
    {QPalette::Active, QPalette::Button},           // clBtnFace
    {QPalette::Active, QPalette::Dark},             // clBtnShadow
    {QPalette::Disabled, QPalette::Text},           // clGrayText
    {QPalette::Active, QPalette::ButtonText},       // clBtnText
    {QPalette::Inactive, QPalette::HighlightedText},// clInactiveCaptionText
    {QPalette::Active, QPalette::Light},            // clBtnHighlight
    {QPalette::Active, QPalette::Shadow},           // cl3DDkShadow
    {QPalette::Active, QPalette::Midlight},         // cl3DLight
    {QPalette::Active, QPalette::ToolTipText},      // clInfoText
    {QPalette::Active, QPalette::ToolTipBase},      // clInfoBk
    {QPalette::Active, QPalette::Window},           // (none)
    {QPalette::Active, QPalette::Link},             // clHotLight
    {QPalette::Active, QPalette::Highlight},        // clGradientActiveCaption
    {QPalette::Inactive, QPalette::Highlight},      // clGradientInactiveCaption
    {QPalette::Active, QPalette::Highlight},        // clMenuHighlight
    {QPalette::Active, QPalette::Window},           // clMenuBar
}};

// Red sits in the lowest byte, the reverse of the usual RRGGBB order: 0xFF8000 gives red 0, green
// 128 and blue 255.
QColor FromBGR(TColor color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

} // namespace

QColor ColorToQColor(TColor color, const QPalette &palette)
{
    // The two special values are answered first, so that neither is looked up in the palette or
    // split into channels.
    if (color == clNone)
        return QColor(Qt::transparent);
    if (color == clDefault)
        return QColor();
    if (IsSystemColor(color)) {
        const auto index = std::size_t(color & 0xFF);
        // The table ends at index 30; a higher one takes the active window colour instead of
        // reading past the end.
        const TSystemColorRole role = index < SystemColorRoles.size() ? SystemColorRoles[index]
                                                                       : TSystemColorRole{QPalette::Active, QPalette::Window};
        return palette.color(role.Group, role.Role);
    }
    // The top byte is masked off, and the colour comes out opaque.
    return FromBGR(color & 0xFFFFFF);
}

QColor ColorToQColor(TColor color)
{
    return ColorToQColor(color, QGuiApplication::palette());
}

TColor QColorToColor(const QColor &color)
{
    if (!color.isValid())
        return clDefault;
    // Only full transparency is kept, as clNone. A partly transparent colour loses its alpha: red
    // 255, green 128 and blue 0 give 0x0080FF at any other alpha.
    if (color.alpha() == 0)
        return clNone;
    return TColor(color.red() | (color.green() << 8) | (color.blue() << 16));
}

TColor ColorToRGB(TColor color, const QPalette &palette)
{
    // Whatever is not a system colour comes back unchanged, so the result may still be clNone or
    // clDefault, and callers must expect these before taking channels from it.
    if (color == clNone || color == clDefault || !IsSystemColor(color))
        return color;
    return QColorToColor(ColorToQColor(color, palette));
}

TColor ColorToRGB(TColor color)
{
    return ColorToRGB(color, QGuiApplication::palette());
}
