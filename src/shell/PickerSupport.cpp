/*
 * Builds the common parts of a picker window and runs its incremental search. A caller makes the
 * selector and its data source, places the search edits and then the body with grid and buttons;
 * each edit's change handler calls the caller's search function, which can hand the texts to
 * PickerSearch. The controls and components are made with the owner passed in, and the pointers
 * returned are for further wiring.
 */
#include "PickerSupport.h"

#include "DataSet.h"
#include "DataTypes.h"
#include "Forms.h"
#include "PlacedControl.h"
#include "StringList.h"
#include "ZBVorantPresentation.h"
#include "ZBXCtrls.h"
#include "DataSource.h"
#include "ZBXButtons.h"
#include "ZBXDBCtrls.h"

namespace {

// A negative index counts as given, which lets a rule of one text pass its second test. With the
// texts "AB" and "", index 0 and index -1 are given, while 1 (empty) and 2 (past the end) are not.
bool Given(const QStringList &texts, int index)
{
    return index < 0 || (index < texts.size() && !texts.at(index).isEmpty());
}

} // namespace

bool PickerSearch(TDataSet *dataSet, std::span<const TPickerSearchRule> rules, const QStringList &texts)
{
    if (!dataSet || !dataSet->Active())
        return false;
    // The first rule that applies decides, even when its Locate finds nothing, so rules of two
    // texts belong before those of one. With rules {0, 1} and {0, -1} and the texts "ord" and "",
    // the first is skipped and the second locates "ord". First must not be negative, as Given
    // would let it through to texts.at.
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
        // A width of 0 or less leaves the column as SetFieldName made it.
        if (def.Width > 0)
            column->SetWidth(def.Width);
    }
    grid->SetDataSource(source);
    return grid;
}

std::span<const TPickerSearchEdit> NameAndDescriptionSearch()
{
    // Static storage keeps the array alive behind the returned span.
    static constexpr TPickerSearchEdit Edits[] = {
        {"edRicNome", u"Ricerca nome", {8, 24, 250, 21}},
        {"edRicDesc", u"Ricerca descrizione", {270, 24, 370, 21}},
    };
    return Edits;
}

std::vector<TZBXEdit *> PlacePickerSearchEdits(TComponentCore *owner, QWidget *parent,
                                               std::span<const TPickerSearchEdit> edits,
                                               const std::function<void()> &search)
{
    std::vector<TZBXEdit *> placed;
    for (const TPickerSearchEdit &def : edits) {
        auto *edit = PlaceControl<TZBXEdit>(owner, parent, def.Name, def.Bounds);
        edit->SetBoundCaption(QString::fromUtf16(def.Caption));
        // Each handler holds its own copy of the function, but whatever that function captures by
        // reference must outlive the edits. The handler passes no text on, so the search has to
        // read the edits itself.
        edit->OnChange = [search](QObject *) { search(); };
        placed.push_back(edit);
    }
    return placed;
}

TZBVorantSelector *CreatePickerSelector(TComponent *owner, const char *name, const char *command,
                                        TVorantConnector *connector)
{
    auto *selector = new TZBVorantSelector(owner);
    selector->SetName(QLatin1String(name));
    selector->SetGetDictionaryAttributes(false);
    TStringList lines;
    lines.Add(QLatin1String(command));
    selector->SetCommand(lines);
    selector->SetConnector(connector);
    return selector;
}

TDataSource *CreatePickerSource(TComponent *owner, const char *name, TDataSet *dataSet)
{
    auto *source = new TDataSource(owner);
    source->SetName(QLatin1String(name));
    source->SetDataSet(dataSet);
    return source;
}

TPickerBody PlacePickerBody(TComponentCore *owner, QWidget *form, const char *gridName, TDataSource *source,
                            std::span<const TPickerColumn> columns, int clientWidth, int clientHeight)
{
    constexpr int Width = 90;
    constexpr int Height = 25;
    // With a client area of 648 by 400, top is 367: the grid is 632 wide and 303 high and ends at
    // 359, 8 above the buttons. "Seleziona" spans 452 to 542 and "Annulla" 550 to 640, which
    // leaves 8 between them and 8 at the right edge.
    const int top = clientHeight - Height - 8;
    TPickerBody body;
    body.Grid = PlacePickerGrid(owner, form, gridName, {8, 56, clientWidth - 16, top - 64}, source, columns);
    body.btSeleziona =
        PlaceControl<TZBXButton>(owner, form, "btSeleziona", {clientWidth - 2 * Width - 16, top, Width, Height});
    body.btSeleziona->SetCaption(QStringLiteral("Seleziona"));
    body.btSeleziona->SetDefault(true);
    body.btSeleziona->SetModalResult(mrOk);
    body.btAnnulla = PlaceControl<TZBXButton>(owner, form, "btAnnulla", {clientWidth - Width - 8, top, Width, Height});
    body.btAnnulla->SetCaption(QStringLiteral("Annulla"));
    body.btAnnulla->SetCancel(true);
    body.btAnnulla->SetModalResult(mrAbort);
    TZBXButton *select = body.btSeleziona;
    // Captures the button's pointer, not body, which is a local returned by value.
    body.Grid->OnDblClick = [select](QObject *) {
        if (select->Enabled())
            select->Click();
    };
    return body;
}
