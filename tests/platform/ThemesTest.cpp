#include "Controls.h"
#include "Forms.h"
#include "ScrollBox.h"
#include "StdCtrls.h"
#include "TextMetrics.h"
#include "Themes.h"

#include <QApplication>
#include <QStyle>

#include <gtest/gtest.h>

namespace {

class StyleManager : public ::testing::Test
{
protected:
    void TearDown() override { TStyleManager::Reset(); }
};

// Counts the moves and resizes a hidden control's watchers hear of.
struct TMoveCounter : QObject
{
    int Moves = 0;
    int Resizes = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        Moves += event->type() == QEvent::Move;
        Resizes += event->type() == QEvent::Resize;
        return false;
    }
};

} // namespace

TEST_F(StyleManager, RegisteredNamesAreFoundWithoutCaseAndReplaced)
{
    EXPECT_EQ(TStyleManager::StyleNames(), QStringList{QStringLiteral("Windows")});
    TStyleManager::RegisterStyle(QStringLiteral("Night"), TStylePaletteKind::Dark);
    TStyleManager::RegisterStyle(QStringLiteral("NIGHT"), TStylePaletteKind::Light);
    EXPECT_EQ(TStyleManager::StyleNames(), (QStringList{QStringLiteral("Windows"), QStringLiteral("NIGHT")}));
    EXPECT_TRUE(TStyleManager::IsRegistered(QStringLiteral("night")));
    EXPECT_FALSE(TStyleManager::IsRegistered(QStringLiteral("Day")));
}

TEST_F(StyleManager, ApplyingAStyleSetsFusionAndItsPaletteAndTheSystemStyleComesBack)
{
    const QString systemStyle = QApplication::style()->name();
    const QColor systemBase = QApplication::palette().color(QPalette::Base);
    TStyleManager::RegisterStyle(QStringLiteral("Night"), TStylePaletteKind::Dark);
    ASSERT_TRUE(TStyleManager::TrySetStyle(QStringLiteral("night")));
    EXPECT_EQ(TStyleManager::ActiveStyleName(), QStringLiteral("Night"));
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    const QPalette dark = TStyleManager::PaletteOf(TStylePaletteKind::Dark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Base), dark.color(QPalette::Base));
    EXPECT_EQ(TStyleManager::GetSystemColor(clInfoBk), QColorToColor(dark.color(QPalette::ToolTipBase)));
    EXPECT_EQ(TStyleManager::GetSystemColor(clRed), clRed);

    ASSERT_TRUE(TStyleManager::TrySetStyle(QStringLiteral("Windows")));
    EXPECT_EQ(QApplication::style()->name(), systemStyle);
    EXPECT_EQ(QApplication::palette().color(QPalette::Base), systemBase);
    EXPECT_FALSE(TStyleManager::TrySetStyle(QStringLiteral("Day")));
    EXPECT_EQ(TStyleManager::ActiveStyleName(), QStringLiteral("Windows"));
}

TEST(TextMetrics, TabsExpandAndAmpersandsStay)
{
    TFont font;
    font.SetHeight(-13);
    const QRect start(3, 4, 0, 0);
    const QRect plain = CalcTextRect(start, QStringLiteral("ab"), font);
    EXPECT_EQ(plain.topLeft(), start.topLeft());
    EXPECT_EQ(plain.height(), GetTextMetrics(font).Height);
    EXPECT_GT(CalcTextRect(start, QStringLiteral("a\tb"), font).width(), plain.width() + GetTextMetrics(font).AveCharWidth);
    EXPECT_GT(CalcTextRect(start, QStringLiteral("a&b"), font).width(), plain.width());
    EXPECT_EQ(CalcTextRect(start, QStringLiteral("a\nb"), font).height(), 2 * plain.height());
}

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

TEST(Controls, AHiddenControlsMovesAreHeardAtOnce)
{
    TWinControl parent;
    auto *child = new TEdit(&parent);
    child->SetParent(&parent);
    TMoveCounter counter;
    child->installEventFilter(&counter);
    child->SetBounds(10, 20, 121, 21);
    EXPECT_EQ(counter.Moves, 1);
    EXPECT_EQ(counter.Resizes, 0);
    child->SetBounds(10, 20, 50, 21);
    EXPECT_EQ(counter.Resizes, 1);
    child->SetBounds(10, 20, 50, 21);
    EXPECT_EQ(counter.Moves + counter.Resizes, 2) << "unchanged bounds say nothing";
}

TEST(ScrollBox, ChildrenGoOnTheScrolledAreaWhichHoldsThem)
{
    TWinControl window;
    auto *box = new TScrollBox(&window);
    box->SetParent(&window);
    box->SetBounds(0, 0, 100, 80);
    auto *edit = new TEdit(&window);
    edit->SetParent(box);
    edit->SetBounds(0, 300, 121, 21);
    EXPECT_EQ(edit->Parent(), box->ClientArea());
    EXPECT_EQ(edit->ParentControl(), box);
    EXPECT_GE(box->ClientArea()->height(), 321);
    EXPECT_GE(box->ClientArea()->width(), 121);
    window.show();
    const int line = box->LineHeight();
    box->ScrollLines(2);
    EXPECT_EQ(box->VertScrollPosition(), 2 * line);
}

TEST(Screen, TheMenuAndHintFontsReachQt)
{
    TFont saved;
    saved.Assign(Screen->MenuFont());
    Screen->MenuFont().SetHeight(-17);
    EXPECT_EQ(QApplication::font("QMenu").pixelSize(), 17);
    Screen->MenuFont().Assign(saved);
}
