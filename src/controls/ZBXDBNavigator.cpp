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
    if (button >= int(std::size(LinuxGlyphNames)))
        return QImage();
    QFile file(QStringLiteral(":/navigator/%1.svg").arg(QLatin1String(LinuxGlyphNames[button])));
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    return RenderSvgGlyph(file.readAll(), GlyphSize);
}

void TZBXDBNavigator::SetButtonsStyle(TButtonsStyle style)
{
    if (style == m_buttonsStyle)
        return;
    m_buttonsStyle = style;
    for (int i = 0; i < NavigateButtonCount; ++i) {
        const auto button = TNavigateBtn(i);
        const QImage linuxGlyph = style == bsLinux ? LinuxGlyph(button) : QImage();
        SetGlyph(button, linuxGlyph.isNull() ? StandardGlyph(button) : linuxGlyph);
    }
}

void TZBXDBNavigator::BtnClick(TNavigateBtn button)
{
    if (button != nbInsert || m_insertMode != imAppend) {
        TDBNavigator::BtnClick(button);
        return;
    }
    if (TDataSet *dataSet = ActiveDataSet()) {
        if (BeforeAction)
            BeforeAction(this, button);
        dataSet->Append();
    }
    if (OnClick)
        OnClick(this, button);
}
