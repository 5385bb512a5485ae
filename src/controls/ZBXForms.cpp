/*
 * Converts between a window's TFont and the plain font record of the appearance store, spreads a
 * chosen font over the application and the screen, moves the keyboard focus as controls are
 * switched on or off, and implements the scroll box. The TFont versions of the read and write
 * functions convert and leave the storing to the overloads taking TAppearanceFont. Focus keeping
 * rests on one search, NextTabStopControl: switching off uses it to pass the focus on, switching
 * on to see whether the focus is still there.
 */
#include "ZBXForms.h"

#include "Forms.h"

#include <QWheelEvent>

#include <algorithm>

namespace {

TAppearanceFont ToAppearanceFont(const TFont &font)
{
    const TFontStyles style = font.Style();
    return {font.Name(),
            font.Height(),
            font.Color(),
            ScreenPixelsPerInch,
            style.testFlag(fsBold),
            style.testFlag(fsItalic),
            style.testFlag(fsUnderline),
            style.testFlag(fsStrikeOut)};
}

// The values go into a copy that is assigned once at the end, so whatever the record does not
// carry keeps the font's present value.
void AssignAppearanceFont(TFont &font, const TAppearanceFont &stored)
{
    TFont read;
    read.Assign(font);
    read.SetName(stored.Name);
    read.SetHeight(stored.Height);
    read.SetColor(stored.Color);
    TFontStyles style;
    style.setFlag(fsBold, stored.Bold);
    style.setFlag(fsItalic, stored.Italic);
    style.setFlag(fsUnderline, stored.Underline);
    style.setFlag(fsStrikeOut, stored.StrikeOut);
    read.SetStyle(style);
    font.Assign(read);
}

} // namespace

void ReadAppearanceSettings(const QString &company, const QString &appName, QString &appStyle, TFont *font,
                            bool &colorIcon, bool &largeIcon, bool useWindows10Name)
{
    if (!font) {
        // The cast picks the overload taking a TAppearanceFont; passing font itself on would call
        // this function again without end.
        ReadAppearanceSettings(company, appName, appStyle, static_cast<TAppearanceFont *>(nullptr), colorIcon,
                               largeIcon, useWindows10Name);
        return;
    }
    // Starts from the window's present font, so a value the read leaves alone goes back unchanged.
    TAppearanceFont stored = ToAppearanceFont(*font);
    try {
        ReadAppearanceSettings(company, appName, appStyle, &stored, colorIcon, largeIcon, useWindows10Name);
    } catch (...) {
        AssignAppearanceFont(*font, stored);
        throw;
    }
    AssignAppearanceFont(*font, stored);
}

void WriteAppearanceSettings(const QString &company, const QString &appName, const QString &appStyle,
                             const TFont *font, bool colorIcon, bool largeIcon)
{
    if (!font) {
        WriteAppearanceSettings(company, appName, appStyle, static_cast<const TAppearanceFont *>(nullptr), colorIcon,
                                largeIcon);
        return;
    }
    const TAppearanceFont stored = ToAppearanceFont(*font);
    WriteAppearanceSettings(company, appName, appStyle, &stored, colorIcon, largeIcon);
}

void ApplyScreenFonts(TCustomForm *form, const TFont &font)
{
    Q_UNUSED(form); // every monitor reads 96 pixels per inch: the height stays as it is
    Application->DefaultFont().Assign(font);
    const int height = font.Height() * Screen->PixelsPerInch() / ScreenPixelsPerInch;
    for (TFont *screenFont : {&Screen->IconFont(), &Screen->MenuFont(), &Screen->MessageFont(), &Screen->HintFont(),
                              &Screen->CaptionFont()}) {
        // Only name and height are taken over; the screen fonts keep their colour and style, while
        // the default font above takes everything.
        screenFont->SetName(font.Name());
        screenFont->SetHeight(height);
    }
}

// ---------------------------------------------------------------------------------------
// Focus keeping

TControl *NextTabStopControl(TControl *control)
{
    const std::vector<TControl *> list = GetTabOrderList(control->Parent());
    if (list.empty())
        return nullptr;
    const int count = int(list.size());
    const auto found = std::find(list.begin(), list.end(), control);
    // For a control missing from the list the start is the last entry, so the search begins at
    // index 0. With four entries and the control at index 2, the order is 3, 0, 1, 2, the control
    // itself last.
    const int start = found == list.end() ? count - 1 : int(found - list.begin());
    for (int step = 1; step <= count; ++step) {
        TControl *candidate = list[(start + step) % count];
        if (candidate->CanFocus() && candidate->TabStop())
            return candidate;
    }
    return nullptr;
}

bool HasFocusedChild(TControl *control)
{
    for (QObject *child : control->ChildContainer()->children()) {
        TControl *childControl = TControl::ControlOf(child);
        if (childControl && childControl->Focused())
            return true;
    }
    return false;
}

namespace {

// The enabled or visible state through its getter and setter.
template <typename Get, typename Set>
void SetStateKeepFocus(bool value, TControl *control, Get get, Set set)
{
    if (get(control) == value)
        return;
    if (value) {
        // Looked up while the control is still off, by the same search that passes the focus on.
        // If this neighbour is not focused now, the focus has gone elsewhere and is left there.
        TControl *next = NextTabStopControl(control);
        set(control, true);
        if (!next || !next->Focused() || !control->CanFocus())
            return;
        // A control that is no tab stop, such as a container whose child had the focus, hands it
        // to the next tab stop instead.
        if (control->TabStop())
            control->SetFocus();
        else if (TControl *after = NextTabStopControl(control))
            after->SetFocus();
        return;
    }
    // Asked before the change, since Qt takes the focus off a widget that is disabled or hidden.
    const bool hadFocus = control->Focused() || HasFocusedChild(control);
    set(control, false);
    if (!hadFocus)
        return;
    if (TControl *next = NextTabStopControl(control))
        next->SetFocus();
}

} // namespace

void SetControlEnabledKeepFocus(bool enabled, TControl *control)
{
    SetStateKeepFocus(
        enabled, control, [](TControl *c) { return c->Enabled(); }, [](TControl *c, bool v) { c->SetEnabled(v); });
}

void SetControlVisibleKeepFocus(bool visible, TControl *control)
{
    SetStateKeepFocus(
        visible, control, [](TControl *c) { return c->Visible(); }, [](TControl *c, bool v) { c->SetVisible(v); });
}

// ---------------------------------------------------------------------------------------
// TZBXScrollBox

TZBXScrollBox::TZBXScrollBox(TComponentCore *owner) : TScrollBox(owner)
{
    SetBevelInner(bvNone);
    SetBevelOuter(bvRaised);
    SetFrameBorderStyle(bsNone);
}

TBevelCut TZBXScrollBox::BevelOuter() const
{
    return SuppressBevels() ? bvNone : TScrollBox::BevelOuter();
}

void TZBXScrollBox::SetBevelOuter(TBevelCut value)
{
    // A bevel asked for while the switch is on is stored as bvNone, so turning the switch off
    // later does not bring it back.
    TScrollBox::SetBevelOuter(SuppressBevels() ? bvNone : value);
}

TBevelCut TZBXScrollBox::BevelInner() const
{
    return SuppressBevels() ? bvNone : TScrollBox::BevelInner();
}

void TZBXScrollBox::SetBevelInner(TBevelCut value)
{
    TScrollBox::SetBevelInner(SuppressBevels() ? bvNone : value);
}

void TZBXScrollBox::SetFrameBorderStyle(int style)
{
    TScrollBox::SetFrameBorderStyle(SuppressBorders() ? int(bsNone) : style);
}

void TZBXScrollBox::Loaded()
{
    TScrollBox::Loaded();
    if (!SuppressBevels())
        return;
    SetCtl3D(false);
    SetBevelInner(bvNone);
    SetBevelOuter(bvNone);
}

// One line per notch whatever the delta; the wheel goes on to the parent all the same.
void TZBXScrollBox::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    // Deltas of 120 and 15 both move one line, up for a positive value; a purely horizontal turn
    // has 0 here and scrolls nothing.
    if (delta != 0)
        ScrollLines(delta > 0 ? -1 : 1);
    event->ignore();
}
