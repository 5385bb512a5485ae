/*
 * Drives a database navigator over a small client dataset and checks its buttons against the
 * dataset's position, state and pending changes. Most tests call BtnClick directly, which runs
 * BeforeAction, the dataset action and OnClick in that order, and then read the dataset or the
 * enabled state of the buttons. Others check how the visible buttons share the width and how the
 * glyphs are drawn. The confirmation handler and the application palette are shared by the whole
 * program, so whatever a test sets there has to be put back.
 */
#include "ClientDataSet.h"
#include "Confirmation.h"
#include "DBNavigator.h"
#include "DataSource.h"

#include <QGuiApplication>
#include <QPalette>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Three records of a name, bound through a data source.
class DBNavigatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_data.FieldDefs().Add("NAME", ftString, 20);
        m_data.CreateDataSet();
        for (const char *name : {"Anna", "Bruno", "Carla"})
            m_data.AppendRecord({QString::fromLatin1(name)});
        // Every test starts on Anna, where First and Prior have nowhere to go.
        m_data.First();
        m_source.SetDataSet(&m_data);
        m_navigator.SetDataSource(&m_source);
    }
    // The delete test installs a handler that refers to one of its local variables, so it must not
    // outlive that test. TearDown also runs when an assertion has failed.
    void TearDown() override { SetConfirmationHandler(nullptr); }

    bool Enabled(TNavigateBtn button) const { return m_navigator.Button(button)->isEnabled(); }
    QString Name() { return m_data.FieldByName("NAME")->AsString(); }

    // Destroyed from the bottom up: the navigator first, then the source, then the dataset they
    // both depend on.
    TClientDataSet m_data;
    TDataSource m_source;
    TDBNavigator m_navigator;
};

TEST_F(DBNavigatorTest, TheButtonsFollowThePositionAndState)
{
    EXPECT_FALSE(Enabled(nbFirst));
    EXPECT_FALSE(Enabled(nbPrior));
    EXPECT_TRUE(Enabled(nbNext));
    EXPECT_TRUE(Enabled(nbEdit));
    EXPECT_FALSE(Enabled(nbPost));
    m_navigator.BtnClick(nbLast);
    EXPECT_EQ(Name(), "Carla");
    EXPECT_TRUE(Enabled(nbFirst));
    EXPECT_FALSE(Enabled(nbNext));
    m_navigator.BtnClick(nbEdit);
    EXPECT_TRUE(Enabled(nbPost));
    EXPECT_TRUE(Enabled(nbCancel));
    EXPECT_FALSE(Enabled(nbEdit));
}

TEST_F(DBNavigatorTest, AClickFiresBeforeActionThenActsThenOnClick)
{
    std::vector<QString> calls;
    m_navigator.BeforeAction = [&](QObject *, TNavigateBtn button) {
        calls.push_back(QStringLiteral("before %1 at %2").arg(int(button)).arg(Name()));
    };
    m_navigator.OnClick = [&](QObject *, TNavigateBtn button) {
        calls.push_back(QStringLiteral("click %1 at %2").arg(int(button)).arg(Name()));
    };
    m_navigator.BtnClick(nbNext);
    // The number is the button's enum value, 2 for nbNext. The names show the cursor before and
    // after the move, so the action ran between the two events.
    EXPECT_EQ(calls, (std::vector<QString>{"before 2 at Anna", "click 2 at Bruno"}));
}

TEST_F(DBNavigatorTest, DeleteAsksUnlessConfirmDeleteIsOff)
{
    int asked = 0;
    // Answering no must leave all three records in place. The second click then deletes without
    // asking, so the count stays at 1 and two records remain.
    SetConfirmationHandler([&asked](const QString &) {
        ++asked;
        return false;
    });
    m_navigator.BtnClick(nbDelete);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(m_data.RecordCount(), 3);
    m_navigator.SetConfirmDelete(false);
    m_navigator.BtnClick(nbDelete);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(m_data.RecordCount(), 2);
}

TEST_F(DBNavigatorTest, CancelUpdatesDropsThePendingChanges)
{
    // Makes the three records appended in SetUp the baseline. Left in the change log, they would
    // be pending changes too and would be cancelled along with the edit.
    m_data.MergeChangeLog();
    m_navigator.BtnClick(nbEdit);
    m_data.FieldByName("NAME")->SetAsString("Zoe");
    m_navigator.BtnClick(nbPost);
    EXPECT_TRUE(Enabled(nbCancelUpdates));
    m_navigator.BtnClick(nbCancelUpdates);
    EXPECT_EQ(m_data.ChangeCount(), 0);
    EXPECT_EQ(Name(), "Anna");
    EXPECT_FALSE(Enabled(nbCancelUpdates));
}

TEST_F(DBNavigatorTest, OnlyTheVisibleButtonsShareTheWidth)
{
    m_navigator.SetBounds(0, 0, 120, 25);
    TNavButtonSet buttons;
    buttons.set(nbFirst).set(nbLast).set(nbPost);
    m_navigator.SetVisibleButtons(buttons);
    // The navigator is not shown in this test, so isVisible would be false for every button;
    // isVisibleTo tells whether a button would appear along with its parent.
    EXPECT_FALSE(m_navigator.Button(nbNext)->isVisibleTo(&m_navigator));
    EXPECT_TRUE(m_navigator.Button(nbLast)->isVisibleTo(&m_navigator));
    // Three buttons share 120 pixels, 40 each, and nbLast is the second of them, so it starts at x
    // = 40.
    EXPECT_EQ(m_navigator.Button(nbLast)->geometry(), QRect(40, 0, 40, 25));
}

TEST_F(DBNavigatorTest, EveryButtonHasAStandardGlyph)
{
    for (int i = 0; i < NavigateButtonCount; ++i) {
        const auto button = TNavigateBtn(i);
        EXPECT_FALSE(m_navigator.Glyph(button).isNull()) << i;
        EXPECT_EQ(m_navigator.Glyph(button), TDBNavigator::StandardGlyph(button)) << i;
    }
}

// The glyphs are one-colour pictures: drawn in the theme's text colour of the moment, they
// read on a dark theme chosen after the navigator was made.
TEST_F(DBNavigatorTest, EveryGlyphDrawsInTheTextColourOfAThemeChosenAfterIt)
{
    const QPalette before = QGuiApplication::palette();
    // A light and a dark ink, one after the other on the same navigator: a glyph kept from the
    // first pass would show the wrong colour in the second.
    for (const QColor &ink : {QColor(0xF0, 0xF0, 0xF0), QColor(0x10, 0x20, 0x30)}) {
        QPalette palette = before;
        palette.setColor(QPalette::ButtonText, ink);
        QGuiApplication::setPalette(palette);
        for (int i = 0; i < NavigateButtonCount; ++i) {
            const QImage drawn = m_navigator.Button(TNavigateBtn(i))->icon().pixmap(16, 16).toImage();
            int opaque = 0;
            int otherColour = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    if (qAlpha(drawn.pixel(x, y)) == 255) {
                        // Only fully opaque pixels are compared, since the colour of a partly
                        // transparent edge pixel can be changed by rounding.
                        ++opaque;
                        otherColour += QColor(drawn.pixel(x, y)) != ink;
                    }
            // Without this, a glyph that draws nothing would pass the colour check.
            EXPECT_GT(opaque, 0) << i;
            EXPECT_EQ(otherColour, 0) << i << " in " << ink.name().toStdString();
        }
    }
    // The checks above do not leave the test when they fail, so the palette is restored in that
    // case too.
    QGuiApplication::setPalette(before);
}

TEST_F(DBNavigatorTest, WithoutAnActiveDatasetOnlyOnClickRuns)
{
    m_data.Close();
    for (int i = 0; i < NavigateButtonCount; ++i)
        EXPECT_FALSE(Enabled(TNavigateBtn(i))) << i;
    int before = 0;
    int clicks = 0;
    m_navigator.BeforeAction = [&before](QObject *, TNavigateBtn) { ++before; };
    m_navigator.OnClick = [&clicks](QObject *, TNavigateBtn) { ++clicks; };
    // Called directly, because a disabled button would not react to a mouse click. BeforeAction is
    // skipped along with the action, while OnClick still reports the click.
    m_navigator.BtnClick(nbNext);
    EXPECT_EQ(before, 0);
    EXPECT_EQ(clicks, 1);
}

} // namespace
