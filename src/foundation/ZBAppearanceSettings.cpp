/*
 * Loads and stores appearance values in one registry key under HKEY_CURRENT_USER and keeps two
 * process-wide flags in memory. Reading and writing share the same path and open step, so even a
 * read creates a missing key. Stored values are tested for existence before they are read, and a
 * missing one leaves the caller's font alone or falls back to a default. The flags have no link to
 * the registry.
 */
#include "ZBAppearanceSettings.h"

#include "Registry.h"

namespace {

bool SuppressBevelsSwitch = false;
bool SuppressBordersSwitch = false;

const QString DefaultStyle = QStringLiteral("Windows");

QString AppearanceKey(const QString &company, const QString &appName)
{
    // Both names go in with one arg call, so a "%2" inside the company name is not replaced by the
    // application name. Company "A" and application "B" give "\Software\A\B".
    return QStringLiteral("\\Software\\%1\\%2").arg(company, appName);
}

// Opens the key for reading and writing, creating it when missing.
void OpenAppearanceKey(TRegistry &registry, const QString &company, const QString &appName)
{
    registry.RootKey = HKEY_CURRENT_USER;
    if (!registry.OpenKey(AppearanceKey(company, appName), true))
        throw ERegistryException(QStringLiteral("Cannot open key %1").arg(AppearanceKey(company, appName)));
}

void ReadFontStyle(const TRegistry &registry, const QString &name, bool &style)
{
    if (registry.ValueExists(name) && registry.ReadBool(name))
        style = true;
}

void ReadFont(const TRegistry &registry, TAppearanceFont &font)
{
    if (registry.ValueExists(QStringLiteral("FontName")))
        font.Name = registry.ReadString(QStringLiteral("FontName"));
    if (registry.ValueExists(QStringLiteral("FontHeight")))
        font.Height = registry.ReadInteger(QStringLiteral("FontHeight"));
    if (registry.ValueExists(QStringLiteral("FontColor")))
        font.Color = registry.ReadInteger(QStringLiteral("FontColor"));
    if (registry.ValueExists(QStringLiteral("PixelsPerInch")))
        font.PixelsPerInch = registry.ReadInteger(QStringLiteral("PixelsPerInch"));
    ReadFontStyle(registry, QStringLiteral("FontBold"), font.Bold);
    ReadFontStyle(registry, QStringLiteral("FontItalic"), font.Italic);
    ReadFontStyle(registry, QStringLiteral("FontUnderline"), font.Underline);
    ReadFontStyle(registry, QStringLiteral("FontStrikeOut"), font.StrikeOut);
}

// Writes every value, including styles that are off, under the names ReadFont looks up; the two
// lists must stay in step.
void WriteFont(TRegistry &registry, const TAppearanceFont &font)
{
    registry.WriteString(QStringLiteral("FontName"), font.Name);
    registry.WriteInteger(QStringLiteral("FontHeight"), font.Height);
    registry.WriteInteger(QStringLiteral("FontColor"), font.Color);
    registry.WriteInteger(QStringLiteral("PixelsPerInch"), font.PixelsPerInch);
    registry.WriteBool(QStringLiteral("FontBold"), font.Bold);
    registry.WriteBool(QStringLiteral("FontItalic"), font.Italic);
    registry.WriteBool(QStringLiteral("FontUnderline"), font.Underline);
    registry.WriteBool(QStringLiteral("FontStrikeOut"), font.StrikeOut);
}

} // namespace

void ReadAppearanceSettings(const QString &company, const QString &appName, QString &appStyle,
                            TAppearanceFont *font, bool &colorIcon, bool &largeIcon, bool useWindows10Name)
{
    // Cleared before the key is opened, so the caller's old style is gone even when opening
    // raises.
    appStyle.clear();
    TRegistry registry;
    OpenAppearanceKey(registry, company, appName);
    if (registry.ValueExists(QStringLiteral("AppStyle")))
        appStyle = registry.ReadString(QStringLiteral("AppStyle"));
    if (appStyle.isEmpty())
        appStyle = DefaultStyle;
    // Runs after the default is filled in, so a missing style also becomes "Windows 10". The
    // comparison is case-sensitive: a stored "windows" is returned as it is.
    if (useWindows10Name && appStyle == DefaultStyle)
        appStyle = QStringLiteral("Windows 10");
    if (font)
        ReadFont(registry, *font);
    colorIcon = registry.ValueExists(QStringLiteral("ColorIcon")) ? registry.ReadBool(QStringLiteral("ColorIcon")) : true;
    largeIcon = registry.ValueExists(QStringLiteral("LargeIcon")) ? registry.ReadBool(QStringLiteral("LargeIcon")) : false;
}

void WriteAppearanceSettings(const QString &company, const QString &appName, const QString &appStyle,
                             const TAppearanceFont *font, bool colorIcon, bool largeIcon)
{
    TRegistry registry;
    OpenAppearanceKey(registry, company, appName);
    registry.WriteString(QStringLiteral("AppStyle"), appStyle);
    // Without a font, the font values already stored stay as they are. Values are written one by
    // one, so an exception midway leaves the earlier ones in place.
    if (font)
        WriteFont(registry, *font);
    registry.WriteBool(QStringLiteral("ColorIcon"), colorIcon);
    registry.WriteBool(QStringLiteral("LargeIcon"), largeIcon);
}

void SetSuppressBevels(bool value)
{
    // Only stores the value, without a lock or a notification.
    SuppressBevelsSwitch = value;
}

bool SuppressBevels()
{
    return SuppressBevelsSwitch;
}

void SetSuppressBorders(bool value)
{
    SuppressBordersSwitch = value;
}

bool SuppressBorders()
{
    return SuppressBordersSwitch;
}
