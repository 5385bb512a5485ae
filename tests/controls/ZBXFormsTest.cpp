/*
 * Covers form-level helpers: appearance settings kept in a per-user store, fonts applied to the
 * whole application, focus that survives disabling or hiding a control, tab order, and a scroll
 * box. Settings go through a registry class whose storage is redirected to a temporary folder by
 * an environment variable. The focus tests need a shown and active form, because focus cannot be
 * observed otherwise. The scroll box tests send wheel events straight to the viewport and read
 * back the position. Fonts, bevel switches and the environment are process-wide, so tests that
 * change them have to consider what later tests see.
 */
#include "ControlsFixture.h"

#include "Exceptions.h"
#include "Forms.h"
#include "Registry.h"
#include "StdCtrls.h"
#include "StringList.h"
#include "TestSupport.h"
#include "ZBXForms.h"

#include "FormTestSupport.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <memory>

namespace {

const QString Company = QStringLiteral("Corvane");
const QString App = QStringLiteral("hvworkbench");
// The place where the settings functions keep the values for Company and App; tests open it
// directly to plant or inspect values.
const QString Key = QStringLiteral("\\Software\\Corvane\\hvworkbench");

// The per-user store in a folder of the test's own.
class Appearance : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        // Remembered so that TearDown can put the variable back; other tests in the same process
        // read the same environment.
        m_previous = qgetenv(Variable);
        qputenv(Variable, m_config.Path().toUtf8());
    }
    void TearDown() override
    {
        qputenv(Variable, m_previous);
        ControlsTest::TearDown();
    }

    // Sorted so that a comparison does not depend on the order in which the registry lists its
    // values. A missing key gives an empty list.
    static QStringList StoredNames()
    {
        TRegistry registry;
        if (!registry.OpenKeyReadOnly(Key))
            return {};
        TStringList names;
        registry.GetValueNames(names);
        QStringList sorted = names.ToStringList();
        sorted.sort();
        return sorted;
    }

private:
    static constexpr const char *Variable = "HVWORKBENCH_CONFIG_DIR";
    TTestFolder m_config;
    QByteArray m_previous;
};

// Sets name, height, colour and style explicitly, so a test can see for each of them whether it
// was kept or replaced.
TFont BoldFont()
{
    TFont font;
    font.SetName(QStringLiteral("DejaVu Sans"));
    font.SetHeight(-12);
    font.SetColor(clNavy);
    font.SetStyle(fsBold);
    return font;
}

} // namespace

TEST_F(Appearance, AFontRoundTripsThroughTheStore)
{
    const TFont written = BoldFont();
    WriteAppearanceSettings(Company, App, QStringLiteral("Carbon"), &written, false, true);

    TFont read;
    QString style;
    // Both flags start as the opposite of what was written, so the check fails if the read leaves
    // them untouched.
    bool colorIcon = true;
    bool largeIcon = false;
    ReadAppearanceSettings(Company, App, style, &read, colorIcon, largeIcon, false);
    EXPECT_EQ(style, QStringLiteral("Carbon"));
    EXPECT_EQ(read.Name(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(read.Height(), -12);
    EXPECT_EQ(read.Color(), clNavy);
    EXPECT_EQ(read.Style(), TFontStyles(fsBold));
    EXPECT_FALSE(colorIcon);
    EXPECT_TRUE(largeIcon);
}

TEST_F(Appearance, AStoredFalseLeavesABoldFontBold)
{
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(Key, true));
        // This is the only value stored, and the block closes the registry before the read.
        // Everything else must therefore come from the defaults or stay as it was passed in.
        registry.WriteBool(QStringLiteral("FontBold"), false);
    }
    TFont font = BoldFont();
    QString style;
    bool colorIcon = false;
    bool largeIcon = true;
    ReadAppearanceSettings(Company, App, style, &font, colorIcon, largeIcon, false);
    // A stored false does not take bold away from the font passed in. The absent name keeps the
    // caller's value as well, while the style and both flags fall back to defaults.
    EXPECT_TRUE(font.Style().testFlag(fsBold));
    EXPECT_EQ(font.Name(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(style, QStringLiteral("Windows"));
    EXPECT_TRUE(colorIcon);
    EXPECT_FALSE(largeIcon);
}

TEST_F(Appearance, WithoutAFontOnlyTheStyleAndIconsAreWritten)
{
    // A null font means that no font values are written at all. The cast gives the null pointer
    // its type.
    WriteAppearanceSettings(Company, App, QStringLiteral("Windows"), static_cast<const TFont *>(nullptr), true, false);
    EXPECT_EQ(StoredNames(), (QStringList{QStringLiteral("AppStyle"), QStringLiteral("ColorIcon"),
                                          QStringLiteral("LargeIcon")}));
}

TEST_F(Appearance, AValueOfTheWrongTypeRaisesAndKeepsWhatWasRead)
{
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(Key, true));
        registry.WriteString(QStringLiteral("FontName"), QStringLiteral("DejaVu Serif"));
        // Text where a number is expected makes the read raise.
        registry.WriteString(QStringLiteral("FontHeight"), QStringLiteral("tall"));
    }
    TFont font = BoldFont();
    QString style;
    bool colorIcon = false;
    bool largeIcon = false;
    EXPECT_THROW(ReadAppearanceSettings(Company, App, style, &font, colorIcon, largeIcon, false), ERegistryException);
    // The name is read and applied before the height fails, so a caller that catches the exception
    // holds a partly updated font: new name, old height of -12.
    EXPECT_EQ(font.Name(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(font.Height(), -12);
}

using ScreenFonts = ControlsTest;

TEST_F(ScreenFonts, TheFontBecomesTheApplicationsAndTheScreensFonts)
{
    // Copies the values before they are changed; a reference to the default font would change
    // along with it.
    const TFont saved = [] {
        TFont copy;
        copy.Assign(Application->DefaultFont());
        return copy;
    }();
    const TFont font = BoldFont();
    ApplyScreenFonts(nullptr, font);
    EXPECT_TRUE(Application->DefaultFont() == font);
    for (TFont *screenFont : {&Screen->IconFont(), &Screen->MenuFont(), &Screen->MessageFont(), &Screen->HintFont(),
                              &Screen->CaptionFont()}) {
        EXPECT_EQ(screenFont->Name(), QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(screenFont->Height(), -12);
    }
    // Qt keeps fonts per widget class, so menus need their own check besides the application font.
    EXPECT_EQ(QApplication::font("QMenu").family(), Screen->MenuFont().ToQFont().family());
    // The default font is shared by the whole process. The checks above do not leave the test when
    // they fail, so this line still runs.
    Application->DefaultFont().Assign(saved);
}

namespace {

// Three edits in a row on a shown, active form.
class FocusKeeping : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        form.reset(CreateForm<TForm>(nullptr));
        form->SetBounds(0, 0, 400, 200);
        for (int i = 0; i < 3; ++i) {
            edits[i] = new TEdit(form.get());
            edits[i]->SetParent(form.get());
            // The edits start at x = 10, 140 and 270, so they lie side by side with a gap of 9
            // pixels.
            edits[i]->SetBounds(10 + 130 * i, 10, 121, 21);
        }
        ASSERT_TRUE(ShowActive(*form));
        // The middle edit gets the focus, so it has a neighbour on both sides and a move in the
        // wrong direction would be noticed.
        edits[1]->SetFocus();
        ASSERT_TRUE(edits[1]->Focused());
    }

    std::unique_ptr<TForm> form;
    TEdit *edits[3] = {};
};

} // namespace

TEST_F(FocusKeeping, DisablingTheFocusedEditMovesOnAndEnablingBringsItBack)
{
    // Moves the focus to the next edit in the tab order and remembers that it came from here; the
    // later enabling call uses that to bring it back.
    SetControlEnabledKeepFocus(false, edits[1]);
    EXPECT_FALSE(edits[1]->Enabled());
    EXPECT_TRUE(edits[2]->Focused());
    SetControlEnabledKeepFocus(true, edits[1]);
    EXPECT_TRUE(edits[1]->Focused());
}

TEST_F(FocusKeeping, HidingTheFocusedEditMovesOnAndShowingBringsItBack)
{
    SetControlVisibleKeepFocus(false, edits[1]);
    EXPECT_FALSE(edits[1]->Visible());
    EXPECT_TRUE(edits[2]->Focused());
    SetControlVisibleKeepFocus(true, edits[1]);
    EXPECT_TRUE(edits[1]->Focused());
}

TEST_F(FocusKeeping, EnablingLeavesTheFocusWhereTheUserPutIt)
{
    SetControlEnabledKeepFocus(false, edits[1]);
    // The user moved on in between, so enabling must not pull the focus away from the first edit.
    edits[0]->SetFocus();
    SetControlEnabledKeepFocus(true, edits[1]);
    EXPECT_TRUE(edits[0]->Focused());
}

TEST_F(FocusKeeping, DisablingAnUnfocusedEditMovesNothing)
{
    SetControlEnabledKeepFocus(false, edits[0]);
    EXPECT_TRUE(edits[1]->Focused());
}

TEST_F(FocusKeeping, NextTabStopFollowsTheTabOrderAndSkipsWhatCannotTakeTheFocus)
{
    EXPECT_EQ(NextTabStopControl(edits[0]), edits[1]);
    // The search wraps from the last control to the first.
    EXPECT_EQ(NextTabStopControl(edits[2]), edits[0]);
    edits[1]->SetTabStop(false);
    EXPECT_EQ(NextTabStopControl(edits[0]), edits[2]);
    edits[2]->SetEnabled(false);
    EXPECT_EQ(NextTabStopControl(edits[0]), edits[0]) << "the only focusable control is its own next";
}

TEST_F(FocusKeeping, SettingTheTabOrderMovesTheControlInTheChain)
{
    // Moving the third edit to position 1 pushes the second one to position 2, so the chain runs
    // first, third, second.
    edits[2]->SetTabOrder(1);
    EXPECT_EQ(edits[0]->TabOrder(), 0);
    EXPECT_EQ(edits[2]->TabOrder(), 1);
    EXPECT_EQ(edits[1]->TabOrder(), 2);
    EXPECT_EQ(NextTabStopControl(edits[0]), edits[2]);
    EXPECT_EQ(NextTabStopControl(edits[2]), edits[1]);
}

TEST_F(FocusKeeping, TheTabOrderListHoldsNestedControls)
{
    auto *panel = new TWinControl(form.get());
    panel->SetParent(form.get());
    panel->SetBounds(10, 50, 200, 100);
    auto *inner = new TEdit(form.get());
    inner->SetParent(panel);
    const std::vector<TControl *> list = GetTabOrderList(form.get());
    EXPECT_NE(std::find(list.begin(), list.end(), inner), list.end());
    // The list for the form descends into the panel, but the search for the next stop stays among
    // controls of the same parent. The edit is alone in its panel, so it is its own successor.
    EXPECT_EQ(NextTabStopControl(inner), inner);
}

namespace {

class ScrollBox : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        window.SetBounds(0, 0, 300, 200);
        box = new TZBXScrollBox(&window);
        box->SetParent(&window);
        box->SetBounds(0, 0, 200, 100);
        auto *label = new TLabel(&window);
        label->SetParent(box);
        label->SetCaption(QStringLiteral("far below"));
        // Placed far below the 100-pixel view, so that there is something to scroll.
        label->SetBounds(10, 600, 50, 13);
        window.show();
    }

    // A wheel turn over the box's view, where no child takes it; answers whether the box
    // kept the event from its parent.
    bool Wheel(int delta)
    {
        const QPointF at(20, 20);
        // The delta goes in as an angle, where 120 is one notch and a positive value scrolls up.
        QWheelEvent event(at, box->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // Delivered synchronously, so the accepted flag is final when it is read on the next line.
        QApplication::sendEvent(box->viewport(), &event);
        return event.isAccepted();
    }

    TWinControl window;
    TZBXScrollBox *box = nullptr;
};

} // namespace

TEST_F(ScrollBox, OneNotchScrollsOneLineAndReachesTheParent)
{
    const int line = box->LineHeight();
    ASSERT_GT(line, 0);
    // Starts five lines down so that an upward turn has room to move.
    box->verticalScrollBar()->setValue(5 * line);
    EXPECT_FALSE(Wheel(120)) << "the parent still sees the wheel";
    EXPECT_EQ(box->VertScrollPosition(), 4 * line);
    // Three notches in a single event still move only one line, from 4 back to 5: the direction
    // counts, not the size of the turn.
    EXPECT_FALSE(Wheel(-360));
    EXPECT_EQ(box->VertScrollPosition(), 5 * line);
}

TEST_F(ScrollBox, ChildrenArePlacedOnTheScrolledArea)
{
    ASSERT_EQ(box->ClientArea()->children().size(), 1);
    // The label ends at 600 + 13 = 613, and the scrolled area must reach at least that far.
    EXPECT_GE(box->ClientArea()->height(), 613);
}

TEST_F(ScrollBox, TheDefaultsAndTheSuppressedBevels)
{
    EXPECT_EQ(box->BevelOuter(), bvRaised);
    EXPECT_EQ(box->BevelInner(), bvNone);
    EXPECT_EQ(box->FrameBorderStyle(), int(bsNone));
    EXPECT_EQ(box->BackgroundDrawStyle, dsAllargato);

    SetSuppressBevels(true);
    // With the switch on, the getter reports none without any setter having been called.
    EXPECT_EQ(box->BevelOuter(), bvNone);
    box->SetBevelOuter(bvLowered);
    SetSuppressBevels(false);
    EXPECT_EQ(box->BevelOuter(), bvNone) << "the setter stored none while the switch was on";

    SetSuppressBorders(true);
    box->SetFrameBorderStyle(bsSingle);
    SetSuppressBorders(false);
    EXPECT_EQ(box->FrameBorderStyle(), int(bsNone));
}

TEST_F(ScrollBox, LoadedUnderSuppressedBevelsDropsCtl3D)
{
    // Without the switch, Loaded leaves Ctl3D on; this is the baseline for the second call.
    box->Loaded();
    EXPECT_TRUE(box->Ctl3D());
    SetSuppressBevels(true);
    box->Loaded();
    SetSuppressBevels(false);
    EXPECT_FALSE(box->Ctl3D());
    // Read after the switch is off again, so the bevels were really stored as none and not just
    // hidden while it was on.
    EXPECT_EQ(box->BevelOuter(), bvNone);
    EXPECT_EQ(box->BevelInner(), bvNone);
}
