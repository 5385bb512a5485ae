// The data grid over a client dataset: columns, the cursor both ways, title and cell
// clicks, cells painted through the canvas, in-place editing.

#include "ClientDataSet.h"
#include "DBGrids.h"
#include "DataSource.h"
#include "Fields.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// The members are destroyed in reverse order, so the grid goes before the data source it is bound
// to, and the source before its dataset. Keep the dataset first when adding members.
struct TGridFixture
{
    TClientDataSet People;
    TDataSource Source;
    TDBGrid Grid{nullptr};

    TGridFixture()
    {
        People.FieldDefs().Add("ID", ftInteger);
        People.FieldDefs().Add("NAME", ftString, 20);
        People.FieldDefs().Add("CITY", ftString, 10);
        People.FieldDefs().Add("NOTE", ftString, 10);
        People.CreateDataSet();
        People.FieldByName("NAME")->SetDisplayLabel("Name");
        // Hiding NOTE leaves ID, NAME and CITY as the default columns 0, 1 and 2, the numbers the
        // tests below count on.
        People.FieldByName("NOTE")->SetVisible(false);
        People.AppendRecord({1, "Rossi", "Roma", "a"});
        People.AppendRecord({2, "Bianchi", "Milano", "b"});
        People.AppendRecord({3, "Verdi", "Torino", "c"});
        // The tests start from the first record, which is RecNo 1 in the dataset and row 0 in the
        // grid's model.
        People.First();
        Source.SetDataSet(&People);
        Grid.SetBounds(0, 0, 400, 200);
        Grid.SetDataSource(&Source);
        Grid.show();
    }

    // Takes the row first and counts data cells only, from zero. CellRect takes the column first
    // and also counts the indicator column and the title row, so Index(1, 1) is the cell of
    // CellRect(2, 2).
    QModelIndex Index(int row, int column) const { return Grid.GridModel()->index(row, column); }
    QString Cell(int row, int column) const { return Index(row, column).data().toString(); }

    // Clicks a point given in the grid's own coordinates on the widget that shows it.
    void ClickAt(QPoint point)
    {
        // QTest delivers a click to the very widget it is given, so the child under the point, the
        // title header or the viewport, has to be found and the point mapped into it. A failed
        // ASSERT here returns from this helper only; the calling test goes on.
        QWidget *target = Grid.childAt(point);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&Grid, point));
    }
};

} // namespace

TEST(DBGrid, WithoutPersistentColumnsShowsOneColumnPerVisibleField)
{
    TGridFixture f;
    EXPECT_EQ(f.Grid.Options(), DefaultDBGridOptions);
    EXPECT_TRUE(f.Grid.Options() & dgEditing);
    ASSERT_EQ(f.Grid.Columns().Count(), 3);
    EXPECT_EQ(f.Grid.Columns().State(), csDefault);
    EXPECT_EQ(f.Grid.Columns()[1]->FieldName(), "NAME");
    EXPECT_EQ(f.Grid.Columns()[1]->Field(), f.People.FieldByName("NAME"));
    EXPECT_EQ(f.Grid.Columns()[1]->Title().Caption(), "Name");
    EXPECT_EQ(f.Grid.Columns()[0]->Alignment(), taRightJustify) << "a number's alignment by default";
    EXPECT_EQ(f.Cell(1, 2), "Milano");
    EXPECT_EQ(f.Grid.RowCount(), 4) << "the title row and three records";
    EXPECT_EQ(f.Grid.BorderStyle(), bsSingle);
    f.Grid.SetBorderStyle(bsNone);
    EXPECT_EQ(f.Grid.frameShape(), QFrame::NoFrame);

    // Default columns live only as long as the grid has fields to show. The visibility of CITY
    // changes while the grid is detached, so attaching it again has to build the columns anew,
    // leaving ID and NAME.
    f.Grid.SetDataSource(nullptr);
    EXPECT_EQ(f.Grid.Columns().Count(), 0);
    f.People.FieldByName("CITY")->SetVisible(false);
    f.Grid.SetDataSource(&f.Source);
    ASSERT_EQ(f.Grid.Columns().Count(), 2) << "the default columns follow the fields again";
    EXPECT_EQ(f.Grid.Columns()[1]->FieldName(), "NAME");
}

TEST(DBGrid, PersistentColumnsStayAndFindTheirFieldsByName)
{
    TGridFixture f;
    // Added while the grid still shows its three default columns, this column takes index 0 and
    // not 3.
    TColumn *note = f.Grid.Columns().Add();
    note->SetFieldName("NOTE");
    note->Title().SetCaption("Memo");
    note->SetWidth(77);
    TColumn *name = f.Grid.Columns().Add();
    // The lower-case spelling still finds the field NAME, as the cell \"Verdi\" below shows.
    name->SetFieldName("name");
    ASSERT_EQ(f.Grid.Columns().Count(), 2) << "the first persistent column replaces the default ones";
    EXPECT_EQ(f.Grid.Columns().State(), csCustomized);
    EXPECT_EQ(f.Grid.GridModel()->headerData(0, Qt::Horizontal).toString(), "Memo");
    EXPECT_EQ(f.Grid.columnWidth(0), 77);
    EXPECT_EQ(f.Cell(2, 0), "c") << "a field hidden from the default columns still shows in its own";
    EXPECT_EQ(f.Cell(2, 1), "Verdi");

    // Persistent columns outlive the data source, unlike the default ones: they only lose their
    // field and look it up again by name on the next attach.
    f.Grid.SetDataSource(nullptr);
    EXPECT_EQ(f.Grid.Columns()[0]->Field(), nullptr);
    f.Grid.SetDataSource(&f.Source);
    ASSERT_EQ(f.Grid.Columns().Count(), 2);
    EXPECT_EQ(f.Grid.Columns()[0]->Field(), f.People.FieldByName("NOTE"));
    // A hidden column keeps its index, so it is still asked for as column 1.
    name->SetVisible(false);
    EXPECT_TRUE(f.Grid.isColumnHidden(1));
}

TEST(DBGrid, FollowsTheDataSetCursorBothWays)
{
    TGridFixture f;
    EXPECT_EQ(f.Grid.currentIndex().row(), 0);
    // Model row 2 is the third record: RecNo counts from one and gives 3, Row gives 3 because the
    // title is row 0, and SelectedIndex gives 1 because it leaves the indicator out.
    f.Grid.setCurrentIndex(f.Index(2, 1));
    EXPECT_EQ(f.People.RecNo(), 3) << "selecting a row moves the dataset";
    EXPECT_EQ(f.Grid.Row(), 3);
    EXPECT_EQ(f.Grid.SelectedIndex(), 1);
    EXPECT_EQ(f.Grid.SelectedField(), f.People.FieldByName("NAME"));

    // The cursor goes from record 3 to record 2, and the grid follows in the row only; the
    // selected column stays 1.
    f.People.Prior();
    EXPECT_EQ(f.Grid.currentIndex(), f.Index(1, 1)) << "scrolling the dataset selects the row";
    f.People.First();
    EXPECT_EQ(f.Grid.currentIndex().row(), 0);

    TColumn *clicked = nullptr;
    f.Grid.OnCellClick = [&](TColumn *column) { clicked = column; };
    // Grid column 3 less the indicator is Columns()[2], and grid row 2 less the title is the
    // second record.
    f.ClickAt(f.Grid.CellRect(3, 2).center());
    EXPECT_EQ(f.People.RecNo(), 2);
    EXPECT_EQ(clicked, f.Grid.Columns()[2]);

    int doubleClicks = 0;
    f.Grid.OnDblClick = [&](QObject *) { ++doubleClicks; };
    const QPoint cell = f.Grid.CellRect(2, 3).center();
    // The event goes straight to the viewport, so the point, given in the grid's coordinates, is
    // mapped by hand.
    QTest::mouseDClick(f.Grid.viewport(), Qt::LeftButton, {}, f.Grid.viewport()->mapFrom(&f.Grid, cell));
    EXPECT_EQ(doubleClicks, 1);
}

// The grid selects the row of a new record as the cursor reaches it; the record stays
// being inserted until the user posts it or leaves its row.
TEST(DBGrid, FollowingTheCursorOntoANewRecordLeavesItBeingInserted)
{
    TGridFixture f;
    // The second pass builds on the record the first one posted, so the expected numbers differ.
    // Insert goes in before Verdi at row 2 and makes four rows; Append then goes after those four,
    // at row 4, and makes five.
    for (const bool append : {false, true}) {
        const char *where = append ? "append" : "insert";
        f.People.Last();
        append ? f.People.Append() : f.People.Insert();
        EXPECT_EQ(f.People.State(), dsInsert) << where;
        EXPECT_EQ(f.Grid.currentIndex().row(), append ? 4 : 2) << where;
        EXPECT_EQ(f.Grid.GridModel()->rowCount(), append ? 5 : 4) << where;
        f.People.FieldByName("NAME")->SetAsString(QString::fromLatin1(where));
        // Moving the current cell to another row is what posts the new record; no test code calls
        // Post.
        f.Grid.setCurrentIndex(f.Index(0, 1));
        EXPECT_EQ(f.People.State(), dsBrowse) << where << ": leaving the row posts";
        EXPECT_EQ(f.People.RecordCount(), append ? 5 : 4) << where;
        EXPECT_EQ(f.Cell(0, 1), "Rossi") << where;
    }
}

TEST(DBGrid, ColExitAndColEnterFollowTheSelectedColumn)
{
    TGridFixture f;
    QStringList steps;
    f.Grid.OnColExit = [&](QObject *) { steps << "exit"; };
    // Recording SelectedIndex inside the handler shows that the new column is already selected
    // when OnColEnter runs.
    f.Grid.OnColEnter = [&](QObject *) { steps << "enter" + QString::number(f.Grid.SelectedIndex()); };
    // CITY is the third visible field, hence index 2 in the expected \"enter2\".
    f.Grid.SetSelectedField(f.People.FieldByName("CITY"));
    EXPECT_EQ(steps, QStringList({"exit", "enter2"}));
    f.People.Next();
    EXPECT_EQ(steps.size(), 2) << "a row move is no column change";
}

TEST(DBGrid, MouseCoordAndCellRectAgree)
{
    TGridFixture f;
    struct TCase
    {
        int Col, Row;
    };
    // The corner, a title, an indicator cell and data cells.
    for (TCase tc : {TCase{0, 0}, TCase{2, 0}, TCase{0, 2}, TCase{1, 1}, TCase{3, 3}}) {
        // Each cell makes a round trip: the centre of the rectangle CellRect gives must lead
        // MouseCoord back to the same column and row.
        const QRect rect = f.Grid.CellRect(tc.Col, tc.Row);
        ASSERT_FALSE(rect.isEmpty()) << tc.Col << "," << tc.Row;
        EXPECT_EQ(f.Grid.MouseCoord(rect.center().x(), rect.center().y()), (TGridCoord{tc.Col, tc.Row}))
            << tc.Col << "," << tc.Row;
    }
    const QRect last = f.Grid.CellRect(3, 3);
    // Twenty pixels below the last record there is no cell, which MouseCoord reports as a
    // default-constructed TGridCoord.
    EXPECT_EQ(f.Grid.MouseCoord(last.center().x(), last.bottom() + 20), TGridCoord());

    // With neither indicator nor titles the grid's coordinates start at the data: (0, 0) is now
    // the ID of the first record, and RowCount falls from 4 to 3.
    f.Grid.SetOptions(f.Grid.Options() & ~(dgIndicator | dgTitles));
    const QRect first = f.Grid.CellRect(0, 0);
    EXPECT_EQ(f.Grid.MouseCoord(first.center().x(), first.center().y()), (TGridCoord{0, 0}));
    EXPECT_EQ(f.Grid.RowCount(), 3);
}

TEST(DBGrid, ATitleClickReachesOnTitleClickWithDgTitleClick)
{
    TGridFixture f;
    // A list and not a single pointer, so that a click reported twice or reported after the option
    // is off would show in the size.
    QList<TColumn *> clicked;
    f.Grid.OnTitleClick = [&](TColumn *column) { clicked << column; };
    const QPoint title = f.Grid.CellRect(2, 0).center();
    f.ClickAt(title);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0], f.Grid.Columns()[1]);
    EXPECT_EQ(f.Grid.SelectedIndex(), 0) << "a title click selects no column";

    // The titles stay visible, so the same point is still over the title; the count staying at 1
    // shows that the option alone stops the event.
    f.Grid.SetOptions(f.Grid.Options() & ~dgTitleClick);
    f.ClickAt(title);
    EXPECT_EQ(clicked.size(), 1);
}

// A title its column cuts shows whole in a tooltip over the title; one that fits shows none,
// and widening the column takes the tooltip away.
TEST(DBGrid, ATitleItsColumnCutsShowsWholeInATooltip)
{
    TGridFixture f;
    const QString longTitle = QStringLiteral("Alternative extended description for messages and hints");
    TColumn *name = f.Grid.Columns()[1];
    name->Title().SetCaption(longTitle);
    name->SetWidth(60);
    QHeaderView *titles = f.Grid.horizontalHeader();
    // Sends the header the help event a resting mouse would cause and returns the text shown, or
    // an empty string if no tooltip came up. The point is five pixels into the section, at half
    // the header's height.
    const auto toolTipOver = [&](int dataCol) {
        QToolTip::hideText();
        // QToolTip hides with a short delay. Without the wait, a tooltip left by an earlier call
        // could be taken for the answer to this one.
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        const QPoint at(titles->sectionViewportPosition(dataCol) + 5, titles->height() / 2);
        QHelpEvent event(QEvent::ToolTip, at, titles->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(titles->viewport(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };

    EXPECT_EQ(f.Grid.TitleHint(1), longTitle);
    EXPECT_EQ(toolTipOver(1), longTitle);
    EXPECT_EQ(f.Grid.TitleHint(2), QString()) << "a title that fits needs no tooltip";
    EXPECT_EQ(toolTipOver(2), QString());

    // The width comes from the title's own font, so the text fits whatever font the platform
    // picks; the 10 extra pixels leave room around it.
    name->SetWidth(QFontMetrics(name->Title().Font().ToQFont()).horizontalAdvance(longTitle) + 10);
    EXPECT_EQ(f.Grid.TitleHint(1), QString());
    EXPECT_EQ(toolTipOver(1), QString());
    // The tooltip belongs to the whole application, so it is hidden here to keep it out of later
    // tests.
    QToolTip::hideText();
}

TEST(DBGrid, CellsArePaintedThroughOnDrawColumnCellWithTheRowsRecord)
{
    TGridFixture f;
    f.Grid.Columns()[0]->SetColor(clYellow);
    // Keyed by the top of the painted row, so a row painted more than once still leaves one entry
    // and the size stays 3.
    QMap<int, QString> namesByTop;
    f.Grid.OnDrawColumnCell = [&](QObject *, const QRect &rect, int dataCol, TColumn *column, TGridDrawState) {
        // Returning without painting leaves the other columns to the grid's own drawing, which the
        // yellow check on column 0 relies on.
        if (dataCol != 1)
            return;
        namesByTop[rect.top()] = column->Field()->AsString();
        f.Grid.Canvas()->Brush().SetColor(clRed);
        f.Grid.Canvas()->FillRect(rect);
    };
    // Grabbing the widget renders it at once, so the handler has run for the visible cells when
    // the checks begin.
    const QImage image = f.Grid.grab().toImage();
    const QRect bianchi = f.Grid.CellRect(2, 2);
    // The handler's rectangles are in viewport coordinates, as visualRect is. CellRect includes
    // the title's height and would give a different top.
    const int top = f.Grid.visualRect(f.Index(1, 1)).top();
    EXPECT_EQ(namesByTop.value(top), "Bianchi") << "the field shows the painted row's record";
    EXPECT_EQ(namesByTop.size(), 3);
    const qreal ratio = image.devicePixelRatio();
    // The grabbed image is in device pixels: at a ratio of 2, the point (10, 5) is read at (20,
    // 10).
    auto pixel = [&](QPoint point) { return QColor(image.pixel((QPointF(point) * ratio).toPoint())); };
    EXPECT_EQ(pixel(bianchi.center()), QColor(Qt::red));
    const QRect plain = f.Grid.CellRect(1, 3);
    // The number is right-aligned, so a pixel just inside the top left corner shows the background
    // and not the text.
    EXPECT_EQ(pixel(plain.topLeft() + QPoint(1, 1)), QColor(Qt::yellow)) << "the column's colour";
}

TEST(DBGrid, InPlaceEditingPostsToTheDataSet)
{
    TGridFixture f;
    f.Grid.setCurrentIndex(f.Index(1, 1));
    // Opening the editor already puts the dataset into edit state, before anything is typed.
    ASSERT_TRUE(f.Grid.ShowEditor());
    EXPECT_EQ(f.People.State(), dsEdit);
    auto *editor = f.Grid.findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setText("Neri");
    // Return both closes the editor and posts the record: the state is back to dsBrowse afterwards
    // with the cursor still on record 2.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the view commits the editor's data queued
    EXPECT_EQ(f.People.State(), dsBrowse);
    EXPECT_EQ(f.People.RecNo(), 2);
    EXPECT_EQ(f.People.FieldByName("NAME")->AsString(), "Neri");

    f.Grid.Columns()[2]->PickList() = QStringList({"Roma", "Napoli"});
    // This also moves the dataset to the first record, so the last check reads the city of Rossi.
    f.Grid.setCurrentIndex(f.Index(0, 2));
    ASSERT_TRUE(f.Grid.ShowEditor());
    auto *box = f.Grid.findChild<QComboBox *>();
    ASSERT_NE(box, nullptr) << "a pick list edits in a drop-down";
    EXPECT_EQ(box->count(), 2);
    box->setCurrentText("Napoli");
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.People.FieldByName("CITY")->AsString(), "Napoli");
}

TEST(DBGrid, NoEditorWithoutDgEditingOrOnReadOnlyColumns)
{
    TGridFixture f;
    f.Grid.SetOptions(f.Grid.Options() & ~dgEditing);
    f.Grid.setCurrentIndex(f.Index(1, 1));
    EXPECT_FALSE(f.Grid.ShowEditor());
    EXPECT_EQ(f.People.State(), dsBrowse);

    // Each refusal is tested on its own. Editing is allowed again here, so only the read-only NAME
    // column, still current, can turn the editor down.
    f.Grid.SetOptions(f.Grid.Options() | dgEditing);
    f.Grid.Columns()[1]->SetReadOnly(true);
    EXPECT_FALSE(f.Grid.ShowEditor());
    f.Grid.SetReadOnly(true);
    // The CITY column is not read-only itself, so the refusal here comes from the grid's own flag.
    f.Grid.setCurrentIndex(f.Index(1, 2));
    EXPECT_FALSE(f.Grid.ShowEditor());
    EXPECT_EQ(f.People.State(), dsBrowse);
}

namespace {

// A grid that overrides steps as the library's grid does.
class TStepGrid : public TDBGrid
{
public:
    using TDBGrid::TDBGrid;
    int WidthChanges = 0;
    bool EditorAllowed = true;

protected:
    // Counts the calls without passing them on to the base class.
    void ColWidthsChanged() override { ++WidthChanges; }
    // The flag can only forbid: when it is false the base class is not asked, and when it is true
    // the base class still decides.
    bool CanEditShow() override { return EditorAllowed && TDBGrid::CanEditShow(); }
};

}

TEST(DBGrid, DerivedGridsOverrideTheSteps)
{
    TGridFixture f;
    // A second grid on the fixture's data source. Declared after the fixture, it is destroyed
    // before the source it is bound to.
    TStepGrid grid(nullptr);
    grid.SetBounds(0, 0, 300, 150);
    grid.SetDataSource(&f.Source);
    grid.show();
    grid.Columns()[1]->SetWidth(50);
    EXPECT_EQ(grid.WidthChanges, 0) << "a width set in code is no user resize";
    // Resizing the header section directly stands in for the user's drag: the new width of 90 must
    // reach the column and call ColWidthsChanged once.
    grid.horizontalHeader()->resizeSection(1, 90);
    EXPECT_EQ(grid.Columns()[1]->Width(), 90);
    EXPECT_EQ(grid.WidthChanges, 1);

    grid.EditorAllowed = false;
    grid.setCurrentIndex(grid.GridModel()->index(0, 1));
    EXPECT_FALSE(grid.ShowEditor());
    EXPECT_EQ(f.People.State(), dsBrowse) << "a refused editor leaves the record unedited";
    grid.EditorAllowed = true;
    EXPECT_TRUE(grid.ShowEditor());
}
