/*
 * Holds one process-wide list of named light and dark styles and switches the application between
 * them and the desktop's own look. TrySetStyle saves the desktop's Qt style and palette, records
 * the active name and hands a Qt style and a palette to ApplyLook, which spreads them over the
 * widgets. The desktop's look has to be saved before the first switch, or a style's palette would
 * be taken for it. The palette queries read the same state and leave the look alone. The contrast
 * functions serve to make the desktop's palette readable when it is saved.
 */
#include "Themes.h"

#include "Forms.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace {

using TRegisteredStyle = TStyleRegistration;

struct TStyleState
{
    std::vector<TRegisteredStyle> Styles;
    QString Active = TStyleManager::SystemStyleName;
    // What the desktop gave before the first style was applied.
    QString SystemQtStyle;
    QPalette SystemPalette;
    // Stays false until an application object exists to be asked; once true it is not cleared, not
    // even by Reset.
    bool SystemKnown = false;
    // Qt style objects by Qt style name, children of the application.
    std::map<QString, QPointer<QStyle>> QtStyles;
};

TStyleState &State()
{
    static TStyleState state;
    return state;
}

// One row per role: the colours of a palette kind, light first, as data.
struct TPaletteRow
{
    QPalette::ColorRole Role;
    QRgb Light;
    QRgb Dark;
};

constexpr TPaletteRow PaletteRows[] = {
    {QPalette::Window, 0xF0F0F0, 0x353535},
    {QPalette::WindowText, 0x000000, 0xF0F0F0},
    {QPalette::Base, 0xFFFFFF, 0x2A2A2A},
    {QPalette::AlternateBase, 0xF5F5F5, 0x424242},
    {QPalette::ToolTipBase, 0xFFFFE1, 0x505050},
    {QPalette::ToolTipText, 0x000000, 0xF0F0F0},
    {QPalette::PlaceholderText, 0x7F7F7F, 0x9A9A9A},
    {QPalette::Text, 0x000000, 0xF0F0F0},
    {QPalette::Button, 0xF0F0F0, 0x454545},
    {QPalette::ButtonText, 0x000000, 0xF0F0F0},
    {QPalette::BrightText, 0xFF0000, 0xFF5555},
    {QPalette::Light, 0xFFFFFF, 0x5A5A5A},
    {QPalette::Midlight, 0xE3E3E3, 0x4A4A4A},
    {QPalette::Mid, 0xA0A0A0, 0x2F2F2F},
    {QPalette::Dark, 0x696969, 0x232323},
    {QPalette::Shadow, 0x000000, 0x141414},
    {QPalette::Highlight, 0x0067C0, 0x2565AE},
    {QPalette::HighlightedText, 0xFFFFFF, 0xFFFFFF},
    {QPalette::Link, 0x0000FF, 0x5AA0F0},
    {QPalette::LinkVisited, 0x800080, 0xB080E0},
};

// Greyed, yet readable at 4.5:1 on every ground of their palette: a disabled edit still
// shows its data.
constexpr QRgb DisabledTextLight = 0x666666;
constexpr QRgb DisabledTextDark = 0xB8B8B8;

// The pointer leads into the Styles vector, so it holds only until a style is added or the list is
// cleared.
const TRegisteredStyle *Find(const QString &name)
{
    for (const TRegisteredStyle &style : State().Styles)
        if (style.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &style;
    return nullptr;
}

bool IsSystem(const QString &name)
{
    return name.compare(TStyleManager::SystemStyleName, Qt::CaseInsensitive) == 0;
}

// The colour moved step by step towards black (beside a light colour) or white (beside a dark
// one) until the two read at 4.5:1.
QColor ApartFrom(QColor moved, const QColor &fixed)
{
    // Near a luminance of 0.18 black and white stand out equally: (0.18 + 0.05) / 0.05 = 4.6 and
    // 1.05 / (0.18 + 0.05) = 4.57. The target chosen here can therefore reach 4.5 beside any fixed
    // colour.
    const QColor target = RelativeLuminance(fixed) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
    // A pair that already reads at 4.5 comes back unchanged. Each step covers 5% of the way still
    // left, so the limit of 40 steps ends about 87% of the way to the target (1 - 0.95^40).
    for (int step = 0; step < 40 && ContrastRatio(moved, fixed) < 4.5; ++step)
        moved = QColor::fromRgbF(moved.redF() * 0.95f + target.redF() * 0.05f,
                                 moved.greenF() * 0.95f + target.greenF() * 0.05f,
                                 moved.blueF() * 0.95f + target.blueF() * 0.05f);
    return moved;
}

// The desktop's palette with what it pairs too faintly made readable: some desktops put
// white on a light blue selection, and grey out disabled texts to near their ground. A
// disabled edit still shows its data.
QPalette WithReadableTexts(QPalette palette)
{
    // Here the ground moves and the text on it stays; for the disabled texts below it is the
    // reverse, so windows and edits keep their grounds.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Highlight,
                         ApartFrom(palette.color(group, QPalette::Highlight),
                                   palette.color(group, QPalette::HighlightedText)));
    static constexpr std::pair<QPalette::ColorRole, QPalette::ColorRole> DisabledTexts[] = {
        {QPalette::Text, QPalette::Base},
        {QPalette::WindowText, QPalette::Window},
        {QPalette::ButtonText, QPalette::Button},
    };
    for (const auto &[text, ground] : DisabledTexts)
        palette.setColor(QPalette::Disabled, text,
                         ApartFrom(palette.color(QPalette::Disabled, text), palette.color(QPalette::Disabled, ground)));
    return palette;
}

void RememberSystemLook()
{
    TStyleState &state = State();
    // Read once only, since after a switch QApplication reports the applied style's palette.
    // Without an application nothing is marked as known, and a later call tries again.
    if (state.SystemKnown || !qApp)
        return;
    state.SystemQtStyle = QApplication::style() ? QApplication::style()->name() : QString();
    state.SystemPalette = WithReadableTexts(QApplication::palette());
    state.SystemKnown = true;
}

void ApplyLook(const QString &qtStyle, const QPalette &palette)
{
    if (!qApp)
        return;
    // An unknown Qt style name gives null: the current Qt style then stays and only the palette
    // changes. setStyle takes ownership, so it gets a new object, not one kept in QtStyles.
    if (QStyle *style = QStyleFactory::create(qtStyle))
        QApplication::setStyle(style);
    QApplication::setPalette(palette);
    // Qt tells only the windows of a new application palette; controls that resolved a
    // system colour into a palette of their own must hear of it too, or they keep the
    // colours of the theme before.
    QEvent changed(QEvent::ApplicationPaletteChange);
    for (QWidget *widget : QApplication::allWidgets())
        if (!widget->isWindow())
            QCoreApplication::sendEvent(widget, &changed);
    Screen->ReapplySystemFonts();
    for (QWidget *widget : QApplication::topLevelWidgets())
        widget->update();
}

} // namespace

double RelativeLuminance(const QColor &color)
{
    // Undoes the sRGB curve of a channel, as the weights below apply to linear light. They add up
    // to 1, so black gives 0 and white 1.
    const auto linear = [](int channel) {
        const double value = channel / 255.0;
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.red()) + 0.7152 * linear(color.green()) + 0.0722 * linear(color.blue());
}

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // The order of the two colours does not matter. Equal colours give 1, black and white 1.05 /
    // 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void TStyleManager::RegisterStyle(const QString &name, TStylePaletteKind kind)
{
    // The system's name is reserved: ActivePalette asks Find first, and a registered style of that
    // name would hide the desktop's palette.
    if (IsSystem(name))
        return;
    for (TRegisteredStyle &style : State().Styles)
        if (style.Name.compare(name, Qt::CaseInsensitive) == 0) {
            // Replaced in place: the style keeps its position in StyleNames but takes the new
            // spelling and kind.
            style = {name, kind};
            return;
        }
    State().Styles.push_back({name, kind});
}

QStringList TStyleManager::StyleNames()
{
    QStringList names{SystemStyleName};
    for (const TRegisteredStyle &style : State().Styles)
        names << style.Name;
    return names;
}

bool TStyleManager::IsRegistered(const QString &name)
{
    return IsSystem(name) || Find(name);
}

QString TStyleManager::ActiveStyleName()
{
    return State().Active;
}

bool TStyleManager::TrySetStyle(const QString &name)
{
    RememberSystemLook();
    TStyleState &state = State();
    if (IsSystem(name)) {
        // The constant's own spelling is stored, not the caller's, because Reset compares the
        // active name with it case-sensitively.
        state.Active = SystemStyleName;
        // Before an application exists only the name is recorded.
        if (state.SystemKnown)
            ApplyLook(state.SystemQtStyle, state.SystemPalette);
        return true;
    }
    const TRegisteredStyle *style = Find(name);
    if (!style)
        return false;
    state.Active = style->Name;
    ApplyLook(QStringLiteral("Fusion"), PaletteOf(style->Kind));
    return true;
}

QPalette TStyleManager::ActivePalette()
{
    // Find never knows the system's name, so with the desktop's look active this falls through to
    // the saved palette, or to a default QPalette without an application.
    if (const TRegisteredStyle *style = Find(State().Active))
        return PaletteOf(style->Kind);
    RememberSystemLook();
    return State().SystemKnown ? State().SystemPalette : QPalette();
}

TColor TStyleManager::GetSystemColor(TColor color)
{
    if (!IsSystemColor(color))
        return color;
    return ColorToRGB(color, ActivePalette());
}

TColor TStyleManager::GetStyleFontColor(TStyleElementText element)
{
    // Indexed by the value of the element, so the order must follow TStyleElementText.
    static constexpr QPalette::ColorRole Roles[] = {QPalette::Text, QPalette::ButtonText, QPalette::WindowText,
                                                    QPalette::HighlightedText};
    return QColorToColor(ActivePalette().color(Roles[int(element)]));
}

QPalette TStyleManager::PaletteOf(TStylePaletteKind kind)
{
    const bool dark = kind == TStylePaletteKind::Dark;
    QPalette palette;
    // QPalette::All writes the Disabled group too, so the greyed texts must be set after this
    // loop.
    for (const TPaletteRow &row : PaletteRows)
        palette.setColor(QPalette::All, row.Role, QColor::fromRgb(dark ? row.Dark : row.Light));
    const QColor disabled = QColor::fromRgb(dark ? DisabledTextDark : DisabledTextLight);
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    return palette;
}

void TStyleManager::Reset()
{
    TStyleState &state = State();
    // The switch comes before the list is emptied. The saved desktop look and the objects in
    // QtStyles stay.
    if (state.Active != SystemStyleName)
        TrySetStyle(SystemStyleName);
    state.Styles.clear();
}

QPalette TStyleManager::PaletteOfStyle(const QString &name)
{
    if (const TRegisteredStyle *style = Find(name))
        return PaletteOf(style->Kind);
    if (IsSystem(name)) {
        RememberSystemLook();
        if (State().SystemKnown)
            return State().SystemPalette;
    }
    // Reached by an unknown name, and by the system's name while no application exists.
    return ActivePalette();
}

// All registered styles share the one Fusion object; they differ by palette alone. The application
// owns what is returned, so a caller must not delete it.
QStyle *TStyleManager::QtStyleOf(const QString &name)
{
    if (!qApp || !IsRegistered(name))
        return nullptr;
    RememberSystemLook();
    const QString qtStyle = IsSystem(name) ? State().SystemQtStyle : QStringLiteral("Fusion");
    QPointer<QStyle> &kept = State().QtStyles[qtStyle.toLower()];
    // Null at the first request and again if the object was deleted since, as QPointer notices. A
    // failed create leaves it null, and the next call tries again.
    if (!kept) {
        kept = QStyleFactory::create(qtStyle);
        if (kept)
            kept->setParent(qApp);
    }
    return kept;
}

std::vector<TStyleRegistration> TStyleManager::Registrations()
{
    return State().Styles;
}

void TStyleManager::SetRegistrations(const std::vector<TStyleRegistration> &styles)
{
    const QString active = State().Active;
    State().Styles.clear();
    // RegisterStyle skips the system's name and lets the last of several equal names win.
    for (const TStyleRegistration &style : styles)
        RegisterStyle(style.Name, style.Kind);
    if (!IsRegistered(active))
        TrySetStyle(SystemStyleName);
}

TStyleSetScope::TStyleSetScope(const std::vector<TStyleRegistration> &styles)
    : m_saved(TStyleManager::Registrations()), m_savedActive(TStyleManager::ActiveStyleName())
{
    TStyleManager::SetRegistrations(styles);
}

// The list comes back before the active style, because TrySetStyle accepts registered names only.
// If the active name is already the saved one, nothing is applied again.
TStyleSetScope::~TStyleSetScope()
{
    TStyleManager::SetRegistrations(m_saved);
    if (TStyleManager::ActiveStyleName() != m_savedActive)
        TStyleManager::TrySetStyle(m_savedActive);
}
