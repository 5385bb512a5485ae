/*
 * Passes the panel's data properties on to a field link, which a derived constructor must hand
 * over before any of them is used. Focus changes switch the panel's colour and its bound label
 * together.
 */
#include "ZBXDataPanel.h"

TZBXDataPanel::TZBXDataPanel(TComponentCore *owner) : TZBXBoundControl(owner)
{
    SetParentBackground(false);
    setCursor(Qt::PointingHandCursor);
    SetParentColor(true);
    SetBevelOuter(bvLowered);
    SetBorderWidth(4);
    SetTabStop(true);
    SetCaptionFollowsName(false);
}

TZBXDataPanel::~TZBXDataPanel()
{
    // The link's last notifications reach a panel that is still whole.
    m_dataLink.reset();
}

void TZBXDataPanel::SetDataSource(TDataSource *source)
{
    m_dataLink->SetDataSource(source);
    // Asks for the opRemove notice that Notification below relies on.
    if (source)
        source->FreeNotification(this);
}

void TZBXDataPanel::SetDataField(const QString &name)
{
    m_dataLink->SetFieldName(name);
    LinkDataEvent();
}

void TZBXDataPanel::Notification(TComponentCore *component, TOperation operation)
{
    TZBXBoundControl::Notification(component, operation);
    // Without this the link would keep pointing at a destroyed data source.
    if (operation == opRemove && component && DataSource() && component->ComponentObject() == DataSource())
        m_dataLink->SetDataSource(nullptr);
}

void TZBXDataPanel::DoEnter()
{
    SetColor(StyleMappedColor(clWindow));
    BoundLabelEnter(this, BoundLabel());
    TZBXBoundControl::DoEnter();
}

void TZBXDataPanel::DoExit()
{
    // Following the parent again undoes the focus colour set in DoEnter.
    SetParentColor(true);
    BoundLabelExit(this, BoundLabel());
    TZBXBoundControl::DoExit();
}
