/*
 * Adds a second glyph set, read from SVG resources, and an Insert button that can append. Setting
 * the style hands each button its glyph; a click goes to the base class unless it is Insert in
 * append mode.
 */
#include "ZBXDBNavigator.h"

#include <QFile>

namespace {

constexpr int GlyphSize = 16;

// The pictures of the buttons First to Refresh, in the order of TNavigateBtn.
const char *const LinuxGlyphNames[] = {
    "LINUX_FIRST", "LINUX_PRIOR", "LINUX_NEXT", "LINUX_LAST", "LINUX_INSERT",
    "LINUX_DELETE", "LINUX_EDIT", "LINUX_POST", "LINUX_CANCEL", "LINUX_REFRESH",
};

} // namespace

QImage TZBXDBNavigator::LinuxGlyph(TNavigateBtn button)
{
    const QByteArray svg = LinuxGlyphSvg(button);
    return svg.isEmpty() ? QImage() : RenderSvgGlyph(svg, GlyphSize);
}

QByteArray TZBXDBNavigator::LinuxGlyphSvg(TNavigateBtn button)
{
    // The table ends at Refresh, so later buttons must be turned away before it is indexed.
    if (button >= int(std::size(LinuxGlyphNames)))
        return QByteArray();
    QFile file(QStringLiteral(":/navigator/%1.svg").arg(QLatin1String(LinuxGlyphNames[button])));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void TZBXDBNavigator::SetButtonsStyle(TButtonsStyle style)
{
    if (style == m_buttonsStyle)
        return;
    m_buttonsStyle = style;
    for (int i = 0; i < NavigateButtonCount; ++i) {
        const auto button = TNavigateBtn(i);
        const QByteArray linuxGlyph = style == bsLinux ? LinuxGlyphSvg(button) : QByteArray();
        // An empty glyph, whether from bsDefault, a later button or an unreadable resource, falls
        // back to the standard one.
        SetGlyphSvg(button, linuxGlyph.isEmpty() ? StandardGlyphSvg(button) : linuxGlyph);
    }
}

void TZBXDBNavigator::BtnClick(TNavigateBtn button)
{
    if (button != nbInsert || m_insertMode != imAppend) {
        TDBNavigator::BtnClick(button);
        return;
    }
    // The base class is bypassed here, so both events are fired by hand.
    if (TDataSet *dataSet = ActiveDataSet()) {
        if (BeforeAction)
            BeforeAction(this, button);
        dataSet->Append();
    }
    if (OnClick)
        OnClick(this, button);
}
