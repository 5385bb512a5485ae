/*
 * Holds the look shared by the library's edit controls: a list of named themes with their edit
 * colours, one optional style attributes object, text metrics, and the label bound to a control.
 * InitializeZBXTypes empties the theme list and fills it again when styles are enabled. A bound
 * label filters the events of its control's widget; a move, a resize, a new parent or a changed
 * label setting leads to AdjustPosition, which reads the Placements table. Focus events go to
 * BoundLabelEnter and BoundLabelExit, which colour the control. ApplyLibraryStyle acts only while
 * the style object exists.
 */
#include "ZBXTypes.h"

#include "ZBAppearanceSettings.h"

#include "Exceptions.h"
#include "Forms.h"
#include "TextMetrics.h"
#include "Themes.h"
#include "TypInfo.h"

#include <QEvent>
#include <QFocusEvent>

#include <cmath>
#include <memory>

namespace {

// ---------------------------------------------------------------------------------------
// The built-in theme table: one row per colour pair, with the styles that share it.

struct TThemeGroup
{
    TZBThemeType Type;
    // Unmapped colours: RegisterThemeAttributes passes them through StyleMappedColor, so a system
    // colour such as clInfoBk can be stored as another value.
    TColor Required;
    TColor Readonly;
    std::initializer_list<const char *> Names;
};

// Rows are registered from top to bottom and a later row replaces an earlier one of the same name,
// so the order decides: "Material Oxford Blue" ends up with the pair 0x004F4F2F and 0x00808080,
// before mapping.
const TThemeGroup DefaultThemes[] = {
    {ttLight, clInfoBk, 0x00D3D3D3, {"Windows"}},
    {ttLight, 0x00E0FFFF, 0x00D3D3D3,
     {"Aqua Light Slate", "Diamond", "Sky", "Slate Classico", "Sterling", "Tablet Light", "Windows10 Clear Day",
      "Windows10 Malibu", "Flat UI Light", "Puerto Rico", "Material Patterns Blue", "Zircon", "Zircon SE",
      "Cyan Night", "Amethyst Kamri", "Cyan Dusk", "Luna", "Sapphire Kamri", "Smokey Quartz Kamri",
      "Turquoise Gray"}},
    {ttLight, 0x00E0FFFF, 0x00FFF8F0,
     {"Windows10", "Windows11 Modern Light", "Windows11 Polar Light", "Windows11 White Smoke", "Wedgewood Light"}},
    {ttLight, 0x008080F0, 0x00D3D3D3, {"Copper", "Coral"}},
    {ttLight, 0x0090EE90, 0x00D3D3D3, {"Emerald", "Radiant", "Emerald Light Slate"}},
    {ttLight, 0x00FACE87, 0x00D3D3D3, {"Iceberg Classico"}},
    {ttLight, 0x00DEC4B0, 0x00D3D3D3, {"Lavender Classico", "Light"}},
    {ttLight, 0x0000FFFF, 0x006BB7BD, {"Silver"}},
    // Registered first with these colours, then again below with its own.
    {ttDark, 0x00FACE87, 0x00D3D3D3, {"Material Oxford Blue"}},
    {ttDark, 0x004F4F2F, 0x00808080,
     {"CopperDark", "Windows10 SlateGray", "Glossy", "Windows10 Blue Whale", "Material Oxford Blue", "Jet",
      "Aqua Graphite", "Amakrits", "Auric", "Carbon", "Charcoal Dark Slate", "Onyx Blue", "Metropolis UI Blue"}},
    {ttDark, 0x004F4F2F, 0x00A9A9A9, {"Glow", "TabletDark", "Tablet Dark", "Vapor"}},
    {ttDark, 0x008B0000, 0x00A9A9A9,
     {"Windows10 Dark", "Windows11 Modern Dark", "Windows11 MineShaft", "Windows11 Polar Dark",
      "Material Oxford Blue SE", "Lucky Point", "Stellar Dark", "Cobalt XEMedia"}},
    {ttDark, 0x00FACE87, 0x00D3D3D3, {"Windows10 Blue"}},
    {ttDark, 0x00FACE87, 0x00FFFF00, {"Calypso", "Calypso SE", "Calypso LE", "Calypso SLE"}},
    {ttDark, 0x0090EE90, 0x00D3D3D3, {"Windows10 Green", "Metropolis UI Green"}},
    {ttDark, 0x00C1B6FF, 0x00D3D3D3, {"Windows10 Purple"}},
    {ttDark, 0x002222B2, 0x00808080, {"Windows10 BlackPearl"}},
    {ttDark, 0x00E0FFFF, 0x00D3D3D3, {"Windows10 Charcoal", "Stellar"}},
    {ttDark, 0x00E0FFFF, 0x00808080, {"Windows10 Blue Whale LE", "Metropolis UI Black", "Metropolis UI Dark"}},
    {ttDark, 0x00008CFF, 0x007A96E9, {"Golden Graphite"}},
    {ttDark, 0x0000FFFF, 0x006BB7BD, {"Obsidian"}},
    {ttDark, 0x0000008B, 0x00808080, {"Ruby Graphite"}},
};

std::vector<TZBThemeAttribute> &ThemeList()
{
    static std::vector<TZBThemeAttribute> list;
    return list;
}

std::unique_ptr<TZBStyleAttributes> &StyleAttributesInstance()
{
    static std::unique_ptr<TZBStyleAttributes> instance;
    return instance;
}

TColor g_highlightColor = clInfoBk;

void RegisterDefaultThemes()
{
    for (const TThemeGroup &group : DefaultThemes)
        for (const char *name : group.Names)
            RegisterThemeAttributes(QString::fromLatin1(name), group.Type, group.Required, group.Readonly);
}

} // namespace

// Adds a theme or overwrites the one whose name matches in any letter case; an overwritten entry
// keeps its place in the list. The colours are mapped with the style active at this moment.
// Appending can move the list's storage, so a reference got earlier from FindThemeAttributes must
// not be kept across a call.
void RegisterThemeAttributes(const QString &styleName, TZBThemeType themeType, TColor editRequiredColor,
                             TColor editReadonlyColor)
{
    TZBThemeAttribute entry{styleName, themeType, StyleMappedColor(editRequiredColor),
                            StyleMappedColor(editReadonlyColor)};
    TStyleManager::RegisterStyle(styleName, themeType == ttDark ? TStylePaletteKind::Dark : TStylePaletteKind::Light);
    for (TZBThemeAttribute &existing : ThemeList())
        if (existing.StyleName.compare(styleName, Qt::CaseInsensitive) == 0) {
            existing = std::move(entry);
            return;
        }
    ThemeList().push_back(std::move(entry));
}

const TZBThemeAttribute &FindThemeAttributes(const QString &styleName)
{
    for (const TZBThemeAttribute &entry : ThemeList())
        if (entry.StyleName.compare(styleName, Qt::CaseInsensitive) == 0)
            return entry;
    throw Exception(QStringLiteral("Attributes for Style \"%1\" not found!\r\n"
                                   "please call RegisterThemeAttributes in an initialization section to add "
                                   "your custom style")
                        .arg(styleName));
}

const std::vector<TZBThemeAttribute> &ThemeAttributes()
{
    return ThemeList();
}

bool IsCustomStyleActive()
{
    return TStyleManager::IsEnabled() && TStyleManager::ActiveStyleName() != TStyleManager::SystemStyleName;
}

TColor StyleMappedColor(TColor color)
{
    return IsCustomStyleActive() ? TStyleManager::GetSystemColor(color) : color;
}

TColor HighlightColor()
{
    return g_highlightColor;
}

void InitializeZBXTypes()
{
    g_highlightColor = clInfoBk;
    // Registrations made before this call are dropped from the list, so custom styles have to be
    // registered after it. With styles disabled the list stays empty, and FindThemeAttributes
    // throws until something is registered.
    ThemeList().clear();
    if (TStyleManager::IsEnabled())
        RegisterDefaultThemes();
}

void FinalizeZBXTypes()
{
    FreeStyleAttributes();
    ThemeList().clear();
}

// ---------------------------------------------------------------------------------------
// Style attributes

void TZBStyleAttributes::ApplyStyleToControl(QObject *editControl) const
{
    const auto *widget = qobject_cast<QWidget *>(editControl);
    if (!widget || !widget->parentWidget())
        return;
    const std::pair<const char *, QVariant> values[] = {
        {"DoubleBuffered", true},          {"BevelOuter", QVariant::fromValue(BevelOuter)},
        {"BevelInner", QVariant::fromValue(BevelInner)}, {"BevelKind", QVariant::fromValue(BevelKind)},
        {"BorderStyle", BorderStyle},      {"Ctl3D", Ctl3D},
    };
    for (const auto &[name, value] : values) {
        // The values go by property name, so one list serves controls of different classes: a name
        // the control does not have, or has read-only, is skipped.
        const TPropInfo prop = GetPropInfo(editControl, QString::fromLatin1(name));
        if (prop && prop.IsWritable())
            SetPropValue(editControl, prop, value);
    }
}

// A getter with an effect: the first call creates the default object, and from then on
// ApplyLibraryStyle acts and focus changes place bound labels again. The object stays owned here,
// and the pointer dangles after CreateDefaultStyleAttributes or FreeStyleAttributes.
TZBStyleAttributes *GetStyleAttributes()
{
    if (!StyleAttributesInstance())
        return CreateDefaultStyleAttributes();
    return StyleAttributesInstance().get();
}

TZBStyleAttributes *CreateDefaultStyleAttributes()
{
    FreeStyleAttributes();
    auto attributes = std::make_unique<TZBStyleAttributes>();
    attributes->Icons_Color = StyleMappedColor(clBtnText);
    StyleAttributesInstance() = std::move(attributes);
    return StyleAttributesInstance().get();
}

void FreeStyleAttributes()
{
    StyleAttributesInstance().reset();
}

bool StyleAttributesExist()
{
    return StyleAttributesInstance() != nullptr;
}

void ApplyLibraryStyle(QObject *control)
{
    if (StyleAttributesExist())
        StyleAttributesInstance()->ApplyStyleToControl(control);
}

// ---------------------------------------------------------------------------------------
// Metrics

namespace {

// The classes that carry a bound label, their descendants included; classes of other
// units are named here so that they need no change of this one.
const char *const AcceptedEditClasses[] = {
    "TCustomEdit", "TDBEdit", "TZBXMaskEdit", "TCheckListBox", "TZBXDBRichEdit", "TZBXSpinEdit",
    "TZBXComboBox", "TZBXDBComboBox", "TZBXListBox", "TZBXMemo", "TZBXDBMemo", "TZBXDBLookupComboBox",
    "TZBXRadioGroup", "TZBXDbGrid", "TZBDbBlob", "TZBXDbImageLink", "TZBDbMultiValue", "TZBDbReferenceButtons",
    "TZBXCheckListBox", "TZBXEdit", "TZBXDBEdit", "TZBXDBImage", "TZBDBNumberBox",
};

bool IsAcceptedEditClass(const QMetaObject *meta)
{
    // Walking up the meta objects makes descendants count. Names are compared whole and with exact
    // case, and a class without Q_OBJECT shows the name of its nearest ancestor that has it. A
    // null meta object skips the loop and gives false.
    for (; meta; meta = meta->superClass())
        for (const char *name : AcceptedEditClasses)
            if (qstrcmp(meta->className(), name) == 0)
                return true;
    return false;
}

} // namespace

// The height leaves room for the frame: a text height of 13 and a border height of 1 give 13 + 8 =
// 21 with ctl3D and 13 + 6 = 19 without.
void GetEditMetrics(const TFont &font, bool ctl3D, int &aveCharWidth, int &height)
{
    const TTextMetric metric = GetTextMetrics(font);
    aveCharWidth = metric.AveCharWidth + 2;
    height = metric.Height + SystemBorderHeight * (ctl3D ? 8 : 6);
}

// Throws for a null control, named "nil" in the message, and for a class outside the accepted
// list. The result is a reference to the control's font, not a copy.
TFont &GetEditControlFont(TControl *control)
{
    const QMetaObject *meta = control ? control->Widget()->metaObject() : nullptr;
    if (!IsAcceptedEditClass(meta))
        throw Exception(QStringLiteral("Error GetEditControlFont: Control Class %1 not accepted")
                            .arg(meta ? QString::fromLatin1(meta->className()) : QStringLiteral("nil")));
    return control->Font();
}

// The text measured has one extra "W", which leaves some slack: "Name" is measured as "WName" and
// an empty caption as "W".
QRect MeasureCaptionRect(const QRect &rect, const QString &caption, const TFont &font)
{
    return CalcTextRect(rect, QLatin1Char('W') + caption, font);
}

// ---------------------------------------------------------------------------------------
// Bound label

namespace {

enum class THorizontal { ControlLeft, Centered, RightAligned, Before, After };
enum class TVertical { Above, Below, ControlTop, Middle, BottomAligned };

struct TPlacement
{
    THorizontal Horizontal;
    TVertical Vertical;
    TAlignment Alignment;
};

// In the order of TZBXLabelPosition.
constexpr TPlacement Placements[] = {
    {THorizontal::ControlLeft, TVertical::Above, taLeftJustify},     // lpTopLeft
    {THorizontal::Centered, TVertical::Above, taCenter},             // lpTopCenter
    {THorizontal::RightAligned, TVertical::Above, taRightJustify},   // lpTopRight
    {THorizontal::ControlLeft, TVertical::Below, taLeftJustify},     // lpBottomLeft
    {THorizontal::Centered, TVertical::Below, taCenter},             // lpBottomCenter
    {THorizontal::RightAligned, TVertical::Below, taRightJustify},   // lpBottomRight
    {THorizontal::Before, TVertical::ControlTop, taRightJustify},    // lpLeftTop
    {THorizontal::Before, TVertical::Middle, taRightJustify},        // lpLeftMiddle
    {THorizontal::Before, TVertical::BottomAligned, taRightJustify}, // lpLeftBottom
    {THorizontal::After, TVertical::ControlTop, taLeftJustify},      // lpRightTop
    {THorizontal::After, TVertical::Middle, taLeftJustify},          // lpRightMiddle
    {THorizontal::After, TVertical::BottomAligned, taLeftJustify},   // lpRightBottom
};

// Halves go to the even neighbour, as the original's Round does.
int Half(int outer, int inner)
{
    // 25 and 20 give 2.5 and so 2; 27 and 20 give 3.5 and so 4. A label larger than its control
    // gives a negative value and sticks out on both sides.
    return int(std::nearbyint(outer / 2.0 - inner / 2.0));
}

// The right edge is left() + width(), since QRect::right() lies one pixel further left. With a
// control at 100, 80 wide, a label 30 wide and a spacing of 3, RightAligned gives 150, Before 67
// and After 183.
int PlacedLeft(THorizontal kind, const QRect &control, const QSize &label, int spacing)
{
    switch (kind) {
    case THorizontal::ControlLeft:
        return control.left();
    case THorizontal::Centered:
        return control.left() + Half(control.width(), label.width());
    case THorizontal::RightAligned:
        return control.left() + control.width() - label.width();
    case THorizontal::Before:
        return control.left() - spacing - label.width();
    case THorizontal::After:
        break;
    }
    return control.left() + control.width() + spacing;
}

// For a control at 50, 24 high, a label 16 high and a spacing of 3, Above gives 31, Below 77,
// Middle 54 and BottomAligned 58. Only Above and Below use the spacing.
int PlacedTop(TVertical kind, const QRect &control, const QSize &label, int spacing)
{
    switch (kind) {
    case TVertical::Above:
        return control.top() - spacing - label.height();
    case TVertical::Below:
        return control.top() + control.height() + spacing;
    case TVertical::ControlTop:
        return control.top();
    case TVertical::Middle:
        return control.top() + Half(control.height(), label.height());
    case TVertical::BottomAligned:
        break;
    }
    return control.top() + control.height() - label.height();
}

bool IsTopPosition(TZBXLabelPosition position)
{
    return position == lpTopLeft || position == lpTopCenter || position == lpTopRight;
}

} // namespace

TZBXBoundLabel::TZBXBoundLabel(TControl *control) : TLabel(control), m_control(control)
{
    SetTransparent(true);
    control->Widget()->installEventFilter(this);
}

void TZBXBoundLabel::SetLabelPosition(TZBXLabelPosition position)
{
    m_labelPosition = position;
    AdjustPosition(m_control);
}

void TZBXBoundLabel::SetLabelSpacing(int spacing)
{
    m_labelSpacing = spacing;
    AdjustPosition(m_control);
}

// The font step comes last and throws for a control outside the accepted classes; by then the
// label already has its new parent and visibility. A changed font can itself set off changeEvent
// and so AdjustPosition.
void TZBXBoundLabel::AttachToParent(QWidget *newParent, TControl *control)
{
    if (!control)
        return;
    SetParent(newParent);
    SetVisible(control->Visible());
    Font().Assign(GetEditControlFont(control));
}

// Puts the label beside the control in the control's own parent, so both share one coordinate
// system; without a parent nothing happens. The label's current size is used, so caption and font
// have to be set before the call.
void TZBXBoundLabel::AdjustPosition(TControl *control)
{
    if (!control || !control->Parent())
        return;
    SetParent(control->Parent());
    SetTransparent(true);
    const TPlacement &placement = Placements[m_labelPosition];
    const QRect bounds = control->BoundsRect();
    const QSize size(Width(), Height());
    const int left = PlacedLeft(placement.Horizontal, bounds, size, m_labelSpacing);
    int top = PlacedTop(placement.Vertical, bounds, size, m_labelSpacing);
    if (AutoSize())
        SetAlignment(placement.Alignment);
    if (IsTopPosition(m_labelPosition))
        top += TopOffSet;
    SetBounds(left, top, size.width(), size.height());
}

void TZBXBoundLabel::changeEvent(QEvent *event)
{
    TLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange && m_control && !m_control->ComponentState().testFlag(csDestroying))
        AdjustPosition(m_control);
}

void TZBXBoundLabel::Click()
{
    TLabel::Click();
    // CanFocus is asked first, so a click on the label of a disabled or hidden control leaves the
    // focus where it is.
    if (m_control && m_control->CanFocus())
        m_control->SetFocus();
}

// The label follows what happens to its control.
bool TZBXBoundLabel::eventFilter(QObject *watched, QEvent *event)
{
    // The control is left alone once its destruction has begun. Every event goes on to the base
    // filter, whose answer is returned, so the label itself holds nothing back from the control.
    if (watched != m_control->Widget() || m_control->ComponentState().testFlag(csDestroying))
        return TLabel::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        AdjustPosition(m_control);
        break;
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        SetVisible(m_control->Visible());
        break;
    case QEvent::ParentChange:
        AttachToParent(m_control->Parent(), m_control);
        AdjustPosition(m_control);
        break;
    case QEvent::FocusIn:
        // Coming back to the window is no entry: the control still has its focus colour, and
        // BoundLabelEnter would save that as the original one.
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason)
            BoundLabelEnter(m_control, this);
        break;
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Switching windows or opening a popup, such as a context menu, does not count as leaving,
        // so the focus colour stays.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            BoundLabelExit(m_control, this);
        break;
    }
    default:
        break;
    }
    return TLabel::eventFilter(watched, event);
}

// Shrinks a client-aligned control by the label's size and spacing on the side where the label
// stands; other alignments and an empty caption leave the bounds untouched. A label 16 high with a
// spacing of 3 above the control turns top 0 and height 200 into 19 and 181; below it only the
// height drops to 181.
void AdjustClientAlignedBounds(int &left, int &top, int &width, int &height, const TZBXBoundLabel *label,
                               const TControl *control)
{
    if (!label || !control || control->Align() != alClient || label->Caption().isEmpty())
        return;
    const int spacing = label->LabelSpacing();
    const int h = label->Height() + spacing;
    const int w = label->Width() + spacing;
    switch (label->LabelPosition()) {
    case lpTopLeft:
    case lpTopCenter:
    case lpTopRight:
        top += h;
        height -= h;
        break;
    case lpBottomLeft:
    case lpBottomCenter:
    case lpBottomRight:
        height -= h;
        break;
    case lpLeftTop:
    case lpLeftMiddle:
    case lpLeftBottom:
        left += w;
        width -= w;
        break;
    case lpRightTop:
    case lpRightMiddle:
    case lpRightBottom:
        width -= w;
        break;
    }
}

void BoundLabelEnter(TControl *control, TZBXBoundLabel *label)
{
    if (auto *colored = dynamic_cast<TZBXFocusColored *>(control)) {
        // The old colour has to be saved before SetColor replaces it, as BoundLabelExit restores
        // the saved one.
        colored->SetOriginalColor(control->Color());
        control->SetColor(StyleMappedColor(clInfoBk));
    }
    if (label && StyleAttributesExist())
        label->AdjustPosition(control);
}

void BoundLabelExit(TControl *control, TZBXBoundLabel *label)
{
    if (auto *colored = dynamic_cast<TZBXFocusColored *>(control))
        control->SetColor(colored->OriginalColor());
    if (label && StyleAttributesExist())
        label->AdjustPosition(control);
}

void SetBoundLabelCaption(const QString &caption, TZBXBoundLabel *label, TControl *control)
{
    if (!label || !control || control->ComponentState().testFlag(csDestroying))
        return;
    if (caption == label->Caption())
        return;
    // Placing comes after the caption, whose length can change the width of the label.
    label->SetCaption(caption);
    label->AdjustPosition(control);
}

TZBXBoundLabelOwner::TZBXBoundLabelOwner(TControl *control)
    : m_control(control), m_boundLabel(new TZBXBoundLabel(control))
{
}

void TZBXBoundLabelOwner::SetBoundCaption(const QString &caption)
{
    SetBoundLabelCaption(caption, m_boundLabel, m_control);
    // The caption is stored here even when SetBoundLabelCaption returns early, for example while
    // the control is being destroyed.
    m_boundCaption = caption;
}

void TZBXBoundLabelOwner::AdjustBoundsForLabel(int &left, int &top, int &width, int &height) const
{
    AdjustClientAlignedBounds(left, top, width, height, m_boundLabel, m_control);
}

// The switch is asked at each call and the given value is not changed, so a caller that keeps it
// gets it back once suppression is off.
TBevelCut SuppressibleBevel(TBevelCut value)
{
    return SuppressBevels() ? bvNone : value;
}

int SuppressibleBorderStyle(int value)
{
    return SuppressBorders() ? int(bsNone) : value;
}
