#pragma once

// The user profile of the product: cloned with its roles, with a cache of access answers
// for the applications' access checks.

#include "MFramework.h"

#include <QHash>

#include <memory>

// Access answers by key (compared exactly).
class TAccessGrantedCache : public QHash<QString, bool>
{
};

class THVProfile : public TProfile
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit THVProfile(TVorantConnector *connector = nullptr);
    ~THVProfile() override;

    void CanCloneAttribute(TVorantAttribute *attribute, bool &canClone) override;
    // Made empty at the first request; kept until the profile goes.
    TAccessGrantedCache *AccessGrantedCache();

private:
    std::unique_ptr<TAccessGrantedCache> fAccessGrantedCache;
};

void MProfileInitialize();
