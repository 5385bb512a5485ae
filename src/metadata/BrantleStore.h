#pragma once

// The framework's in-memory table: a store is a tree with a "Header" of typed columns, a key,
// and "Records" whose fields hold the values. It is filled from a query, from nodes or record
// by record, tells its records about field changes, and renders its records as JSON or XML
// text for a web client.

#include "BrantleTypes.h"

#include "QFTree.h"

#include "FormatSettings.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class TFields;
class TQFDBConnection;
class TQFDBQuery;
class TStrings;
class TBField;
class TBHeader;
class TBHeaderField;
class TBKey;
class TBRecord;
class TBRecords;
class TBStore;

enum TBRecordState { rsNew, rsClean, rsDirty, rsDeleted };

using TBRecordPredicate = std::function<bool(TBRecord *record)>;
using TBRecordProc = std::function<void(TBRecord *record)>;
using TBFieldFilterFunc = std::function<bool(TBField *field)>;
using TBFieldChangeEvent = std::function<void(TBField *field, const QVariant &oldValue, const QVariant &newValue)>;
using TBSetTransientPropertyEvent = std::function<void(const QString &subjectType, const QString &subjectName,
                                                       const QString &propertyName, const QVariant &value)>;
using TNameTranslator = std::function<QString(const QString &name)>;

class TBHeaderField : public TQFNode
{
    QF_CLASS(TBHeaderField, TQFNode)

public:
    QString FieldName() const { return Name(); }
};

class TBHeader : public TQFNode
{
    QF_CLASS(TBHeader, TQFNode)

public:
    TQFClass GetChildClass(const QString &name) const override;

    TBHeaderField *AddField(const QString &fieldName);
    TBHeaderField *FindField(const QString &fieldName) const;
    // Raises EBError "Field %s not found.".
    TBHeaderField *FieldByName(const QString &fieldName) const;
    TBHeaderField *Fields(int index) const;
    int FieldCount() const { return ChildCount(); }
    void GetFieldNames(TStrings *list) const;
    // Gives the record one field per column, in column order.
    void Apply(TBRecord *record);
};

class TBKeyField : public TQFNode
{
    QF_CLASS(TBKeyField, TQFNode)

public:
    QString FieldName() const { return Name(); }
    TBKey *Key() const;
};

class TBKey : public TQFNode
{
    QF_CLASS(TBKey, TQFNode)

public:
    TQFClass GetChildClass(const QString &name) const override;

    TBKeyField *Fields(int index) const;
    int FieldCount() const { return ChildCount(); }
    QStringList GetFieldNames() const;
    void SetFieldNames(const QStringList &fieldNames);
};

class TBField : public TQFNode
{
    QF_CLASS(TBField, TQFNode)

public:
    QString GetName() const override;
    void SetValue(const QVariant &value) override;
    using TQFNode::SetValue;
    void SetToNull(bool forceChangeNotification = false) override;
    TQFDataType *GetDataType() const override;
    void Assign(const TQFTree *source, const TAssignNodeProc &proc = {}) override;

    QString FieldName() const { return GetName(); }
    TBHeaderField *HeaderField() const { return m_headerField; }
    void SetHeaderField(TBHeaderField *headerField) { m_headerField = headerField; }
    TBRecord *ParentRecord() const;
    bool IsModified() const { return m_isModified; }
    void MarkAsUnmodified() { m_isModified = false; }

    virtual int ValueDecimalPrecision() const;
    virtual QString GetAsJSON(bool forDisplay);
    virtual QString GetAsJSONValue(bool forDisplay, bool quote, bool emptyNulls);
    virtual QString GetAsXML(bool forDisplay);
    virtual QString GetAsXMLValue(bool forDisplay, bool emptyNulls);

    bool IsCompositeField() const;
    bool IsAutoAddField() const;
    bool IsPartOfCompositeField() const;
    void SetTransientProperty(const QString &propertyName, const QVariant &value);

protected:
    void ValueChanging(const QVariant &oldValue, const QVariant &newValue, bool &doIt) override;
    void ValueChanged(const QVariant &oldValue, const QVariant &newValue) override;

private:
    bool NotificationsOn() const;

    TBHeaderField *m_headerField = nullptr;
    bool m_isModified = false;
    // The change being stored marks the field modified once it is stored.
    bool m_markOnChange = false;
    bool m_storingChangedValue = false;
};

class TBRecord : public TQFNode
{
    QF_CLASS(TBRecord, TQFNode)

public:
    TBRecord();
    ~TBRecord() override;

    void AfterConstruction() override;
    TQFClass GetChildClass(const QString &name) const override;

    TBRecords *Records() const;
    TBStore *Store() const;
    TBKey *Key() const;
    TBRecordState State() const { return m_state; }
    bool IsNew() const { return m_state == rsNew; }
    bool IsDeleted() const { return m_state == rsDeleted; }
    int FieldCount() const { return ChildCount(); }
    TBField *Fields(int index) const;
    int DetailStoreCount() const { return int(m_detailStores.size()); }
    TBStore *DetailStores(int index) const;

    TBFieldChangeEvent OnFieldChange;
    TBSetTransientPropertyEvent OnSetTransientProperty;

    TBField *AddField(TBHeaderField *headerField);
    TBField *FindField(const QString &fieldName) const;
    // Raises EBError "Field %s not found.".
    TBField *FieldByName(const QString &fieldName) const;
    void EnumFields(const std::function<bool(TBField *field)> &proc);

    void ReadFromFields(TFields *fields, bool byIndex);
    void ReadFromNode(TQFNode *node);
    bool MatchesValues(TQFNode *values);
    // A variant array of the named fields' values.
    QVariant GetFieldValues(const QStringList &fieldNames) const;
    QString GetFieldValuesAsString(const QStringList &fieldNames, const QString &separator) const;

    QString GetAsJSON(bool forDisplay, const TBFieldFilterFunc &filter = {});
    QString GetAsXML(bool forDisplay);

    void Backup();
    void Restore();
    bool ChangesPending() const;

    void MarkAsNew() { SetState(rsNew); }
    void MarkAsClean() { SetState(rsClean); }
    void MarkAsModified();
    void MarkAsDeleted() { SetState(rsDeleted); }
    void RestorePreviousState() { SetState(m_previousState); }

    // The record owns the store from now on.
    TBStore *AddDetailStore(std::unique_ptr<TBStore> store);
    void HandleSetToNullInstructions();
    void SetTransientProperty(const QString &subjectType, const QString &subjectName, const QString &propertyName,
                              const QVariant &value);

    virtual void AfterReadFromNode();
    virtual QString TranslateFieldName(const QString &fieldName);
    virtual QString GetXMLTagName();
    virtual void FieldChanging(TBField *field, const QVariant &oldValue, QVariant &newValue, bool &doIt);
    virtual void FieldChanged(TBField *field, const QVariant &oldValue, const QVariant &newValue);
    virtual void ExpandExpression(QString &expression);

protected:
    // The values of the last Backup, by field position; none before the first.
    TQFNode *BackupNode() const { return m_backup.get(); }

private:
    void SetState(TBRecordState state);
    void ReadCompositeField(TBField *field, TFields *fields);

    std::unique_ptr<TQFNode> m_backup;
    TBRecordState m_state = rsNew;
    TBRecordState m_previousState = rsNew;
    std::vector<std::unique_ptr<TBStore>> m_detailStores;
};

class TBRecords : public TQFNode
{
    QF_CLASS(TBRecords, TQFNode)

public:
    TBRecords();
    ~TBRecords() override;

    void AfterConstruction() override;
    TQFClass GetChildClass(const QString &name) const override;
    void Clear() override;

    TBStore *Store() const;
    TBKey *Key() const { return m_key.get(); }
    int RecordCount() const { return ChildCount(); }
    TBRecord *Records(int index) const;

    TBRecord *Append();
    TBRecord *AppendAndInitialize();
    void Remove(TBRecord *record);

    TBRecord *FindRecord(TQFNode *values);
    // Raises EBError "Record not found for predicate {%s}.".
    TBRecord *GetRecord(TQFNode *values);
    int GetRecordCount(const TBRecordPredicate &predicate) const;
    // Up to forCount records (0: all the rest) that satisfy the predicate, from position from.
    void EnumRecords(int from, int forCount, const TBRecordPredicate &predicate, const TBRecordProc &proc) const;
    static bool EnumAllRecords(TBRecord *record);
    static bool EnumNonDeletedRecords(TBRecord *record);
    void ForEach(const TBRecordProc &proc) const;

    QString GetAsJSON(bool forDisplay, int from, int forCount, const TBFieldFilterFunc &filter = {});
    QString GetAsXML(bool forDisplay, int from, int forCount);
    virtual QString GetXMLTagName();

    void Sort(const std::function<int(TBRecord *a, TBRecord *b)> &compareFunc);
    void MarkAsClean();

private:
    std::unique_ptr<TBKey> m_key;
};

class TBStore : public TQFTree
{
    QF_CLASS(TBStore, TQFTree)

public:
    TBStore();
    ~TBStore() override;

    TQFClass GetChildClass(const QString &name) const override;

    TBHeader *Header();
    TBRecords *Records();
    TBKey *Key();
    void SetKey(TBKey *key);
    int RecordCount() { return Records()->RecordCount(); }
    bool IsEmpty() { return RecordCount() == 0; }

    void DisableChangeNotifications() { ++m_changeNotificationsDisabledCount; }
    void EnableChangeNotifications() { --m_changeNotificationsDisabledCount; }
    bool ChangeNotificationsEnabled() const { return m_changeNotificationsDisabledCount < 1; }

    void Load(TQFDBQuery *query, bool append, bool fieldsByIndex, const TBRecordProc &forEachRecord = {});
    void Load(TQFDBConnection *connection, const QString &commandText, bool append,
              const TBRecordProc &forEachRecord = {});
    TBRecord *AppendRecord(TQFNode *values = nullptr);
    void RemoveRecord(TBRecord *record);

    TBRecord *GetRecord(const QJsonObject &key, const TFormatSettings &formatSettings,
                        const TNameTranslator &translator = {}, int valueIndex = -1);
    TBRecord *FindRecord(const QJsonObject &key, const TFormatSettings &formatSettings,
                         const TNameTranslator &translator = {}, int valueIndex = -1);

    QString GetAsJSON(bool forDisplay, int from, int forCount, const TBFieldFilterFunc &filter = {});
    QString GetAsXML(bool forDisplay, int from, int forCount);
    bool ChangesPending();

    void Iterate(const TBRecordProc &proc, const std::vector<TBRecordPredicate> &predicates);
    static TBRecordPredicate All();
    static TBRecordPredicate ExcludeDeleted();
    int Count(const std::vector<TBRecordPredicate> &predicates);
    int Count(const QString &fieldName, const QVariant &value);
    QVariant Sum(const QString &fieldName);
    // Null over no record.
    QVariant Avg(const QString &fieldName);
    QVariant Min(const QString &fieldName);
    QVariant Max(const QString &fieldName);
    void Sort(const std::function<int(TBRecord *a, TBRecord *b)> &compareFunc);

private:
    // The key node filled from the JSON object.
    std::unique_ptr<TQFNode> KeyValues(const QJsonObject &key, const TFormatSettings &formatSettings,
                                       const TNameTranslator &translator, int valueIndex);

    int m_changeNotificationsDisabledCount = 0;
};

// Keeps a store's change notifications off for its lifetime.
class TBChangeNotificationsOff
{
public:
    explicit TBChangeNotificationsOff(TBStore *store) : m_store(store)
    {
        if (m_store)
            m_store->DisableChangeNotifications();
    }
    ~TBChangeNotificationsOff()
    {
        if (m_store)
            m_store->EnableChangeNotifications();
    }
    TBChangeNotificationsOff(const TBChangeNotificationsOff &) = delete;
    TBChangeNotificationsOff &operator=(const TBChangeNotificationsOff &) = delete;

private:
    TBStore *m_store;
};

// A member of the JSON object as text: a string as written, a number in the invariant
// format, "true" or "false"; null or absent give "".
QString JSONMemberAsText(const QJsonObject &json, const QString &name);
// Each child of the node takes the member of its (translated) name; see JSONMemberAsText.
void AssignChildValuesFromJSON(TQFNode *node, const QJsonObject &json, bool useJSDateFormat, int valueIndex,
                               const TNameTranslator &translator, const TFormatSettings &formatSettings);
// The parts of a composite value joined with the separator, each in its place: ("", "y")
// gives "~y"; when every part is empty the value is "".
QString JoinCompositeParts(const QStringList &parts, const QString &separator);
// A name that an XML element may carry.
bool IsXMLElementName(const QString &name);
