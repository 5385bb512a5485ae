#pragma once

// The scroll-box base of the editors that build one data-aware control per field of a
// dataset: a data link that hands the dataset's changes to virtual hooks, a hidden
// sub-panel that follows the box's font and colour, bevels that the library's switch
// suppresses, one line of scrolling per wheel step, and the UpdatingControls switch under
// which a caller changes several settings before one rebuild.

#include "DataSource.h"
#include "ScrollBox.h"

#include <memory>

class TZBXDBMultiControls;
class TZBXSubPanel;

namespace ZBXLayoutBaseTypes {
Q_NAMESPACE

// How the editor places its controls: at the positions of a field layout, or flowing.
enum TZBXMultiEditLayout { meCustomLayout, meHorizontal, meVertical, meSingleLine, meSingleColumn };
Q_ENUM_NS(TZBXMultiEditLayout)

} // namespace ZBXLayoutBaseTypes

using ZBXLayoutBaseTypes::TZBXMultiEditLayout;
using enum ZBXLayoutBaseTypes::TZBXMultiEditLayout;

// The editor's link to its data source: every notification goes to the editor's hooks.
class TZBXMultiDataLink : public TFieldDataLink
{
public:
    explicit TZBXMultiDataLink(TZBXDBMultiControls *multiEdit);

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void EditingChanged() override;
    void FocusControl(TField **field) override;
    void LayoutChanged() override;
    void RecordChanged(TField *field) override;
    void UpdateData() override;

private:
    TZBXDBMultiControls *FZBXDBMultiEdit;
};

class TZBXDBMultiControls : public TScrollBox
{
    Q_OBJECT
    Q_PROPERTY(TDataSource *DataSource READ DataSource WRITE SetDataSource)

public:
    explicit TZBXDBMultiControls(TComponentCore *owner = nullptr);
    ~TZBXDBMultiControls() override;

    TDataSource *DataSource() const { return FDataLink->DataSource(); }
    virtual void SetDataSource(TDataSource *source);
    TDataSet *DataSet() const { return FDataLink->DataSet(); }
    TZBXSubPanel *ZBXClientPanel() const { return FClientPanel; }

    // Set while the controls are rebuilt or arranged; every rebuild, clear and arrangement
    // is skipped while it holds.
    bool UpdatingControls() const { return FUpdatingControls; }
    void SetUpdatingControls(bool value);

    TField *SelectedField = nullptr;
    int ClientBorderWidth = 8;
    TNotifyEvent AfterLayoutChanged;
    TNotifyEvent BeforeDestroy;
    // After a change of the box's font or 3-D look, before the controls are arranged again.
    TNotifyEvent OnFontChange;
    TNotifyEvent OnCtl3DChange;

    // None while the library suppresses bevels.
    void SetBevelOuter(TBevelCut value) override;
    void SetBevelInner(TBevelCut value) override;

    virtual void RecreateControls();
    virtual void ClearControls() {}
    virtual void ArrangeControls() {}
    virtual bool SetFocusByField(TField *field);
    void ClearEditControls();

protected:
    friend class TZBXMultiDataLink;

    // Loading, or rebuilding/arranging already.
    bool IsBusy() const;
    virtual void LayoutChanged();
    virtual void RecordChanged() {}
    virtual void DataSetChanged() {}
    virtual void ActiveChanged(TZBXMultiDataLink *link, bool active);
    virtual void UpdateData() {}
    virtual void EditingChanged() {}
    void Loaded() override;
    // A font change re-arranges and goes to the sub-panel, a colour change colours it.
    void changeEvent(QEvent *event) override;
    void FrameChanged() override;
    void wheelEvent(QWheelEvent *event) override;

private:
    std::unique_ptr<TZBXMultiDataLink> FDataLink;
    TZBXSubPanel *FClientPanel = nullptr;
    bool FUpdatingControls = false;
    bool FLastCtl3D = true;
};
