/*
 * Stands in for a relational store and sets up the demo model. The resolvers keep no state of
 * their own: each map operation goes through Record, which logs it in the broker's Calls and
 * copies the broker's preset outcome into the operation info. A test therefore sets up and checks
 * everything on the broker.
 */
#include "RelationalFixtures.h"

void TRecordingResolver::Record(const char *step, TVorantAttributeMap *map, TVorantOperationInfo &info)
{
    // The cast is unchecked, so a resolver must belong to a TRecordingBroker, as those made by
    // EnsureResolver do.
    auto *broker = static_cast<TRecordingBroker *>(Broker());
    broker->Calls.append(QLatin1String(step) + QLatin1Char(':') + map->Name());
    // Only the root map sets the outcome; for other maps the info stays as the caller passed it.
    if (map->IsRootMap()) {
        info.Success = broker->Succeed;
        info.Conflict = broker->Conflict;
    }
}

void TRecordingResolver::InternalDisposeMap(TVorantObject *, TVorantAttributeMap *map, TVorantConflictAction,
                                            TVorantOperationInfo &info)
{
    Record("dispose", map, info);
}

void TRecordingResolver::InternalRetrieveMap(TVorantObject *, const QString &, TVorantAttributeMap *map,
                                             TVorantConflictAction, TVorantOperationInfo &info,
                                             TVorantAbstractObjectData *objectData)
{
    auto *broker = static_cast<TRecordingBroker *>(Broker());
    // Compares the pointers and overwrites the flag, so after several retrievals it tells about
    // the last one only.
    broker->ObjectDataSeen = broker->ObjectData() == objectData;
    Record("retrieve", map, info);
}

void TRecordingResolver::InternalStoreMap(TVorantObject *, TVorantAttributeMap *map, TVorantConflictAction,
                                          TVorantOperationInfo &info)
{
    Record("store", map, info);
}

TVorantCustomResolver *TRecordingBroker::EnsureResolver(TVorantAttributeMap *)
{
    // Makes a new resolver on each call, whatever the map. The broker owns them until it is
    // destroyed, so the returned pointer stays valid even when the vector grows.
    m_resolvers.push_back(std::make_unique<TRecordingResolver>(this));
    return m_resolvers.back().get();
}

TDemoModel::TDemoModel()
{
    m_record = std::make_unique<TModelClassScope>("TDemoRecord", std::initializer_list<TTestAttributeSpec>{
                                                                     {"Code", atString}});
    m_record->Metadata()->SetStorageName(QStringLiteral("XMLRecords"));
    m_split = std::make_unique<TModelClassScope>("TDemoSplit", std::initializer_list<TTestAttributeSpec>{
                                                                   {"Note", atString}});
    m_split->Metadata()->SetStorageName(QStringLiteral("XMLSplit"));
    // The parent is linked by class name, so this must match the name given to the record's scope
    // above.
    m_split->Metadata()->SetParentName(QStringLiteral("TDemoRecord"));
    m_module = std::make_unique<TModelClassScope>("TDemoModule", std::initializer_list<TTestAttributeSpec>{
                                                                     {"Name", atString}});
    m_module->Metadata()->SetStorageName(QStringLiteral("XMLModules"));
    m_table = std::make_unique<TModelClassScope>("TDemoTable", std::initializer_list<TTestAttributeSpec>{
                                                                   {"Description", atString, "", true},
                                                                   {"Module", atReference}});
    m_table->Metadata()->SetStorageName(QStringLiteral("XMLClasses"));
    TVorantAttributeMetadata *description = m_table->Attribute("Description");
    description->SetStorageName(QStringLiteral("DX"));
    description->SetIsIndexed(true);
    m_table->Attribute("Module")->SetObjectClassName(QStringLiteral("TDemoModule"));
}

TDemoModel::~TDemoModel()
{
    // Dependents go before what they refer to: the table before its module, the split before its
    // parent record.
    m_table.reset();
    m_module.reset();
    m_split.reset();
    m_record.reset();
}
