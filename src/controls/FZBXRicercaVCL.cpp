/*
 * Asks for a value, a field and two options for a search in a dataset, but does not search itself.
 * FormShow fills the field list from DataSet and, if ZBDataSetSearch is set, presets the controls
 * from its last settings. The search button copies the controls into SearchField, SearchValue and
 * SearchOptions, and Ricerca passes those three on to ZBDataSetSearch. Ricerca therefore has to
 * come after the click, and its values are the ones preset the next time the window is shown.
 */
#include "FZBXRicercaVCL.h"

#include "PlacedControl.h"
#include "ZBCommonMessages.h"
#include "ZBLibMessages.h"
#include "ZBXActnList.h"
#include "ZBXButtons.h"
#include "ZBXCtrls.h"
#include "ZBXExtCtrls.h"

namespace {

// Lets through stored fields and internally calculated ones; lookup and ordinary calculated fields
// are left out, and so are blobs of either accepted kind.
bool IsSearchable(const TField *field)
{
    return (field->FieldKind() == fkData || field->FieldKind() == fkInternalCalc) && !field->IsBlob();
}

} // namespace

TfmRicerca::TfmRicerca(TComponentCore *owner) : TForm(owner)
{
    SetName(QStringLiteral("fmRicerca"));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetShowHint(true);
    SetClientWidth(347);
    SetClientHeight(233);
    SetCaption(QStringLiteral("Search"));
    BuildButtonBar();
    BuildValuePanel();
    // The edit exists only after BuildValuePanel, so it cannot be made the active control earlier.
    SetActiveControl(edRicercaMaster);
    OnCreate = [this](QObject *sender) { FormCreate(sender); };
    OnShow = [this](QObject *sender) { FormShow(sender); };
    ReadState(QStringLiteral("fmRicerca"));
}

void TfmRicerca::BuildButtonBar()
{
    paButtons = PlaceControl<TZBXPanel>(this, this, "paButtons", {0, 192, 347, 41});
    paButtons->SetAlign(alBottom);
    paButtons->SetBevelOuter(bvLowered);
    bbRicerca = PlaceControl<TZBXButton>(this, paButtons, "bbRicerca", {176, 8, 75, 25});
    bbRicerca->SetCaption(QStringLiteral("Search"));
    bbRicerca->SetDefault(true);
    bbRicerca->SetModalResult(mrOk);
    bbRicerca->OnClick = [this](QObject *sender) { bbRicercaClick(sender); };
    bbChiudi = PlaceControl<TZBXButton>(this, paButtons, "bbChiudi", {260, 8, 75, 25});
    bbChiudi->SetCaption(QStringLiteral("Close"));
    bbChiudi->SetCancel(true);
    // This button has no modal result set, so its click handler is what closes the window.
    bbChiudi->OnClick = [this](QObject *sender) { bbChiudiClick(sender); };
}

void TfmRicerca::BuildValuePanel()
{
    paElencoTop = PlaceControl<TZBXPanel>(this, this, "paElencoTop", {0, 0, 347, 192});
    paElencoTop->SetAlign(alClient);
    paElencoTop->SetBevelOuter(bvNone);
    paElencoTop->SetFrameBorderStyle(bsSingle);
    edRicercaMaster = PlaceControl<TZBXEdit>(this, paElencoTop, "edRicercaMaster", {12, 28, 321, 21});
    edRicercaMaster->SetAnchors(TAnchors(akLeft) | akTop | akRight);
    edRicercaMaster->SetHint(QStringLiteral("Value to find"));
    edRicercaMaster->SetBoundCaption(QStringLiteral("Search value:"));
    cbFieldsMaster = PlaceControl<TZBXComboBox>(this, paElencoTop, "cbFieldsMaster", {12, 76, 321, 21});
    cbFieldsMaster->SetStyle(csDropDownList);
    cbFieldsMaster->SetHint(QStringLiteral("Search keys"));
    cbFieldsMaster->SetBoundCaption(QStringLiteral("Search keys"));
    gbOpzioni = PlaceControl<TZBXGroupBox>(this, paElencoTop, "gbOpzioni", {12, 108, 321, 73});
    gbOpzioni->SetCaption(QStringLiteral("Search options"));
    cbCaseSensitive = PlaceControl<TZBXCheckBox>(this, gbOpzioni, "cbCaseSensitive", {12, 20, 297, 17});
    cbCaseSensitive->SetCaption(QStringLiteral("Case sensitive"));
    cbExactKey = PlaceControl<TZBXCheckBox>(this, gbOpzioni, "cbExactKey", {12, 44, 297, 17});
    cbExactKey->SetCaption(QStringLiteral("Exact match"));
}

// Each entry shows the display name and carries the field itself, which bbRicercaClick needs to
// get back to the real field name. The entries are plain pointers, so the list must be filled
// again when the dataset's fields change. A null dataset leaves the list empty.
void TfmRicerca::SetSearchFields(TDataSet *Table, TComboBox *ComboBox)
{
    ComboBox->Items().Clear();
    if (!Table)
        return;
    for (TField *field : Table->Fields()) {
        if (IsSearchable(field))
            ComboBox->Items().AddObject(field->DisplayName(), field);
    }
    if (ComboBox->Items().Count() > 0)
        ComboBox->SetItemIndex(0);
}

void TfmRicerca::FormCreate(QObject *)
{
    namespace L = ZBLibMessages;
    SetCaption(L::STR_SEARCH_VALUE());
    edRicercaMaster->SetHint(L::STR_SEARCH_VALUE());
    edRicercaMaster->SetBoundCaption(L::STR_SEARCH_VALUE());
    cbFieldsMaster->SetHint(L::STR_SEARCH_KEYS());
    cbFieldsMaster->SetBoundCaption(L::STR_SEARCH_KEYS());
    gbOpzioni->SetCaption(L::STR_SEARCH_OPTIONS());
    cbCaseSensitive->SetCaption(L::STR_CASE_SENSITIVE());
    cbExactKey->SetCaption(L::STR_EXACT_MATCH());
    bbChiudi->SetCaption(ZBCommonMessages::STR_CLOSE());
    bbRicerca->SetCaption(L::STR_SEARCH());
}

void TfmRicerca::FormShow(QObject *)
{
    // The list has to be filled before PresetFromAction, which looks up its field among the
    // entries and would otherwise find none.
    SetSearchFields(DataSet, cbFieldsMaster);
    // Without a field to search in there is nothing to confirm.
    bbRicerca->SetEnabled(cbFieldsMaster->Items().Count() > 0);
    if (ZBDataSetSearch)
        PresetFromAction();
    if (edRicercaMaster->CanFocus()) {
        edRicercaMaster->SetFocus();
        // With the whole text selected, typing replaces a preset value at once.
        edRicercaMaster->selectAll();
    }
}

void TfmRicerca::PresetFromAction()
{
    const QVariant &keyValues = ZBDataSetSearch->KeyValues;
    // An empty or null key value leaves the text in the edit as it is.
    if (!keyValues.isNull() && !keyValues.toString().isEmpty())
        edRicercaMaster->SetText(keyValues.toString());
    if (!ZBDataSetSearch->KeyFields.isEmpty()) {
        const TField *field = DataSet ? DataSet->FindField(ZBDataSetSearch->KeyFields) : nullptr;
        // The action holds a field name while the list shows display names, so the name is
        // translated through the dataset first. A field that is unknown, or that IsSearchable left
        // out of the list, gives -1 and the first entry is chosen instead.
        const int index = field ? cbFieldsMaster->Items().IndexOf(field->DisplayName()) : -1;
        if (index >= 0)
            cbFieldsMaster->SetItemIndex(index);
        else if (cbFieldsMaster->Items().Count() > 0)
            cbFieldsMaster->SetItemIndex(0);
    }
    const TLocateOptions options = ZBDataSetSearch->Options;
    // The boxes say the opposite of the flags: options with only loCaseInsensitive untick "case
    // sensitive" and tick "exact match", and empty options tick both.
    cbCaseSensitive->SetChecked(!options.testFlag(loCaseInsensitive));
    cbExactKey->SetChecked(!options.testFlag(loPartialKey));
}

void TfmRicerca::bbRicercaClick(QObject *)
{
    const int index = cbFieldsMaster->ItemIndex();
    // The cast relies on SetSearchFields having stored a TField with each entry. Without a
    // selected row the field is null and SearchField becomes empty.
    const auto *field = index >= 0 ? static_cast<const TField *>(cbFieldsMaster->Items().Objects(index)) : nullptr;
    SearchField = field ? field->FieldName() : QString();
    SearchValue = edRicercaMaster->Text();
    // The options start from nothing on each click, so a flag from an earlier search does not stay
    // behind. With both boxes unticked the result holds loCaseInsensitive and loPartialKey, the
    // reverse of what PresetFromAction reads.
    SearchOptions = {};
    if (!cbCaseSensitive->Checked())
        SearchOptions |= loCaseInsensitive;
    if (!cbExactKey->Checked())
        SearchOptions |= loPartialKey;
}

void TfmRicerca::bbChiudiClick(QObject *)
{
    SetModalResult(mrCancel);
}

void TfmRicerca::cbChiaveMasterChange(QObject *)
{
    edRicercaMaster->SetText(QString());
    if (edRicercaMaster->CanFocus())
        edRicercaMaster->SetFocus();
}

// The arguments are ignored: what counts is what the last click on the search button stored.
// Without an action to receive it, nothing happens.
void TfmRicerca::Ricerca(TDataSet *, const QString &, const QVariant &)
{
    if (!ZBDataSetSearch)
        return;
    ZBDataSetSearch->KeyFields = SearchField;
    ZBDataSetSearch->KeyValues = QVariant(SearchValue);
    ZBDataSetSearch->Options = SearchOptions;
}
