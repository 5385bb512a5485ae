/*
 * Passes the notifications of a data source on to virtual hooks of a scroll box, from which a
 * derived editor builds and refreshes its controls. The link runs its inherited handler first and
 * then calls the box. Changes of layout, font or 3-D look end in ArrangeControls, and the end of
 * loading in RecreateControls; the derived class gives both their real work. The updating flag,
 * shared with the hidden sub-panel, and the loading state together make the box busy.
 */
#include "ZBXLayoutBase.h"

#include "DataSet.h"
#include "Fields.h"
#include "ZBXExtCtrls.h"
#include "ZBXTypes.h"

#include <QEvent>
#include <QWheelEvent>

TZBXMultiDataLink::TZBXMultiDataLink(TZBXDBMultiControls *multiEdit) : FZBXDBMultiEdit(multiEdit)
{
    SetControl(multiEdit);
}

void TZBXMultiDataLink::ActiveChanged()
{
    TFieldDataLink::ActiveChanged();
    FZBXDBMultiEdit->ActiveChanged(this, Active());
}

void TZBXMultiDataLink::DataSetChanged()
{
    TFieldDataLink::DataSetChanged();
    FZBXDBMultiEdit->DataSetChanged();
}

void TZBXMultiDataLink::EditingChanged()
{
    TFieldDataLink::EditingChanged();
    FZBXDBMultiEdit->EditingChanged();
}

void TZBXMultiDataLink::FocusControl(TField **field)
{
    // Cleared only when the editor has taken the focus, which tells the caller that the request is
    // served.
    if (field && *field && FZBXDBMultiEdit->SetFocusByField(*field))
        *field = nullptr;
}

void TZBXMultiDataLink::LayoutChanged()
{
    TFieldDataLink::LayoutChanged();
    FZBXDBMultiEdit->LayoutChanged();
}

void TZBXMultiDataLink::RecordChanged(TField *field)
{
    TFieldDataLink::RecordChanged(field);
    // A null field stands for the whole record; a change of a single field does not reach the
    // editor's hook.
    if (!field)
        FZBXDBMultiEdit->RecordChanged();
}

void TZBXMultiDataLink::UpdateData()
{
    TFieldDataLink::UpdateData();
    FZBXDBMultiEdit->UpdateData();
}

TZBXDBMultiControls::TZBXDBMultiControls(TComponentCore *owner)
    : TScrollBox(owner), FDataLink(std::make_unique<TZBXMultiDataLink>(this))
{
    SetBounds(Left(), Top(), 200, 200);
    FClientPanel = new TZBXSubPanel(this);
    FClientPanel->SetParent(this);
    FClientPanel->SetBounds(0, 0, 0, 0);
    FClientPanel->Hide();
    SetBevelOuter(bvLowered);
    FLastCtl3D = Ctl3D();
    // The box only holds the controls: a click on its empty area leaves the focus where
    // it is.
    setFocusPolicy(Qt::NoFocus);
}

TZBXDBMultiControls::~TZBXDBMultiControls()
{
    if (BeforeDestroy)
        BeforeDestroy(this);
    // The links go first: no notification may reach a half-destroyed editor.
    FDataLink->SetDataSource(nullptr);
}

void TZBXDBMultiControls::SetDataSource(TDataSource *source)
{
    if (source == FDataLink->DataSource())
        return;
    FDataLink->SetDataSource(source);
}

void TZBXDBMultiControls::SetBevelOuter(TBevelCut value)
{
    TScrollBox::SetBevelOuter(SuppressibleBevel(value));
}

void TZBXDBMultiControls::SetBevelInner(TBevelCut value)
{
    TScrollBox::SetBevelInner(SuppressibleBevel(value));
}

void TZBXDBMultiControls::changeEvent(QEvent *event)
{
    TScrollBox::changeEvent(event);
    // A change event may arrive before the constructor has made the sub-panel.
    if (!FClientPanel)
        return;
    if (event->type() == QEvent::FontChange) {
        if (OnFontChange)
            OnFontChange(this);
        FClientPanel->Font().Assign(Font());
        ArrangeControls();
    } else if (event->type() == QEvent::PaletteChange) {
        FClientPanel->SetColor(Color());
    }
}

void TZBXDBMultiControls::FrameChanged()
{
    TScrollBox::FrameChanged();
    if (Ctl3D() == FLastCtl3D)
        return;
    // Stored before the handler and the arrangement run, so that a frame change they set off does
    // not start another round.
    FLastCtl3D = Ctl3D();
    if (OnCtl3DChange)
        OnCtl3DChange(this);
    ArrangeControls();
}

// One line per step of the wheel, whatever the desktop's number of lines per step.
void TZBXDBMultiControls::wheelEvent(QWheelEvent *event)
{
    // Only the sign counts: -120 and -360 both give ScrollLines(1). A purely horizontal movement
    // goes to the base class.
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        TScrollBox::wheelEvent(event);
        return;
    }
    ScrollLines(delta < 0 ? 1 : -1);
    event->accept();
}

void TZBXDBMultiControls::SetUpdatingControls(bool value)
{
    FUpdatingControls = value;
    FClientPanel->UpdatingControls = value;
}

bool TZBXDBMultiControls::IsBusy() const
{
    return FUpdatingControls || (ComponentState() & csLoading);
}

void TZBXDBMultiControls::RecreateControls()
{
    if (!FUpdatingControls)
        ClearControls();
}

bool TZBXDBMultiControls::SetFocusByField(TField *)
{
    return false;
}

void TZBXDBMultiControls::ClearEditControls()
{
    if (!FUpdatingControls)
        ClearControls();
}

void TZBXDBMultiControls::LayoutChanged()
{
    ArrangeControls();
}

void TZBXDBMultiControls::ActiveChanged(TZBXMultiDataLink *, bool) {}

void TZBXDBMultiControls::Loaded()
{
    TScrollBox::Loaded();
    // IsBusy holds back rebuilds during loading, so the one rebuild happens here, after the base
    // class has ended that state.
    RecreateControls();
}
