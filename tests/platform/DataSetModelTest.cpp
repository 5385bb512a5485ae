// The item model over a data source: rows and columns, texts, headers, following the
// cursor and changes, editing through the model.

#include "ClientDataSet.h"
#include "CountingList.h"
#include "DataSetModel.h"
#include "DataSource.h"
#include "FieldsNumeric.h"
#include "TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Members are destroyed in reverse order, so the model goes first, then the source, then the
// dataset that both depend on. Keep this declaration order when adding members.
struct TModelFixture
{
    TClientDataSet People;
    TDataSource Source;
    TDataSetModel Model;

    TModelFixture()
    {
        People.FieldDefs().Add("ID", ftInteger);
        People.FieldDefs().Add("NAME", ftString, 20);
        People.FieldDefs().Add("HIDDEN", ftString, 5);
        People.CreateDataSet();
        People.FieldByName("NAME")->SetDisplayLabel("Name");
        // An invisible field gets no column, so the three definitions give a model of two columns:
        // ID at 0 and NAME at 1.
        People.FieldByName("HIDDEN")->SetVisible(false);
        // The format gives display text and edit text different values: ID 2 is displayed as "002"
        // but edited as "2".
        qobject_cast<TIntegerField *>(People.FieldByName("ID"))->SetDisplayFormat("#000");
        People.AppendRecord({1, "Rossi"});
        People.AppendRecord({2, "Bianchi"});
        People.AppendRecord({3, "Verdi"});
        // Appending leaves the cursor on the last record added, so it is put back on Rossi before
        // the model is attached. The tests count on starting from record 1.
        People.First();
        Source.SetDataSet(&People);
        Model.SetDataSource(&Source);
    }

    // An invalid QVariant also turns into an empty string, so an expected "" does not by itself
    // prove that the row exists. Check the row count alongside it.
    QString Text(int row, int column, int role = Qt::DisplayRole)
    {
        return Model.data(Model.index(row, column), role).toString();
    }
};

// The list Rossi, Bianchi, Verdi, Neri, Gialli (IDs 1 to 5) shown by a model; filtered, it
// yields Rossi, Verdi and Gialli.
struct TCountingListFixture
{
    TCountingList List;
    TDataSource Source;
    TDataSetModel Model;

    explicit TCountingListFixture(bool filtered)
    {
        List.FieldDefs().Add("ID", ftInteger);
        List.FieldDefs().Add("NAME", ftString, 20);
        List.CreateDataSet();
        int id = 1;
        for (const char *name : {"Rossi", "Bianchi", "Verdi", "Neri", "Gialli"})
            List.AppendRecord({id++, QLatin1String(name)});
        // The handler reads the name through the dataset's own fields, so it judges whichever
        // record the list presents at that moment. It assigns accept in both directions and does
        // not rely on the value passed in.
        List.OnFilterRecord = [](TDataSet *dataSet, bool &accept) {
            const QString name = dataSet->FieldByName("NAME")->AsString();
            accept = name != "Bianchi" && name != "Neri";
        };
        // The handler is already in place when filtering starts, and First comes afterwards, so
        // the cursor begins on a record the filter yields before the model sees the list.
        List.SetFiltered(filtered);
        List.First();
        Source.SetDataSet(&List);
        Model.SetDataSource(&Source);
    }

    QStringList Names() const
    {
        // Column 1 is NAME because both fields are visible here. A record without a name
        // contributes an empty string, which is how the insert test recognises the new row.
        QStringList names;
        for (int row = 0; row < Model.rowCount(); ++row)
            names << Model.data(Model.index(row, 1)).toString();
        return names;
    }
    // Asks the list directly instead of the model, so a test can compare the real cursor with what
    // the model reports.
    QString CurrentName() { return List.FieldByName("NAME")->AsString(); }
};

} // namespace

TEST(DataSetModel, ShowsRowsVisibleColumnsTextsAndHeaders)
{
    TModelFixture fixture;
    EXPECT_EQ(fixture.Model.rowCount(), 3);
    EXPECT_EQ(fixture.Model.columnCount(), 2);
    EXPECT_EQ(fixture.Model.headerData(0, Qt::Horizontal).toString(), "ID");
    EXPECT_EQ(fixture.Model.headerData(1, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(fixture.Text(2, 1), "Verdi");
    // Row 1 is the second record: rows count from 0, while the IDs start at 1.
    EXPECT_EQ(fixture.Text(1, 0), "002");
    EXPECT_EQ(fixture.Text(1, 0, Qt::EditRole), "2");
    EXPECT_EQ(fixture.Model.data(fixture.Model.index(0, 0), TDataSetModel::FieldValueRole).toInt(), 1);
    // Masking with AlignRight ignores a vertical flag that may be combined with the horizontal
    // one.
    EXPECT_EQ(fixture.Model.data(fixture.Model.index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
              Qt::AlignRight);
    // RecNo counts from 1. Rows 1 and 2 have been read by now, yet the cursor is still on the
    // first record.
    EXPECT_EQ(fixture.People.RecNo(), 1) << "reading rows must not move the cursor";
}

TEST(DataSetModel, FollowsTheCursorAndRecordChanges)
{
    TModelFixture fixture;
    // Both spies must exist before the cursor moves, since a QSignalSpy records only what is
    // emitted after its construction.
    QSignalSpy currentRows(&fixture.Model, &TDataSetModel::CurrentRowChanged);
    QSignalSpy changes(&fixture.Model, &QAbstractItemModel::dataChanged);
    fixture.People.Last();
    EXPECT_EQ(fixture.Model.CurrentRow(), 2);
    // A fatal assertion, because calling last() on an empty spy in the next check would be
    // undefined.
    ASSERT_FALSE(currentRows.isEmpty());
    EXPECT_EQ(currentRows.last().first().toInt(), 2);

    fixture.People.Edit();
    fixture.People.FieldByName("NAME")->SetAsString("Neri");
    // The new text is visible through the model before Post, so the current row is read from the
    // edit in progress and not from the stored record.
    EXPECT_EQ(fixture.Text(2, 1), "Neri");
    EXPECT_FALSE(changes.isEmpty());
    fixture.People.Post();
    EXPECT_EQ(fixture.Text(2, 1), "Neri");

    QSignalSpy resets(&fixture.Model, &QAbstractItemModel::modelReset);
    fixture.People.AppendRecord({4, "Gialli"});
    EXPECT_EQ(fixture.Model.rowCount(), 4);
    EXPECT_EQ(fixture.Text(3, 1), "Gialli");
    // Deleting Rossi shifts the others up by one, which puts Bianchi in row 0 and brings the four
    // rows back to three.
    fixture.People.First();
    fixture.People.Delete();
    EXPECT_EQ(fixture.Model.rowCount(), 3);
    EXPECT_EQ(fixture.Text(0, 1), "Bianchi");
    // The append and the delete both change the number of rows, and at least one reset is expected
    // for each. The bound is a minimum, so extra resets do not fail the test.
    EXPECT_GE(resets.size(), 2);
}

TEST(DataSetModel, ShowsTheRecordBeingInserted)
{
    TModelFixture fixture;
    // With the cursor on Bianchi, Insert opens the blank record in front of it: the blank takes
    // row 1, and Bianchi and Verdi move to rows 2 and 3.
    fixture.People.Next();
    fixture.People.Insert();
    EXPECT_EQ(fixture.Model.rowCount(), 4);
    EXPECT_EQ(fixture.Model.CurrentRow(), 1);
    EXPECT_EQ(fixture.Text(0, 1), "Rossi");
    EXPECT_EQ(fixture.Text(1, 1), "");
    EXPECT_EQ(fixture.Text(2, 1), "Bianchi");
    EXPECT_EQ(fixture.Text(3, 1), "Verdi");
    fixture.People.Cancel();
    EXPECT_EQ(fixture.Model.rowCount(), 3);

    // Append places the blank record after the three stored ones, so it is row 3 and Verdi stays
    // in row 2.
    fixture.People.Append();
    EXPECT_EQ(fixture.Model.CurrentRow(), 3);
    EXPECT_EQ(fixture.Text(2, 1), "Verdi");
    fixture.People.Cancel();
}

TEST(DataSetModel, EditsRowsThroughTheDataSource)
{
    TModelFixture fixture;
    EXPECT_TRUE(fixture.Model.flags(fixture.Model.index(1, 1)) & Qt::ItemIsEditable);
    // The cursor is still on record 1 here. Writing to row 1 first has to bring the dataset to
    // record 2 and then put it in edit state, which the next two checks confirm.
    EXPECT_TRUE(fixture.Model.setData(fixture.Model.index(1, 1), QStringLiteral("Blu")));
    EXPECT_EQ(fixture.People.State(), dsEdit);
    EXPECT_EQ(fixture.People.RecNo(), 2);
    // Submitting posts the pending edit, which returns the dataset to browse state.
    EXPECT_TRUE(fixture.Model.submit());
    EXPECT_EQ(fixture.People.State(), dsBrowse);
    EXPECT_EQ(fixture.Text(1, 1), "Blu");

    // Column 0 is the integer ID, so "x" cannot be converted. The failure comes back as false plus
    // a text in LastError, not as an exception.
    EXPECT_FALSE(fixture.Model.setData(fixture.Model.index(2, 0), QStringLiteral("x")));
    EXPECT_EQ(fixture.Model.LastError(), "'x' is not a valid integer value for field 'ID'");
    fixture.Model.revert();
    EXPECT_EQ(fixture.Text(2, 0), "003");

    // Without automatic editing the source does not open an edit on the model's behalf, so the
    // cell loses its editable flag and setData leaves the row unchanged.
    fixture.Source.SetAutoEdit(false);
    EXPECT_FALSE(fixture.Model.flags(fixture.Model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(fixture.Model.setData(fixture.Model.index(0, 1), QStringLiteral("y")));
    EXPECT_EQ(fixture.Text(0, 1), "Rossi");
}

TEST(DataSetModel, ClosingTheDataSetEmptiesTheModel)
{
    TModelFixture fixture;
    fixture.People.Close();
    EXPECT_EQ(fixture.Model.rowCount(), 0);
    EXPECT_EQ(fixture.Model.columnCount(), 0);
    // Rows count from 0, so -1 stands for no current row.
    EXPECT_EQ(fixture.Model.CurrentRow(), -1);
}

TEST(DataSetModel, AFilteredListShowsOnlyTheRecordsItYieldsAndFollowsItsCursor)
{
    TCountingListFixture fixture(true);
    ASSERT_EQ(fixture.List.RecordCount(), 5) << "the list counts the records its filter refuses";
    EXPECT_EQ(fixture.Names(), QStringList({"Rossi", "Verdi", "Gialli"}));
    EXPECT_EQ(fixture.CurrentName(), "Rossi") << "reading the rows must leave the cursor";
    EXPECT_EQ(fixture.Model.CurrentRow(), 0);

    QSignalSpy currentRows(&fixture.Model, &TDataSetModel::CurrentRowChanged);
    fixture.List.Last();
    // Gialli is the fifth record of the list but the third one the filter yields, so its row is 2.
    // Model rows cannot be derived from positions in the whole list.
    EXPECT_EQ(fixture.Model.CurrentRow(), 2);
    ASSERT_FALSE(currentRows.isEmpty());
    EXPECT_EQ(currentRows.last().first().toInt(), 2);
    fixture.List.Prior();
    EXPECT_EQ(fixture.Model.CurrentRow(), 1);

    // Every row reads its own record and moves the cursor onto it, whichever is current.
    const QStringList names = fixture.Names();
    for (int row = 0; row < names.size(); ++row) {
        fixture.Model.SetCurrentRow(row);
        EXPECT_EQ(fixture.CurrentName(), names[row]) << row;
        EXPECT_EQ(fixture.Model.CurrentRow(), row);
        // All names are read again after each move, so a row whose content depended on the cursor
        // position would show up here.
        EXPECT_EQ(fixture.Names(), names) << "with row " << row << " current";
    }

    // The filter is switched while the model is attached, so the model has to rebuild its rows
    // both when records reappear and when they vanish.
    fixture.List.SetFiltered(false);
    EXPECT_EQ(fixture.Names(), QStringList({"Rossi", "Bianchi", "Verdi", "Neri", "Gialli"}));
    fixture.List.SetFiltered(true);
    EXPECT_EQ(fixture.Names(), QStringList({"Rossi", "Verdi", "Gialli"}));
}

TEST(DataSetModel, ARecordBeingInsertedIntoAListThatCountsItShowsOnce)
{
    const struct
    {
        bool Filtered;
        QStringList Names;
    } cases[] = {{false, {"Rossi", "Bianchi", "Verdi", "Neri", "Gialli"}}, {true, {"Rossi", "Verdi", "Gialli"}}};
    for (const auto &c : cases) {
        TCountingListFixture fixture(c.Filtered);
        const QString where = c.Filtered ? QStringLiteral("filtered") : QStringLiteral("whole");
        // The second record shown is Bianchi in the whole list and Verdi in the filtered one.
        // Inserting before it gives row 1 in both cases.
        fixture.List.Next();
        fixture.List.Insert();
        QStringList inserted = c.Names;
        inserted.insert(1, QString());
        // Comparing the complete list of names catches a blank row shown twice as well as a stored
        // row pushed out.
        EXPECT_EQ(fixture.Names(), inserted) << where.toStdString();
        EXPECT_EQ(fixture.Model.CurrentRow(), 1) << where.toStdString();
        fixture.List.Cancel();
        EXPECT_EQ(fixture.Names(), c.Names) << where.toStdString();

        fixture.List.Append();
        EXPECT_EQ(fixture.Names(), c.Names + QStringList{QString()}) << where.toStdString();
        // The count of stored names is also the zero-based row after the last of them: 5 for the
        // whole list, 3 for the filtered one.
        EXPECT_EQ(fixture.Model.CurrentRow(), int(c.Names.size())) << where.toStdString();
        fixture.List.FieldByName("ID")->SetAsInteger(6);
        // The filter accepts "Blu", so the posted record stays visible in the filtered case too
        // and keeps the row it had while being inserted.
        fixture.List.FieldByName("NAME")->SetAsString("Blu");
        fixture.List.Post();
        EXPECT_EQ(fixture.Names(), c.Names + QStringList{"Blu"}) << where.toStdString();
        EXPECT_EQ(fixture.Model.CurrentRow(), int(c.Names.size())) << where.toStdString();
    }
}
