/*
 * Keeps a module's list of members as pairs of class name and object id, and resolves a pair to
 * its object only on demand. AddObject stores the module itself, whereas removing or cleaning
 * entries leaves storing to the caller. The module's repository folder is made known to the XML
 * store both when the module is retrieved and when its values are validated, and its path is
 * checked again before storing.
 */
#include "TDictModule.h"

#include "SysUtils.h"
#include "VorantPersistence.h"
#include "VorantXML.h"
#include "ZBVorantXML.h"

// ---------------------------------------------------------------------------------------
// TDictObjectIdentifier

QString TDictObjectIdentifier::GetCaption() const
{
    return GetDescription() + QLatin1Char(' ') + Id();
}

// Turns the stored class name into a registered class, then retrieves the object by id through
// this entry's own connector.
TVorantObject *TDictObjectIdentifier::RetrieveObject()
{
    const TClass memberClass = VorantFindClass(GetDescription());
    if (!memberClass)
        return nullptr;
    return TVorantObject::Retrieve(memberClass, Id(), false, false, Connector());
}

// Does a full retrieval to find out, so each call costs a lookup in the repository.
bool TDictObjectIdentifier::ObjectExists()
{
    TVorantObject *member = RetrieveObject();
    if (!member)
        return false;
    // RetrieveObject handed over a reference, which has to be given back here.
    member->Free();
    return true;
}

// ---------------------------------------------------------------------------------------
// TDictModule: writers

// The module's id is its name in upper case.
void TDictModule::SetModName(const QString &value)
{
    _ModName->SetValue(value);
    // The name keeps its case while the id does not: "Orders" gets the id "ORDERS". Renaming a
    // module therefore changes its id too.
    SetId(AnsiUpperCase(value));
}

// ---------------------------------------------------------------------------------------
// Members

TDictObjectIdentifier *TDictModule::GetDictClassList(int index)
{
    return qobject_cast<TDictObjectIdentifier *>(_DictClassList->Items(index));
}

void TDictModule::SetDictClassList(int index, TDictObjectIdentifier *value)
{
    _DictClassList->SetItems(index, value);
}

int TDictModule::AddDictClassItem(TDictObjectIdentifier *item)
{
    return _DictClassList->Add(item);
}

void TDictModule::DeleteDictClassItem(int index)
{
    _DictClassList->Delete(index);
}

int TDictModule::RemoveDictClassItem(TDictObjectIdentifier *item)
{
    return _DictClassList->Remove(item);
}

// ---------------------------------------------------------------------------------------
// Membership and repository path

TDictObjectIdentifier *TDictModule::FindObjectIdentifier(const QString &className, const QString &objectId)
{
    // Linear search; an item that is not a TDictObjectIdentifier comes back null from the cast and
    // is skipped.
    for (int i = 0; i < DictClassListCount(); ++i) {
        TDictObjectIdentifier *entry = GetDictClassList(i);
        if (entry && SameText(entry->GetDescription(), className) && SameText(entry->Id(), objectId))
            return entry;
    }
    return nullptr;
}

void TDictModule::AddObject(const QString &className, const QString &objectId)
{
    // A pair already listed, in whatever case, ends the call here, so the module is not stored
    // either.
    if (FindObjectIdentifier(className, objectId))
        return;
    TVorantRef<TDictObjectIdentifier> entry = VorantCreate<TDictObjectIdentifier>(Connector());
    entry->SetDescription(className);
    entry->SetId(objectId);
    // Detach gives up the local reference because the list takes it over; otherwise both would
    // release the same entry.
    AddDictClassItem(entry.Detach());
    Store();
}

// An unlisted pair is ignored without an error.
void TDictModule::RemoveObject(const QString &className, const QString &objectId)
{
    if (TDictObjectIdentifier *entry = FindObjectIdentifier(className, objectId))
        RemoveDictClassItem(entry);
}

bool TDictModule::CleanDictClassList()
{
    bool removed = false;
    // Runs backwards so that a deletion does not shift entries still to be visited: with three
    // entries, deleting index 2 leaves 0 and 1 in place.
    for (int i = DictClassListCount() - 1; i >= 0; --i) {
        TDictObjectIdentifier *entry = GetDictClassList(i);
        // Entries whose class is not registered also count as gone, since RetrieveObject returns
        // null for them.
        if (entry && !entry->ObjectExists()) {
            DeleteDictClassItem(i);
            removed = true;
        }
    }
    return removed;
}

void TDictModule::RegisterRepositoryFolder(const QString &folder)
{
    if (folder.isEmpty())
        return;
    // Checked before looking at the connector, so a bad folder is refused even when there is
    // nothing to register it with.
    VorantXMLCheckStorageName(folder);
    auto *connector = qobject_cast<TVorantXMLConnector *>(Connector());
    // HasConnection is asked before Connection() is used. With another kind of connector, no
    // connection or another accessor, the result is null and the call ends quietly.
    auto *accessor = connector && connector->HasConnection() ? qobject_cast<TZBXMLFilesAccessor *>(connector->Connection()) : nullptr;
    if (accessor)
        accessor->RegisterExtraFolder(folder);
}

// ---------------------------------------------------------------------------------------
// Texts and checks

QString TDictModule::GetCaption() const
{
    return ModName();
}

void TDictModule::CheckValues(TStrings *errorList)
{
    TZBVorantObject::CheckValues(errorList);
    DictCheckOwnAttributes(this, errorList);
}

// Registers the folder only after the inherited validation; an unacceptable path raises from here.
void TDictModule::ValidateValues()
{
    TZBVorantObject::ValidateValues();
    RegisterRepositoryFolder(RepositoryPath());
}

// ---------------------------------------------------------------------------------------
// Life cycle

void TDictModule::BeforeCreateAttributes()
{
    MakeAttribute(_ModName);
    MakeAttribute(_SourcePath);
    MakeAttribute(_ChildUnitPrefix);
    MakeAttribute(_Id_Help);
    MakeAttribute(_InterfUses);
    MakeAttribute(_InterfConsts);
    MakeAttribute(_ImplemUses);
    MakeAttribute(_ResStrings);
    MakeAttribute(_DictClassList);
    MakeAttribute(_RepositoryPath);
    MakeAttribute(_Company);
    TZBVorantObject::BeforeCreateAttributes();
}

void TDictModule::AfterCreateAttributes()
{
    TZBVorantObject::AfterCreateAttributes();
    _ModName->SetRequired(true);
    _SourcePath->SetRequired(true);
    _ChildUnitPrefix->SetRequired(true);
}

// Gives a new module its starting values; two of them fill attributes marked as required, while
// ModName is left for the caller.
void TDictModule::AfterCreate()
{
    TZBVorantObject::AfterCreate();
    SetSourcePath(QStringLiteral("..\\src\\"));
    SetRepositoryPath(QString());
    SetChildUnitPrefix(QStringLiteral("M"));
}

// The path is known only once the module has been read, so its folder is registered at this point.
void TDictModule::AfterRetrieve()
{
    TZBVorantObject::AfterRetrieve();
    RegisterRepositoryFolder(RepositoryPath());
}

void TDictModule::BeforeStore()
{
    TZBVorantObject::BeforeStore();
    SetUpdateTimeStamp(TDateTime());
    // An empty path is the normal state of a new module and skips the check.
    if (!RepositoryPath().isEmpty())
        VorantXMLCheckStorageName(RepositoryPath());
}
