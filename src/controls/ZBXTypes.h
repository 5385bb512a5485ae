#pragma once

// What the library's edit controls share: the caption label each one carries beside it
// (TZBXBoundLabel, given to a control by TZBXBoundLabelOwner), the focus colour, the
// process-wide style attributes, the theme table of required and read-only edit colours,
// and the metrics that place edits. InitializeZBXTypes and FinalizeZBXTypes start and end
// the unit; the program's start and end (and each test) call them.

#include "ZBClasses.h"

#include "Controls.h"
#include "StdCtrls.h"

#include <QPointer>
#include <QRect>
#include <QString>

#include <vector>

// ---------------------------------------------------------------------------------------
// Theme table

enum TZBThemeType { ttLight, ttDark };

struct TZBThemeAttribute
{
    QString StyleName;
    TZBThemeType ThemeType = ttLight;
    TColor EditRequiredColor = clNone;
    TColor EditReadonlyColor = clNone;
};

// Adds an entry, or replaces the one whose name matches without case; the colours pass
// through the active style's mapping now. The style becomes one the user can pick.
void RegisterThemeAttributes(const QString &styleName, TZBThemeType themeType, TColor editRequiredColor,
                             TColor editReadonlyColor);
// The first entry of that name (without case); Exception for an unknown name.
const TZBThemeAttribute &FindThemeAttributes(const QString &styleName);
const std::vector<TZBThemeAttribute> &ThemeAttributes();

// The active style is a custom one: every style but exactly "Windows".
bool IsCustomStyleActive();
// A system colour as the active custom style paints it; any other colour unchanged.
TColor StyleMappedColor(TColor color);
// The library's highlight colour: clInfoBk.
TColor HighlightColor();

void InitializeZBXTypes();
void FinalizeZBXTypes();

// ---------------------------------------------------------------------------------------
// Style attributes

// The frame and icon look the library's edits take; one process-wide set, made on first
// demand.
class TZBStyleAttributes : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TBevelCut BevelOuter MEMBER BevelOuter)
    Q_PROPERTY(TBevelCut BevelInner MEMBER BevelInner)
    Q_PROPERTY(TBevelKind BevelKind MEMBER BevelKind)
    Q_PROPERTY(int BorderStyle MEMBER BorderStyle)
    Q_PROPERTY(bool Ctl3D MEMBER Ctl3D)
    Q_PROPERTY(int Icons_Size MEMBER Icons_Size)
    Q_PROPERTY(TColor Icons_Color MEMBER Icons_Color)

public:
    TBevelCut BevelOuter = bvNone;
    TBevelCut BevelInner = bvNone;
    TBevelKind BevelKind = bkNone;
    int BorderStyle = 1;
    bool Ctl3D = true;
    int Icons_Size = 24;
    TColor Icons_Color = clBtnText;

    // Writes DoubleBuffered and the frame properties the control publishes; a control
    // without a parent is left alone.
    void ApplyStyleToControl(QObject *editControl) const;
};

TZBStyleAttributes *GetStyleAttributes();
// Replaces the set with the default one: no bevels, a single border, Ctl3D, 24-pixel icons
// in the style's button text colour.
TZBStyleAttributes *CreateDefaultStyleAttributes();
void FreeStyleAttributes();
bool StyleAttributesExist();
// Applies the set to the control when one exists.
void ApplyLibraryStyle(QObject *control);

// ---------------------------------------------------------------------------------------
// Metrics

// The average character width plus 2, and the cell height plus the edit's frame.
void GetEditMetrics(const TFont &font, bool ctl3D, int &aveCharWidth, int &height);
// The font of a control of the classes that carry a bound label; Exception for others.
TFont &GetEditControlFont(TControl *control);
// The rectangle "W" and the caption need in the font, from the rectangle's corner.
QRect MeasureCaptionRect(const QRect &rect, const QString &caption, const TFont &font);

// ---------------------------------------------------------------------------------------
// Bound label

class TZBXBoundLabel;

// A control whose colour turns to the focus colour while it has the focus.
class TZBXFocusColored
{
public:
    virtual ~TZBXFocusColored() = default;
    TColor OriginalColor() const { return m_originalColor; }
    void SetOriginalColor(TColor color) { m_originalColor = color; }

private:
    TColor m_originalColor = clWindow;
};

// Room for the caption of a client-aligned control: the bounds shrink by the label and
// the spacing on the label's side.
void AdjustClientAlignedBounds(int &left, int &top, int &width, int &height, const TZBXBoundLabel *label,
                               const TControl *control);
void BoundLabelEnter(TControl *control, TZBXBoundLabel *label);
void BoundLabelExit(TControl *control, TZBXBoundLabel *label);
// Sets a caption that differs and places the label again; nothing while the control goes.
void SetBoundLabelCaption(const QString &caption, TZBXBoundLabel *label, TControl *control);

// The caption label of a control. It is a sibling of its control, owned by it, and follows
// it: moves, resizes, showing, hiding, a new parent, focus.
class TZBXBoundLabel : public TLabel
{
    Q_OBJECT
    Q_PROPERTY(TZBXLabelPosition LabelPosition READ LabelPosition WRITE SetLabelPosition)
    Q_PROPERTY(int LabelSpacing READ LabelSpacing WRITE SetLabelSpacing)

public:
    explicit TZBXBoundLabel(TControl *control);

    TZBXLabelPosition LabelPosition() const { return m_labelPosition; }
    void SetLabelPosition(TZBXLabelPosition position);
    int LabelSpacing() const { return m_labelSpacing; }
    void SetLabelSpacing(int spacing);
    // Added to the top for the three top positions.
    int TopOffSet = 0;

    TControl *BoundControl() const { return m_control; }
    // Puts the label on the new parent with the control's visibility and font.
    void AttachToParent(QWidget *newParent, TControl *control);
    // Places the label beside the control as its position says.
    void AdjustPosition(TControl *control);

    void Click() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Sized again in a new font, the label takes its place beside the control again.
    void changeEvent(QEvent *event) override;

private:
    TControl *m_control;
    TZBXLabelPosition m_labelPosition = lpTopLeft;
    int m_labelSpacing = 1;
};

// The bound-label contract a control takes by inheriting this: BoundCaption, BoundLabel
// and IsEmpty. The control declares HV_BOUND_LABEL_PROPERTIES and, when it can be client
// aligned, calls AdjustBoundsForLabel at the start of its SetBounds.
class TZBXBoundLabelOwner
{
public:
    virtual ~TZBXBoundLabelOwner() = default;

    QString BoundCaption() const { return m_boundCaption; }
    virtual void SetBoundCaption(const QString &caption);
    TZBXBoundLabel *BoundLabel() const { return m_boundLabel; }
    virtual bool IsEmpty() const = 0;

protected:
    explicit TZBXBoundLabelOwner(TControl *control);
    void AdjustBoundsForLabel(int &left, int &top, int &width, int &height) const;

private:
    TControl *m_control;
    QPointer<TZBXBoundLabel> m_boundLabel;
    QString m_boundCaption;
};

#define HV_BOUND_LABEL_PROPERTIES                                                       \
    Q_PROPERTY(QString BoundCaption READ BoundCaption WRITE SetBoundCaption)            \
    Q_PROPERTY(TZBXBoundLabel *BoundLabel READ BoundLabel)                              \
    Q_PROPERTY(bool IsEmpty READ IsEmpty)

// The value a bevel setter of a suppressible control stores: none while bevels are
// suppressed.
TBevelCut SuppressibleBevel(TBevelCut value);
// The value a border-style setter of a suppressible control stores: none while borders are
// suppressed.
int SuppressibleBorderStyle(int value);

// A framed control whose bevels and border style stay none while the switches suppress them.
template <typename Framed>
class TZBXSuppressibleFrame : public Framed
{
public:
    using Framed::Framed;

    void SetBevelOuter(TBevelCut value) override { Framed::SetBevelOuter(SuppressibleBevel(value)); }
    void SetBevelInner(TBevelCut value) override { Framed::SetBevelInner(SuppressibleBevel(value)); }
    void SetFrameBorderStyle(int style) override { Framed::SetFrameBorderStyle(SuppressibleBorderStyle(style)); }
};
