/*
 * Checks which hints the application passes to its hint window and how a hint text splits into its
 * short and long part. The fixture gives the application a factory for a recording window, then
 * sends tool tip events straight to widgets, so the mouse and the tip delay play no part. What
 * arrives is compared in one list that the fixture and the windows share.
 */
#include "Forms.h"
#include "HintWindow.h"
#include "StdCtrls.h"

#include <QApplication>
#include <QHelpEvent>

#include <gtest/gtest.h>

namespace {

struct ShownHint
{
    QString hint;
    QObject *data;
    bool operator==(const ShownHint &) const = default;
};

// Records the hints the application sends it.
class TRecordingHintWindow : public THintWindow
{
public:
    explicit TRecordingHintWindow(std::vector<ShownHint> &shown) : m_shown(shown) {}
    void ActivateHintData(const QRect &, const QString &hint, QObject *data) override { m_shown.push_back({hint, data}); }

private:
    // The factory gives the window away in a unique_ptr, so the record lives in the fixture, where
    // the test can read it whatever happens to the window.
    std::vector<ShownHint> &m_shown;
};

class HintWindowClass : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Application->SetHintWindowClass([this] { return std::make_unique<TRecordingHintWindow>(shown); });
    }
    // The factory captures this fixture, so it has to go before the fixture does.
    void TearDown() override { Application->SetHintWindowClass({}); }

    static bool SendToolTip(QWidget *widget)
    {
        QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(widget, &tip);
        return tip.isAccepted();
    }

    std::vector<ShownHint> shown;
};

TEST_F(HintWindowClass, TheControlUnderTheMouseComesAsTheHintsData)
{
    TEdit edit(nullptr);
    edit.SetHint(QStringLiteral("Short|Long"));
    edit.show();
    SendToolTip(&edit);
    EXPECT_TRUE(shown.empty()) << "without ShowHint no hint shows";

    edit.SetShowHint(true);
    SendToolTip(&edit);
    EXPECT_EQ(shown, (std::vector<ShownHint>{{"Short", &edit}}));

    QWidget plain;
    plain.show();
    SendToolTip(&plain);
    EXPECT_EQ(shown.size(), 1u) << "a widget that is no control keeps Qt's tool tip";
}

TEST(HintWindow, ShortAndLongHints)
{
    EXPECT_EQ(GetShortHint("A|B"), "A");
    EXPECT_EQ(GetLongHint("A|B"), "B");
    EXPECT_EQ(GetShortHint("A"), "A");
    EXPECT_EQ(GetLongHint("A"), "A");
    // The first bar alone splits the text; later bars belong to the long hint.
    EXPECT_EQ(GetLongHint("A|B|C"), "B|C");
}

} // namespace
