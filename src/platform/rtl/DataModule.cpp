/*
 * Fires a data module's handlers, setting the destroyed flag before OnDestroy so that a nested
 * call returns at once.
 */
#include "DataModule.h"

TDataModule::TDataModule(TComponentCore *owner) : TComponent(owner)
{
}

TDataModule::~TDataModule()
{
    DoDestroy();
}

void TDataModule::DoCreate()
{
    if (OnCreate)
        OnCreate(this);
}

void TDataModule::DoDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    if (OnDestroy)
        OnDestroy(this);
}
