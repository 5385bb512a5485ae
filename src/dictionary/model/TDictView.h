/*
 * Declares a stored object that keeps its data in attribute handles behind plain accessors.
 * BeforeCreateAttributes makes the handles, AfterCreateAttributes then requires the name, and the
 * store and dispose hooks pass the view on to its module. Because the name setter also sets the
 * id, a rename changes the identity under which the view is stored.
 */
#pragma once

// An SQL view of the dictionary, with its source per database kind (the memo ending in
// "Ib" holds the Firebird text). Stored on its own ("XMLViews"); its id is its name as
// typed, so "vOrders" is the file "TDictView.vOrders.1.xml".

#include "DictModel.h"

class TDictView : public TZBVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TZBVorantString *_ViLgName MEMBER _ViLgName)
    Q_PROPERTY(TZBVorantInteger *_Id_Help MEMBER _Id_Help)
    Q_PROPERTY(TZBVorantMemo *_ViMsSql MEMBER _ViMsSql)
    Q_PROPERTY(TZBVorantMemo *_ViOracle MEMBER _ViOracle)
    Q_PROPERTY(TZBVorantMemo *_ViDb2 MEMBER _ViDb2)
    Q_PROPERTY(TZBVorantMemo *_ViIb MEMBER _ViIb)
    Q_PROPERTY(TZBVorantString *_ModuleName MEMBER _ModuleName)
    Q_PROPERTY(QString ViLgName READ ViLgName WRITE SetViLgName)
    Q_PROPERTY(int Id_Help READ Id_Help WRITE SetId_Help)
    Q_PROPERTY(QString ViMsSql READ ViMsSql WRITE SetViMsSql)
    Q_PROPERTY(QString ViOracle READ ViOracle WRITE SetViOracle)
    Q_PROPERTY(QString ViDb2 READ ViDb2 WRITE SetViDb2)
    Q_PROPERTY(QString ViIb READ ViIb WRITE SetViIb)
    Q_PROPERTY(QString ModuleName READ ModuleName WRITE SetModuleName)

public:
    Q_INVOKABLE explicit TDictView(TVorantConnector *connector = nullptr) : TZBVorantObject(connector) {}

    // The accessors go straight through these handles, so they must not be called before
    // BeforeCreateAttributes has made them.
    TVorantAttributeHandle<TZBVorantString> _ViLgName;
    TVorantAttributeHandle<TZBVorantInteger> _Id_Help;
    TVorantAttributeHandle<TZBVorantMemo> _ViMsSql;
    TVorantAttributeHandle<TZBVorantMemo> _ViOracle;
    TVorantAttributeHandle<TZBVorantMemo> _ViDb2;
    TVorantAttributeHandle<TZBVorantMemo> _ViIb;
    TVorantAttributeHandle<TZBVorantString> _ModuleName;

    QString ViLgName() const { return _ViLgName->Value(); }
    // Does nothing for the name already stored. Otherwise the attribute receives the
    // DictStorageName form and the id the value itself.
    void SetViLgName(const QString &value);
    int Id_Help() const { return _Id_Help->Value(); }
    void SetId_Help(int value) { _Id_Help->SetValue(value); }
    QString ViMsSql() const { return _ViMsSql->Value(); }
    void SetViMsSql(const QString &value) { _ViMsSql->SetValue(value); }
    QString ViOracle() const { return _ViOracle->Value(); }
    void SetViOracle(const QString &value) { _ViOracle->SetValue(value); }
    QString ViDb2() const { return _ViDb2->Value(); }
    void SetViDb2(const QString &value) { _ViDb2->SetValue(value); }
    QString ViIb() const { return _ViIb->Value(); }
    void SetViIb(const QString &value) { _ViIb->SetValue(value); }
    QString ModuleName() const { return _ModuleName->Value(); }
    // The value is stored in upper case: "sales" becomes "SALES", and that form is what the store
    // and dispose hooks hand to the module helpers.
    void SetModuleName(const QString &value);

    void SetId(const QString &value) override { DictSetObjectId(this, value); }
    void CheckValues(TStrings *errorList) override;

protected:
    // The view's name is the one attribute made required here; the SQL texts may stay empty.
    void AfterCreateAttributes() override;
    void BeforeCreateAttributes() override;
    void BeforeDispose() override;
    // Always written with the zero time stamp.
    void BeforeStore() override;
    // ViLgName + "|" + Description.
    QString GetCaption() const override;
};
