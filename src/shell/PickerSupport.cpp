#include "PickerSupport.h"

#include "DataSet.h"
#include "DataTypes.h"
#include "Forms.h"
#include "PlacedControl.h"
#include "ZBXButtons.h"
#include "ZBXDBCtrls.h"

namespace {

bool Given(const QStringList &texts, int index)
{
    return index < 0 || (index < texts.size() && !texts.at(index).isEmpty());
}

} // namespace

bool PickerSearch(TDataSet *dataSet, std::span<const TPickerSearchRule> rules, const QStringList &texts)
{
    if (!dataSet || !dataSet->Active())
        return false;
    for (const TPickerSearchRule &rule : rules) {
        if (!Given(texts, rule.First) || !Given(texts, rule.Second))
            continue;
        const QString fields = QLatin1String(rule.Fields);
        const TLocateOptions options = TLocateOptions(loCaseInsensitive) | loPartialKey;
        if (rule.Second < 0)
            return dataSet->Locate(fields, texts.at(rule.First), options);
        return dataSet->Locate(fields, QVariantList{texts.at(rule.First), texts.at(rule.Second)}, options);
    }
    return false;
}

TZBXDbGrid *PlacePickerGrid(TComponentCore *owner, QWidget *parent, const char *name, QRect bounds,
                            TDataSource *source, std::span<const TPickerColumn> columns)
{
    auto *grid = PlaceControl<TZBXDbGrid>(owner, parent, name, bounds);
    grid->SetOptions(TDBGridOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs |
                                    dgRowSelect | dgConfirmDelete | dgCancelOnExit));
    grid->SetReadOnly(true);
    for (const TPickerColumn &def : columns) {
        TColumn *column = grid->Columns().Add();
        column->SetFieldName(QLatin1String(def.Field));
        column->Title().SetCaption(QString::fromUtf16(def.Caption));
        if (def.Width > 0)
            column->SetWidth(def.Width);
    }
    grid->SetDataSource(source);
    return grid;
}

TPickerButtons PlacePickerButtons(TComponentCore *owner, QWidget *parent, int clientWidth, int clientHeight)
{
    constexpr int Width = 90;
    constexpr int Height = 25;
    const int top = clientHeight - Height - 8;
    TPickerButtons buttons;
    buttons.btSeleziona =
        PlaceControl<TZBXButton>(owner, parent, "btSeleziona", {clientWidth - 2 * Width - 16, top, Width, Height});
    buttons.btSeleziona->SetCaption(QStringLiteral("Seleziona"));
    buttons.btSeleziona->SetDefault(true);
    buttons.btSeleziona->SetModalResult(mrOk);
    buttons.btAnnulla =
        PlaceControl<TZBXButton>(owner, parent, "btAnnulla", {clientWidth - Width - 8, top, Width, Height});
    buttons.btAnnulla->SetCaption(QStringLiteral("Annulla"));
    buttons.btAnnulla->SetCancel(true);
    buttons.btAnnulla->SetModalResult(mrAbort);
    return buttons;
}
