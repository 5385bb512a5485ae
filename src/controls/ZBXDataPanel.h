#pragma once

// What the library's data-aware panels (blob panel, image link) share: the field data link
// with its properties, a lowered panel with a border of 4 and the hand cursor, taking the
// focus colour while it has the focus, and the data source dropped when it goes.

#include "ZBXCtrls.h"
#include "ZBXPanelDataLink.h"
#include "ZBXTypes.h"

#include "ExtCtrls.h"

#include <memory>

class TZBXDataPanel : public TZBXBoundControl<TPanel, true, false>, public IZBXPanelLinkHooks
{
    Q_OBJECT
    HV_BOUND_LABEL_PROPERTIES
    Q_PROPERTY(TDataSource *DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

public:
    ~TZBXDataPanel() override;

    TDataSource *DataSource() const { return m_dataLink->DataSource(); }
    void SetDataSource(TDataSource *source);
    QString DataField() const { return m_dataLink->FieldName(); }
    // Shows the new field at once.
    void SetDataField(const QString &name);
    TField *Field() const { return m_dataLink->Field(); }
    bool ReadOnly() const { return m_dataLink->ReadOnly(); }
    void SetReadOnly(bool value) { m_dataLink->SetReadOnly(value); }

    void Notification(TComponentCore *component, TOperation operation) override;

protected:
    // The panel's own link class is made by the most derived constructor, first thing.
    explicit TZBXDataPanel(TComponentCore *owner);
    void SetDataLink(std::unique_ptr<TZBXPanelDataLink> link) { m_dataLink = std::move(link); }
    TZBXPanelDataLink &PanelLink() const { return *m_dataLink; }

    void DoEnter() override;
    void DoExit() override;

private:
    std::unique_ptr<TZBXPanelDataLink> m_dataLink;
};
