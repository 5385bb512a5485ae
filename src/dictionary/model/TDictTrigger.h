/*
 * Declares a table part whose data sit in attribute handles, most of them reached through thin
 * accessors. BeforeCreateAttributes makes handles before the accessors can use them, and
 * AfterCreateAttributes then marks the table and trigger names as required. Setting the automatic
 * type is the step with the widest effect: it can fill the description, rename the trigger and
 * rewrite its SQL bodies. Those texts are built from the owning table and the position, so both
 * should be in place before the type is set.
 */
#pragma once

// A trigger of a dictionary table with one body per database kind (Firebird, Microsoft SQL
// Server, Oracle, DB2), its automatic type and its archive class and fields. A part of its
// table (DictTriggers), without id.

#include "DictModel.h"

#include "ZBDbLib.h"

class TDictTable;

class TDictTrigger : public TZBVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TZBVorantString *_TrgLgTab MEMBER _TrgLgTab)
    Q_PROPERTY(TZBVorantString *_TrgName MEMBER _TrgName)
    Q_PROPERTY(TZBVorantInteger *_Id_Help MEMBER _Id_Help)
    Q_PROPERTY(TZBVorantReference *_TrgAuto MEMBER _TrgAuto)
    Q_PROPERTY(TZBVorantString *_TrgStLgTab MEMBER _TrgStLgTab)
    Q_PROPERTY(TZBVorantString *_TrgStFld MEMBER _TrgStFld)
    Q_PROPERTY(TZBVorantMemo *_TrgMsSql MEMBER _TrgMsSql)
    Q_PROPERTY(TZBVorantMemo *_TrgOracle MEMBER _TrgOracle)
    Q_PROPERTY(TZBVorantMemo *_TrgDb2 MEMBER _TrgDb2)
    Q_PROPERTY(TZBVorantMemo *_TrgIb MEMBER _TrgIb)
    Q_PROPERTY(TZBVorantString *_DesTrgAuto MEMBER _DesTrgAuto)
    Q_PROPERTY(TVorantInteger *_Position MEMBER _Position)
    Q_PROPERTY(QString TrgLgTab READ TrgLgTab)
    Q_PROPERTY(QString TrgName READ TrgName WRITE SetTrgName)
    Q_PROPERTY(int Id_Help READ Id_Help WRITE SetId_Help)
    Q_PROPERTY(TDictTriggerType *TrgAuto READ TrgAuto WRITE SetTrgAuto)
    Q_PROPERTY(QString TrgStLgTab READ TrgStLgTab WRITE SetTrgStLgTab)
    Q_PROPERTY(QString TrgStFld READ TrgStFld WRITE SetTrgStFld)
    Q_PROPERTY(QString TrgMsSql READ TrgMsSql WRITE SetTrgMsSql)
    Q_PROPERTY(QString TrgOracle READ TrgOracle WRITE SetTrgOracle)
    Q_PROPERTY(QString TrgDb2 READ TrgDb2 WRITE SetTrgDb2)
    Q_PROPERTY(QString TrgIb READ TrgIb WRITE SetTrgIb)
    Q_PROPERTY(QString DesTrgAuto READ DesTrgAuto WRITE SetDesTrgAuto)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)

public:
    Q_INVOKABLE explicit TDictTrigger(TVorantConnector *connector = nullptr) : TZBVorantObject(connector) {}

    TVorantAttributeHandle<TZBVorantString> _TrgLgTab;
    TVorantAttributeHandle<TZBVorantString> _TrgName;
    TVorantAttributeHandle<TZBVorantInteger> _Id_Help;
    TVorantAttributeHandle<TZBVorantReference> _TrgAuto;
    TVorantAttributeHandle<TZBVorantString> _TrgStLgTab;
    TVorantAttributeHandle<TZBVorantString> _TrgStFld;
    TVorantAttributeHandle<TZBVorantMemo> _TrgMsSql;
    TVorantAttributeHandle<TZBVorantMemo> _TrgOracle;
    TVorantAttributeHandle<TZBVorantMemo> _TrgDb2;
    TVorantAttributeHandle<TZBVorantMemo> _TrgIb;
    TVorantAttributeHandle<TZBVorantString> _DesTrgAuto;
    TVorantAttributeHandle<TVorantInteger> _Position;

    // Answered through DictRefreshedText, which receives the owner's table name at each call.
    // There is no setter, as the value follows the owner.
    QString TrgLgTab();
    QString TrgName() const { return _TrgName->Value(); }
    // Checks the identifier and its uniqueness before anything is written, then stores the
    // DictStorageName form of the value.
    void SetTrgName(const QString &value);
    int Id_Help() const { return _Id_Help->Value(); }
    void SetId_Help(int value) { _Id_Help->SetValue(value); }
    // Null when no type is set or the referenced object is of another class.
    TDictTriggerType *TrgAuto() { return qobject_cast<TDictTriggerType *>(_TrgAuto->Value()); }
    // Null clears the type and keeps name and bodies. With an owner table and a type other than
    // the generic one, the trigger is renamed first; if the table lacks the fields that type works
    // on, the new name stays and the bodies are left as they were.
    void SetTrgAuto(TDictTriggerType *value);
    QString TrgStLgTab() const { return _TrgStLgTab->Value(); }
    // An empty value is accepted; any other must name a table the connector can retrieve,
    // otherwise EVorantError is raised and the old value stays.
    void SetTrgStLgTab(const QString &value);
    QString TrgStFld() const { return _TrgStFld->Value(); }
    // The columns are looked up in the owner table before the write; without an owner the text is
    // stored unchecked.
    void SetTrgStFld(const QString &value);
    QString TrgMsSql() const { return _TrgMsSql->Value(); }
    // Writes even an equal text, which the memo counts as a change; SetTrgSql compares first.
    void SetTrgMsSql(const QString &value) { _TrgMsSql->SetValue(value); }
    QString TrgOracle() const { return _TrgOracle->Value(); }
    void SetTrgOracle(const QString &value) { _TrgOracle->SetValue(value); }
    QString TrgDb2() const { return _TrgDb2->Value(); }
    void SetTrgDb2(const QString &value) { _TrgDb2->SetValue(value); }
    QString TrgIb() const { return _TrgIb->Value(); }
    void SetTrgIb(const QString &value) { _TrgIb->SetValue(value); }
    QString DesTrgAuto() const { return _DesTrgAuto->Value(); }
    void SetDesTrgAuto(const QString &value) { _DesTrgAuto->SetValue(value); }
    int Position() const { return _Position->Value(); }
    void SetPosition(int value) { _Position->SetValue(value); }

    // The owning table; nil while the part belongs to none.
    TDictTable *OwnerTable() const;

    // ---- Bodies by database kind: Firebird TrgIb, then TrgMsSql, TrgOracle, TrgDb2.
    // NexusDB has no body of its own: reading gives "", writing changes nothing.

    QString GetTrgSql(TSQLType kind) const;
    void SetTrgSql(TSQLType kind, const QString &text);

    void SetId(const QString &value) override { DictSetObjectId(this, value); }
    void CheckValues(TStrings *errorList) override;

protected:
    void AfterCreateAttributes() override;
    void BeforeCreateAttributes() override;
    // TrgName + "|" + Description.
    QString GetCaption() const override;
};
