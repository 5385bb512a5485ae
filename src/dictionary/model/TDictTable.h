#pragma once

// A table of the dictionary: a class of the data model with its physical table, stored on
// its own ("XMLClasses") with every field, index, relation, trigger and layout inside its
// file. Its id is its class name (TabLgName) as typed, trimmed.
//
// The parts are reached through the indexed accessors; adding or inserting a part takes
// over the caller's reference (the table then owns it), as the framework's part
// containers do.

#include "DictModel.h"

#include "TDictField.h"
#include "TDictIndex.h"
#include "TDictLayout.h"
#include "TDictRelation.h"
#include "TDictTrigger.h"

#include "VorantRef.h"

#include <QList>
#include <QStringList>

class TDictTable : public TZBVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TZBVorantString *_Description2 MEMBER _Description2)
    Q_PROPERTY(TZBVorantString *_TabLgName MEMBER _TabLgName)
    Q_PROPERTY(TZBVorantString *_TabPhName MEMBER _TabPhName)
    Q_PROPERTY(TZBVorantString *_ParentClassName MEMBER _ParentClassName)
    Q_PROPERTY(TZBVorantInteger *_Id_help MEMBER _Id_help)
    Q_PROPERTY(TZBVorantString *_ModuleName MEMBER _ModuleName)
    Q_PROPERTY(TZBVorantBoolean *_TabCache MEMBER _TabCache)
    Q_PROPERTY(TZBVorantBoolean *_TabInMem MEMBER _TabInMem)
    Q_PROPERTY(TZBVorantMemo *_TimRecords MEMBER _TimRecords)
    Q_PROPERTY(TZBVorantMemo *_Note MEMBER _Note)
    Q_PROPERTY(TZBVorantParts *_DictFields MEMBER _DictFields)
    Q_PROPERTY(TZBVorantParts *_DictIndexes MEMBER _DictIndexes)
    Q_PROPERTY(TZBVorantParts *_DictRelations MEMBER _DictRelations)
    Q_PROPERTY(TZBVorantParts *_DictTriggers MEMBER _DictTriggers)
    Q_PROPERTY(TZBVorantParts *_DictLayouts MEMBER _DictLayouts)
    Q_PROPERTY(TVorantBoolean *_TabReadonly MEMBER _TabReadonly)
    Q_PROPERTY(QString Description2 READ Description2 WRITE SetDescription2)
    Q_PROPERTY(QString TabLgName READ TabLgName WRITE SetTabLgName)
    Q_PROPERTY(QString TabPhName READ TabPhName WRITE SetTabPhName)
    Q_PROPERTY(QString ParentClassName READ ParentClassName WRITE SetParentClassName)
    Q_PROPERTY(int Id_help READ Id_help WRITE SetId_help)
    Q_PROPERTY(QString ModuleName READ ModuleName WRITE SetModuleName)
    Q_PROPERTY(bool TabCache READ TabCache WRITE SetTabCache)
    Q_PROPERTY(bool TabInMem READ TabInMem WRITE SetTabInMem)
    Q_PROPERTY(QString TimRecords READ TimRecords WRITE SetTimRecords)
    Q_PROPERTY(QString Note READ Note WRITE SetNote)
    Q_PROPERTY(bool TabReadonly READ TabReadonly WRITE SetTabReadonly)

public:
    Q_INVOKABLE explicit TDictTable(TVorantConnector *connector = nullptr) : TZBVorantObject(connector) {}

    TVorantAttributeHandle<TZBVorantString> _Description2;
    TVorantAttributeHandle<TZBVorantString> _TabLgName;
    TVorantAttributeHandle<TZBVorantString> _TabPhName;
    TVorantAttributeHandle<TZBVorantString> _ParentClassName;
    TVorantAttributeHandle<TZBVorantInteger> _Id_help;
    TVorantAttributeHandle<TZBVorantString> _ModuleName;
    TVorantAttributeHandle<TZBVorantBoolean> _TabCache;
    TVorantAttributeHandle<TZBVorantBoolean> _TabInMem;
    TVorantAttributeHandle<TZBVorantMemo> _TimRecords;
    TVorantAttributeHandle<TZBVorantMemo> _Note;
    TVorantAttributeHandle<TZBVorantParts> _DictFields;
    TVorantAttributeHandle<TZBVorantParts> _DictIndexes;
    TVorantAttributeHandle<TZBVorantParts> _DictRelations;
    TVorantAttributeHandle<TZBVorantParts> _DictTriggers;
    TVorantAttributeHandle<TZBVorantParts> _DictLayouts;
    TVorantAttributeHandle<TVorantBoolean> _TabReadonly;

    QString Description2() const { return _Description2->Value(); }
    void SetDescription2(const QString &value) { _Description2->SetValue(value); }
    QString TabLgName() const { return _TabLgName->Value(); }
    void SetTabLgName(const QString &value);
    QString TabPhName() const { return _TabPhName->Value(); }
    void SetTabPhName(const QString &value);
    QString ParentClassName() const { return _ParentClassName->Value(); }
    void SetParentClassName(const QString &value);
    int Id_help() const { return _Id_help->Value(); }
    void SetId_help(int value) { _Id_help->SetValue(value); }
    QString ModuleName() const { return _ModuleName->Value(); }
    void SetModuleName(const QString &value);
    bool TabCache() const { return _TabCache->Value(); }
    void SetTabCache(bool value);
    bool TabInMem() const { return _TabInMem->Value(); }
    void SetTabInMem(bool value);
    QString TimRecords() const { return _TimRecords->Value(); }
    void SetTimRecords(const QString &value) { _TimRecords->SetValue(value); }
    QString Note() const { return _Note->Value(); }
    void SetNote(const QString &value) { _Note->SetValue(value); }
    bool TabReadonly() const { return _TabReadonly->Value(); }
    void SetTabReadonly(bool value);

    // ---- Parts (range and class checks are the containers')

    TDictField *GetDictFields(int index);
    void SetDictFields(int index, TDictField *value);
    TDictIndex *GetDictIndexes(int index);
    void SetDictIndexes(int index, TDictIndex *value);
    TDictLayout *GetDictLayouts(int index);
    void SetDictLayouts(int index, TDictLayout *value);
    TDictRelation *GetDictRelations(int index);
    void SetDictRelations(int index, TDictRelation *value);
    TDictTrigger *GetDictTriggers(int index);
    void SetDictTriggers(int index, TDictTrigger *value);
    // Appends the field and answers its index.
    int AddDictField(TDictField *field);
    void InsertDictField(int index, TDictField *field);
    // -1 for a field of another table.
    int IndexOfDictField(TDictField *field);
    int DictFieldCount() const { return _DictFields->Count(); }
    int DictIndexeCount() const { return _DictIndexes->Count(); }
    int DictLayoutCount() const { return _DictLayouts->Count(); }
    int DictRelationCount() const { return _DictRelations->Count(); }
    int DictTriggerCount() const { return _DictTriggers->Count(); }

    // 1 embedded, 2 system (in memory), 0 a normal table.
    int TableKind() const;

    // ---- Look-ups among the parts in memory (names compared without regard to case)

    TDictField *FindFieldByPhName(const QString &columnName);
    TDictField *FindFieldByLgName(const QString &attributeName);
    // The fields named by a ";"-separated list of column names, in its order. Raises
    // EVorantError with the message formatted with the missing column, the part's name and
    // the table's TabLgName at the first column the table does not have.
    QList<TDictField *> FieldsOfColumns(const QString &columns, const QString &message, const QString &partName);

    // The help ids of the parts, derived from the table's own (none change while it is 0).
    void AssignHelpIds();
    // The column and attribute of the detail class's field that refers back to the owner
    // class's container: empty when either class is missing or no field matches.
    void FindMasterAttribute(const QString &ownerClassName, const QString &detailClassName,
                             const QString &containerName, QString &columnName, QString &attributeName);
    // The attribute of the class's column when it refers to the referenced class; empty
    // otherwise.
    QString FindReferenceAttribute(const QString &className, const QString &columnName,
                                   const QString &referencedClassName);
    // Appends a required field; a failing step releases it and passes the error on.
    void AddBaseField(const QString &columnName, const QString &attributeName, const QString &description,
                      int length, bool inherited);
    // Description in Italian, Description2 in every other interface language.
    QString TranslatedDescription() const;

    void SetId(const QString &value) override { DictSetObjectId(this, value); }
    QString GetDescription() const override;
    void CheckValues(TStrings *errorList) override;

protected:
    // A field added to DictFields reads its position at once.
    void AfterContentChange(TVorantContainer *container, TVorantContentChangeType changeType, int index,
                            TVorantObject *object) override;
    void AfterCreateAttributes() override;
    void AfterStore() override;
    void BeforeCreateAttributes() override;
    void BeforeDispose() override;
    // Tables are always written with the zero time stamp.
    void BeforeStore() override;
    // TabLgName + "|" + Description.
    QString GetCaption() const override;

private:
    // Steps of the store: the root class's base fields or the parent's fields, then the
    // parent's layouts for a table that has none.
    void TakeOverParentFields();
    void TakeOverParentLayouts();
};

// The list's parts, each trimmed; none for an empty list.
QStringList DictColumnList(const QString &columns);
// The first table of the repository whose TabPhName is the name (without regard to case);
// nil when there is none.
TVorantRef<TDictTable> FindDictTableByPhName(TVorantConnector *connector, const QString &physicalName);
// The number of tables of the repository.
int DictTableCount(TVorantConnector *connector);
// The table's trigger of that name (without regard to case); nil when there is none.
TDictTrigger *FindTriggerByName(TDictTable *table, const QString &triggerName);
