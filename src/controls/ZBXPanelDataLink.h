#pragma once

// The field data link of the blob panel and the image link: the panel hears the link's
// notifications through this interface, and shows its field again on LinkDataEvent.

#include "DataSet.h"
#include "ZBXHookDataLink.h"

class IZBXPanelLinkHooks
{
public:
    virtual ~IZBXPanelLinkHooks() = default;

    virtual void LayoutChanged() {}
    virtual void RecordChanged(TField *field) { Q_UNUSED(field); }
    virtual void DataSetChanged() {}
    virtual void ActiveChanged(bool active) = 0;
    virtual void EditingChanged() {}
    virtual void LinkDataEvent() = 0;
};

using TZBXPanelDataLink = TZBHookDataLink<IZBXPanelLinkHooks>;
