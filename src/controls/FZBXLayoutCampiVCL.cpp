#include "FZBXLayoutCampiVCL.h"

#include "DZBXActionResourcesVCL.h"
#include "DataSet.h"
#include "Fields.h"
#include "ZBXButtons.h"
#include "ZBXCheckLst.h"
#include "ZBXExtCtrls.h"
#include "PlacedControl.h"

#include <memory>

namespace {

TZBXButton *MakeButton(TComponentCore *owner, QWidget *parent, const char *name, QRect bounds,
                       const QString &caption)
{
    auto *button = PlaceControl<TZBXButton>(owner, parent, name, bounds);
    button->SetCaption(caption);
    return button;
}

bool IsExcluded(const QString &fieldName, const QString &excludedFields)
{
    const QStringList names = excludedFields.split(u';', Qt::SkipEmptyParts);
    for (const QString &name : names) {
        if (name.trimmed().compare(fieldName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// An open dataset keeps its fields (taking one away would close it and could lose its
// records): the field is hidden instead, which the editor skips as well.
void DropField(TField *field)
{
    if (field->DataSet()->Active())
        field->SetVisible(false);
    else
        field->SetDataSet(nullptr);
}

} // namespace

TfmZBXLayoutCampi::TfmZBXLayoutCampi(TComponentCore *owner) : TForm(owner)
{
    SetName(QStringLiteral("fmZBXLayoutCampi"));
    SetCaption(QStringLiteral("Change Fields layout"));
    SetClientWidth(250);
    SetClientHeight(210);
    BuildButtons();
    clb = PlaceControl<TZBXCheckListBox>(this, this, "clb", {0, 30, 250, 145});
    clb->SetAlign(alClient);
    QObject::connect(clb, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    DmActionResources = TDmActionResources::CreateAndInit(this);
    ReadState(QStringLiteral("fmZBXLayoutCampi"));
    UpdateButtons();
}

void TfmZBXLayoutCampi::BuildButtons()
{
    paTop = PlaceControl<TZBXPanel>(this, this, "paTop", {0, 0, 250, 30});
    paTop->SetAlign(alTop);
    paTop->SetBevelOuter(bvNone);
    btDowm = MakeButton(this, paTop, "btDowm", {2, 2, 80, 26}, QStringLiteral("Move down"));
    btDowm->OnClick = [this](QObject *) { MoveDown(); };
    btUp = MakeButton(this, paTop, "btUp", {84, 2, 80, 26}, QStringLiteral("Move up"));
    btUp->OnClick = [this](QObject *) { MoveUp(); };
    paBottom = PlaceControl<TZBXPanel>(this, this, "paBottom", {0, 175, 250, 35});
    paBottom->SetAlign(alBottom);
    paBottom->SetBevelOuter(bvNone);
    btPost = MakeButton(this, paBottom, "btPost", {88, 5, 75, 25}, QStringLiteral("OK"));
    btPost->SetHint(QStringLiteral("Confirm fields layout"));
    btPost->SetDefault(true);
    btPost->OnClick = [this](QObject *) { acOKExecute(); };
    btCancel = MakeButton(this, paBottom, "btCancel", {168, 5, 75, 25}, QStringLiteral("Cancel"));
    btCancel->SetHint(QStringLiteral("Cancel"));
    btCancel->SetCancel(true);
    btCancel->SetModalResult(mrCancel);
}

void TfmZBXLayoutCampi::SetSource(TDataSet *dataSet, const QString &excludedFields)
{
    FSourceDataSet = dataSet;
    clb->Items().Clear();
    for (int i = 0; dataSet && i < dataSet->FieldCount(); ++i) {
        const QString name = dataSet->Fields().Fields(i)->FieldName();
        if (IsExcluded(name, excludedFields))
            continue;
        clb->Items().Add(name);
        clb->SetChecked(clb->Items().Count() - 1, true);
    }
    UpdateButtons();
}

void TfmZBXLayoutCampi::Exchange(int first, int second)
{
    const bool firstChecked = clb->Checked(first);
    const bool secondChecked = clb->Checked(second);
    clb->Items().Exchange(first, second);
    clb->SetChecked(first, secondChecked);
    clb->SetChecked(second, firstChecked);
}

void TfmZBXLayoutCampi::MoveUp()
{
    const int index = clb->ItemIndex();
    if (index <= 0)
        return;
    Exchange(index, index - 1);
    clb->SetItemIndex(index - 1);
    UpdateButtons();
}

void TfmZBXLayoutCampi::MoveDown()
{
    const int index = clb->ItemIndex();
    if (index < 0 || index >= clb->Items().Count() - 1)
        return;
    Exchange(index, index + 1);
    clb->SetItemIndex(index + 1);
    UpdateButtons();
}

void TfmZBXLayoutCampi::DropOn(int source, int target)
{
    const int count = clb->Items().Count();
    if (source < 0 || source >= count)
        return;
    if (target < 0 || target >= count)
        target = count - 1;
    if (target == source)
        return;
    Exchange(source, target);
    clb->SetItemIndex(target);
    UpdateButtons();
}

void TfmZBXLayoutCampi::UpdateButtons()
{
    const int index = clb ? clb->ItemIndex() : -1;
    const int count = clb ? clb->Items().Count() : 0;
    btUp->SetEnabled(index > 0);
    btDowm->SetEnabled(index >= 0 && index < count - 1);
}

void TfmZBXLayoutCampi::acOKExecute()
{
    if (FSourceDataSet) {
        for (int i = 0; i < clb->Items().Count(); ++i) {
            if (TField *field = FSourceDataSet->FindField(clb->Items()[i]))
                field->SetIndex(i);
        }
        for (int i = 0; i < clb->Items().Count(); ++i) {
            TField *field = FSourceDataSet->FindField(clb->Items()[i]);
            if (field && !clb->Checked(i))
                DropField(field);
        }
    }
    SetModalResult(mrOk);
}

bool ChangeFieldsLayout(TDataSet *DataSet, int X, int Y, const QString &ExcludedFields)
{
    std::unique_ptr<TfmZBXLayoutCampi> form(CreateForm<TfmZBXLayoutCampi>(nullptr));
    form->SetSource(DataSet, ExcludedFields);
    form->SetBounds(X, Y, form->Width(), form->Height());
    return form->ShowModal() == mrOk;
}
