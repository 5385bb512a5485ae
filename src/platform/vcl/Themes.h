#pragma once

// The look of the program's windows. A style is a name the user picks; "Windows" is the
// desktop's own Qt style and palette, every other registered name Qt's Fusion style with a
// light or a dark palette (the original's painted style files do not exist here). Applying
// a style sets the application's Qt style and palette and repaints every window.

#include "Colors.h"

#include <QPalette>
#include <QString>
#include <QStringList>

#include <vector>

class QStyle;

enum class TStylePaletteKind { Light, Dark };

// Relative luminance (0 black to 1 white) and the contrast ratio of two colours (1 to 21),
// as the accessibility guidelines define them: text reads at 4.5:1.
double RelativeLuminance(const QColor &color);
double ContrastRatio(const QColor &a, const QColor &b);

// One registered style: its name and the kind of palette it paints with.
struct TStyleRegistration
{
    QString Name;
    TStylePaletteKind Kind = TStylePaletteKind::Light;
    bool operator==(const TStyleRegistration &) const = default;
};

// The text colours of the few painted elements the controls ask a style for.
enum class TStyleElementText { EditText, MenuItemText, WindowText, HighlightText };

class TStyleManager
{
public:
    // The desktop's own style; it is always registered.
    static inline const QString SystemStyleName = QStringLiteral("Windows");

    // Registers a name with its kind of palette (replacing an entry of that name, compared
    // without case); the system style keeps the desktop's palette.
    static void RegisterStyle(const QString &name, TStylePaletteKind kind);
    static QStringList StyleNames();
    static bool IsRegistered(const QString &name);

    // Styles can always be switched here.
    static bool IsEnabled() { return true; }
    static QString ActiveStyleName();
    // Applies the registered style of that name (compared without case); false for a name
    // that is not registered.
    static bool TrySetStyle(const QString &name);

    // The palette of the active style.
    static QPalette ActivePalette();
    // A system colour as the active style paints it ($00BBGGRR); other colours unchanged.
    static TColor GetSystemColor(TColor color);
    static TColor GetStyleFontColor(TStyleElementText element);

    // The palette a kind of style paints with.
    static QPalette PaletteOf(TStylePaletteKind kind);
    // What a registered style paints with, without applying it: its palette, and its Qt
    // style object, which the manager keeps for the application's life (for previews that
    // draw several styles side by side). nullptr and the active palette for a name that is
    // not registered.
    static QPalette PaletteOfStyle(const QString &name);
    static QStyle *QtStyleOf(const QString &name);

    // The registered styles but the system one, in registration order; setting them
    // replaces the whole set (the active style goes back to the system one when it is not
    // among them).
    static std::vector<TStyleRegistration> Registrations();
    static void SetRegistrations(const std::vector<TStyleRegistration> &styles);

    // Forgets every registered style but the system one and goes back to it.
    static void Reset();
};

// Puts a set of styles of its own in place of the registered ones while it lives (tests,
// benchmarks), then the set and the active style from before.
class TStyleSetScope
{
public:
    explicit TStyleSetScope(const std::vector<TStyleRegistration> &styles);
    ~TStyleSetScope();
    TStyleSetScope(const TStyleSetScope &) = delete;
    TStyleSetScope &operator=(const TStyleSetScope &) = delete;

private:
    std::vector<TStyleRegistration> m_saved;
    QString m_savedActive;
};
