#pragma once

// The field data link of the library's data-aware panels (blob panel, image link): it
// forwards the link's notifications to the panel's hooks (layout, record, dataset, active,
// editing changes), and hands the data events on that make the panel show its field again.

#include "DataSet.h"
#include "DataSource.h"

// What a panel hears from its link.
class IZBXPanelLinkHooks
{
public:
    virtual ~IZBXPanelLinkHooks() = default;

    virtual void LinkLayoutChanged() {}
    virtual void LinkRecordChanged(TField *field) { Q_UNUSED(field); }
    virtual void LinkDataSetChanged() {}
    virtual void LinkActiveChanged(bool active) = 0;
    virtual void LinkEditingChanged() {}
    // A change of the panel's own field, the dataset changed, scrolled or laid out anew.
    virtual void LinkShowFieldAgain() = 0;
};

class TZBXPanelDataLink : public TFieldDataLink
{
public:
    explicit TZBXPanelDataLink(IZBXPanelLinkHooks *hooks, QObject *control) : m_hooks(hooks)
    {
        SetControl(control);
    }

protected:
    void LayoutChanged() override
    {
        TFieldDataLink::LayoutChanged();
        m_hooks->LinkLayoutChanged();
    }
    void RecordChanged(TField *field) override
    {
        TFieldDataLink::RecordChanged(field);
        m_hooks->LinkRecordChanged(field);
    }
    void DataSetChanged() override
    {
        TFieldDataLink::DataSetChanged();
        m_hooks->LinkDataSetChanged();
    }
    void ActiveChanged() override
    {
        TFieldDataLink::ActiveChanged();
        m_hooks->LinkActiveChanged(Active());
    }
    void EditingChanged() override
    {
        TFieldDataLink::EditingChanged();
        m_hooks->LinkEditingChanged();
    }
    void DataEvent(TDataEvent event, qintptr info) override
    {
        TFieldDataLink::DataEvent(event, info);
        if (!Active() || !Field())
            return;
        const bool ownField = event == deFieldChange && reinterpret_cast<TField *>(info) == Field();
        if (ownField || event == deDataSetChange || event == deDataSetScroll || event == deLayoutChange)
            m_hooks->LinkShowFieldAgain();
    }

private:
    IZBXPanelLinkHooks *m_hooks;
};
