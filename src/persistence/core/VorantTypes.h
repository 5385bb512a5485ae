#pragma once

// Enumerations of the persistence framework that published properties and stream forms
// name by their values ("atString", "peStored"). They live in a meta-object namespace so
// that their names are known at run time; the names are usable without the namespace.
// Values keep their order: stored numbers and comparisons depend on it.

#include <QFlags>
#include <QObject>
#include <QString>

#include <functional>

namespace VorantTypes {
Q_NAMESPACE

// The SQL dialect a relational store speaks.
enum TVorantSQLEngine {
    seGenericSQL,
    seMSSQL,
    seOracle,
    seFirebird,
    seInterbase,
    seMySQL,
    sePostgres,
    seSQLLite,
    seSybase,
};
Q_ENUM_NS(TVorantSQLEngine)

// Where a part or container is kept: in its owner's record, in a table of its own, nowhere.
enum TVorantStorageKind { skEmbedded, skExternal, skVirtual };
Q_ENUM_NS(TVorantStorageKind)

// The kind of a persistent attribute.
enum TVorantAttributeType {
    atUnknown,
    atInteger,
    atFloat,
    atCurrency,
    atBoolean,
    atString,
    atDateTime,
    atBlob,
    atMemo,
    atGraphic,
    atPart,
    atReference,
    atParts,
    atReferences,
    atDate,
    atTime,
    atEnum,
};
Q_ENUM_NS(TVorantAttributeType)

// What an attribute holds: a value, one object, or a list of objects.
enum TVorantAttributeCategory { acUnknown, acSimple, acElement, acContainer };
Q_ENUM_NS(TVorantAttributeCategory)

// Whether the objects of a class are stored by themselves or only inside an owner.
enum TVorantPersistence { peEmbedded, peStored };
Q_ENUM_NS(TVorantPersistence)

// The column types a relational store uses; sets of them are TVorantDataTypes.
enum TVorantDataType {
    dtInteger,
    dtFloat,
    dtCurrency,
    dtBoolean,
    dtString,
    dtMemo,
    dtDateTime,
    dtBlob,
    dtDate,
    dtTime,
    dtEnum,
};
Q_ENUM_NS(TVorantDataType)

// Options of a stored field (a set: the values are bits).
enum TVorantFieldOption { foRequired = 0x1, foIndexed = 0x2, foUnique = 0x4, foMultiLanguage = 0x8 };
Q_DECLARE_FLAGS(TVorantFieldOptions, TVorantFieldOption)
Q_FLAG_NS(TVorantFieldOptions)

// What a catalog can read from a database (a set: the values are bits).
enum TVorantCatalogFeature { cfReadTableInfo = 0x1, cfReadColumnInfo = 0x2, cfReadIndexInfo = 0x4 };
Q_DECLARE_FLAGS(TVorantCatalogFeatures, TVorantCatalogFeature)
Q_FLAG_NS(TVorantCatalogFeatures)

// How a container's content changed.
enum TVorantContentChangeType { ctAdd, ctAddRef, ctRemove, ctReplace, ctClear };
Q_ENUM_NS(TVorantContentChangeType)

// The operation a persistent object is in.
enum TVorantOperationType { otNone, otCreate, otStore, otRetrieve, otRefresh, otDispose };
Q_ENUM_NS(TVorantOperationType)

// What an error handler decides about a failed operation.
enum TVorantErrorAction { eaRetry, eaIgnore, eaError, eaRevert, eaCancel };
Q_ENUM_NS(TVorantErrorAction)

// What a broker does with an update conflict.
enum TVorantConflictAction { caIgnore, caFail };
Q_ENUM_NS(TVorantConflictAction)

// The colour of a node of the object cache's tree.
enum TVorantCacheNodeColor { ncRed, ncBlack };
Q_ENUM_NS(TVorantCacheNodeColor)

// One step of building or upgrading a database.
enum TVorantDBBuildCommandType {
    ctAddTable,
    ctDropTable,
    ctAddField,
    ctAlterField,
    ctDropField,
    ctAddIndex,
    ctAlterIndex,
    ctDropIndex,
};
Q_ENUM_NS(TVorantDBBuildCommandType)

// The life-cycle events a persistent object reports to the object notifiers.
enum TVorantObjectNotification { onChanged, onCreated, onDisposed, onRefreshed, onRetrieved, onStored };
Q_ENUM_NS(TVorantObjectNotification)

// How much of the objects a query result loads at once.
enum TVorantLoadMode { lmKeysFirst, lmPartialBurst, lmFullBurst };
Q_ENUM_NS(TVorantLoadMode)

// Whether a validator list wants every validator or any one to accept a value.
enum TVorantValidatorListValidationMode { vmAll, vmAny };
Q_ENUM_NS(TVorantValidatorListValidationMode)

// The two forms of an object stream: the binary object stream and its XML text form.
enum TVorantStreamFormat { sfBinary, sfXML };
Q_ENUM_NS(TVorantStreamFormat)

} // namespace VorantTypes

// The set of data types. A set's values are bits, so its members are an enumeration of
// their own with the data types' names, kept apart from the data type enumeration.
namespace VorantDataTypeSets {
Q_NAMESPACE

enum TVorantDataTypeMember {
    dtInteger = 1 << VorantTypes::dtInteger,
    dtFloat = 1 << VorantTypes::dtFloat,
    dtCurrency = 1 << VorantTypes::dtCurrency,
    dtBoolean = 1 << VorantTypes::dtBoolean,
    dtString = 1 << VorantTypes::dtString,
    dtMemo = 1 << VorantTypes::dtMemo,
    dtDateTime = 1 << VorantTypes::dtDateTime,
    dtBlob = 1 << VorantTypes::dtBlob,
    dtDate = 1 << VorantTypes::dtDate,
    dtTime = 1 << VorantTypes::dtTime,
    dtEnum = 1 << VorantTypes::dtEnum,
};
Q_DECLARE_FLAGS(TVorantDataTypes, TVorantDataTypeMember)
Q_FLAG_NS(TVorantDataTypes)

} // namespace VorantDataTypeSets

Q_DECLARE_OPERATORS_FOR_FLAGS(VorantTypes::TVorantFieldOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(VorantTypes::TVorantCatalogFeatures)
Q_DECLARE_OPERATORS_FOR_FLAGS(VorantDataTypeSets::TVorantDataTypes)

using VorantTypes::TVorantAttributeCategory;
using VorantTypes::TVorantAttributeType;
using VorantTypes::TVorantCacheNodeColor;
using VorantTypes::TVorantCatalogFeature;
using VorantTypes::TVorantCatalogFeatures;
using VorantTypes::TVorantConflictAction;
using VorantTypes::TVorantContentChangeType;
using VorantTypes::TVorantDataType;
using VorantTypes::TVorantDBBuildCommandType;
using VorantTypes::TVorantErrorAction;
using VorantTypes::TVorantFieldOption;
using VorantTypes::TVorantFieldOptions;
using VorantTypes::TVorantLoadMode;
using VorantTypes::TVorantObjectNotification;
using VorantTypes::TVorantOperationType;
using VorantTypes::TVorantPersistence;
using VorantTypes::TVorantSQLEngine;
using VorantTypes::TVorantStorageKind;
using VorantTypes::TVorantStreamFormat;
using VorantTypes::TVorantValidatorListValidationMode;
using VorantDataTypeSets::TVorantDataTypes;
using enum VorantTypes::TVorantAttributeCategory;
using enum VorantTypes::TVorantAttributeType;
using enum VorantTypes::TVorantCacheNodeColor;
using enum VorantTypes::TVorantCatalogFeature;
using enum VorantTypes::TVorantConflictAction;
using enum VorantTypes::TVorantContentChangeType;
using enum VorantTypes::TVorantDataType;
using enum VorantTypes::TVorantDBBuildCommandType;
using enum VorantTypes::TVorantErrorAction;
using enum VorantTypes::TVorantFieldOption;
using enum VorantTypes::TVorantLoadMode;
using enum VorantTypes::TVorantObjectNotification;
using enum VorantTypes::TVorantOperationType;
using enum VorantTypes::TVorantPersistence;
using enum VorantTypes::TVorantSQLEngine;
using enum VorantTypes::TVorantStorageKind;
using enum VorantTypes::TVorantStreamFormat;
using enum VorantTypes::TVorantValidatorListValidationMode;

// The set holding one data type, and the membership test.
constexpr TVorantDataTypes VorantDataTypeSet(TVorantDataType dataType)
{
    return TVorantDataTypes(VorantDataTypeSets::TVorantDataTypeMember(1 << int(dataType)));
}

constexpr bool VorantDataTypeIn(TVorantDataType dataType, TVorantDataTypes dataTypes)
{
    return dataTypes.testFlag(VorantDataTypeSets::TVorantDataTypeMember(1 << int(dataType)));
}

// A warning of a catalog or scheme, with its text.
using TVorantWarningEvent = std::function<void(QObject *sender, const QString &warningText)>;
