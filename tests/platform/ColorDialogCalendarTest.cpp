/*
 * Runs the colour dialog and the calendar view without a person at the screen. The fixture puts
 * its own executor behind the dialog, so Execute ends in a lambda that keeps the request and hands
 * back a prepared answer. The calendar tests work on the widget itself, and the last of them
 * paints it into an image and looks at the pixels.
 */
#include "CalendarView.h"
#include "ColorDialog.h"

#include <gtest/gtest.h>

#include <QImage>

#include <optional>

namespace {

class ColorDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lambda holds this fixture's address, so TearDown has to take it out before the
        // fixture is destroyed.
        SetColorDialogExecutor([this](const TColorDialogRequest &request) {
            asked = request;
            return answer;
        });
    }
    void TearDown() override { SetColorDialogExecutor({}); }

    std::optional<TColorDialogRequest> asked;
    TColorDialogAnswer answer;
};

} // namespace

TEST_F(ColorDialogTest, StartsOnTheColourWithTheCustomColoursInTheirPlaces)
{
    TColorDialog dialog;
    dialog.SetColor(0x0000FF);
    // ColorA and ColorB land on places 0 and 1 whatever their order in the list; the other three
    // entries leave no colour behind.
    dialog.SetCustomColors({"ColorB=00FF00", "ColorA=FF0000", "ColorZ=123456", "Other=1", "ColorC=XYZ"});
    EXPECT_FALSE(dialog.Execute());
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->Color, 0x0000FF);
    EXPECT_EQ(asked->CustomColors, (QList<TColor>{0xFF0000, 0x00FF00})) << "places past the last valid one drop";
    EXPECT_EQ(dialog.Color(), 0x0000FF) << "a cancelled dialog keeps the colour";

    // The lambda reads answer when it is called, so the second Execute is accepted with this
    // colour.
    answer = {true, 0x123456};
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Color(), 0x123456);
}

TEST(CalendarView, StartsTheWeekOnMondayAndKeepsDatesWithoutTime)
{
    TCalendarView calendar;
    EXPECT_EQ(calendar.FirstDayOfWeek(), dwMonday);
    int changes = 0;
    calendar.OnChange = [&](QObject *) { ++changes; };
    // The time of day is the fraction of a TDateTime: 14:35 would leave about 0.61 in the
    // comparison below.
    calendar.SetDate(EncodeDateTime(2024, 3, 9, 14, 35, 0, 0));
    EXPECT_EQ(double(calendar.Date()), double(EncodeDate(2024, 3, 9)));
    EXPECT_EQ(changes, 1);
    calendar.SetFirstDayOfWeek(dwSunday);
    EXPECT_EQ(calendar.firstDayOfWeek(), Qt::Sunday);
}

TEST(CalendarView, TheDayHookColoursTheDaysText)
{
    TCalendarView calendar;
    calendar.SetBounds(0, 0, 240, 200);
    calendar.SetDate(EncodeDate(2024, 3, 1));
    EXPECT_EQ(calendar.DayColor(EncodeDate(2024, 3, 3)), clWindowText);
    calendar.OnDayColor = [](QObject *, TDateTime day, TColor &color) {
        // DayOfWeek counts from 1 for Sunday, so 3 March 2024 turns red and Monday the 4th keeps
        // the default.
        if (DayOfWeek(day) == 1)
            color = clRed;
    };
    EXPECT_EQ(calendar.DayColor(EncodeDate(2024, 3, 3)), clRed) << "a Sunday";
    EXPECT_EQ(calendar.DayColor(EncodeDate(2024, 3, 4)), clWindowText);

    calendar.show();
    const QImage image = calendar.grab().toImage();
    int redPixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Wide limits instead of one exact red also count the blended edges of smoothed
            // digits.
            redPixels += pixel.red() > 180 && pixel.green() < 90 && pixel.blue() < 90;
        }
    EXPECT_GT(redPixels, 0) << "the Sundays are drawn in the hook's colour";
}
