/*
 * Lets the user pick a module from all TDictModule objects of a repository and returns its name.
 * SelectModuleDialog creates the form on the workbench's connector, presets the name search and
 * shows it; FormShow then opens the dataset and runs the first search. InstallSelectModuleDialog
 * registers the same function as a hook, so that code which only knows the hook can ask for a
 * module.
 */
#include "FElencoModelliEnt.h"

#include "PickerSupport.h"

#include "DHVWorkbench.h"
#include "DataSource.h"
#include "PlacedControl.h"
#include "VorantXML.h"
#include "ZBVorantPresentation.h"
#include "ZBXButtons.h"
#include "ZBXCtrls.h"
#include "ZBXDBCtrls.h"

#include <memory>

namespace {

constexpr int FormWidth = 744;
constexpr int FormHeight = 441;

// Search texts: 0 the name, 1 the description.
constexpr TPickerSearchRule SearchRules[] = {
    {0, 1, "MODNAME;DESCRIPTION"},
    {0, -1, "MODNAME"},
    {1, -1, "DESCRIPTION"},
};

constexpr TPickerColumn Columns[] = {
    {"MODNAME", u"Nome", 0},
    {"DESCRIPTION", u"Descrizione", 370},
};

} // namespace

TfmElencoModelli::TfmElencoModelli(TComponentCore *owner, TVorantConnector *connector) : TfmTrxBase(owner)
{
    SetCaption(QStringLiteral("Selezione Modulo per la classe"));
    SetClientWidth(FormWidth);
    SetClientHeight(FormHeight);
    // The datasets are no controls: a component of the window owns them.
    auto *data = new TComponent(this);
    // The query is only set up here; FormShow opens it. The connector may be null when there is no
    // workbench.
    tbModels = CreatePickerSelector(data, "tbModels", "SELECT * FROM TDictModule", connector);
    dsModels = CreatePickerSource(data, "dsModels", tbModels);
    const std::vector<TZBXEdit *> edits =
        PlacePickerSearchEdits(this, this, NameAndDescriptionSearch(), [this] { Search(); });
    edRicNome = edits[0];
    edRicDesc = edits[1];
    const TPickerBody body = PlacePickerBody(this, this, "dgModels", dsModels, Columns, FormWidth, FormHeight);
    dgModels = body.Grid;
    btSeleziona = body.btSeleziona;
    btAnnulla = body.btAnnulla;
    SetActiveControl(edRicNome);
    OnShow = [this](QObject *sender) { FormShow(sender); };
    ReadState(QStringLiteral("fmElencoModelli"));
}

TfmElencoModelli::~TfmElencoModelli()
{
    // The grid lets go of its data source before the datasets go, whichever goes first.
    dgModels->SetDataSource(nullptr);
    tbModels->Close();
}

void TfmElencoModelli::Search()
{
    PickerSearch(tbModels, SearchRules, {edRicNome->Text(), edRicDesc->Text()});
}

void TfmElencoModelli::FormShow(QObject *)
{
    // The dataset has to be open before Search, which needs rows to position on.
    tbModels->Open();
    if (edRicNome->CanFocus())
        SetActiveControl(edRicNome);
    Search();
}

namespace FElencoModelliEnt {

bool SelectModuleDialog(QString &ModuleName)
{
    const std::unique_ptr<TfmElencoModelli> dialog(
        CreateForm<TfmElencoModelli>(nullptr, dmHVWorkbench ? dmHVWorkbench->vcDictXML : nullptr));
    dialog->edRicNome->SetText(ModuleName);
    // ModuleName is written only after these tests, so a cancelled or empty picker leaves the
    // caller's value as it was.
    if (dialog->ShowModal() != mrOk || !dialog->tbModels->Active() || dialog->tbModels->IsEmpty())
        return false;
    // The name is read while the dialog lives; its destructor closes the dataset.
    ModuleName = dialog->tbModels->FieldByName(QStringLiteral("MODNAME"))->AsString();
    return true;
}

void InstallSelectModuleDialog()
{
    // The lambda captures nothing, so the hook depends on no form; each call creates its own
    // dialog.
    SetSelectModuleDialog([](QString &ModuleName) { return FElencoModelliEnt::SelectModuleDialog(ModuleName); });
}

} // namespace FElencoModelliEnt
