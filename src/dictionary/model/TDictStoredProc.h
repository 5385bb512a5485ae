/*
 * Declares the persistent attributes of a stored procedure, each as a handle with a typed getter
 * and setter over it. The getters and setters go straight through the handles, so they can be used
 * once BeforeCreateAttributes has made the attributes. The name and module setters alter or check
 * their value, while the help id and the source texts are written as given.
 */
#pragma once

// A stored procedure of the dictionary, with its source per database kind (the memo ending
// in "IB" holds the Firebird text). Stored on its own ("XMLStoredProc"); its id is its name
// as typed.

#include "DictModel.h"

class TDictStoredProc : public TZBVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TZBVorantString *_SpLgName MEMBER _SpLgName)
    Q_PROPERTY(TZBVorantInteger *_Id_Help MEMBER _Id_Help)
    Q_PROPERTY(TZBVorantString *_ModuleName MEMBER _ModuleName)
    Q_PROPERTY(TZBVorantMemo *_SpMsSql MEMBER _SpMsSql)
    Q_PROPERTY(TZBVorantMemo *_SpOracle MEMBER _SpOracle)
    Q_PROPERTY(TZBVorantMemo *_SpDb2 MEMBER _SpDb2)
    Q_PROPERTY(TZBVorantMemo *_SpIB MEMBER _SpIB)
    Q_PROPERTY(QString SpLgName READ SpLgName WRITE SetSpLgName)
    Q_PROPERTY(int Id_Help READ Id_Help WRITE SetId_Help)
    Q_PROPERTY(QString ModuleName READ ModuleName WRITE SetModuleName)
    Q_PROPERTY(QString SpMsSql READ SpMsSql WRITE SetSpMsSql)
    Q_PROPERTY(QString SpOracle READ SpOracle WRITE SetSpOracle)
    Q_PROPERTY(QString SpDb2 READ SpDb2 WRITE SetSpDb2)
    Q_PROPERTY(QString SpIB READ SpIB WRITE SetSpIB)

public:
    // Invokable, so that Qt's meta-object system can construct an instance; the connector may be
    // left out.
    Q_INVOKABLE explicit TDictStoredProc(TVorantConnector *connector = nullptr) : TZBVorantObject(connector) {}

    // Empty until BeforeCreateAttributes passes each of these handles to MakeAttribute.
    TVorantAttributeHandle<TZBVorantString> _SpLgName;
    TVorantAttributeHandle<TZBVorantInteger> _Id_Help;
    TVorantAttributeHandle<TZBVorantString> _ModuleName;
    TVorantAttributeHandle<TZBVorantMemo> _SpMsSql;
    TVorantAttributeHandle<TZBVorantMemo> _SpOracle;
    TVorantAttributeHandle<TZBVorantMemo> _SpDb2;
    TVorantAttributeHandle<TZBVorantMemo> _SpIB;

    QString SpLgName() const { return _SpLgName->Value(); }
    void SetSpLgName(const QString &value);
    // This class derives no help id of its own, unlike TDictScript, which assigns one on creation.
    int Id_Help() const { return _Id_Help->Value(); }
    void SetId_Help(int value) { _Id_Help->SetValue(value); }
    QString ModuleName() const { return _ModuleName->Value(); }
    void SetModuleName(const QString &value);
    // The four texts are independent: setting one leaves the other three as they are.
    QString SpMsSql() const { return _SpMsSql->Value(); }
    void SetSpMsSql(const QString &value) { _SpMsSql->SetValue(value); }
    QString SpOracle() const { return _SpOracle->Value(); }
    void SetSpOracle(const QString &value) { _SpOracle->SetValue(value); }
    QString SpDb2() const { return _SpDb2->Value(); }
    void SetSpDb2(const QString &value) { _SpDb2->SetValue(value); }
    QString SpIB() const { return _SpIB->Value(); }
    void SetSpIB(const QString &value) { _SpIB->SetValue(value); }

    // SetSpLgName calls this last, once the name has been accepted and stored.
    void SetId(const QString &value) override { DictSetObjectId(this, value); }
    void CheckValues(TStrings *errorList) override;

protected:
    void AfterCreateAttributes() override;
    void BeforeCreateAttributes() override;
    void BeforeDispose() override;
    // Always written with the zero time stamp.
    void BeforeStore() override;
    // SpLgName + "|" + Description.
    QString GetCaption() const override;
};
