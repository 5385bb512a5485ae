// "grid-100k": the library's data grid over a client dataset of 100,000 rows of 8 fields,
// shown, scrolled to the end, sorted by a title click and searched while typing; each step
// beside the plain data grid's, or the dataset's own work, measured in the same run.

#include "BenchTiming.h"
#include "ClientDataSet.h"
#include "DataSource.h"
#include "ZBXDBCtrls.h"
#include "ZBXTypes.h"

#include <QApplication>
#include <QTest>

#include <cstdio>

namespace {

// Rows run from 0 to RowCount - 1, and the search text "nota 99999" typed in main is the note of
// the last one. A smaller count would leave nothing to find, and a larger one would let the text
// match more than one row.
constexpr int RowCount = 100000;

void Fill(TClientDataSet &dataSet)
{
    dataSet.FieldDefs().Add(QStringLiteral("Code"), ftString, 20);
    dataSet.FieldDefs().Add(QStringLiteral("Num"), ftInteger);
    dataSet.FieldDefs().Add(QStringLiteral("Name"), ftString, 40);
    dataSet.FieldDefs().Add(QStringLiteral("Amount"), ftFloat);
    dataSet.FieldDefs().Add(QStringLiteral("City"), ftString, 30);
    dataSet.FieldDefs().Add(QStringLiteral("Qty"), ftInteger);
    dataSet.FieldDefs().Add(QStringLiteral("Flag"), ftBoolean);
    dataSet.FieldDefs().Add(QStringLiteral("Note"), ftString, 40);
    dataSet.CreateDataSet();
    for (int i = 0; i < RowCount; ++i) {
        // Unsigned multiplication wraps at 32 bits and scatters neighbouring rows, so a sort by
        // Name has real work to do. Row 1 gives 10368889, hence Num 68889 and "Nome 69816". The
        // values are the same on every run.
        const unsigned mixed = (unsigned(i) * 2654435761u) >> 8;
        // Values go in by position, so their order must stay that of the FieldDefs above.
        dataSet.AppendRecord({QStringLiteral("C%1").arg(i, 6, 10, QChar('0')), int(mixed % 100000),
                              QStringLiteral("Nome %1").arg(mixed % 99991), i * 1.25,
                              QStringLiteral("Citta %1").arg(i % 300), i % 17, i % 2 == 0,
                              QStringLiteral("Nota %1").arg(i)});
    }
    dataSet.First();
}

// Shows the grid on the dataset and scrolls to the last record, painting both ends.
template <class TGrid>
double ShowAndScroll(TClientDataSet &dataSet)
{
    // Every round builds a new grid and first rewinds the dataset, which the previous round left
    // on its last record. The source is declared before the grid and so outlives it.
    return BestOfRounds(3, [&] {
        dataSet.First();
        TDataSource source;
        source.SetDataSet(&dataSet);
        TGrid grid(nullptr);
        grid.SetBounds(0, 0, 900, 600);
        grid.SetDataSource(&source);
        grid.show();
        grid.grab();
        dataSet.Last();
        grid.grab();
    });
}

} // namespace

int main(int argc, char **argv)
{
    // Qt reads the platform name while QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitializeZBXTypes();
    TClientDataSet dataSet;
    Fill(dataSet);

    const double plainShow = ShowAndScroll<TDBGrid>(dataSet);
    const double libraryShow = ShowAndScroll<TZBXDbGrid>(dataSet);
    ReportAgainstBaseline("grid-100k show and scroll to the end (plain grid)", libraryShow, plainShow);

    TDataSource source;
    source.SetDataSet(&dataSet);
    TZBXDbGrid grid(nullptr);
    grid.SetBounds(0, 0, 900, 600);
    grid.SetDataSource(&source);
    grid.show();
    grid.SetShowSortOrder(true);
    grid.SetIncrementalSearch(true);
    grid.SetIncrementalSearchDelay(1);

    // Clearing the index makes each round sort again from the unindexed order instead of asking
    // for the order already set.
    const double indexMs = BestOfRounds(3, [&] {
        dataSet.SetIndexFieldNames(QString());
        dataSet.SetIndexFieldNames(QStringLiteral("Name"));
    });
    // Starts from no index as the baseline does, but also includes repainting the grid.
    const double clickMs = BestOfRounds(3, [&] {
        dataSet.SetIndexFieldNames(QString());
        grid.StandardTitleClick(grid.ColumnByFieldName(QStringLiteral("Name")));
        grid.grab();
    });
    ReportAgainstBaseline("grid-100k title-click sort (dataset's own sort)", clickMs, indexMs);

    grid.SetSelectedIndex(grid.ColumnIndexByFieldName(QStringLiteral("Note")));
    // The stored note starts with a capital N, so the lower-case text needs loCaseInsensitive to
    // match.
    const double locateMs = BestOfRounds(3, [&] {
        dataSet.First();
        dataSet.Locate(QStringLiteral("Note"), QStringLiteral("nota 99999"), TLocateOptions(loCaseInsensitive | loPartialKey));
    });
    const double searchMs = BestOfRounds(3, [&] {
        dataSet.First();
        QTest::keyClick(&grid, Qt::Key_Escape);
        QTest::keyClicks(&grid, "nota 99999");
        // Waiting runs the event loop, so a delayed search can fire. It ends once the cursor has
        // left record 1, where First put it, or after 10 seconds.
        QTest::qWaitFor([&] { return dataSet.RecNo() != 1; }, 10000);
    });
    ReportAgainstBaseline("grid-100k incremental search (dataset's Locate)", searchMs, locateMs);
    std::printf("found record %d (%s), search text \"%s\", column %d\n", dataSet.RecNo(),
                qPrintable(dataSet.FieldByName(QStringLiteral("Note"))->AsString()), qPrintable(grid.SearchText()),
                grid.SelectedIndex());
    FinalizeZBXTypes();
    return 0;
}
