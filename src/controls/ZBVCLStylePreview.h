#pragma once

// A picture of a small window (caption bar with its buttons, frame, menu bar, edits, push
// buttons in their four states and a ticked check box) painted with a registered style's Qt
// style and palette. The theme selector shows it while the system style is active. The
// picture is rectangular: no window region is cut.

#include "Controls.h"

#include <QIcon>
#include <QImage>

class QPainter;
class QStyle;

// The lines of the caption list both previews take, in order; the painted picture has no
// tabs.
enum TPreviewCaptionLine {
    plMenu1,
    plMenu2,
    plMenu3,
    plMenu4,
    plTextEdit,
    plButtonNormal,
    plButtonHot,
    plButtonPressed,
    plButtonDisabled,
    plRequiredEdit,
    plReadOnlyEdit,
    plCheckBox,
    plTab1,
    plTab2,
    plTab3,
    PreviewCaptionLineCount
};

// The lines of a caption list: any line break ends a line, and a final break starts none.
QStringList PreviewCaptionLines(const QString &captions);

class TZBVclStylesPreview : public TControlOf<QWidget>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    Q_INVOKABLE explicit TZBVclStylesPreview(TComponentCore *AControl = nullptr);

    // The registered style painted; nothing is painted while it is empty.
    QString CustomStyle() const { return m_customStyle; }
    void SetCustomStyle(const QString &styleName);
    // The window icon in the caption bar; none by default.
    QIcon Icon() const { return m_icon; }
    void SetIcon(const QIcon &icon);
    // The fill colours of the "required" and "read-only" edits; clDefault hides that edit.
    void SetEditColors(TColor ARequiredColor, TColor AReadonlyColor);
    TColor EditRequiredColor() const { return m_editRequiredColor; }
    TColor EditReadonlyColor() const { return m_editReadonlyColor; }
    // One text per line: menus (4), plain edit, buttons normal, hot, pressed and disabled,
    // "required" edit, "read-only" edit, check box; missing lines keep the current text.
    void SetCaptions(const QString &ACaptions);
    QString Captions(int line) const;
    // The drawing scale, multiplied by M / D.
    double Scale() const { return m_scale; }
    void ChangeScale(int M, int D);

    // The picture of the client size, as Paint copies it to the screen; null without a
    // style.
    QImage RenderPreview() const;
    // Where the edit of a kind is painted (0 plain, 1 "required", 2 "read-only").
    QRect EditRect(int kind) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    QString GetCaptionText() const override { return m_caption; }
    void SetCaptionText(const QString &caption) override;

private:
    struct TFrameMetrics;
    TFrameMetrics Metrics(const QStyle &style) const;
    void PaintCaptionBar(QPainter &painter, const QStyle &style, const QPalette &palette,
                         const TFrameMetrics &metrics) const;
    void PaintMenuBar(QPainter &painter, const QStyle &style, const QPalette &palette,
                      const TFrameMetrics &metrics) const;
    void PaintEdits(QPainter &painter, const QStyle &style, const QPalette &palette,
                    const TFrameMetrics &metrics) const;
    void PaintButtons(QPainter &painter, const QStyle &style, const QPalette &palette,
                      const TFrameMetrics &metrics) const;
    int ScaledBy(double value) const;
    bool IsSystemStyle() const;

    QString m_customStyle;
    QIcon m_icon;
    QString m_caption;
    TColor m_editRequiredColor = clDefault;
    TColor m_editReadonlyColor = clDefault;
    // The caption list: menus, plain edit, four buttons, two edits, check box.
    QStringList m_captions;
    double m_scale = 1.0;
};
