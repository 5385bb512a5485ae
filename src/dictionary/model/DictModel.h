#pragma once

// The dictionary's object model: the error of its rules, the four look-up classes (field
// types, field kinds, trigger types and script types: a code as id and a caption as
// Description, nothing else), the look-up codes as numbers, and the start and end that
// register the fifteen persistent classes.
//
// Every dictionary class derives directly from TZBVorantObject. Unlike the program's
// other model classes, their ids keep the case they were given (a table's id is its class
// name, a view's its name as typed): each class's SetId stores the id through
// DictSetObjectId, which skips the base class's upper-casing. Only a module upper-cases,
// in its name writer.
//
// Writers and hooks that only store the value or run the inherited step are kept as the
// places where the dictionary's naming, table and module rules join the classes.

#include "ZBVorantPersistence.h"

#include "Exceptions.h"

#include <QString>
#include <QVariantList>

#include <functional>

// A broken rule of the dictionary model; it carries the message only.
HV_DECLARE_EXCEPTION(EDictionaryError, Exception)

[[noreturn]] void RaiseDictionaryError(const QString &message);
// Formats the text with the arguments (the run-time layer's Format), then raises it.
[[noreturn]] void RaiseDictionaryErrorFmt(const QString &format, const QVariantList &args);

// The id rule of the dictionary classes: the class's ReformatID of the value, not
// upper-cased.
void DictSetObjectId(TVorantObject *object, const QString &value);

// Writes the text only when it differs, so that reading an up-to-date object changes
// nothing; answers the text.
QString DictRefreshedText(TZBVorantString *attribute, const QString &value);
// The TabLgName of the table that owns the part; empty while it belongs to none.
QString DictOwnerTableName(const TVorantObject *part);

class TDictFieldType : public TZBVorantObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDictFieldType(TVorantConnector *connector = nullptr) : TZBVorantObject(connector) {}
    void SetId(const QString &value) override { DictSetObjectId(this, value); }
};

class TDictFieldKind : public TZBVorantObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDictFieldKind(TVorantConnector *connector = nullptr) : TZBVorantObject(connector) {}
    void SetId(const QString &value) override { DictSetObjectId(this, value); }
};

class TDictTriggerType : public TZBVorantObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDictTriggerType(TVorantConnector *connector = nullptr) : TZBVorantObject(connector) {}
    void SetId(const QString &value) override { DictSetObjectId(this, value); }
};

class TDictScriptType : public TZBVorantObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDictScriptType(TVorantConnector *connector = nullptr) : TZBVorantObject(connector) {}
    void SetId(const QString &value) override { DictSetObjectId(this, value); }
};

// The integer value of the look-up's code (EConvertError when the code is no integer);
// 0 for a missing type and 3, no kind the dictionary knows, for a missing kind.
int FieldTypeToOrdinal(TDictFieldType *fieldType);
int FieldKindToOrdinal(TDictFieldKind *fieldKind);

// The table whose class name is className in the connector's repository: its help id,
// description (in the interface language when translated), TabLgName and whether it is
// embedded (TabCache). False, with empty texts and help id and flag unchanged, when the
// repository holds no such class.
bool GetTableInfo(TVorantConnector *connector, const QString &className, int &helpId, QString &description,
                  QString &tabLgName, bool &embedded, bool translated);

// Visits every object of the class in the connector's repository ("SELECT * FROM" the
// class), in result order, until the visit answers False; the query and its objects go
// before it returns, also after an error.
void DictVisitStored(TVorantConnector *connector, const QString &className,
                     const std::function<bool(TVorantObject *)> &visit);

// Runs each own attribute's validation (not those of the base classes), naming the
// attribute by its name.
void DictCheckOwnAttributes(TZBVorantObject *object, TStrings *errorList);

// The settings the model and the generators read before any dictionary folder is set:
// STORAGEUPPERCASE True, USEBLOBSTORAGENAMES False, both foreign-key formats "%s_%s".
void DictModelPresetSettings();
// Presets the settings (when they live), registers the fifteen persistent classes (after
// ZBVorantPersistenceInitialize) and creates the framework base-class registry with its two
// entries. Finalize frees the registry, empties the trigger templates and takes the classes
// out of the class registry again.
void DictModelInitialize();
void DictModelFinalize();
