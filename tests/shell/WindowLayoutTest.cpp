// The windows as a person sees them, measured on the real widgets offscreen: no visible input
// control lies under another control or beyond its window's edge, and every caption (a
// grid's column titles too) fits its control or shows whole in its tooltip. Each page of the
// main window and each dialog is measured at its default size and at 800 x 600; ctest runs
// the same cases again with QT_SCALE_FACTOR=2 for 200%.

#include "MainWindowFixture.h"

#include "DBGrids.h"
#include "DHVWorkbench.h"
#include "FParvixEntPages.h"
#include "FDbManagerFireDAC.h"
#include "FLogResult.h"
#include "FLogin.h"
#include "FormTestSupport.h"
#include "Forms.h"
#include "PageControl.h"
#include "ZBMultiLanguage.h"
#include "ZBXComCtrls.h"
#include "ZBXExtCtrls.h"
#include "ZBXDBCtrls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Identifies a widget in a fault message: its object name, or its class name when it has none,
// then its text in quotes. A button named btnOk with the text "&OK" reads btnOk "&OK"; the
// ampersand is kept.
QString Describe(const QWidget *widget)
{
    QString name = widget->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(widget->metaObject()->className());
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        name += QStringLiteral(" \"") + button->text() + QLatin1Char('"');
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        name += QStringLiteral(" \"") + label->text() + QLatin1Char('"');
    return name;
}

// Decides which widgets CheckInput measures and, in IsPartOfAnInput, which ancestors swallow their
// children. A type added here therefore gets its own check, but its inner widgets stop being
// checked. Check boxes, radio buttons and tool buttons come in as buttons, grids and trees as item
// views. The editor is matched by class name, which needs no header of its library.
bool IsInput(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget) ||
           qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractButton *>(widget) ||
           qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget) ||
           qobject_cast<const QAbstractItemView *>(widget) || widget->inherits("QsciScintilla");
}

// A part of a composite control (a combo box's edit, a spin box's edit, a tab bar's scroll
// button) is that control's business.
bool IsPartOfAnInput(const QWidget *widget, const QWidget *window)
{
    // Qt gives this prefix to the inner widgets it creates itself. The loop below applies the same
    // test to the ancestors, so whatever sits beneath such a widget is left out as well.
    if (widget->objectName().startsWith(QLatin1String("qt_")))
        return true;
    // The climb starts at the parent and stops short of the window: neither the widget's own type
    // nor the window's counts here.
    for (const QWidget *up = widget->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (IsInput(up) || qobject_cast<const QTabBar *>(up) || up->objectName().startsWith(QLatin1String("qt_")))
            return true;
    }
    return false;
}

// The viewport of a scrolling area: what lies outside it is scrolled away, not hidden.
bool IsScrolledArea(const QWidget *widget)
{
    // Two cases give true: the widget lies directly on an area's viewport, or it is the viewport
    // itself. The first needs the grandparent, because the viewport stands between the area and
    // its content.
    const QWidget *parent = widget->parentWidget();
    const auto *area = parent ? qobject_cast<const QAbstractScrollArea *>(parent->parentWidget()) : nullptr;
    return (area && area->viewport() == parent) ||
           (parent && qobject_cast<const QAbstractScrollArea *>(parent) &&
            static_cast<const QAbstractScrollArea *>(parent)->viewport() == widget);
}

// An input is covered when a control drawn after it, on it or on one of its ancestors,
// overlaps it; it is cut when it reaches beyond its window.
void CheckInput(const QWidget *input, const QWidget *window, QStringList &faults)
{
    // Both rectangles are in window coordinates. In a window 800 wide, an input at x 700 with a
    // width of 120 reaches pixel 819, past the last one at 799, and is reported.
    const QRect inWindow(input->mapTo(window, QPoint(0, 0)), input->size());
    if (!window->rect().contains(inWindow))
        faults << Describe(input) + QStringLiteral(" reaches beyond the window");
    const QWidget *level = input;
    while (level != window && level->parentWidget()) {
        const QWidget *parent = level->parentWidget();
        // The input is mapped afresh at each level, because sibling geometry is given in the
        // coordinates of the common parent.
        const QRect mine(input->mapTo(parent, QPoint(0, 0)), input->size());
        const QObjectList &siblings = parent->children();
        // Qt keeps children in stacking order, later ones on top. Starting after the current
        // ancestor leaves out the siblings that lie below it.
        for (qsizetype i = siblings.indexOf(const_cast<QWidget *>(level)) + 1; i < siblings.size(); ++i) {
            const auto *sibling = qobject_cast<const QWidget *>(siblings[i]);
            // The child list also holds layouts and other objects that aren't widgets. Separate
            // windows and hidden siblings cover nothing either.
            if (!sibling || sibling->isWindow() || !sibling->isVisible())
                continue;
            // One shared pixel is enough. Neighbours that only touch pass: an input over pixels 10
            // to 59 doesn't intersect a sibling that starts at 60.
            if (sibling->geometry().intersects(mine))
                faults << Describe(input) + QStringLiteral(" lies under ") + Describe(sibling);
        }
        if (IsScrolledArea(level))
            break;
        level = parent;
    }
}

// Gives the caption as drawn, without mnemonic marks or the shortcut after a tab. "Save &&
// &Close\tCtrl+S" becomes "Save & Close". The doubled ampersand is parked as \x01 first, otherwise
// removing the single ones would delete it too.
QString PlainText(QString text)
{
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text.section(QLatin1Char('\t'), 0, 0);
}

// An empty text must be refused explicitly, because contains() is true for an empty string with
// whatever tooltip. The tooltip may say more than the caption, as long as the caption appears in
// it unbroken.
bool ShownWhole(const QString &text, const QString &toolTip)
{
    return !text.trimmed().isEmpty() && toolTip.contains(text.trimmed());
}

// The room a caption needs beside its control's own parts.
int CaptionRoom(const QWidget *widget, const QString &text)
{
    // The text must have gone through PlainText already, or marks that are never drawn would add
    // to the width.
    int room = widget->fontMetrics().horizontalAdvance(text);
    const QStyle *style = widget->style();
    // Check boxes and radio buttons are buttons too, so they have to be tested before the general
    // case. There an icon adds its width and a gap of 4: a text of 60 pixels with a 16 pixel icon
    // needs 80.
    if (qobject_cast<const QCheckBox *>(widget))
        room += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget) +
                style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, widget);
    else if (qobject_cast<const QRadioButton *>(widget))
        room += style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, widget) +
                style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, widget);
    else if (const auto *button = qobject_cast<const QAbstractButton *>(widget); button && !button->icon().isNull())
        room += button->iconSize().width() + 4;
    return room;
}

// Each kind of control has its own branch, and a branch that matches ends the method. A widget of
// no listed kind adds no fault.
void CheckCaption(const QWidget *widget, QStringList &faults)
{
    // A caption that needs exactly the width it has passes. One that needs 90 pixels and has 80 is
    // a fault, unless the widget's tooltip contains it.
    const auto report = [&](const QString &text, int room, int width) {
        if (room > width && !ShownWhole(text, widget->toolTip()))
            faults << Describe(widget) + QStringLiteral(" shows \"%1\" in %2 of %3 pixels without a tooltip")
                                             .arg(text)
                                             .arg(width)
                                             .arg(room);
    };
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        // A wrapping label may use several lines, so the width of its text in one line says
        // nothing. Rich text is left out because the font metrics would measure its tags as
        // letters.
        if (!label->wordWrap() && !label->text().isEmpty() && label->textFormat() != Qt::RichText)
            report(label->text(), CaptionRoom(label, PlainText(label->text())), label->contentsRect().width());
        return;
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        const auto *tool = qobject_cast<const QToolButton *>(widget);
        // An icon-only tool button may carry a text, but doesn't draw it.
        if (button->text().isEmpty() || (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly))
            return;
        // The 4 pixels are set aside for a button's border: 80 pixels wide leaves 76 for the
        // caption. Check boxes and radio buttons have no such border, and CaptionRoom already
        // counts their indicator.
        const int frame = qobject_cast<const QCheckBox *>(widget) || qobject_cast<const QRadioButton *>(widget) ? 0 : 4;
        report(PlainText(button->text()), CaptionRoom(button, PlainText(button->text())), button->width() - frame);
        return;
    }
    if (const auto *group = qobject_cast<const QGroupBox *>(widget)) {
        // The title gets the box's width less 16 pixels, so a box of 200 leaves 184.
        if (!group->title().isEmpty())
            report(PlainText(group->title()), CaptionRoom(group, PlainText(group->title())), group->width() - 16);
        return;
    }
    if (const auto *tabs = qobject_cast<const QTabBar *>(widget)) {
        // Tabs don't go through report, because each has its own rectangle and its own tooltip. A
        // tab 100 wide leaves 92 pixels: a text of 80 with a 16 pixel icon and its gap of 4 needs
        // 100 and is cut.
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i))
                continue;
            const QString text = PlainText(tabs->tabText(i));
            const int icon = tabs->tabIcon(i).isNull() ? 0 : tabs->iconSize().width() + 4;
            const int room = tabs->fontMetrics().horizontalAdvance(text) + icon;
            if (room > tabs->tabRect(i).width() - 8 && !ShownWhole(text, tabs->tabToolTip(i)))
                faults << Describe(tabs) + QStringLiteral(" cuts its tab \"%1\"").arg(text);
        }
        return;
    }
    if (const auto *grid = qobject_cast<const TDBGrid *>(widget)) {
        const QHeaderView *titles = grid->horizontalHeader();
        // A grid that shows no titles gets a null model, which keeps the loop below from running
        // at all.
        const QAbstractItemModel *model = titles->isVisible() ? titles->model() : nullptr;
        for (int section = 0; model && section < titles->count(); ++section) {
            if (titles->isSectionHidden(section) || titles->sectionSize(section) <= 0)
                continue;
            // Title and tooltip both come from the model's header data, since a section is not a
            // widget with a tooltip of its own.
            const QString text = model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
            const QString toolTip = model->headerData(section, Qt::Horizontal, Qt::ToolTipRole).toString();
            const int room = titles->fontMetrics().horizontalAdvance(text) + 4;
            if (room > titles->sectionSize(section) && !ShownWhole(text, toolTip))
                faults << Describe(grid) + QStringLiteral(" cuts its title \"%1\" in %2 of %3 pixels without a tooltip")
                                    .arg(text)
                                    .arg(titles->sectionSize(section))
                                    .arg(room);
        }
        return;
    }
    if (const auto *tree = qobject_cast<const QTreeWidget *>(widget)) {
        // Takes from the viewport the icon, 12 pixels of spacing and, if the root is decorated,
        // one indentation. A viewport of 200 with a 16 pixel icon and an indentation of 20 leaves
        // 152. That holds for top-level items only, the ones measured below.
        const int available = tree->viewport()->width() - tree->iconSize().width() - 12 -
                              (tree->rootIsDecorated() ? tree->indentation() : 0);
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = tree->topLevelItem(i);
            if (tree->fontMetrics().horizontalAdvance(item->text(0)) > available &&
                !ShownWhole(item->text(0), item->toolTip(0)))
                faults << Describe(tree) + QStringLiteral(" cuts its item \"%1\"").arg(item->text(0));
        }
    }
}

// Every fault of the window as it shows now.
QStringList LayoutFaults(const QWidget *window)
{
    QStringList faults;
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        // isVisible is false for a widget on a page that isn't showing. One call therefore covers
        // just the current page, and the caller has to switch pages and settle before each call.
        if (widget->isWindow() || !widget->isVisible() || widget->width() <= 0 || widget->height() <= 0)
            continue;
        if (IsPartOfAnInput(widget, window))
            continue;
        if (IsInput(widget))
            CheckInput(widget, window, faults);
        // Runs for inputs as well as for labels and group boxes: a button is tested both for its
        // place and for its caption.
        CheckCaption(widget, faults);
    }
    // Widgets with the same description can give identical lines; the first is kept and the order
    // stays.
    faults.removeDuplicates();
    return faults;
}

// Handling a resize or a page change can post further events, such as layout requests. Several
// rounds let these follow-ups run before anything is measured.
void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The sizes a window is measured at: as it opens, and the smallest screen it must serve.
template <typename TCheck>
void AtEverySize(QWidget &window, const TCheck &check)
{
    // The default size has to come first, since the resize below is not undone. Each measurement
    // waits for Settle, or it would see the geometry from before the change. The check receives
    // only a label for its messages and measures the window itself.
    Settle();
    check(QStringLiteral("default size"));
    window.resize(800, 600);
    Settle();
    check(QStringLiteral("800x600"));
}

// Serves the failure messages only, so that a failure at 200% can be told from the same case at
// normal scale. Nothing is measured with it.
QString Scale()
{
    return qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? QStringLiteral(" at scale ") + qEnvironmentVariable("QT_SCALE_FACTOR")
                                                        : QString();
}

class WindowLayout : public MainWindowTest
{
};

TEST_F(WindowLayout, EveryPageOfTheMainWindow)
{
    TfmParvixEnt &window = OpenWindow(DemoFolder());
    // Ends the test before any page is measured if the demo folder gave no connection.
    ASSERT_TRUE(Module->Connected());
    const auto checkPages = [&](const QString &size) {
        // The tabs are read only after the new view has settled, and hidden ones are skipped, so
        // each view is measured with the tabs it shows. The whole walk runs once for each window
        // size.
        for (int view = 0; view < window.IconView->ItemCount(); ++view) {
            window.IconView->SetItemIndex(view);
            Settle();
            QTabBar *tabs = window.pcMain->TabBar();
            for (int page = 0; page < tabs->count(); ++page) {
                if (!tabs->isTabVisible(page))
                    continue;
                tabs->setCurrentIndex(page);
                Settle();
                // Comparing with an empty list, instead of testing isEmpty, makes a failure print
                // the faults themselves.
                EXPECT_EQ(LayoutFaults(&window), QStringList())
                    << size.toStdString() << Scale().toStdString() << ", view " << view << ", page "
                    << tabs->tabText(page).toStdString();
            }
        }
    };
    AtEverySize(window, checkPages);
}

// The edits follow the grid at once: no blank band lies between them.
TEST_F(WindowLayout, TheEditsStartRightBelowTheGrid)
{
    TfmParvixEnt &window = OpenWindow(DemoFolder());
    for (const TParvixPageDef &def : ParvixPageTable()) {
        // The page has to be active and settled before its geometry is read, because layouts of
        // hidden pages may not have been brought up to date.
        window.pcMain->SetActivePage(window.Page(QLatin1String(def.Name)));
        Settle();
        const QWidget *grid = window.Grid(QLatin1String(def.GridName));
        // The name of the edit area is the page's name with its first two characters replaced by
        // "sb": a page "tsTables" would have "sbTables". Renaming one without the other breaks
        // this lookup.
        const auto *area = qobject_cast<const QWidget *>(
            window.FindComponent(QStringLiteral("sb") + QLatin1String(def.Name).mid(2))->ComponentObject());
        ASSERT_NE(grid, nullptr);
        ASSERT_NE(area, nullptr);
        // bottom() is the last pixel row inside the grid. A grid at y 0 with a height of 200 ends
        // at 199, so an area starting at 200 gives 1, and one starting at 207 just passes with 8.
        EXPECT_LE(area->y() - grid->geometry().bottom(), 8) << def.Name;
    }
}

TEST_F(WindowLayout, TheDialogs)
{
    OpenWindow(DemoFolder());
    // Functions are stored instead of dialogs, so each dialog is built only when its turn comes.
    // The casts give the lambdas one common return type.
    const std::function<TCustomForm *()> makers[] = {
        [] { return static_cast<TCustomForm *>(CreateForm<TfmLoginDB>(nullptr)); },
        [] { return static_cast<TCustomForm *>(CreateForm<TfmLogResult>(nullptr)); },
        [this] {
            auto *console = CreateForm<TfmDbManagerFireDAC>(nullptr);
            // The console gets its connection file here, before the loop below shows it.
            console->SetConnectionIniFileName(DemoFolder() + QStringLiteral("FDconnections.ini"));
            return static_cast<TCustomForm *>(console);
        },
    };
    for (const auto &make : makers) {
        // The dialogs are created with a null owner, so this pointer deletes each one at the end
        // of its round, before the next is made.
        std::unique_ptr<TCustomForm> dialog(make());
        dialog->Show();
        const auto check = [&](const QString &size) {
            EXPECT_EQ(LayoutFaults(dialog.get()), QStringList())
                << dialog->Name().toStdString() << ", " << size.toStdString() << Scale().toStdString();
        };
        // A dialog with this border style is measured once, at the size it opens with. The others
        // go through both sizes.
        if (dialog->BorderStyle() == bsDialog) {
            Settle();
            check(QStringLiteral("its fixed size"));
        } else {
            AtEverySize(*dialog, check);
        }
    }
}

} // namespace
