// Every text of the main window read against what lies behind it, in the dark theme chosen
// while the window is open and in the dark theme the window starts with; and the one-colour
// pictures drawn in that theme are light.

#include "FParvixEnt.h"
#include "FParvixEntAppearance.h"

#include "ActnList.h"
#include "DHVWorkbench.h"
#include "DBCtrls.h"
#include "DataSet.h"
#include "DataSource.h"
#include "ZBDB.h"
#include "ZBVorantPresentation.h"
#include "FVCLThemeSelector.h"
#include "FormTestSupport.h"
#include "MainWindowFixture.h"
#include "Menus.h"
#include "PageControl.h"
#include "PvxGlobal.h"
#include "SVGIconImageList.h"
#include "StartupFixture.h"
#include "Themes.h"
#include "ToolBars.h"
#include "ZBXButtons.h"
#include "ZBXComCtrls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>
#include <set>
#include <string>

namespace {

const QString DarkTheme = QStringLiteral("Carbon");
constexpr double ReadableContrast = 4.5;

TEST(ContrastRatio, FollowsTheRelativeLuminanceFormula)
{
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(Qt::white, Qt::white), 1.0, 1e-9);
    // The guidelines' own example: grey 777 on white just misses 4.5:1.
    EXPECT_NEAR(ContrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
}

// The colour that covers most of an area of a grab: what the text stands on.
QColor Dominant(const QImage &image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return QColor::fromRgb(best);
}

// The mean colour of the drawn (opaque) pixels of a picture.
QColor InkOf(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    double red = 0, green = 0, blue = 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) < 200)
                continue;
            red += qRed(pixel);
            green += qGreen(pixel);
            blue += qBlue(pixel);
            ++count;
        }
    if (count == 0)
        return QColor();
    return QColor(int(red / count), int(green / count), int(blue / count));
}

std::string Hex(const QColor &color)
{
    return color.name().toStdString();
}

class ThemeContrast : public MainWindowTest
{
protected:
    void SetUp() override
    {
        ClearStoredChoices();
        m_previous = TStyleManager::ActiveStyleName();
        MainWindowTest::SetUp();
        SetVclStyleHook({[] { return true; }, [](const QString &name) { return TStyleManager::TrySetStyle(name); }});
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        SetVclStyleHook({});
        TStyleManager::TrySetStyle(m_previous);
        ClearStoredChoices();
    }

    void Execute(const char *name)
    {
        TCustomAction *action = Window->Action(QLatin1String(name));
        ASSERT_NE(action, nullptr) << name;
        action->Update();
        if (!action->Enabled())
            return;
        action->Execute();
        Application->UpdateActions();
    }

    // The theme command, answered as a user who picks the theme and applies it.
    void ChooseThemeLive(const QString &theme)
    {
        AnswerNextModalForm([theme](TCustomForm &form) {
            auto &selector = dynamic_cast<TVCLThemeSelectorForm &>(form);
            TZBXButton *button = selector.StyleButton(theme);
            ASSERT_NE(button, nullptr);
            button->Click();
            selector.btApply->Click();
        });
        Execute("acStyleSelection");
        ASSERT_EQ(TStyleManager::ActiveStyleName(), theme);
        QApplication::processEvents();
    }
    void ChooseDarkThemeLive() { ChooseThemeLive(DarkTheme); }

    void Settle()
    {
        QApplication::processEvents();
        QApplication::processEvents();
    }

    // One text that does not read, described for the failure's message.
    void Check(const QString &where, const QWidget &widget, const QString &text, const QColor &ink,
               const QRect &area)
    {
        // Only the part the window shows: a scrolled-away part has no background in the grab.
        const QRect shown = area & widget.visibleRegion().boundingRect();
        if (text.trimmed().isEmpty() || shown.isEmpty())
            return;
        const QImage grab = GrabOf(QRect(widget.mapTo(Window.get(), shown.topLeft()), shown.size()));
        if (grab.isNull())
            return;
        const QColor ground = Dominant(grab);
        const double ratio = ContrastRatio(ink, ground);
        if (ratio >= ReadableContrast)
            return;
        char ratioText[16];
        std::snprintf(ratioText, sizeof ratioText, "%.2f", ratio);
        Failures.insert(where.toStdString() + ": " + widget.metaObject()->className() + " "
                        + widget.objectName().toStdString() + " \"" + text.simplified().toStdString() + "\" "
                        + Hex(ink) + " on " + Hex(ground) + " = " + ratioText);
    }

    // The part of the window's grab under a rectangle of the window: a grab on a screen of
    // twice the density holds twice the pixels each way.
    QImage GrabOf(const QRect &area) const
    {
        const qreal scale = m_grab.devicePixelRatio();
        return m_grab.copy(QRectF(QPointF(area.topLeft()) * scale, QSizeF(area.size()) * scale).toRect());
    }

    // Disabled controls count too: a disabled edit still shows its data.
    bool Shown(const QWidget &widget) const
    {
        return widget.isVisibleTo(Window.get()) && widget.width() > 0 && widget.height() > 0;
    }

    // Every text the window shows now.
    void MeasureShownTexts(const QString &where)
    {
        Settle();
        m_grab = Window->grab().toImage();
        for (QLabel *label : Window->findChildren<QLabel *>())
            if (Shown(*label) && !label->text().isEmpty())
                Check(where, *label, label->text(), label->palette().color(label->foregroundRole()), label->rect());
        for (QAbstractButton *button : Window->findChildren<QAbstractButton *>()) {
            if (!Shown(*button) || qobject_cast<QToolButton *>(button))
                continue;
            const QPalette::ColorRole role =
                qobject_cast<QCheckBox *>(button) ? QPalette::WindowText : QPalette::ButtonText;
            Check(where, *button, button->text().remove(QLatin1Char('&')), button->palette().color(role),
                  button->rect());
        }
        for (QLineEdit *edit : Window->findChildren<QLineEdit *>())
            if (Shown(*edit))
                Check(where, *edit, edit->text(), edit->palette().color(QPalette::Text),
                      edit->rect().adjusted(2, 2, -2, -2));
        for (QTabBar *bar : Window->findChildren<QTabBar *>()) {
            if (!Shown(*bar))
                continue;
            for (int i = 0; i < bar->count(); ++i) {
                if (!bar->isTabVisible(i))
                    continue;
                const QColor own = bar->tabTextColor(i);
                const QPalette::ColorGroup group = bar->isTabEnabled(i) ? QPalette::Active : QPalette::Disabled;
                const QColor ink = own.isValid() ? own : bar->palette().color(group, bar->foregroundRole());
                Check(where, *bar, bar->tabText(i).remove(QLatin1Char('&')), ink, bar->tabRect(i));
            }
        }
        for (QMenuBar *bar : Window->findChildren<QMenuBar *>()) {
            if (!Shown(*bar))
                continue;
            for (QAction *action : bar->actions())
                if (action->isVisible())
                    Check(where, *bar, action->text().remove(QLatin1Char('&')),
                          bar->palette().color(action->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                               QPalette::ButtonText),
                          bar->actionGeometry(action));
        }
    }

    // Shows every page of the page controls on the widget, and of those on its pages.
    void MeasurePagesOf(QWidget *root, const QString &where)
    {
        for (TControl *control : ControlsOn(root)) {
            auto *pages = dynamic_cast<TPageControl *>(control);
            if (!pages || !pages->Widget()->isVisibleTo(Window.get()))
                continue;
            for (int i = 0; i < pages->PageCount(); ++i) {
                TTabSheet *page = pages->Pages(i);
                if (!pages->TabBar()->isTabVisible(i))
                    continue;
                pages->SetActivePage(page);
                const QString here = where + QLatin1Char('/') + page->Name();
                MeasureShownTexts(here);
                MeasureWhileEditing(here);
                MeasurePagesOf(page->Widget(), here);
            }
        }
    }

    // The edits take other colours while their record is being edited (required and
    // read-only fields): the page again with the records of its shown edits in editing.
    void MeasureWhileEditing(const QString &where)
    {
        std::set<TDataSet *> edited;
        for (QWidget *widget : Window->findChildren<QWidget *>()) {
            auto *link = dynamic_cast<TFieldLinkOwner *>(TControl::ControlOf(widget));
            if (!link || !widget->isVisibleTo(Window.get()) || !link->DataSource())
                continue;
            TDataSet *dataSet = link->DataSource()->DataSet();
            if (!dataSet || edited.count(dataSet) || dataSet->State() != dsBrowse || dataSet->IsEmpty())
                continue;
            try {
                dataSet->Edit();
            } catch (const std::exception &) {
                continue;
            }
            if (dataSet->State() == dsEdit)
                edited.insert(dataSet);
        }
        if (edited.empty())
            return;
        Application->UpdateActions();
        MeasureShownTexts(where + QStringLiteral(" (editing)"));
        for (TDataSet *dataSet : edited)
            dataSet->Cancel();
        Application->UpdateActions();
    }

    // The page controls directly among the widget's descendants, not inside another.
    std::vector<TControl *> ControlsOn(QWidget *root)
    {
        std::vector<TControl *> found;
        for (QWidget *child : root->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (auto *pages = dynamic_cast<TPageControl *>(TControl::ControlOf(child)))
                found.push_back(pages);
            else
                for (TControl *inner : ControlsOn(child))
                    found.push_back(inner);
        }
        return found;
    }

    // The framework's module cannot be edited: the walk goes through one that can.
    void MeasureEveryView()
    {
        ASSERT_TRUE(Module->tbModels->Locate(QStringLiteral("MODNAME"), QStringLiteral("MStock"), {}));
        for (int view = TfmParvixEnt::vwModules; view <= TfmParvixEnt::vwScripts; ++view) {
            Window->IconView->SetItemIndex(view);
            Settle();
            const QString where = QStringLiteral("view %1").arg(view);
            MeasureShownTexts(where);
            MeasureWhileEditing(where);
            MeasurePagesOf(Window.get(), where);
        }
    }

    std::string FailureList() const
    {
        std::string text;
        for (const std::string &failure : Failures)
            text += "\n  " + failure;
        return text;
    }

    // The toolbar's and the side bar's pictures against the bar they stand on, in both
    // kinds of icons: the icon set's pictures are one-colour either way.
    void ExpectLightIcons()
    {
        for (const char *kind : {"acSetColorIcon", "acSetIconFont"}) {
            SCOPED_TRACE(kind);
            Execute(kind);
            Settle();
            ExpectLightShownIcons();
        }
    }

    void ExpectLightShownIcons()
    {
        const QColor text = TStyleManager::ActivePalette().color(QPalette::ButtonText);
        m_grab = Window->grab().toImage();

        QToolButton *tool = nullptr;
        for (QToolButton *button : Window->toFile->Widget()->findChildren<QToolButton *>())
            if (button->isVisibleTo(Window.get()) && !button->icon().isNull()) {
                tool = button;
                break;
            }
        ASSERT_NE(tool, nullptr);
        const QColor toolInk = InkOf(tool->icon().pixmap(tool->iconSize()).toImage());
        const QColor bar = Dominant(
            GrabOf(QRect(Window->toFile->Widget()->mapTo(Window.get(), QPoint(0, 0)), Window->toFile->Widget()->size())));
        EXPECT_GE(ContrastRatio(toolInk, bar), ReadableContrast) << Hex(toolInk) << " on " << Hex(bar);
        EXPECT_GT(RelativeLuminance(toolInk), RelativeLuminance(bar));
        EXPECT_NEAR(RelativeLuminance(toolInk), RelativeLuminance(text), 0.1)
            << Hex(toolInk) << " against text " << Hex(text);

        QTreeWidget *sideBar = Window->IconView;
        ASSERT_GT(sideBar->topLevelItemCount(), 0);
        const QColor sideInk = InkOf(sideBar->topLevelItem(0)->icon(0).pixmap(sideBar->iconSize()).toImage());
        const QColor side = Dominant(
            GrabOf(QRect(sideBar->viewport()->mapTo(Window.get(), QPoint(0, 0)), sideBar->viewport()->size())));
        EXPECT_GE(ContrastRatio(sideInk, side), ReadableContrast) << Hex(sideInk) << " on " << Hex(side);
        EXPECT_GT(RelativeLuminance(sideInk), RelativeLuminance(side));
    }

    std::set<std::string> Failures;

private:
    QImage m_grab;
    QString m_previous;
};

TEST_F(ThemeContrast, EveryTextOfEveryPageReadsInTheDarkThemeChosenLive)
{
    OpenWindow(DemoFolder());
    ChooseDarkThemeLive();
    MeasureEveryView();
    EXPECT_TRUE(Failures.empty()) << FailureList();
}

// The light theme of the program's own ("Windows" takes the desktop's colours, whatever
// they are).
TEST_F(ThemeContrast, EveryTextOfEveryPageReadsInTheLightThemeOfANewStart)
{
    SetVclStyle(QStringLiteral("Light"), false);
    OpenWindow(DemoFolder());
    MeasureEveryView();
    EXPECT_TRUE(Failures.empty()) << FailureList();
}

// The desktop's palette, whatever it pairs, shows its selection readable.
TEST_F(ThemeContrast, EveryTextOfEveryPageReadsInTheDesktopThemeOfANewStart)
{
    SetVclStyle(TStyleManager::SystemStyleName, false);
    OpenWindow(DemoFolder());
    MeasureEveryView();
    EXPECT_TRUE(Failures.empty()) << FailureList();
}

// Controls that kept a colour of the dark theme would show it on the light one.
TEST_F(ThemeContrast, EveryTextOfEveryPageReadsInTheLightThemeChosenLiveAfterADarkStart)
{
    SetVclStyle(DarkTheme, false);
    OpenWindow(DemoFolder());
    ChooseThemeLive(QStringLiteral("Light"));
    MeasureEveryView();
    EXPECT_TRUE(Failures.empty()) << FailureList();
}

TEST_F(ThemeContrast, EveryTextOfEveryPageReadsInTheDarkThemeOfANewStart)
{
    SetVclStyle(DarkTheme, false);
    OpenWindow(DemoFolder());
    MeasureEveryView();
    EXPECT_TRUE(Failures.empty()) << FailureList();
}

TEST_F(ThemeContrast, OneColourIconsAreLightInTheDarkThemeChosenLive)
{
    OpenWindow(DemoFolder());
    ChooseDarkThemeLive();
    ExpectLightIcons();
}

TEST_F(ThemeContrast, OneColourIconsAreLightInTheDarkThemeOfANewStart)
{
    SetVclStyle(DarkTheme, false);
    OpenWindow(DemoFolder());
    ExpectLightIcons();
}

} // namespace
