#pragma once

// The small picture button of the list and reference panels: its glyph comes from a strip
// of the library's resources holding two square frames, the enabled picture and the
// disabled one, and the button shows the frame of its state.

#include "Buttons.h"

#include <QImage>

class TZBXGlyphButton : public TBitBtn
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBXGlyphButton(TComponentCore *owner = nullptr);

    // The strip's name, as "BTN_PLUS"; an unknown name leaves the button without picture.
    QString GlyphResource() const { return m_resource; }
    void SetGlyphResource(const QString &name);
    const QImage &EnabledGlyph() const { return m_enabledGlyph; }
    const QImage &DisabledGlyph() const { return m_disabledGlyph; }

protected:
    bool BaseEvent(QEvent *event) override;

private:
    void ShowStateGlyph();

    QString m_resource;
    QImage m_enabledGlyph;
    QImage m_disabledGlyph;
};

// A panel's button: no caption, the hint, the two-state glyph, hidden, no tab stop.
TZBXGlyphButton *MakeGlyphButton(TComponentCore *owner, QWidget *parent, const QString &hint,
                                 const QString &glyphResource, std::function<void()> onClick);
