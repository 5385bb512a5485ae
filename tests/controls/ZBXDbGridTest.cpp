// The library's data grid over client datasets: columns from the fields' layout, sorting
// by a title click, incremental search, check-box columns and row colours.

#include "ControlsFixture.h"
#include "SortableDataSet.h"

#include "ZBXDBCtrls.h"

#include "DataSource.h"
#include "Fields.h"
#include "Shell.h"
#include "Themes.h"
#include "ZBWin32.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QTest>

#include <cmath>

namespace {

// A grid over four records chosen for the tests: the names mix upper and lower case for searching,
// ACTIVE is true, false, null and true, and BLANK stays null so that a pixel from its cells shows
// background and no text.
struct TGridFixture
{
    TOrderByDataSet People;
    TDataSource Source;
    // Declared last and so destroyed first, while the source and the dataset it is bound to still
    // exist.
    TZBXDbGrid Grid{nullptr};

    // Pass attach as false to prepare columns, layouts or events before the grid meets its data.
    // With libraryFields the dataset makes the library's own field classes, which the colour and
    // file name tests need.
    explicit TGridFixture(bool attach = true, bool libraryFields = false)
    {
        // Has to be set before CreateDataSet, because the fields exist from that call on and their
        // classes are fixed by then.
        People.LibraryFields = libraryFields;
        People.FieldDefs().Add("ID", ftInteger);
        People.FieldDefs().Add("NAME", ftString, 100);
        People.FieldDefs().Add("CODE", ftString, 2);
        People.FieldDefs().Add("ACTIVE", ftBoolean);
        People.FieldDefs().Add("NOTE", ftMemo);
        People.FieldDefs().Add("BLANK", ftString, 10);
        People.CreateDataSet();
        People.FieldByName("NAME")->SetDisplayLabel("Name");
        People.AppendRecord({1, "Rossi", "R", true, "a", QVariant()});
        People.AppendRecord({2, "abete", "A", false, "b", QVariant()});
        People.AppendRecord({3, "Abbate", "B", QVariant(), "c", QVariant()});
        People.AppendRecord({4, "Bianchi", "C", true, "d", QVariant()});
        // Appending leaves the last record current; the tests count on starting from record 1.
        People.First();
        Source.SetDataSet(&People);
        Grid.SetBounds(0, 0, 700, 200);
        if (attach)
            Grid.SetDataSource(&Source);
        Grid.show();
        // An earlier test's double click through QTest can leave the application holding the
        // button, and a move would then read as a drag.
        if (QApplication::mouseButtons() != Qt::NoButton)
            QTest::mouseRelease(&Grid, Qt::LeftButton);
    }

    // The unit of the grid's column widths: a column of 10 characters is 10 times this wide. The
    // height comes along with the call and is dropped.
    int AveCharWidth()
    {
        int width = 0;
        int height = 0;
        GetEditMetrics(Grid.Font(), true, width, height);
        return width;
    }

    // Lists the names in column order and includes hidden columns.
    QStringList FieldNames()
    {
        QStringList names;
        for (int i = 0; i < Grid.Columns().Count(); ++i)
            names << Grid.Columns()[i]->FieldName();
        return names;
    }

    // A point of the grid on the widget that shows it.
    QWidget *Target(QPoint point, QPoint &local)
    {
        // Titles and cells are shown by separate child widgets, and a mouse event must reach the
        // one under the point, in that widget's own coordinates. Where no child lies childAt gives
        // null, and the grid itself takes the event.
        QWidget *target = Grid.childAt(point);
        if (!target)
            target = &Grid;
        local = target->mapFrom(&Grid, point);
        return target;
    }

    void ClickAt(QPoint point)
    {
        QPoint local;
        QWidget *target = Target(point, local);
        QTest::mouseClick(target, Qt::LeftButton, {}, local);
    }

    // The event carries no button, so it reads as hovering and not as dragging. sendEvent delivers
    // it before returning, and the cursor can be checked on the next line.
    void MoveTo(QPoint point)
    {
        QPoint local;
        QWidget *target = Target(point, local);
        QMouseEvent move(QEvent::MouseMove, local, target->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(target, &move);
    }

    // Row 0 is the title and record n is row n. The indicator shifts the columns: ACTIVE has index
    // 3 and is cell column 4. The name must belong to a column, since an unknown one gives index
    // -1 and a point in the wrong place.
    QPoint CellCentre(const QString &fieldName, int row)
    {
        const int col = Grid.ColumnIndexByFieldName(fieldName) + Grid.IndicatorOffset();
        return Grid.CellRect(col, row).center();
    }

    void ClickTitle(const QString &fieldName) { ClickAt(CellCentre(fieldName, 0)); }

    // Paints the grid afresh at each call, so changed colours show without waiting for a repaint.
    // The pixel is the centre of the cell, where text could get in the way; use it on BLANK.
    QColor PixelAt(const QString &fieldName, int row)
    {
        const QImage image = Grid.grab().toImage();
        return image.pixelColor(CellCentre(fieldName, row));
    }

    void Type(const char *text) { QTest::keyClicks(&Grid, text); }
};

using ZBXDbGridTest = ControlsTest;

} // namespace

TEST_F(ZBXDbGridTest, ANewGridHasTheLibraryDefaults)
{
    TZBXDbGrid grid(nullptr);
    // dgEditing is not among the defaults, which is why the tests that edit cells or toggle boxes
    // add it first.
    EXPECT_EQ(grid.Options(), TDBGridOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines
                                             | dgConfirmDelete));
    EXPECT_EQ(grid.BorderStyle(), bsNone);
    EXPECT_EQ(grid.IncrementalSearchDelay(), 700);
    EXPECT_EQ(grid.LinesPerRow(), 1);
    EXPECT_EQ(grid.RowMargin(), 2);
    EXPECT_EQ(grid.Layout(), clCustomLayout);
    EXPECT_TRUE(grid.HighlightCurrRow());
    EXPECT_TRUE(grid.AlternateRowColor());
    EXPECT_TRUE(grid.DrawCheckBoxImages());
    EXPECT_FALSE(grid.ShowSortOrder());
    EXPECT_FALSE(grid.IncrementalSearch());
}

// A refused value throws and leaves the old one in force. The limits differ by one: a margin of 0
// is accepted, but 0 lines per row is not.
TEST_F(ZBXDbGridTest, RowMarginAndLinesPerRowRefuseBadValues)
{
    TZBXDbGrid grid(nullptr);
    try {
        grid.SetRowMargin(-1);
        // Reached when the setter does not throw, which would otherwise pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), "TZBXDbGrid.RowMargin cannot be lower than zero!");
    }
    try {
        grid.SetLinesPerRow(0);
        ADD_FAILURE() << "no error";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), "TZBXDbGrid.LinesPerRow must be grather than zero!");
    }
    EXPECT_EQ(grid.RowMargin(), 2);
    EXPECT_EQ(grid.LinesPerRow(), 1);
    grid.SetRowMargin(0);
    grid.SetLinesPerRow(3);
    EXPECT_EQ(grid.RowMargin(), 0);
    EXPECT_EQ(grid.LinesPerRow(), 3);
}

TEST_F(ZBXDbGridTest, WithoutColumnsTheGridBuildsThemFromTheFields)
{
    TGridFixture f(false);
    int built = 0;
    // The handler goes in before the data source, as the columns are built at the moment the
    // source is attached.
    f.Grid.AfterCreateColumnByLayout = [&](TColumn *) { ++built; };
    f.Grid.SetDataSource(&f.Source);
    EXPECT_EQ(f.FieldNames(), QStringList({"ID", "NAME", "CODE", "ACTIVE", "NOTE", "BLANK"}))
        << "the standard layout names every field";
    EXPECT_EQ(built, 6);
    const int ave = f.AveCharWidth();
    TColumn *name = f.Grid.ColumnByFieldName("name");
    ASSERT_NE(name, nullptr);
    // Text widths are kept between 3 and 40 characters: size 100 comes down to 40, and size 2 goes
    // up to 3.
    EXPECT_EQ(name->Width(), ave * 40) << "a string of size 100 is cut to 40 characters";
    EXPECT_EQ(f.Grid.ColumnByFieldName("CODE")->Width(), ave * 3) << "at least 3 characters";
    EXPECT_EQ(name->Title().Caption(), "Name");
    EXPECT_EQ(f.Grid.ColumnByFieldName("ID")->Alignment(), taRightJustify);
    EXPECT_EQ(f.Grid.ColumnByFieldName("ACTIVE")->Alignment(), taCenter);
    // The model counts records and columns from 0 and has no indicator column, so (1, 1) is the
    // NAME of the second record.
    EXPECT_EQ(f.Grid.GridModel()->index(1, 1).data().toString(), "abete");
}

TEST_F(ZBXDbGridTest, RefreshLayoutWithAnEmptyLayoutLeavesOutMultiLineFields)
{
    TGridFixture f;
    // The layout made on attaching does include NOTE. Once it is cleared, RefreshLayout builds
    // from the fields again and drops the memo, which leaves 5 of the 6.
    f.Grid.CustomLayout().Clear();
    f.Grid.RefreshLayout();
    EXPECT_FALSE(f.FieldNames().contains("NOTE"));
    EXPECT_EQ(f.Grid.Columns().Count(), 5);
}

TEST_F(ZBXDbGridTest, PersistentColumnsAreKept)
{
    TGridFixture f(false);
    // Columns that already name a field are taken as they are: their order stays CODE, NAME, and
    // attaching the source only connects them to their fields.
    f.Grid.Columns().Add()->SetFieldName("CODE");
    f.Grid.Columns().Add()->SetFieldName("NAME");
    f.Grid.SetDataSource(&f.Source);
    EXPECT_EQ(f.FieldNames(), QStringList({"CODE", "NAME"}));
    EXPECT_EQ(f.Grid.Columns()[1]->Field(), f.People.FieldByName("NAME"));
}

TEST_F(ZBXDbGridTest, ASingleColumnWithoutFieldIsReplacedByTheLayout)
{
    TGridFixture f(false);
    // One column without a field name counts as no columns at all, so it gives way to the six
    // built from the fields.
    f.Grid.Columns().Add();
    f.Grid.SetDataSource(&f.Source);
    EXPECT_EQ(f.Grid.Columns().Count(), 6);
    EXPECT_EQ(f.Grid.Columns()[0]->Field(), f.People.FieldByName("ID"));
}

TEST_F(ZBXDbGridTest, ALayoutBuildsItsColumnsAndSkipsUnknownFields)
{
    TGridFixture f(false);
    // The width is in characters, 10 here, and the last argument becomes the alignment of the
    // title.
    f.Grid.CustomLayout().AddLayoutInfo("NAME", "0", "0", 10, 1, "Nome", lpTopLeft, -1, taCenter);
    // No field has this name, so the entry yields no column and raises no error. The ID entry
    // after it is still built, though its width is 0.
    f.Grid.CustomLayout().AddLayoutInfo("GHOST", "0", "0", 10, 1, "Ghost");
    f.Grid.CustomLayout().AddLayoutInfo("ID", "0", "0", 0, 1, "Id");
    f.Grid.SetDataSource(&f.Source);
    ASSERT_EQ(f.FieldNames(), QStringList({"NAME", "ID"}));
    TColumn *name = f.Grid.Columns()[0];
    EXPECT_EQ(name->Width(), f.AveCharWidth() * 10);
    EXPECT_EQ(name->Title().Alignment(), taCenter);
}

TEST_F(ZBXDbGridTest, SetGridColumnsLayoutCapsWidthsHidesNamedFieldsAndCentresBooleans)
{
    TGridFixture f(false);
    const char *names[] = {"NAME", "CODE", "ID", "ACTIVE"};
    // One width for each case under a limit of 100: 150 is cut to 100, 64 is raised to 100, and 50
    // is left alone.
    const int widths[] = {150, 64, 50, 30};
    for (int i = 0; i < 4; ++i) {
        TColumn *column = f.Grid.Columns().Add();
        column->SetFieldName(names[i]);
        column->SetWidth(widths[i]);
    }
    f.Grid.SetDataSource(&f.Source);
    // Hidden beforehand to show that the call sets visibility both ways: ID is not in the list of
    // names to hide and comes back.
    f.Grid.Columns()[2]->SetVisible(false);
    SetGridColumnsLayout(&f.Grid.Columns(), 100, "NAME;CODE");
    EXPECT_EQ(f.Grid.Columns()[0]->Width(), 100);
    EXPECT_EQ(f.Grid.Columns()[1]->Width(), 100) << "the plain grid's default width counts as unset";
    EXPECT_EQ(f.Grid.Columns()[2]->Width(), 50);
    EXPECT_FALSE(f.Grid.Columns()[0]->Visible());
    EXPECT_FALSE(f.Grid.Columns()[1]->Visible());
    EXPECT_TRUE(f.Grid.Columns()[2]->Visible());
    EXPECT_EQ(f.Grid.Columns()[3]->Alignment(), taCenter);
    EXPECT_EQ(f.Grid.Columns()[3]->Title().Alignment(), taCenter);
    SetGridColumnsLayout(&f.Grid.Columns(), 100, "name");
    EXPECT_TRUE(f.Grid.Columns()[0]->Visible()) << "names are compared with their case";
    // A null column list is accepted and does nothing.
    SetGridColumnsLayout(nullptr, 100, "");
}

// One grid sits directly on the form and the other inside a plain panel, so the search has to go
// through widgets that are no grids themselves.
TEST_F(ZBXDbGridTest, SetDataSourceRecursiveReachesNestedGrids)
{
    TGridFixture f(false);
    // Declared first and destroyed last: a Qt parent deletes the children it still has, and these
    // live on the stack.
    QWidget form;
    QWidget panel(&form);
    TZBXDbGrid outer(nullptr);
    outer.SetParent(&form);
    TZBXDbGrid inner(nullptr);
    inner.SetParent(&panel);
    SetDataSourceRecursive(&form, &f.Source);
    EXPECT_EQ(outer.DataSource(), &f.Source);
    EXPECT_EQ(inner.DataSource(), &f.Source);
}

// There are two states after the first click and no way back to unsorted: NAME, then NAME DESC,
// then NAME again.
TEST_F(ZBXDbGridTest, TitleClicksAlternateTheOrderByClause)
{
    TGridFixture f;
    f.Grid.SetShowSortOrder(true);
    f.ClickTitle("NAME");
    EXPECT_EQ(f.People.OrderByClause(), "NAME");
    EXPECT_EQ(f.Grid.SortOrderOf(f.People.FieldByName("NAME")), soAscending);
    f.ClickTitle("NAME");
    EXPECT_EQ(f.People.OrderByClause(), "NAME DESC");
    EXPECT_EQ(f.Grid.SortOrderOf(f.People.FieldByName("NAME")), soDescending);
    EXPECT_EQ(f.Grid.SortOrderOf(f.People.FieldByName("ID")), soNone);
    f.ClickTitle("NAME");
    EXPECT_EQ(f.People.OrderByClause(), "NAME");
}

// The arrow of a sorted column covers the right end of its title: a title that fits beside
// no arrow but not beside it shows whole in its tooltip.
TEST_F(ZBXDbGridTest, ASortedColumnsArrowCountsAgainstItsTitlesRoom)
{
    TGridFixture f;
    f.Grid.SetShowSortOrder(true);
    f.ClickTitle("NAME");
    ASSERT_EQ(f.Grid.SortOrderOf(f.People.FieldByName("NAME")), soAscending);
    const QString caption = QStringLiteral("Surname and name");
    for (const char *field : {"NAME", "CODE"}) {
        TColumn *column = f.Grid.Columns()[f.Grid.ColumnIndexByFieldName(field)];
        column->Title().SetCaption(caption);
        // Room for the text and 6 pixels more, enough for the caption alone but not for the
        // caption and an arrow. Both columns get the same caption, so that the sorting is the
        // difference between them.
        column->SetWidth(QFontMetrics(column->Title().Font().ToQFont()).horizontalAdvance(caption) + 6);
    }
    const int name = f.Grid.ColumnIndexByFieldName("NAME");
    const int code = f.Grid.ColumnIndexByFieldName("CODE");
    EXPECT_EQ(f.Grid.TitleHint(name), caption) << "sorted: the arrow takes room";
    EXPECT_EQ(f.Grid.TitleHint(code), QString()) << "not sorted: no arrow";

    f.Grid.SetShowSortOrder(false);
    EXPECT_EQ(f.Grid.TitleHint(name), QString()) << "no arrow shown";
}

TEST_F(ZBXDbGridTest, TitleClicksSortNothingWithoutShowSortOrderOrOnUnsortableFields)
{
    TGridFixture f;
    f.ClickTitle("NAME");
    EXPECT_EQ(f.People.OrderByClause(), "") << "ShowSortOrder is off";
    f.Grid.SetShowSortOrder(true);
    // The list is separated by semicolons and its names match in any case: id stands for ID and
    // Code for CODE.
    f.Grid.SetUnsortableFields("id;Code");
    f.ClickTitle("CODE");
    f.ClickTitle("ID");
    EXPECT_EQ(f.People.OrderByClause(), "");
    f.Grid.Columns().Add()->SetFieldName("NOTE");
    f.ClickTitle("NOTE");
    EXPECT_EQ(f.People.OrderByClause(), "") << "a memo does not sort";
}

// A plain client dataset is sorted through IndexFieldNames, where a second click on the title does
// not turn the order round.
TEST_F(ZBXDbGridTest, AnIndexedDataSetSortsAscendingAndKeepsTheRecord)
{
    TClientDataSet people;
    people.FieldDefs().Add("ID", ftInteger);
    people.FieldDefs().Add("NAME", ftString, 20);
    people.CreateDataSet();
    people.AppendRecord({1, "Verdi"});
    people.AppendRecord({2, "Bianchi"});
    people.AppendRecord({3, "Rossi"});
    // Rossi is current before the sort. Afterwards the same record must still be current, though
    // its position has moved from 3 to 2.
    people.SetRecNo(3);
    TDataSource source;
    source.SetDataSet(&people);
    TZBXDbGrid grid(nullptr);
    grid.SetBounds(0, 0, 400, 200);
    grid.SetDataSource(&source);
    grid.show();
    grid.SetShowSortOrder(true);
    grid.StandardTitleClick(grid.ColumnByFieldName("NAME"));
    EXPECT_EQ(people.IndexFieldNames(), "NAME");
    EXPECT_EQ(people.FieldByName("NAME")->AsString(), "Rossi");
    EXPECT_EQ(people.RecNo(), 2) << "Bianchi, Rossi, Verdi";
    grid.StandardTitleClick(grid.ColumnByFieldName("NAME"));
    EXPECT_EQ(people.IndexFieldNames(), "NAME") << "stays ascending";
    EXPECT_EQ(grid.SortOrderOf(people.FieldByName("NAME")), soAscending);
}

TEST_F(ZBXDbGridTest, OnSortedFieldTellsTheOrder)
{
    TGridFixture f;
    // No sort has been asked for and ShowSortOrder is off, so the descending order can come from
    // nowhere but the handler.
    f.Grid.OnSortedField = [](TZBXDbGrid *, TField *, TZBSortOrder &order) { order = soDescending; };
    EXPECT_EQ(f.Grid.SortOrderOf(f.People.FieldByName("ID")), soDescending);
}

TEST_F(ZBXDbGridTest, TheHandShowsOverSortableTitlesOnly)
{
    TGridFixture f;
    f.Grid.SetShowSortOrder(true);
    f.MoveTo(f.CellCentre("NAME", 0));
    EXPECT_EQ(f.Grid.Cursor(), crHandPoint);
    // Cursor is the library's property and cursor() is what Qt shows; the two have to agree.
    EXPECT_EQ(f.Grid.cursor().shape(), Qt::PointingHandCursor);
    f.MoveTo(f.CellCentre("NAME", 2));
    EXPECT_EQ(f.Grid.Cursor(), crDefault);
    f.Grid.SetUnsortableFields("NAME");
    f.MoveTo(f.CellCentre("NAME", 0));
    EXPECT_EQ(f.Grid.Cursor(), crDefault);

    // A cursor set from outside must return after the hand has been shown, so the pointer goes
    // onto a sortable title and off again. ID is used because NAME has just been made unsortable.
    f.Grid.SetCursor(crCross);
    f.MoveTo(f.CellCentre("ID", 0));
    f.MoveTo(f.CellCentre("ID", 2));
    EXPECT_EQ(f.Grid.Cursor(), crCross) << "the user's cursor stays";
}

TEST_F(ZBXDbGridTest, TypingSearchesAfterThePause)
{
    TGridFixture f;
    f.Grid.SetIncrementalSearch(true);
    f.Grid.SetSelectedIndex(1);
    // Both abete and Abbate start with these letters. The search ignores case and takes the first,
    // record 2.
    f.Type("ab");
    EXPECT_EQ(f.Grid.SearchText(), "ab");
    EXPECT_EQ(f.Grid.Columns()[1]->Title().Caption(), "[ab]-Name");
    EXPECT_EQ(f.People.RecNo(), 1) << "not before the pause";
    // Polls for up to 10 seconds instead of sleeping for the delay of 700 ms, so a slow machine
    // does not fail the test.
    EXPECT_TRUE(QTest::qWaitFor([&f] { return f.People.RecNo() == 2; }, 10000))
        << "the first record starting with ab in any case";
    EXPECT_EQ(f.Grid.Columns()[1]->Title().Caption(), "[ab]-Name");

    QTest::keyClick(&f.Grid, Qt::Key_Escape);
    EXPECT_EQ(f.Grid.SearchText(), "");
    EXPECT_EQ(f.Grid.Columns()[1]->Title().Caption(), "Name");
}

TEST_F(ZBXDbGridTest, SearchTextEditing)
{
    TGridFixture f;
    f.Grid.SetIncrementalSearch(true);
    f.Grid.SetSelectedIndex(1);
    f.Type("abc");
    // Removes the last character and keeps the rest of the search: abc becomes ab.
    QTest::keyClick(&f.Grid, Qt::Key_Backspace);
    EXPECT_EQ(f.Grid.SearchText(), "ab");
    f.Type("+");
    EXPECT_EQ(f.Grid.SearchText(), "") << "a character outside the set clears";
    f.Type("ro");
    // Moving to another column ends the search and also takes the bracketed text out of the title.
    f.Grid.SetSelectedIndex(2);
    EXPECT_EQ(f.Grid.SearchText(), "") << "leaving the column clears";
    EXPECT_EQ(f.Grid.Columns()[1]->Title().Caption(), "Name");
}

TEST_F(ZBXDbGridTest, AnIntegerColumnIgnoresATextThatIsNoInteger)
{
    TGridFixture f;
    f.Grid.SetIncrementalSearch(true);
    // Starts on the third record, so that a mistaken jump to record 1 would be noticed.
    f.People.SetRecNo(3);
    f.Grid.SetSelectedIndex(0);
    f.Type("1.5");
    // A fixed wait, as there is no change to poll for. It outlasts the default delay of 700 ms, so
    // the search has had its chance to run.
    QTest::qWait(900);
    EXPECT_EQ(f.People.RecNo(), 3);
    QTest::keyClick(&f.Grid, Qt::Key_Escape);
    QTest::keyClick(&f.Grid, Qt::Key_2, Qt::KeypadModifier);
    EXPECT_EQ(f.Grid.SearchText(), "2") << "keypad digits are digits";
    EXPECT_TRUE(QTest::qWaitFor([&f] { return f.People.RecNo() == 2; }, 10000));
}

TEST_F(ZBXDbGridTest, CheckBoxColumns)
{
    TGridFixture f;
    EXPECT_TRUE(f.Grid.IsCheckBoxedColumn(f.Grid.ColumnByFieldName("ACTIVE")));
    EXPECT_FALSE(f.Grid.IsCheckBoxedColumn(f.Grid.ColumnByFieldName("CODE")));
    // Adds text columns by name, in any case, to the boolean ones that are boxed by default.
    f.Grid.SetCheckBoxedFields("name;code");
    EXPECT_TRUE(f.Grid.IsCheckBoxedColumn(f.Grid.ColumnByFieldName("CODE")));
    // The handler receives the grid's own answer by reference and may overturn it: ACTIVE goes
    // from boxed to not boxed.
    f.Grid.OnIsCheckBoxedColumn = [](TColumn *column, bool &boxed) {
        if (column->FieldName() == "ACTIVE")
            boxed = false;
    };
    EXPECT_FALSE(f.Grid.IsCheckBoxedColumn(f.Grid.ColumnByFieldName("ACTIVE")));

    TField *active = f.People.FieldByName("ACTIVE");
    // The state follows the field's value in the current record: true in record 1, false in record
    // 2 and null, shown as mixed, in record 3.
    EXPECT_EQ(TZBXDbGrid::CheckBoxStateOf(active), TZBCheckBoxState::Checked);
    f.People.SetRecNo(2);
    EXPECT_EQ(TZBXDbGrid::CheckBoxStateOf(active), TZBCheckBoxState::Unchecked);
    f.People.SetRecNo(3);
    EXPECT_EQ(TZBXDbGrid::CheckBoxStateOf(active), TZBCheckBoxState::Mixed);
}

TEST_F(ZBXDbGridTest, SpaceTogglesACheckBoxAndIsNotSearched)
{
    TGridFixture f;
    f.Grid.SetOptions(f.Grid.Options() | dgEditing);
    // Search is switched on to make the two uses of the space bar compete. The check box wins: the
    // value changes, the search text stays empty and no cell editor opens.
    f.Grid.SetIncrementalSearch(true);
    f.Grid.SetSelectedIndex(f.Grid.ColumnIndexByFieldName("ACTIVE"));
    QTest::keyClick(&f.Grid, Qt::Key_Space);
    EXPECT_FALSE(f.People.FieldByName("ACTIVE")->AsBoolean());
    EXPECT_EQ(f.Grid.SearchText(), "");
    EXPECT_FALSE(f.Grid.EditorMode());
}

TEST_F(ZBXDbGridTest, AClickInsideTheBoxOfAnEditableCellToggles)
{
    TGridFixture f;
    f.Grid.SetOptions(f.Grid.Options() | dgEditing);
    const int col = f.Grid.ColumnIndexByFieldName("ACTIVE") + f.Grid.IndicatorOffset();
    // The box is smaller than its cell, so its rectangle is worked out from the cell and the
    // alignment, and the click goes to its middle.
    const QRect box = TZBXDbGrid::CheckBoxRect(f.Grid.CellRect(col, 2), taCenter);
    f.ClickAt(box.center());
    // A single click does both jobs: it moves from record 1 to record 2 and turns that record's
    // false into true.
    EXPECT_EQ(f.People.RecNo(), 2);
    EXPECT_TRUE(f.People.FieldByName("ACTIVE")->AsBoolean());

    f.Grid.SetOptions(f.Grid.Options() & ~TDBGridOptions(dgEditing));
    f.People.Post();
    f.People.SetRecNo(4);
    ASSERT_TRUE(f.People.FieldByName("ACTIVE")->AsBoolean());
    f.ClickAt(TZBXDbGrid::CheckBoxRect(f.Grid.CellRect(col, 4), taCenter).center());
    EXPECT_EQ(f.People.RecNo(), 4);
    EXPECT_TRUE(f.People.FieldByName("ACTIVE")->AsBoolean()) << "not editable: unchanged";
}

TEST_F(ZBXDbGridTest, RowColoursUnderTheSystemStyle)
{
    TGridFixture f;
    // A grey with three equal bytes, so the order of red and blue in TColor cannot affect the
    // comparison.
    SetDbGridAlternateRowColor(TColor(0xF0F0F0));
    EXPECT_EQ(f.PixelAt("BLANK", 3), ColorToQColor(TColor(0xF0F0F0))) << "record 3 is odd";
    EXPECT_EQ(f.PixelAt("BLANK", 2), ColorToQColor(f.Grid.ColumnByFieldName("BLANK")->Color()));
    // Record 1 is odd as well, so this also shows that the highlight of the current row comes
    // before the alternate colour.
    EXPECT_EQ(f.PixelAt("BLANK", 1), ColorToQColor(HighlightColor())) << "the current row";

    f.Grid.SetAlternateRowColor(false);
    EXPECT_EQ(f.PixelAt("BLANK", 3), ColorToQColor(f.Grid.ColumnByFieldName("BLANK")->Color()));

    // The handler leaves the current row alone, and that row keeps its highlight while the others
    // turn red.
    f.Grid.OnBkCellColorAssign = [](TColumn *, bool current, TColor &color) {
        if (!current)
            color = clRed;
    };
    EXPECT_EQ(f.PixelAt("BLANK", 3), QColor(Qt::red));
    EXPECT_EQ(f.PixelAt("BLANK", 1), ColorToQColor(HighlightColor()));
}

TEST_F(ZBXDbGridTest, AlternateRowsTakeTheButtonFaceUnderAnotherStyle)
{
    TGridFixture f;
    // Set so that it would show up in record 3 if it were still used. Under a style other than the
    // system's, the mapped button face takes its place.
    SetDbGridAlternateRowColor(TColor(0xF0F0F0));
    TStyleManager::RegisterStyle("Carbon", TStylePaletteKind::Dark);
    ASSERT_TRUE(TStyleManager::TrySetStyle("Carbon"));
    EXPECT_EQ(f.PixelAt("BLANK", 3), ColorToQColor(StyleMappedColor(clBtnFace)));
    EXPECT_NE(f.PixelAt("BLANK", 1), ColorToQColor(HighlightColor())) << "no current-row highlight";
}

TEST_F(ZBXDbGridTest, AColourFieldPaintsItsOwnValue)
{
    // The library's field classes are asked for here; a plain integer field would make the cast
    // below give null.
    TGridFixture f(true, true);
    auto *id = qobject_cast<TZBIntegerField *>(f.People.FieldByName("ID"));
    ASSERT_NE(id, nullptr);
    id->SetForColor(true);
    f.People.SetRecNo(3);
    f.People.Edit();
    id->SetAsInteger(0x00FF00);
    f.People.Post();
    // Moves the current row away from record 3, so that the pixel read there shows the field's
    // colour and no marking of the current row.
    f.People.First();
    f.Grid.SetHighlightCurrRow(false);
    // ID is the first column, so the indicator offset alone is its cell column.
    const QRect cell = f.Grid.CellRect(f.Grid.IndicatorOffset(), 3);
    const QImage image = f.Grid.grab().toImage();
    // Beside the text, which the cell's right alignment puts at the other end.
    EXPECT_EQ(image.pixelColor(cell.left() + 3, cell.center().y()), ColorToQColor(TColor(0x00FF00)));
}

namespace {

// Shares its name with a class in the other test file; both live in unnamed namespaces and do not
// clash.
class TRecordingOpener : public IFileOpener
{
public:
    explicit TRecordingOpener(QStringList &opened) : m_opened(opened) {}
    bool OpenFile(QObject *, quintptr, const QString &fileName, TComponent *) override
    {
        m_opened << fileName;
        return true;
    }

private:
    // Not owned: the list belongs to the test and must outlive every use of the opener.
    QStringList &m_opened;
};

} // namespace

TEST_F(ZBXDbGridTest, AFileNameCellShowsTheHandAndOffersItsText)
{
    InitializeZBWin32();
    // Replaces the shell call with one that does nothing and reports success, so that a click
    // starts no program. The earlier handler is put back at the end.
    const TShellOpenHandler previous = SetShellOpenHandler([](const QString &) { return true; });
    QStringList opened;
    RegisterFileOpener(std::make_shared<TRecordingOpener>(opened), false);
    {
        // The inner block destroys the grid before the handler is restored and the library is
        // finalized.
        TGridFixture f(true, true);
        ZBTextSettingsOf(f.People.FieldByName("NAME"))->SetExtFieldType(xftFileName);
        f.MoveTo(f.CellCentre("NAME", 3));
        EXPECT_EQ(f.Grid.Cursor(), crHandPoint);
        f.MoveTo(f.CellCentre("CODE", 3));
        EXPECT_EQ(f.Grid.Cursor(), crDefault);
        f.ClickAt(f.CellCentre("NAME", 3));
        EXPECT_EQ(opened, QStringList({"Abbate"}));

        opened.clear();
        // The same kind of click now leads to editing. It goes to record 2, since record 3 is
        // already current from the click before.
        f.Grid.SetOptions(f.Grid.Options() | dgEditing);
        f.ClickAt(f.CellCentre("NAME", 2));
        EXPECT_TRUE(opened.isEmpty()) << "an editable cell is edited, not opened";
    }
    SetShellOpenHandler(previous);
    FinalizeZBWin32();
}

TEST_F(ZBXDbGridTest, TheSortArrowShowsInWideTitlesOnly)
{
    TGridFixture f;
    f.Grid.SetShowSortOrder(true);
    const QString name = "NAME";
    const int col = f.Grid.ColumnIndexByFieldName(name) + f.Grid.IndicatorOffset();
    // Counts the pixels that differ from the title's background within a square at its right end,
    // as wide as the title is high. With a title from x 0 to 199 and 20 high, the columns 181 to
    // 197 are looked at; the margin keeps the borders out.
    const auto arrowPixels = [&] {
        const QRect title = f.Grid.CellRect(col, 0);
        const QImage image = f.Grid.grab().toImage();
        const QColor face = image.pixelColor(title.left() + 2, title.top() + 2);
        int count = 0;
        const int side = title.height();
        for (int x = qMax(title.left() + 2, title.right() - side + 2); x < title.right() - 1; ++x)
            for (int y = title.top() + 2; y < title.bottom() - 1; ++y)
                count += image.pixelColor(x, y) != face;
        return count;
    };
    EXPECT_EQ(arrowPixels(), 0) << "not sorted";
    // Sorted on the dataset and not by a click: the grid reads the order from the dataset when it
    // paints.
    f.People.SetOrderByClause(name);
    f.Grid.update();
    EXPECT_GT(arrowPixels(), 0);
    f.Grid.ColumnByFieldName(name)->Title().SetCaption(" "); // only the arrow could paint there
    f.Grid.ColumnByFieldName(name)->SetWidth(40);
    // Makes the rows 4 pixels higher than the title is wide. The ASSERT below confirms that the
    // title row has grown too, without which the last check would prove nothing.
    f.Grid.SetDefaultRowHeight(f.Grid.CellRect(col, 0).width() + 4);
    ASSERT_LT(f.Grid.CellRect(col, 0).width(), f.Grid.CellRect(col, 0).height());
    EXPECT_EQ(arrowPixels(), 0) << "a title narrower than high has no arrow";
}

TEST_F(ZBXDbGridTest, ColumnLookUps)
{
    TGridFixture f;
    TColumn *column = nullptr;
    ASSERT_TRUE(f.Grid.FindColumnByField(f.People.FieldByName("CODE"), column));
    EXPECT_EQ(column->FieldName(), "CODE");
    EXPECT_FALSE(f.Grid.FindColumnByField(nullptr, column));
    EXPECT_EQ(f.Grid.ColumnIndexByFieldName("code"), 2);
    EXPECT_EQ(f.Grid.ColumnIndexByFieldName("GHOST"), -1);
    EXPECT_EQ(f.Grid.ColumnByFieldName("GHOST"), nullptr);
    // A second column for the same field, to tell the two look-ups apart when a name occurs twice.
    f.Grid.Columns().Add()->SetFieldName("Code");
    ASSERT_TRUE(f.Grid.FindColumnByFieldName("CODE", column));
    EXPECT_EQ(column, f.Grid.Columns()[f.Grid.Columns().Count() - 1]) << "the last match wins";
    EXPECT_EQ(f.Grid.ColumnIndexByFieldName("CODE"), 2) << "the first match";

    // Gives the column another field name in place, so its old name is no longer found. An unknown
    // name changes nothing and answers false.
    EXPECT_TRUE(f.Grid.ChangeColumnFieldName("blank", "NAME"));
    EXPECT_EQ(f.Grid.ColumnIndexByFieldName("BLANK"), -1);
    EXPECT_FALSE(f.Grid.ChangeColumnFieldName("GHOST", "NAME"));

    f.Grid.ShowColumnByField(f.People.FieldByName("ID"), false);
    EXPECT_FALSE(f.Grid.ColumnByFieldName("ID")->Visible());
    int visible = 0;
    // Adds up the visible columns by hand. ID was hidden just above, so its width must be missing
    // from the grid's total.
    for (int i = 0; i < f.Grid.Columns().Count(); ++i)
        if (f.Grid.Columns()[i]->Visible())
            visible += f.Grid.Columns()[i]->Width();
    EXPECT_EQ(f.Grid.GetVisibleColumnsWidth(), visible);
    // Hiding the column was a matter of the grid; UpdateColumnVisibility takes the visibility from
    // the field again, and ID returns.
    f.People.FieldByName("ID")->SetVisible(true);
    f.Grid.UpdateColumnVisibility();
    EXPECT_TRUE(f.Grid.ColumnByFieldName("ID")->Visible());

    // The position is in the grid's own coordinates, the same that CellRect uses.
    EXPECT_EQ(f.Grid.GetMouseOverField(f.CellCentre("CODE", 2).x(), f.CellCentre("CODE", 2).y()),
              f.People.FieldByName("CODE"));
    EXPECT_EQ(f.Grid.GetMouseOverField(f.CellCentre("CODE", 0).x(), f.CellCentre("CODE", 0).y()), nullptr)
        << "over the title";
    EXPECT_FALSE(f.Grid.IsEmpty());
}

TEST_F(ZBXDbGridTest, AStandardLayoutForNamedFields)
{
    TGridFixture f;
    // Replaces the six columns by the named ones, in the order of the list and not of the fields.
    // The separator is the caller's choice.
    f.Grid.CreateStandardLayoutForFields("CODE,ID", ',');
    EXPECT_EQ(f.FieldNames(), QStringList({"CODE", "ID"}));
}

TEST_F(ZBXDbGridTest, OnTitleClickFiresOnceWhateverTheOption)
{
    // Each option gets a fresh grid and dataset, so that neither the count nor the sort order
    // carries over.
    for (const bool option : {false, true}) {
        TGridFixture f;
        f.Grid.SetShowSortOrder(true);
        if (option)
            f.Grid.SetOptions(f.Grid.Options() | dgTitleClick);
        int clicks = 0;
        f.Grid.OnTitleClick = [&](TColumn *) { ++clicks; };
        f.ClickTitle("NAME");
        EXPECT_EQ(clicks, 1) << option;
        EXPECT_EQ(f.People.OrderByClause(), "") << "the event replaces the sorting";
    }
}

TEST_F(ZBXDbGridTest, TheHandShowsOverTheBoxOfAnEditableCheckBoxCell)
{
    TGridFixture f;
    const int col = f.Grid.ColumnIndexByFieldName("ACTIVE") + f.Grid.IndicatorOffset();
    const QPoint box = TZBXDbGrid::CheckBoxRect(f.Grid.CellRect(col, 2), taCenter).center();
    // The pointer goes to the same spot three times, as the cursor is worked out anew at each move
    // and not when an option changes.
    f.MoveTo(box);
    EXPECT_EQ(f.Grid.Cursor(), crDefault) << "not editable";
    f.Grid.SetOptions(f.Grid.Options() | dgEditing);
    f.MoveTo(box);
    EXPECT_EQ(f.Grid.Cursor(), crHandPoint);
    // The handler can withdraw what dgEditing grants, and a box that cannot be toggled gets no
    // hand.
    f.Grid.CanEditColumn = [](TColumn *, bool &canEdit) { canEdit = false; };
    f.MoveTo(box);
    EXPECT_EQ(f.Grid.Cursor(), crDefault) << "CanEditColumn has the last word";
}

TEST_F(ZBXDbGridTest, ADoubleClickTogglesWithEditingOn)
{
    TGridFixture f;
    f.Grid.SetOptions(f.Grid.Options() | dgEditing);
    f.Grid.SetSelectedIndex(f.Grid.ColumnIndexByFieldName("ACTIVE"));
    // A point 3 pixels inside the right edge of the cell, clear of the box in its middle, so the
    // change comes from the double click and not from a click inside the box. Cell column 4 is
    // ACTIVE.
    const QPoint centre = f.CellCentre("ACTIVE", 1) + QPoint(f.Grid.CellRect(4, 1).width() / 2 - 3, 0);
    QPoint local;
    QWidget *target = f.Target(centre, local);
    QTest::mouseDClick(target, Qt::LeftButton, {}, local);
    EXPECT_FALSE(f.People.FieldByName("ACTIVE")->AsBoolean()) << "record 1 was True";
}

TEST_F(ZBXDbGridTest, SuppressedBordersKeepTheGridWithoutBorder)
{
    TZBXDbGrid grid(nullptr);
    grid.SetBorderStyle(bsSingle);
    EXPECT_EQ(grid.BorderStyle(), bsSingle);
    SetSuppressBorders(true);
    // The same call as before the switch was set, and now it ends in bsNone without an error.
    grid.SetBorderStyle(bsSingle);
    EXPECT_EQ(grid.BorderStyle(), bsNone);
}

TEST_F(ZBXDbGridTest, OnColWidthsChangedFollowsAUserResize)
{
    TGridFixture f;
    int changes = 0;
    f.Grid.OnColWidthsChanged = [&](QObject *sender) {
        EXPECT_EQ(sender, &f.Grid);
        ++changes;
    };
    QHeaderView *titles = f.Grid.horizontalHeader();
    // Resizes through Qt's header, behind the grid's back, so the new width has to travel from the
    // header to the column. Section 1 is NAME, with no indicator counted.
    titles->resizeSection(1, 123);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(f.Grid.Columns()[1]->Width(), 123);
}

TEST_F(ZBXDbGridTest, CtrlSpaceTogglesTheRowOfAMultiSelectGrid)
{
    TGridFixture f;
    f.Grid.SetOptions(f.Grid.Options() | dgMultiSelect);
    f.Grid.SetSelectedIndex(1);
    // Starts from a known state, as the current row may already be selected and the first toggle
    // would then clear it.
    f.Grid.selectionModel()->clearSelection();
    QTest::keyClick(&f.Grid, Qt::Key_Space, Qt::ControlModifier);
    // The selection model counts from 0, so this is the row of record 1.
    EXPECT_TRUE(f.Grid.selectionModel()->isRowSelected(0));
    QTest::keyClick(&f.Grid, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_FALSE(f.Grid.selectionModel()->isRowSelected(0));
}

TEST_F(ZBXDbGridTest, TheGridCarriesABoundLabel)
{
    QWidget form;
    TZBXDbGrid grid(nullptr);
    grid.SetParent(&form);
    grid.SetBounds(10, 40, 300, 200);
    // Giving a caption is enough to have a label; the test creates none itself.
    grid.SetBoundCaption("Tables");
    ASSERT_NE(grid.BoundLabel(), nullptr);
    EXPECT_EQ(grid.BoundLabel()->Caption(), "Tables");
    EXPECT_TRUE(grid.IsEmpty()) << "no rows without a dataset";
}
