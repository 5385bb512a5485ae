#include "EditMask.h"
#include "FormatSettings.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct MaskCase
{
    const char *mask;
    const char *value;
    const char *formatted;
};

} // namespace

TEST(EditMask, PlacesTheValueIntoTheMask)
{
    const MaskCase cases[] = {
        // Literals kept in the value, or not.
        {"!99/99/9999;1; ", "05/03/2024", "05/03/2024"},
        {"!99/99/9999;1; ", "05032024", "05/03/2024"},
        {"!99/99/9999;0; ", "05032024", "05/03/2024"},
        {"(999) 000-0000;0;_", "5551234567", "(555) 123-4567"},
        // Case conversion, switched off again by "<>".
        {">LL<ll<>cc;0", "abCDeF", "ABcdeF"},
        // The value runs out: blanks trail, or lead with "!".
        {"0000;0", "12", "12  "},
        {"!0000;0", "12", "  12"},
        // Characters beyond the mask are dropped.
        {"00;0", "12345", "12"},
        // Escaped literals, the blank literal and a ";" inside the mask.
        {"\\A00_\\;;0", "12", "A12 ;"},
        // No mask: the value unchanged.
        {"", "as typed", "as typed"},
        {";0;_", "as typed", "as typed"},
    };
    for (const MaskCase &c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(FormatMaskText(QString::fromUtf8(c.mask), QString::fromUtf8(c.value)), QString::fromUtf8(c.formatted));
    }
}

TEST(EditMask, SeparatorsComeFromTheLocale)
{
    TFormatSettings settings = FormatSettings();
    settings.DateSeparator = QLatin1Char('.');
    settings.TimeSeparator = QLatin1Char('.');
    TFormatSettingsScope scope(settings);
    EXPECT_EQ(FormatMaskText(QStringLiteral("99/99 99:99;0"), QStringLiteral("05031030")), QStringLiteral("05.03 10.30"));
}
