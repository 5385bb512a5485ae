/*
 * Checks the one-line preview of memo texts against a table of inputs and expected results.
 */
#include "TrxMemoField.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(TrxMemoFieldPreview, ShowsOneLineOfAtMost250Characters)
{
    struct TCase
    {
        QString Text;
        QString Preview;
    };
    // CR LF becomes " | " before the cut at 250: in the fourth row 249 characters plus " | y" make
    // 253, so one space survives before the dots. A lone LF stays.
    const TCase cases[] = {
        {QStringLiteral("a\r\nb"), QStringLiteral("a | b")},
        {QString(250, QLatin1Char('x')), QString(250, QLatin1Char('x'))},
        {QString(300, QLatin1Char('x')), QString(250, QLatin1Char('x')) + QStringLiteral("...")},
        {QString(249, QLatin1Char('x')) + QStringLiteral("\r\ny"), QString(249, QLatin1Char('x')) + QStringLiteral(" ...")},
        {QStringLiteral("a\nb"), QStringLiteral("a\nb")},
        {QString(), QString()},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(TTrxMemoField::PreviewText(c.Text), c.Preview);
}

} // namespace
