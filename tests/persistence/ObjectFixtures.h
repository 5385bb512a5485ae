#pragma once

// The fixture of the persistent-object tests: TTestItem's model, an in-memory connector,
// hooks reset, and helpers that make and store items.

#include "MemoryConnector.h"
#include "ModelFixtures.h"
#include "VorantObjectStore.h"
#include "VorantRef.h"

#include <gtest/gtest.h>

#include <memory>

class VorantObjectFixture : public ::testing::Test
{
protected:
    VorantObjectFixture() { TTestItem::ResetHooks(); }
    ~VorantObjectFixture() override { TTestItem::ResetHooks(); }

    TMemoryBroker &Broker() { return *Connector.MemoryBroker(); }
    TVorantObjectStore *Store() { return Connector.EnsureObjectStore(&TTestItem::staticMetaObject); }
    TVorantRef<TTestItem> NewItem() { return VorantCreate<TTestItem>(&Connector); }
    // A new item with the id and name, stored.
    TVorantRef<TTestItem> StoredItem(const QString &id, const QString &name = QStringLiteral("stored"))
    {
        TVorantRef<TTestItem> item = NewItem();
        item->SetId(id);
        item->_Name->SetValue(name);
        item->Store();
        return item;
    }
    TVorantRef<TTestItem> Retrieved(const QString &id, bool createIfMissing = false)
    {
        return VorantRetrieve<TTestItem>(id, createIfMissing, false, &Connector);
    }

    std::unique_ptr<TModelClassScope> Model = AddTestItemModel();
    TMemoryConnector Connector;
};

// The object as the stream form writes it.
QByteArray Written(TVorantStreamFormat format, TPersistent *object);

// Appends each notification of the objects of a class to TTestItem::Log() as
// "notify:" and its name, while it lives.
class TLogNotifier
{
public:
    explicit TLogNotifier(TClass objectClass = &TTestItem::staticMetaObject);
    ~TLogNotifier();
    TLogNotifier(const TLogNotifier &) = delete;
    TLogNotifier &operator=(const TLogNotifier &) = delete;

private:
    TVorantObjectNotifier *m_notifier;
};
