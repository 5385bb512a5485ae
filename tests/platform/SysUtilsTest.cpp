/*
 * Runs a table of texts through the identifier check, with and without dots allowed, and names the
 * failing text.
 */
#include "SysUtils.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(SysUtils, IdentifiersAreLettersDigitsAndUnderscores)
{
    struct Case { const char *text; bool allowDots; bool valid; };
    // With dots allowed, a dot must stand between two names: "a..b", ".a" and "a." fail.
    const Case cases[] = {
        {"Name", false, true}, {"_x1", false, true}, {"1x", false, false}, {"", false, false},
        {"a b", false, false}, {"a.b", false, false}, {"a.b", true, true}, {"a..b", true, false},
        {".a", true, false}, {"a.", true, false}, {"\u00e8", false, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsValidIdent(QString::fromUtf8(c.text), c.allowDots), c.valid) << c.text;
}
