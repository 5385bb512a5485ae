#include "StdCtrls.h"

#include <gtest/gtest.h>

TEST(Edit, TextLimitAndChangeEvent)
{
    TEdit edit;
    int changes = 0;
    edit.OnChange = [&](QObject *) { ++changes; };
    edit.SetMaxLength(3);
    edit.SetText(QStringLiteral("abcdef"));
    EXPECT_EQ(edit.Text(), QStringLiteral("abc"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(edit.Width(), 121);
    EXPECT_EQ(edit.Height(), 21);
    edit.SetFrameBorderStyle(bsNone);
    EXPECT_FALSE(edit.hasFrame());
}

namespace {

int CaptionWidth(const TLabel &label)
{
    return label.fontMetrics().horizontalAdvance(label.Caption());
}

} // namespace

// A caption measured in one font is not cut when a larger one arrives later, whether the
// label's own font grows or the one it takes from its parent; a label that does not size
// itself keeps its size.
TEST(Label, ACaptionRefitsWhenTheFontGrowsAfterIt)
{
    const struct
    {
        const char *Name;
        bool AutoSize;
        bool OwnFont;
    } cases[] = {{"own font", true, true}, {"parent's font", true, false}, {"fixed size", false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TWinControl parent;
        parent.SetBounds(0, 0, 400, 200);
        parent.Font().SetHeight(-11);
        TLabel label;
        label.SetParent(&parent);
        label.SetAutoSize(c.AutoSize);
        label.SetCaption(QStringLiteral("User name of the database"));
        const QSize built(label.Width(), label.Height());
        if (c.AutoSize) {
            ASSERT_GE(built.width(), CaptionWidth(label));
        }
        if (c.OwnFont)
            label.Font().SetHeight(-30);
        else
            parent.Font().SetHeight(-30);
        ASSERT_GT(CaptionWidth(label), built.width());
        if (c.AutoSize) {
            EXPECT_GE(label.Width(), CaptionWidth(label));
            EXPECT_GE(label.Height(), label.fontMetrics().height());
        } else {
            EXPECT_EQ(QSize(label.Width(), label.Height()), built);
        }
    }
}
