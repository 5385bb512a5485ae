#pragma once

// The user of the product: its description is built from its names and gives a new user
// its id; what it may change and do follows the signed-in user (CurrentUser).

#include "MFramework.h"

class THVUser : public TUser
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit THVUser(TVorantConnector *connector = nullptr) : TUser(connector) {}

    // The description becomes "LastName FirstName" without outer blanks.
    void SetLastName(const QString &value) override;
    void SetFirstName(const QString &value) override;
    // A user without id gets the description, blanks turned into "_", as its id.
    void SetDescription(const QString &value) override;
    // Password, Profile and Language are read-only unless the signed-in user is an
    // administrator or has system management; Administrator and System unless the
    // signed-in user has system management. Nothing changes without a signed-in user.
    void UpdateAttributes() override;
    // System management allows everything, an administrator only "Edit"; nothing is
    // allowed without a signed-in user.
    bool IsActionAllowed(const QString &actionName) const override;

protected:
    void AfterCreateAttributes() override;

private:
    void UpdateDescriptionFromNames();
};

// The signed-in user of the process: none at start; setting one keeps a reference to it.
TUser *CurrentUser();
void SetCurrentUser(TUser *user);

// Registers THVUser and its class-level answers.
void MUserInitialize();
// Drops the current user.
void MUserFinalize();
