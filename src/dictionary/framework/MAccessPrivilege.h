#pragma once

// The access privilege of the product: new privileges grant everything ("*" and "*"),
// the resource URI is kept without surrounding blanks, and detail links are never allowed.

#include "MFramework.h"

#include "ZBStrUtils.h"

#include <memory>

class THVAccessPrivilege : public TAccessPrivilege
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit THVAccessPrivilege(TVorantConnector *connector = nullptr);
    ~THVAccessPrivilege() override;

    // Without leading and trailing blanks; the parsed form is dropped.
    void SetResourceURI(const QString &value) override;
    // False for "DetachDetail" and "LinkDetail" (any case), else the inherited answer.
    bool IsActionAllowed(const QString &actionName) const override;

protected:
    void AfterCreate() override;
    void AfterRetrieve() override;
    void Finalize() override;

private:
    void DropURI() { FURI.reset(); }

    // The parsed form of ResourceURI, for the access checks of the applications.
    std::unique_ptr<TZBURI> FURI;
};

void MAccessPrivilegeInitialize();
