#pragma once

// The field link of the library's data-aware panels: besides the link's own handling, every
// notification reaches the control's hook of the same name, in the order layout, record,
// dataset, active, editing; a data event that concerns the control (a change of its field,
// any change, scroll or new layout of the dataset) reaches its LinkDataEvent.

#include "DataSource.h"

template <class THooked>
class TZBHookDataLink : public TFieldDataLink
{
public:
    explicit TZBHookDataLink(THooked *control) : TZBHookDataLink(control, control) {}
    // Hooks that are not the control itself (an interface the control implements).
    TZBHookDataLink(THooked *hooks, QObject *control) : m_control(hooks) { SetControl(control); }

protected:
    void LayoutChanged() override
    {
        TFieldDataLink::LayoutChanged();
        m_control->LayoutChanged();
    }
    void RecordChanged(TField *field) override
    {
        TFieldDataLink::RecordChanged(field);
        m_control->RecordChanged(field);
    }
    void DataSetChanged() override
    {
        TFieldDataLink::DataSetChanged();
        m_control->DataSetChanged();
    }
    void ActiveChanged() override
    {
        TFieldDataLink::ActiveChanged();
        m_control->ActiveChanged(Active());
    }
    void EditingChanged() override
    {
        TFieldDataLink::EditingChanged();
        m_control->EditingChanged();
    }
    void DataEvent(TDataEvent event, qintptr info) override
    {
        TFieldDataLink::DataEvent(event, info);
        if (!Active() || !Field())
            return;
        const bool ownField = (event == deFieldChange || event == deRecordChange)
                              && reinterpret_cast<TField *>(info) == Field();
        if (ownField || event == deDataSetChange || event == deDataSetScroll || event == deLayoutChange)
            m_control->LinkDataEvent();
    }

private:
    THooked *m_control;
};
