/*
 * Shows the TDictTable objects of the repository in a grid and returns the table and class name of
 * the picked row. The Select functions are layers over SelectDictTable, which opens the dataset,
 * presets the searches and runs the dialog: SelectTableName and SelectClassName keep one of the
 * two names, and the IntoEdit variants take their preset from an edit and write the result back
 * through WritePickedIntoEdit. That last function works on any data-aware edit and serves the
 * field picker too.
 */
#include "FElencoTabelleEnt.h"

#include "PickerSupport.h"

#include "DHVWorkbench.h"
#include "DataSet.h"
#include "DataSource.h"
#include "PlacedControl.h"
#include "VorantXML.h"
#include "ZBVorantPresentation.h"
#include "ZBXButtons.h"
#include "ZBXCtrls.h"
#include "ZBXDBCtrls.h"
#include "ZBXDBEdits.h"

#include <memory>

namespace {

constexpr int FormWidth = 744;
constexpr int FormHeight = 441;

// Search texts: 0 the class name, 1 the description, 2 the table name.
constexpr TPickerSearchRule SearchRules[] = {
    {2, 1, "TABPHNAME;DESCRIPTION"}, {0, 1, "TABLGNAME;DESCRIPTION"}, {0, -1, "TABLGNAME"},
    {2, -1, "TABPHNAME"},            {1, -1, "DESCRIPTION"},
};

// In the order of the search texts.
constexpr TPickerSearchEdit SearchEdits[] = {
    {"edRicNomeClasse", u"Ricerca nome classe", {8, 24, 200, 21}},
    {"edRicDesc", u"Ricerca descrizione", {216, 24, 300, 21}},
    {"edRicNomeTabella", u"Ricerca nome tabella", {524, 24, 212, 21}},
};

constexpr TPickerColumn Columns[] = {
    {"TABLGNAME", u"Nome classe", 0},
    {"TABPHNAME", u"Nome fisico tabella", 0},
    {"DESCRIPTION", u"Descrizione Tabella", 370},
    {"ID_HELP", u"ID Help", 0},
};

} // namespace

TfmElencoTabelle::TfmElencoTabelle(TComponentCore *owner, TVorantConnector *connector) : TfmTrxBase(owner)
{
    SetCaption(QStringLiteral("Elenco Tabelle"));
    SetClientWidth(FormWidth);
    SetClientHeight(FormHeight);
    // The datasets are no controls: a component of the window owns them.
    auto *data = new TComponent(this);
    tbTables = CreatePickerSelector(data, "tbTables", "SELECT * FROM TDictTable", connector);
    dsTables = CreatePickerSource(data, "dsTables", tbTables);
    const std::vector<TZBXEdit *> edits = PlacePickerSearchEdits(this, this, SearchEdits, [this] { Search(); });
    // The indexes are the positions in SearchEdits. SearchRules and the list passed in Search use
    // the same numbers, so all of them have to change together.
    edRicNomeClasse = edits[0];
    edRicDesc = edits[1];
    edRicNomeTabella = edits[2];
    const TPickerBody body = PlacePickerBody(this, this, "dgTables", dsTables, Columns, FormWidth, FormHeight);
    dgTables = body.Grid;
    btSeleziona = body.btSeleziona;
    btAnnulla = body.btAnnulla;
    OnShow = [this](QObject *sender) { FormShow(sender); };
    ReadState(QStringLiteral("fmElencoTabelle"));
}

TfmElencoTabelle::~TfmElencoTabelle()
{
    // The grid lets go of its data source before the datasets go, whichever goes first.
    dgTables->SetDataSource(nullptr);
    tbTables->Close();
}

void TfmElencoTabelle::Search()
{
    PickerSearch(tbTables, SearchRules, {edRicNomeClasse->Text(), edRicDesc->Text(), edRicNomeTabella->Text()});
}

void TfmElencoTabelle::FormShow(QObject *)
{
    // The focus goes to the search that was preset: after SelectTableName with "ORDERS" it is the
    // table name edit, after SelectClassName the table name is empty and the class name edit gets
    // it.
    TZBXEdit *first = edRicNomeTabella->Text().isEmpty() ? edRicNomeClasse : edRicNomeTabella;
    if (first->CanFocus())
        SetActiveControl(first);
    Search();
}

bool SelectDictTable(const QString &TableNamePreset, const QString &ClassNamePreset, QString &TableName,
                     QString &ClassName)
{
    const std::unique_ptr<TfmElencoTabelle> dialog(
        CreateForm<TfmElencoTabelle>(nullptr, dmHVWorkbench ? dmHVWorkbench->vcDictXML : nullptr));
    // FormShow searches but does not open the dataset, so it has to be open before ShowModal.
    dialog->tbTables->Open();
    dialog->edRicNomeTabella->SetText(TableNamePreset);
    dialog->edRicNomeClasse->SetText(ClassNamePreset);
    const bool picked = dialog->ShowModal() == mrOk && !dialog->tbTables->IsEmpty();
    // Both names are read before the Close below. Without a pick the caller's strings keep their
    // values.
    if (picked) {
        TableName = dialog->tbTables->FieldByName(QStringLiteral("TABPHNAME"))->AsString();
        ClassName = dialog->tbTables->FieldByName(QStringLiteral("TABLGNAME"))->AsString();
    }
    dialog->tbTables->Close();
    return picked;
}

bool SelectTableName(const QString &Preset, QString &TableName)
{
    QString className;
    // The empty class preset leaves the table name as the only search text; the class name of the
    // picked row is dropped.
    return SelectDictTable(Preset, QString(), TableName, className);
}

bool SelectClassName(const QString &Preset, QString &ClassName)
{
    QString tableName;
    return SelectDictTable(QString(), Preset, tableName, ClassName);
}

void WritePickedIntoEdit(TZBXDBEdit *Edit, const QString &Value)
{
    TField *field = Edit->Field();
    // Without a field there is no dataset to put into edit state, so the value goes into the edit
    // alone.
    if (!field) {
        Edit->SetText(Value);
        return;
    }
    TDataSet *dataSet = field->DataSet();
    // Only a browsing dataset needs Edit; one that is already editing or inserting keeps its
    // pending record. The value is not posted here, so the user can still cancel it.
    if (dataSet->State() == dsBrowse)
        dataSet->Edit();
    field->SetAsString(Value);
}

bool SelectTableIntoEdit(TZBXDBEdit *Edit)
{
    QString tableName;
    if (!SelectTableName(Edit->Text(), tableName))
        return false;
    // Reached only after OK, so cancelling neither changes the field nor puts its dataset into
    // edit state.
    WritePickedIntoEdit(Edit, tableName);
    return true;
}

bool SelectClassIntoEdit(TZBXDBEdit *Edit)
{
    QString className;
    if (!SelectClassName(Edit->Text(), className))
        return false;
    WritePickedIntoEdit(Edit, className);
    return true;
}
