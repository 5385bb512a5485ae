/*
 * Describes one index through attribute objects, each read and written through typed accessors.
 * Some setters only pass the value on, while those for the name, the key columns and the primary
 * and unique flags check it first and can raise instead of storing it. Name and primary flag drive
 * each other: giving the index its table's primary key name turns the flag on, and turning the
 * flag on gives it that name. The accessors need the attributes that BeforeCreateAttributes makes.
 */
#pragma once

// An index of a dictionary table: its name, its key columns (physical field names
// separated by ";") and its flags. A part of its table (DictIndexes), without id; it keeps
// the time stamp its own store gives it.

#include "DictModel.h"

#include <QStringList>

class TDictTable;

class TDictIndex : public TZBVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TZBVorantString *_KeyLgTab MEMBER _KeyLgTab)
    Q_PROPERTY(TZBVorantString *_KeyLgName MEMBER _KeyLgName)
    Q_PROPERTY(TZBVorantInteger *_Id_Help MEMBER _Id_Help)
    Q_PROPERTY(TZBVorantString *_KeyFlds MEMBER _KeyFlds)
    Q_PROPERTY(TZBVorantBoolean *_KeyPrimary MEMBER _KeyPrimary)
    Q_PROPERTY(TZBVorantBoolean *_KeyUnique MEMBER _KeyUnique)
    Q_PROPERTY(TZBVorantBoolean *_KeyDscndg MEMBER _KeyDscndg)
    Q_PROPERTY(TZBVorantBoolean *_KeyCaseSen MEMBER _KeyCaseSen)
    Q_PROPERTY(TZBVorantMemo *_Note MEMBER _Note)
    Q_PROPERTY(TZBVorantBoolean *_isClustered MEMBER _isClustered)
    Q_PROPERTY(QString KeyLgTab READ KeyLgTab)
    Q_PROPERTY(QString KeyLgName READ KeyLgName WRITE SetKeyLgName)
    Q_PROPERTY(int Id_Help READ Id_Help WRITE SetId_Help)
    Q_PROPERTY(QString KeyFlds READ KeyFlds WRITE SetKeyFlds)
    Q_PROPERTY(bool KeyPrimary READ KeyPrimary WRITE SetKeyPrimary)
    Q_PROPERTY(bool KeyUnique READ KeyUnique WRITE SetKeyUnique)
    Q_PROPERTY(bool KeyDscndg READ KeyDscndg WRITE SetKeyDscndg)
    Q_PROPERTY(bool KeyCaseSen READ KeyCaseSen WRITE SetKeyCaseSen)
    Q_PROPERTY(QString Note READ Note WRITE SetNote)
    Q_PROPERTY(bool isClustered READ isClustered WRITE SetIsClustered)

public:
    Q_INVOKABLE explicit TDictIndex(TVorantConnector *connector = nullptr) : TZBVorantObject(connector) {}

    // Has no setter: the text follows the owning table's name whenever KeyLgTab() is read.
    TVorantAttributeHandle<TZBVorantString> _KeyLgTab;
    TVorantAttributeHandle<TZBVorantString> _KeyLgName;
    TVorantAttributeHandle<TZBVorantInteger> _Id_Help;
    // Order and separators are kept as given; "ID; CODE" is read by KeyFieldList as "ID" and
    // "CODE".
    TVorantAttributeHandle<TZBVorantString> _KeyFlds;
    TVorantAttributeHandle<TZBVorantBoolean> _KeyPrimary;
    TVorantAttributeHandle<TZBVorantBoolean> _KeyUnique;
    TVorantAttributeHandle<TZBVorantBoolean> _KeyDscndg;
    TVorantAttributeHandle<TZBVorantBoolean> _KeyCaseSen;
    TVorantAttributeHandle<TZBVorantMemo> _Note;
    TVorantAttributeHandle<TZBVorantBoolean> _isClustered;

    // Not const, unlike the other getters, because it hands the attribute itself to
    // DictRefreshedText together with the owner's name.
    QString KeyLgTab();
    QString KeyLgName() const { return _KeyLgName->Value(); }
    // Checks the identifier and its uniqueness before storing; the comparison with the primary key
    // name ignores case.
    void SetKeyLgName(const QString &value);
    int Id_Help() const { return _Id_Help->Value(); }
    void SetId_Help(int value) { _Id_Help->SetValue(value); }
    QString KeyFlds() const { return _KeyFlds->Value(); }
    // Columns are looked up only when the index has an owning table; without one the list is
    // stored as it stands.
    void SetKeyFlds(const QString &value);
    bool KeyPrimary() const { return _KeyPrimary->Value(); }
    // Setting it also makes the key fields required, sets the unique flag and clears the primary
    // flag of the table's other indexes. Clearing it changes the flag alone: name, uniqueness and
    // required fields stay.
    void SetKeyPrimary(bool value);
    bool KeyUnique() const { return _KeyUnique->Value(); }
    // Refuses to clear the flag while the index is primary, so KeyPrimary has to be cleared first.
    void SetKeyUnique(bool value);
    bool KeyDscndg() const { return _KeyDscndg->Value(); }
    void SetKeyDscndg(bool value) { _KeyDscndg->SetValue(value); }
    bool KeyCaseSen() const { return _KeyCaseSen->Value(); }
    void SetKeyCaseSen(bool value) { _KeyCaseSen->SetValue(value); }
    QString Note() const { return _Note->Value(); }
    void SetNote(const QString &value) { _Note->SetValue(value); }
    bool isClustered() const { return _isClustered->Value(); }
    void SetIsClustered(bool value) { _isClustered->SetValue(value); }

    // The owning table; nil while the part belongs to none.
    TDictTable *OwnerTable() const;
    // KeyFlds split at ";", each part trimmed.
    QStringList KeyFieldList() const;

    void SetId(const QString &value) override { DictSetObjectId(this, value); }
    // Adds the findings on its own attributes to the same list, after the inherited checks.
    void CheckValues(TStrings *errorList) override;

protected:
    // Marks table, name and key columns as required, which works only once BeforeCreateAttributes
    // has made them.
    void AfterCreateAttributes() override;
    void BeforeCreateAttributes() override;
    // KeyLgName.
    QString GetCaption() const override;
};
