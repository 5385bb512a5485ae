#pragma once

// The forms-level services of the control library: the user's appearance kept in the
// per-user store in TFont terms, the application's fonts, enabling and showing controls
// without losing the keyboard focus, and the library's scroll box.

#include "ScrollBox.h"
#include "ZBAppearanceSettings.h"

#include "Fonts.h"

#include <QString>

class TControl;
class TCustomForm;

// The store's appearance with a window font: the font is read only when one is given, and a
// stored False never takes a style off it. A value of the wrong type raises
// ERegistryException; what was read before it stays read, into the font too.
void ReadAppearanceSettings(const QString &company, const QString &appName, QString &appStyle, TFont *font,
                            bool &colorIcon, bool &largeIcon, bool useWindows10Name);
void WriteAppearanceSettings(const QString &company, const QString &appName, const QString &appStyle,
                             const TFont *font, bool colorIcon, bool largeIcon);

// Makes the font the application's default font and the screen's icon, menu, message,
// hint and caption fonts.
void ApplyScreenFonts(TCustomForm *form, const TFont &font);

// The next control after this one in its parent's tab order (nested controls too) that can
// take the focus and is a tab stop; the control itself when no other is; nullptr for an
// empty list.
TControl *NextTabStopControl(TControl *control);
// One of the control's direct child controls has the focus.
bool HasFocusedChild(TControl *control);
// Disabling (hiding) the focused control moves the focus on; enabling (showing) it again
// while the control the focus went to still has it brings the focus back.
void SetControlEnabledKeepFocus(bool enabled, TControl *control);
void SetControlVisibleKeepFocus(bool visible, TControl *control);

enum dsMode { dsAllargato, dsCentrato, dsAffiancato };

// The library's scroll box: no border, raised outer bevel, bevels and borders off while the
// library's switches say so, and one line of scrolling per wheel notch that still leaves
// the wheel to the parent.
class TZBXScrollBox : public TScrollBox
{
    Q_OBJECT
    Q_PROPERTY(int BackgroundDrawStyle READ BackgroundDrawStyleValue WRITE SetBackgroundDrawStyleValue)
    Q_PROPERTY(QString BackgroundBitmapfileName MEMBER BackgroundBitmapfileName)

public:
    Q_INVOKABLE explicit TZBXScrollBox(TComponentCore *owner = nullptr);

    // Kept only: the box draws no background picture.
    dsMode BackgroundDrawStyle = dsAllargato;
    QString BackgroundBitmapfileName;

    TBevelCut BevelOuter() const override;
    void SetBevelOuter(TBevelCut value) override;
    TBevelCut BevelInner() const override;
    void SetBevelInner(TBevelCut value) override;
    void SetFrameBorderStyle(int style) override;

    void Loaded() override;

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    int BackgroundDrawStyleValue() const { return BackgroundDrawStyle; }
    void SetBackgroundDrawStyleValue(int value) { BackgroundDrawStyle = dsMode(value); }
};
