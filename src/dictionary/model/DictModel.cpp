/*
 * Starts and ends the dictionary model and holds the helpers its classes share for errors, ids,
 * type codes, stored objects and attribute checks. The start applies the presets, registers the
 * classes and then sets up the loading part; the end takes down the loading part first, clears the
 * trigger templates and unregisters the classes last. DictVisitStored is the common walk over the
 * stored objects of one class, and the loading code builds its list on it.
 */
#include "DictModel.h"

#include "DictLoading.h"
#include "DictTriggerTemplates.h"
#include "PvxGlobal.h"

#include "TDictField.h"
#include "TDictIndex.h"
#include "TDictLayout.h"
#include "TDictModule.h"
#include "TDictRelation.h"
#include "TDictScript.h"
#include "TDictStoredProc.h"
#include "TDictTable.h"
#include "TDictTrigger.h"
#include "TDictView.h"

#include "ClassRegistry.h"
#include "Format.h"
#include "SysUtils.h"
#include "VorantCommand.h"
#include "VorantConnector.h"
#include "VorantPersistence.h"
#include "VorantRef.h"
#include "ZBVorantAttributes.h"

#include <QMetaProperty>

#include <array>
#include <memory>

namespace {

// In the order the start registers them: by name.
const std::array<TClass, 15> &DictClasses()
{
    // Start and end both run over this one array, so a class added here is registered and
    // unregistered alike.
    static const std::array<TClass, 15> classes = {
        &TDictField::staticMetaObject,       &TDictFieldKind::staticMetaObject,
        &TDictFieldType::staticMetaObject,   &TDictIndex::staticMetaObject,
        &TDictLayout::staticMetaObject,      &TDictModule::staticMetaObject,
        &TDictObjectIdentifier::staticMetaObject, &TDictRelation::staticMetaObject,
        &TDictScript::staticMetaObject,      &TDictScriptType::staticMetaObject,
        &TDictStoredProc::staticMetaObject,  &TDictTable::staticMetaObject,
        &TDictTrigger::staticMetaObject,     &TDictTriggerType::staticMetaObject,
        &TDictView::staticMetaObject,
    };
    return classes;
}

} // namespace

void RaiseDictionaryError(const QString &message)
{
    throw EDictionaryError(message);
}

void RaiseDictionaryErrorFmt(const QString &format, const QVariantList &args)
{
    RaiseDictionaryError(Format(format, args));
}

void DictSetObjectId(TVorantObject *object, const QString &value)
{
    // The qualified call reaches TVorantObject's own SetId even where the object's class overrides
    // it, so such an override can use this helper without calling itself.
    object->TVorantObject::SetId(VorantReformatID()(object->ClassType(), value));
}

QString DictRefreshedText(TZBVorantString *attribute, const QString &value)
{
    // An equal text is not set again, so refreshing an unchanged value leaves the attribute
    // untouched.
    if (attribute->Value() != value)
        attribute->SetValue(value);
    return value;
}

QString DictOwnerTableName(const TVorantObject *part)
{
    // A part without an owner, or with one that is not a table, gives the empty name.
    const auto *table = qobject_cast<const TDictTable *>(part->Owner());
    return table ? table->TabLgName() : QString();
}

// A missing type counts as 0, which is not in the admitted set.
int FieldTypeToOrdinal(TDictFieldType *fieldType)
{
    return fieldType ? StrToInt(fieldType->Id()) : 0;
}

// A missing kind cannot count as 0, because 0 is the admitted read/write kind; 3 lies outside the
// admitted kinds, so IsAdmittedFieldKind refuses it.
int FieldKindToOrdinal(TDictFieldKind *fieldKind)
{
    return fieldKind ? StrToInt(fieldKind->Id()) : 3;
}

// The class name serves as the table's id. When no table is found the two texts come back empty,
// but helpId and embedded keep what the caller had in them.
bool GetTableInfo(TVorantConnector *connector, const QString &className, int &helpId, QString &description,
                  QString &tabLgName, bool &embedded, bool translated)
{
    description.clear();
    tabLgName.clear();
    const auto table = VorantRetrieve<TDictTable>(className, false, false, connector);
    if (!table)
        return false;
    helpId = table->Id_help();
    description = translated ? table->TranslatedDescription() : table->GetDescription();
    tabLgName = table->TabLgName();
    embedded = table->TabCache();
    return true;
}

void DictVisitStored(TVorantConnector *connector, const QString &className,
                     const std::function<bool(TVorantObject *)> &visit)
{
    // Owned here, so the query is also destroyed when a visitor throws and Close is not reached. A
    // visitor that keeps an object must take its own reference.
    std::unique_ptr<TVorantQuery> query(connector->CreateQuery());
    query->SetCommand(QStringLiteral("SELECT * FROM ") + className);
    query->Open();
    for (int i = 0; i < query->ObjectCount(); ++i) {
        auto *object = qobject_cast<TVorantObject *>(query->Objects(i));
        if (object && !visit(object))
            break;
    }
    query->Close();
}

void DictCheckOwnAttributes(TZBVorantObject *object, TStrings *errorList)
{
    const QMetaObject *meta = object->metaObject();
    // Starting at propertyOffset leaves out inherited properties. A property such as "_Name"
    // stands for the attribute "Name"; those without the underscore are skipped, as are attributes
    // without settings.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.name() || property.name()[0] != '_')
            continue;
        TVorantAttribute *attribute = object->FindAttribute(QString::fromLatin1(property.name() + 1));
        if (auto *settings = dynamic_cast<TZBVorantSettings *>(attribute))
            settings->CheckValid(errorList, QString::fromLatin1(property.name() + 1));
    }
}

void DictModelPresetSettings()
{
    TPvxGlobals &settings = PvxGlobals();
    settings.STORAGEUPPERCASE = true;
    settings.USEBLOBSTORAGENAMES = false;
    settings.FOREIGNKEYFORMAT = QStringLiteral("%s_%s");
    settings.DETAILFOREIGNKEYFORMAT = settings.FOREIGNKEYFORMAT;
}

void DictModelInitialize()
{
    // Without the globals there is nothing to preset, and the model still starts.
    if (PvxGlobalsAvailable())
        DictModelPresetSettings();
    for (const TClass aClass : DictClasses())
        VorantRegisterClass(aClass);
    DictLoadingInitialize();
}

void DictModelFinalize()
{
    DictLoadingFinalize();
    ClearTriggerTemplates();
    for (const TClass aClass : DictClasses())
        UnRegisterClass(aClass);
}
