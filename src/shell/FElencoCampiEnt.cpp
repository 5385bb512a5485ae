/*
 * Lists the fields of one dictionary class in a grid and writes the picked physical name into a
 * data-aware edit. SelectFieldIntoEdit drives it: it sets the allowed types, makes the class's
 * table object the subject of the exposer tbFields, opens it, positions the grid and shows the
 * form modally. Row changes and searches lead to UpdateSelectButton, which asks IsSelectable about
 * the current row. CampiSelezionabili has to be set before the rows are walked, because its
 * default of 0 allows no type.
 */
#include "FElencoCampiEnt.h"

#include "FElencoTabelleEnt.h"
#include "PickerSupport.h"

#include "DataSet.h"
#include "DataSource.h"
#include "DictFieldTypes.h"
#include "Format.h"
#include "PlacedControl.h"
#include "TDictField.h"
#include "TDictTable.h"
#include "VorantRef.h"
#include "ZBVorantPresentation.h"
#include "ZBXButtons.h"
#include "ZBXCtrls.h"
#include "ZBXDBCtrls.h"
#include "ZBXDBEdits.h"

#include <memory>

namespace {

constexpr int FormWidth = 1005;
constexpr int FormHeight = 479;
// Type codes above it are no field types a dictionary field can have.
constexpr int LastSelectableTypeCode = 55;

// Search texts: 0 the name, 1 the description.
constexpr TPickerSearchRule SearchRules[] = {
    {0, 1, "FLDPHNAME;DESCRIPTION"},
    {0, -1, "FLDPHNAME"},
    {1, -1, "DESCRIPTION"},
};

constexpr TPickerColumn Columns[] = {
    {"FLDPHNAME", u"Nome Fisico Campo", 150}, {"FLDLGNAME", u"Attributo", 0},
    {"DESTYPE", u"Tipo", 0},                  {"FLDLKCLASS", u"Classe di riferimento", 0},
    {"FLDLKTABLE", u"Tabella di riferimento", 0},
};

// Closes the exposer and clears its subject however the picker ends.
class TExposerSubject
{
public:
    TExposerSubject(TZBVorantExposer *exposer, QObject *subject) : m_exposer(exposer)
    {
        // The subject is set while the exposer is still closed; the caller opens it afterwards,
        // and only if there is a subject.
        m_exposer->SetSubject(subject);
    }
    ~TExposerSubject()
    {
        // Closing comes first, so the subject is never taken away under an open dataset.
        m_exposer->Close();
        m_exposer->SetSubject(nullptr);
    }
    // A copy would close the same exposer a second time, and at the end of the wrong scope.
    TExposerSubject(const TExposerSubject &) = delete;
    TExposerSubject &operator=(const TExposerSubject &) = delete;

private:
    TZBVorantExposer *m_exposer;
};

} // namespace

QString ElencoCampiCaption(const QString &ClassName)
{
    return Format(QStringLiteral("Elenco campi della tabella %s"), {ClassName});
}

TfmElencoCampi::TfmElencoCampi(TComponentCore *owner) : TfmTrxBase(owner)
{
    SetCaption(QStringLiteral("Elenco Campi di una tabella"));
    SetClientWidth(FormWidth);
    SetClientHeight(FormHeight);
    // The datasets are no controls: a component of the window owns them.
    auto *data = new TComponent(this);
    tbFields = new TZBVorantExposer(data);
    tbFields->SetName(QStringLiteral("tbFields"));
    tbFields->SetMode(amContent);
    tbFields->SetGetDictionaryAttributes(false);
    tbFields->SetContainerName(QStringLiteral("DictFields"));
    tbFields->SetObjectClassName(QStringLiteral("TDictField"));
    // The handler uses btSeleziona, which is assigned only further down. That works because
    // nothing in the constructor opens the dataset; keep opening it out of here.
    tbFields->AfterScroll = [this](TDataSet *) { UpdateSelectButton(); };
    dsFields = CreatePickerSource(data, "dsFields", tbFields);
    const std::vector<TZBXEdit *> edits =
        PlacePickerSearchEdits(this, this, NameAndDescriptionSearch(), [this] { Search(); });
    // The indexes follow the order of NameAndDescriptionSearch, and Search passes the texts on in
    // the same order: 0 the name, 1 the description.
    edRicNome = edits[0];
    edRicDesc = edits[1];
    const TPickerBody body = PlacePickerBody(this, this, "dgFields", dsFields, Columns, FormWidth, FormHeight);
    dgFields = body.Grid;
    btSeleziona = body.btSeleziona;
    btAnnulla = body.btAnnulla;
    // Runs inside ShowModal, so after SelectFieldIntoEdit has called GotoFirstSelectable: a preset
    // name can still move the grid from the first selectable field to the one it matches.
    OnShow = [this](QObject *) {
        if (edRicNome->CanFocus())
            SetActiveControl(edRicNome);
        Search();
    };
    ReadState(QStringLiteral("fmElencoCampi"));
}

TfmElencoCampi::~TfmElencoCampi()
{
    // The grid lets go of its data source before the datasets go, whichever goes first.
    dgFields->SetDataSource(nullptr);
    tbFields->Close();
}

bool TfmElencoCampi::IsSelectable(TDictField *Field) const
{
    // A null field counts as not selectable, so callers can pass the result of a qobject_cast
    // unchecked.
    if (!Field)
        return false;
    const int code = Field->FieldTypeOrdinal();
    // The limit applies even when the set holds the code. With bits 1 and 3 set (value 10), code 3
    // passes and code 2 fails; code 56 fails whatever its bit says.
    return code <= LastSelectableTypeCode && DictCodeInSet(CampiSelezionabili, code);
}

void TfmElencoCampi::GotoFirstSelectable()
{
    if (!tbFields->Active())
        return;
    // Keeps the attached grid from following each step of the walk. Every way out has to call
    // EnableControls again, hence the catch block that rethrows.
    tbFields->DisableControls();
    try {
        tbFields->First();
        while (!tbFields->Eof() && !IsSelectable(qobject_cast<TDictField *>(tbFields->CurrentObject())))
            tbFields->Next();
        // Reaching the end means that no row qualified, so the walk returns to the first row; the
        // button then stays disabled.
        if (tbFields->Eof())
            tbFields->First();
    } catch (...) {
        tbFields->EnableControls();
        throw;
    }
    tbFields->EnableControls();
    UpdateSelectButton();
}

void TfmElencoCampi::Search()
{
    PickerSearch(tbFields, SearchRules, {edRicNome->Text(), edRicDesc->Text()});
    UpdateSelectButton();
}

void TfmElencoCampi::UpdateSelectButton()
{
    // The order of the tests matters: a closed or empty dataset is never asked for its current
    // object.
    const bool selectable = tbFields->Active() && !tbFields->IsEmpty() &&
                            IsSelectable(qobject_cast<TDictField *>(tbFields->CurrentObject()));
    btSeleziona->SetEnabled(selectable);
}

bool SelectFieldIntoEdit(TVorantConnector *Connector, const QString &ClassName, TZBXDBEdit *Edit,
                         TElencoCampiSelezionabili Allowed)
{
    const std::unique_ptr<TfmElencoCampi> dialog(CreateForm<TfmElencoCampi>(nullptr));
    dialog->SourceTableName = ClassName;
    dialog->SetCaption(ElencoCampiCaption(ClassName));
    dialog->CampiSelezionabili = Allowed;
    dialog->DictConnector = Connector;
    // A class the repository lacks leaves the list empty.
    const auto table = VorantRetrieve<TDictTable>(ClassName, false, false, Connector);
    // Declared after the dialog and the table reference, so it is destroyed before them: the
    // exposer is closed and loses its subject while both still exist.
    const TExposerSubject subject(dialog->tbFields, table.Get());
    if (table)
        dialog->tbFields->Open();
    dialog->edRicNome->SetText(Edit->Text());
    dialog->GotoFirstSelectable();
    // OK alone is not enough: for an unknown class the exposer was never opened, and a closed or
    // empty dataset has no FLDPHNAME to read.
    if (dialog->ShowModal() != mrOk || !dialog->tbFields->Active() || dialog->tbFields->IsEmpty())
        return false;
    WritePickedIntoEdit(Edit, dialog->tbFields->FieldByName(QStringLiteral("FLDPHNAME"))->AsString());
    return true;
}
