/*
 * Paints a mock window into an image with the Qt style and palette registered under a name, and
 * paintEvent copies that image to the widget. RenderPreview measures the frame once and hands the
 * metrics to four painters, which draw from the caption bar down to the buttons. Setters store a
 * value and request a repaint; no picture is kept between paints. The caption and menu bars hang
 * from the top edge while edits and buttons are placed from the bottom, so extra height opens a
 * gap between them.
 */
#include "ZBVCLStylePreview.h"

#include "Themes.h"

#include <QFontInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>

#include <cmath>

namespace {

// The painted picture's lines end with the check box.
constexpr int CaptionLineCount = plCheckBox + 1;

// Follows the order of TPreviewCaptionLine, whose values index this list; reordering one means
// reordering the other.
const char *const DefaultCaptions[CaptionLineCount] = {"File",   "Edit", "View",    "Help",     "Text edit", "Normal",
                                                       "Hot",    "Pressed", "Disabled", "Required", "ReadOnly", "Check"};

// The four push-button states, as the sample row paints them.
struct TButtonSample
{
    TPreviewCaptionLine Caption;
    // Index into the rows array of PaintButtons: 0 is the upper row, 1 the lower.
    int Row;
    // Distance from the leftmost button before scaling; 80 leaves a gap of 5 after a button 75
    // wide.
    int Offset;
    QStyle::State State;
};

// The disabled sample is expressed by the absence of State_Enabled, which PaintButtons also tests
// to pick the text colour.
const TButtonSample ButtonSamples[] = {
    {plButtonNormal, 0, 0, QStyle::State_Enabled | QStyle::State_Raised},
    {plButtonHot, 0, 80, QStyle::State_Enabled | QStyle::State_Raised | QStyle::State_MouseOver},
    {plButtonPressed, 1, 0, QStyle::State_Enabled | QStyle::State_Sunken | QStyle::State_On},
    {plButtonDisabled, 1, 80, QStyle::State_Raised},
};

// Left edges of the three edits before scaling, indexed by kind. Steps of 85 leave 5 between edits
// 80 wide, and the last ends at 255, within the default width of 300.
constexpr int EditOffsets[] = {5, 90, 175};

// The caption bar's option; without an icon the system-button area stays empty (a style
// would draw the application's icon there).
QStyleOptionTitleBar TitleBarOption(const QRect &rect, const QPalette &palette, bool withButtons, const QIcon &icon)
{
    QStyleOptionTitleBar option;
    option.rect = rect;
    option.palette = palette;
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    option.titleBarState = Qt::WindowActive;
    option.titleBarFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    option.icon = icon;
    option.subControls = QStyle::SC_TitleBarLabel;
    if (!icon.isNull())
        option.subControls |= QStyle::SC_TitleBarSysMenu;
    if (withButtons) {
        // A style looks at the window flags as well as the sub-controls before it draws a button,
        // so both are extended together.
        option.titleBarFlags |= Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint;
        option.subControls |= QStyle::SC_TitleBarCloseButton | QStyle::SC_TitleBarMaxButton
                              | QStyle::SC_TitleBarMinButton | QStyle::SC_TitleBarContextHelpButton;
    }
    return option;
}

} // namespace

QStringList PreviewCaptionLines(const QString &captions)
{
    // Splitting an empty text would give one empty line, and SetCaptions would then blank the
    // first menu caption.
    if (captions.isEmpty())
        return {};
    // The two-character break comes first in the pattern; otherwise CR LF would count as two
    // breaks.
    QStringList lines = captions.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // "A\nB\n" splits into "A", "B" and an empty piece, which is dropped. "A\n\n" loses one empty
    // piece and keeps its empty second line.
    if (captions.endsWith(QLatin1Char('\n')) || captions.endsWith(QLatin1Char('\r')))
        lines.removeLast();
    return lines;
}

// Frame measures taken from the style and already scaled, so the painters use them without
// ScaledBy.
struct TZBVclStylesPreview::TFrameMetrics
{
    int CaptionHeight = 0;
    int FrameLeft = 0;
    int FrameRight = 0;
    int FrameBottom = 0;
};

TZBVclStylesPreview::TZBVclStylesPreview(TComponentCore *AControl) : TControlOf<QWidget>(AControl)
{
    // Gives the list its full twelve entries; SetCaptions replaces entries by index and relies on
    // them being there.
    for (const char *caption : DefaultCaptions)
        m_captions << QLatin1String(caption);
    SetBounds(0, 0, 300, 165);
}

void TZBVclStylesPreview::SetCustomStyle(const QString &styleName)
{
    m_customStyle = styleName;
    update();
}

void TZBVclStylesPreview::SetIcon(const QIcon &icon)
{
    m_icon = icon;
    update();
}

void TZBVclStylesPreview::SetCaptionText(const QString &caption)
{
    m_caption = caption;
    update();
}

void TZBVclStylesPreview::SetEditColors(TColor ARequiredColor, TColor AReadonlyColor)
{
    m_editRequiredColor = ARequiredColor;
    m_editReadonlyColor = AReadonlyColor;
    update();
}

void TZBVclStylesPreview::SetCaptions(const QString &ACaptions)
{
    const QStringList lines = PreviewCaptionLines(ACaptions);
    // Bounded by both lengths: a list of 15 lines that includes tabs fills twelve entries and
    // ignores three, while a list of 2 changes only the first two.
    for (qsizetype i = 0; i < std::min<qsizetype>(lines.size(), CaptionLineCount); ++i)
        m_captions[i] = lines[i];
    update();
}

QString TZBVclStylesPreview::Captions(int line) const
{
    // An index outside the list gives an empty string.
    return m_captions.value(line);
}

void TZBVclStylesPreview::ChangeScale(int M, int D)
{
    if (D == 0)
        return;
    // Successive calls accumulate. Multiplying the double first avoids an integer division: from
    // 1.0, 5 / 4 gives 1.25, and a following 4 / 5 returns to 1.0.
    m_scale = m_scale * M / D;
    update();
}

int TZBVclStylesPreview::ScaledBy(double value) const
{
    // Rounds to the nearest pixel with halves away from zero: 25 at scale 1.5 is 37.5 and becomes
    // 38.
    return int(std::lround(value * m_scale));
}

bool TZBVclStylesPreview::IsSystemStyle() const
{
    // A match leaves the buttons out of the caption bar and lowers the button texts.
    return m_customStyle.compare(TStyleManager::SystemStyleName, Qt::CaseInsensitive) == 0;
}

TZBVclStylesPreview::TFrameMetrics TZBVclStylesPreview::Metrics(const QStyle &style) const
{
    // Built with the same flags and icon as in PaintCaptionBar, since a style may let the title
    // bar's height depend on them.
    const QStyleOptionTitleBar option = TitleBarOption(rect(), palette(), !IsSystemStyle(), m_icon);
    TFrameMetrics metrics;
    metrics.CaptionHeight = ScaledBy(style.pixelMetric(QStyle::PM_TitleBarHeight, &option, this));
    const int frame = style.pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    // The style reports a single frame width, which serves all three sides.
    metrics.FrameLeft = metrics.FrameRight = metrics.FrameBottom = ScaledBy(frame);
    return metrics;
}

QRect TZBVclStylesPreview::EditRect(int kind) const
{
    const QStyle *style = TStyleManager::QtStyleOf(m_customStyle);
    const int frameLeft = style ? Metrics(*style).FrameLeft : 0;
    // The kind must be 0 to 2, as it indexes the offsets directly. With a frame of 4, height 165
    // and scale 1, kind 1 lies at x 94, y 60 and measures 80 by 25.
    return QRect(frameLeft + ScaledBy(EditOffsets[kind]), height() - ScaledBy(105), ScaledBy(80), ScaledBy(25));
}

QImage TZBVclStylesPreview::RenderPreview() const
{
    QStyle *style = TStyleManager::QtStyleOf(m_customStyle);
    // The null image tells paintEvent to draw nothing. The style pointer has to be tested here
    // because it is dereferenced below.
    if (m_customStyle.isEmpty() || !style || width() <= 0 || height() <= 0)
        return {};
    const QPalette palette = TStyleManager::PaletteOfStyle(m_customStyle);
    QImage picture(size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(palette.color(QPalette::Window));
    QPainter painter(&picture);
    QFont font = this->font();
    // Converts the font to its size at 96 dots per inch, then scales it: 16 pixels on a 120 dpi
    // screen give 12.8, so 13 at scale 1. The lower bound of 1 is needed because Qt rejects a
    // pixel size of 0.
    font.setPixelSize(std::max(1, ScaledBy(QFontInfo(font).pixelSize() * 96.0 / ScreenPixelsPerInch)));
    painter.setFont(font);
    const TFrameMetrics metrics = Metrics(*style);
    // Goes first because its window frame spans the area in which the other three painters draw.
    PaintCaptionBar(painter, *style, palette, metrics);
    PaintMenuBar(painter, *style, palette, metrics);
    PaintEdits(painter, *style, palette, metrics);
    PaintButtons(painter, *style, palette, metrics);
    return picture;
}

void TZBVclStylesPreview::PaintCaptionBar(QPainter &painter, const QStyle &style, const QPalette &palette,
                                          const TFrameMetrics &metrics) const
{
    // The frame around the client part, below the caption bar.
    QStyleOptionFrame frame;
    frame.rect = QRect(0, metrics.CaptionHeight, width(), height() - metrics.CaptionHeight);
    frame.palette = palette;
    // Keeps a line even for a style that reports no frame width.
    frame.lineWidth = std::max(1, metrics.FrameLeft);
    frame.state = QStyle::State_Enabled | QStyle::State_Active;
    style.drawPrimitive(QStyle::PE_FrameWindow, &frame, &painter, this);

    const QRect bar(0, 0, width(), metrics.CaptionHeight);
    const QStyleOptionTitleBar option = TitleBarOption(bar, palette, !IsSystemStyle(), m_icon);
    style.drawComplexControl(QStyle::CC_TitleBar, &option, &painter, this);
    const QRect systemArea = style.subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarSysMenu, this);
    QRect lastArea = systemArea;
    if (!IsSystemStyle())
        lastArea = style.subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarContextHelpButton, this);
    const int left = bar.left() + systemArea.width() + 5;
    // The title runs up to the area found above: with a help button starting at 200 it stops
    // there. A left edge of 0 or less is taken as no such area, and the whole bar is available.
    const int right = lastArea.left() > 0 ? lastArea.left() : bar.right();
    painter.setPen(palette.color(QPalette::Active, QPalette::WindowText));
    painter.drawText(QRect(left, bar.top(), std::max(0, right - left), bar.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_caption);
}

void TZBVclStylesPreview::PaintMenuBar(QPainter &painter, const QStyle &style, const QPalette &palette,
                                       const TFrameMetrics &metrics) const
{
    const QRect bar(QPoint(metrics.FrameLeft, metrics.CaptionHeight + 1),
                    QPoint(width() - metrics.FrameLeft, metrics.CaptionHeight + ScaledBy(20) + 1));
    QStyleOptionMenuItem option;
    option.rect = bar;
    option.palette = palette;
    option.state = QStyle::State_Enabled;
    option.menuItemType = QStyleOptionMenuItem::EmptyArea;
    style.drawControl(QStyle::CE_MenuBarEmptyArea, &option, &painter, this);
    painter.setPen(palette.color(QPalette::ButtonText));
    int left = bar.left() + 10;
    for (int line = plMenu1; line <= plMenu4; ++line) {
        // The rectangle reaches to the bar's right end, so a long caption is cut there and not at
        // the next item.
        painter.drawText(QRect(left, bar.top() + 3, bar.right() - left, bar.height() - 3), Qt::AlignLeft | Qt::AlignTop,
                         m_captions[line]);
        // Advances by character count, not by measured width: "File" takes 32 pixels at scale 1
        // and 48 at 1.5.
        left += ScaledBy(m_captions[line].length() * 8);
    }
}

void TZBVclStylesPreview::PaintEdits(QPainter &painter, const QStyle &style, const QPalette &palette,
                                     const TFrameMetrics &) const
{
    // Both arrays are indexed by edit kind, as EditRect is. The plain edit has no fill of its own,
    // so its clDefault is only a placeholder and the loop exempts kind 0 from the hiding test.
    const TColor fills[] = {clDefault, m_editRequiredColor, m_editReadonlyColor};
    const TPreviewCaptionLine captions[] = {plTextEdit, plRequiredEdit, plReadOnlyEdit};
    for (int kind = 0; kind < 3; ++kind) {
        if (kind > 0 && fills[kind] == clDefault)
            continue;
        const QRect edit = EditRect(kind);
        QStyleOptionFrame option;
        option.rect = edit;
        option.palette = palette;
        option.lineWidth = 1;
        option.state = QStyle::State_Enabled | QStyle::State_Sunken;
        style.drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
        // The fill is inset by 2 pixels on each side so that the border drawn by the style stays
        // visible.
        if (kind > 0)
            painter.fillRect(edit.adjusted(2, 2, -2, -2), ColorToQColor(fills[kind]));
        painter.setPen(palette.color(QPalette::Text));
        painter.drawText(edit.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_captions[captions[kind]]);
    }
}

void TZBVclStylesPreview::PaintButtons(QPainter &painter, const QStyle &style, const QPalette &palette,
                                       const TFrameMetrics &metrics) const
{
    // At height 165 and scale 1 the rows start at 90 and 120. The edits occupy 60 to 84, so 5
    // pixels separate each row of controls from the next.
    const int rows[] = {height() - ScaledBy(75), height() - ScaledBy(45)};
    // The system style's text sits a little lower, as its buttons are drawn.
    const int textShift = IsSystemStyle() ? 5 : 0;
    for (const TButtonSample &sample : ButtonSamples) {
        QStyleOptionButton option;
        option.rect = QRect(metrics.FrameLeft + 5 + ScaledBy(sample.Offset), rows[sample.Row], ScaledBy(75), ScaledBy(25));
        option.palette = palette;
        option.state = sample.State;
        style.drawControl(QStyle::CE_PushButton, &option, &painter, this);
        const QPalette::ColorGroup group = sample.State.testFlag(QStyle::State_Enabled) ? QPalette::Active
                                                                                         : QPalette::Disabled;
        painter.setPen(palette.color(group, QPalette::ButtonText));
        painter.drawText(option.rect.translated(0, textShift), Qt::AlignCenter, m_captions[sample.Caption]);
    }
    QStyleOptionButton box;
    box.rect = QRect(metrics.FrameLeft + 5 + ScaledBy(160), rows[1], ScaledBy(25), ScaledBy(25));
    box.palette = palette;
    box.state = QStyle::State_Enabled | QStyle::State_On;
    const int indicator = style.pixelMetric(QStyle::PM_IndicatorWidth, &box, this);
    // Keeps the full cell, because box.rect shrinks to the indicator next while the caption is
    // still aligned to the cell.
    const QRect boxRect = box.rect;
    // Centres a square indicator vertically: a cell from 120 to 144 has its centre at 132, so an
    // indicator of 16 starts at 124.
    box.rect = QRect(boxRect.left(), boxRect.center().y() - indicator / 2, indicator, indicator);
    style.drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, this);
    painter.setPen(palette.color(QPalette::WindowText));
    painter.drawText(QRect(boxRect.left() + ScaledBy(25), boxRect.top() + textShift, width(), boxRect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, m_captions[plCheckBox]);
}

void TZBVclStylesPreview::paintEvent(QPaintEvent *)
{
    const QImage picture = RenderPreview();
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, picture);
}
