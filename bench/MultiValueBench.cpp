// "multivalue-10k": the multi-value panel on a field of 10,000 parts, loaded, one value
// added and the field written; a sorted date field and an unsorted text field. Beside each
// stands the least such a panel must do, measured in the same run: the field split, the
// parts shown in a plain list box and the same text written back.

#include "BenchTiming.h"
#include "ClientDataSet.h"
#include "DataSource.h"
#include "FormatSettings.h"
#include "StdLists.h"
#include "ZBDbMultiValue.h"
#include "ZBXTypes.h"

#include <QApplication>

#include <cstdio>

namespace {

constexpr int PartCount = 10000;

// Dates from 1990 to 2029 in a mixed order, or texts.
QString FieldText(TMultiValueContentType type)
{
    QStringList parts;
    for (int i = 0; i < PartCount; ++i) {
        const unsigned mixed = (unsigned(i) * 2654435761u) >> 8;
        if (type == mcDate)
            parts << QStringLiteral("%1%2%3")
                         .arg(1990 + int(mixed % 40))
                         .arg(1 + int(mixed / 40 % 12), 2, 10, QChar('0'))
                         .arg(1 + int(mixed / 480 % 28), 2, 10, QChar('0'));
        else
            parts << QStringLiteral("value %1").arg(mixed % 1000003);
    }
    return parts.join(u';');
}

struct TRecord
{
    explicit TRecord(const QString &text)
    {
        data.FieldDefs().Add(QStringLiteral("VALS"), ftMemo);
        data.CreateDataSet();
        data.AppendRecord({text});
        source.SetDataSet(&data);
        data.Edit();
    }
    TClientDataSet data;
    TDataSource source;
};

double PanelRun(TMultiValueContentType type, bool sorted, const QString &text, const QString &added)
{
    return BestOfRounds(3, [&] {
        TRecord record(text);
        TZBDbMultiValue panel(nullptr);
        panel.SetBounds(0, 0, 300, 400);
        panel.SetSorted(sorted);
        panel.SetContentType(type);
        panel.SetDataSource(&record.source);
        panel.SetDataField(QStringLiteral("VALS"));
        panel.AddValue(added);
    });
}

double BaselineRun(const QString &text)
{
    return BestOfRounds(3, [&] {
        TRecord record(text);
        TListBox list(nullptr);
        list.SetBounds(0, 0, 300, 400);
        const QStringList parts = record.data.FieldByName(QStringLiteral("VALS"))->AsString().split(u';');
        list.Items().Assign(parts);
        record.data.FieldByName(QStringLiteral("VALS"))->SetAsString(QStringLiteral("x;") + parts.join(u';'));
    });
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    InitializeZBXTypes();
    // The added date is read in an Italian locale's format.
    const TFormatSettingsScope locale(QLocale(QStringLiteral("it_IT")));
    std::printf("multivalue-10k: %d parts per field\n", PartCount);
    const QString dates = FieldText(mcDate);
    const QString texts = FieldText(mcString);
    ReportAgainstBaseline("sorted dates: load, add one, write", PanelRun(mcDate, true, dates, QStringLiteral("15/06/2031")),
                          BaselineRun(dates));
    ReportAgainstBaseline("unsorted texts: load, add one, write",
                          PanelRun(mcString, false, texts, QStringLiteral("added")), BaselineRun(texts));
    FinalizeZBXTypes();
    return 0;
}
