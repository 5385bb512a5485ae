/*
 * Cuts a glyph strip into an enabled and a disabled picture when the resource is set, and swaps
 * them whenever Qt reports a change of the enabled state.
 */
#include "ZBXGlyphButton.h"

#include <QEvent>

TZBXGlyphButton::TZBXGlyphButton(TComponentCore *owner) : TBitBtn(owner) {}

void TZBXGlyphButton::SetGlyphResource(const QString &name)
{
    m_resource = name;
    const QImage strip(QStringLiteral(":/glyphs/%1.png").arg(name));
    const int frame = strip.height();
    m_enabledGlyph = strip.isNull() ? QImage() : strip.copy(0, 0, frame, frame);
    // The strip's height is the frame size: 32 by 16 gives two frames of 16, while a strip
    // narrower than two frames uses the enabled picture for both states.
    m_disabledGlyph = strip.width() >= 2 * frame ? strip.copy(frame, 0, frame, frame) : m_enabledGlyph;
    ShowStateGlyph();
}

bool TZBXGlyphButton::BaseEvent(QEvent *event)
{
    const bool handled = TBitBtn::BaseEvent(event);
    if (event->type() == QEvent::EnabledChange)
        ShowStateGlyph();
    return handled;
}

void TZBXGlyphButton::ShowStateGlyph()
{
    SetGlyph(isEnabled() ? m_enabledGlyph : m_disabledGlyph);
}

TZBXGlyphButton *MakeGlyphButton(TComponentCore *owner, QWidget *parent, const QString &hint,
                                 const QString &glyphResource, std::function<void()> onClick)
{
    auto *button = new TZBXGlyphButton(owner);
    button->SetParent(parent);
    button->SetCaption(QString());
    button->SetHint(hint);
    button->SetShowHint(true);
    button->SetGlyphResource(glyphResource);
    button->SetImageAlignment(iaTop);
    button->SetTabStop(false);
    button->SetVisible(false);
    // The onClick given must hold a callable, since a click on an empty std::function throws
    // std::bad_function_call.
    button->OnClick = [onClick = std::move(onClick)](QObject *) { onClick(); };
    return button;
}
