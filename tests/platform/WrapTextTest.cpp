/*
 * Pins where WrapText cuts a line: right after the last break character within the column limit,
 * or beyond the limit when a long word or a quoted text offers no earlier place.
 */
#include "WrapText.h"

#include <gtest/gtest.h>

TEST(WrapText, BreaksAfterTheLastBreakCharacterThatFits)
{
    struct Case { const char *text; int maxCol; const char *wrapped; };
    // At 8 columns "aa, bb, " fits whole and the cut follows the space; at 7 only "aa, bb," fits,
    // so the space opens the next line.
    const Case cases[] = {
        {"aa, bb, cc", 10, "aa, bb, cc"},
        {"aa, bb, cc", 8, "aa, bb, |cc"},
        {"aa, bb, cc", 7, "aa, bb,| cc"},
        {"aa,bb,cc,dd", 5, "aa,|bb,|cc,dd"},
        // Quoted texts are never broken.
        {"x, 'a, b, c', y", 8, "x, |'a, b, c',| y"},
        {"x, \"a, b\", y", 6, "x, |\"a, b\",| y"},
        // A line break starts the count again.
        {"aa, bb\r\ncc, dd", 6, "aa, bb\r\ncc, dd"},
        {"aaaa\ncc, dd, ee", 7, "aaaa\ncc, dd,| ee"},
        // A word longer than the line stays whole.
        {"abcdefghij, k", 5, "abcdefghij,| k"},
        {"abcdefghij", 5, "abcdefghij"},
        {"", 5, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WrapText(QString::fromLatin1(c.text), QStringLiteral("|"), QStringLiteral(" ,"), c.maxCol),
                  QString::fromLatin1(c.wrapped))
            << c.text << " at " << c.maxCol;
}

TEST(WrapText, BreakTextCarriesTheLineEndAndIndentation)
{
    // The first nine characters are "uses A, B"; the cut goes back to the space at the eighth.
    EXPECT_EQ(WrapText(QStringLiteral("uses A, B, C;"), QStringLiteral("\r\n  "), QStringLiteral("\t ,"), 9),
              QStringLiteral("uses A, \r\n  B, C;"));
}
