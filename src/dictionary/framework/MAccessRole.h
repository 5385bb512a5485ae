#pragma once

// The access role of the product: cloned with its privileges, described by its id.

#include "MFramework.h"

class THVAccessRole : public TAccessRole
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit THVAccessRole(TVorantConnector *connector = nullptr) : TAccessRole(connector) {}

    void CanCloneAttribute(TVorantAttribute *attribute, bool &canClone) override;
    QString GetDetailDescription() const override { return Id(); }
};

void MAccessRoleInitialize();
