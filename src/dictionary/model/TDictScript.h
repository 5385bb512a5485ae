#pragma once

// An SQL script run around the creation of a database or a table, with its source per
// database kind, its type (before or after creating the database or the table) and the
// object it concerns. Stored on its own ("XMLScripts"); its id is its name as typed.

#include "DictModel.h"

class TDictScript : public TZBVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TZBVorantString *_ScLgName MEMBER _ScLgName)
    Q_PROPERTY(TZBVorantInteger *_Id_Help MEMBER _Id_Help)
    Q_PROPERTY(TZBVorantMemo *_ScMsSql MEMBER _ScMsSql)
    Q_PROPERTY(TZBVorantMemo *_ScOracle MEMBER _ScOracle)
    Q_PROPERTY(TZBVorantMemo *_ScDb2 MEMBER _ScDb2)
    Q_PROPERTY(TZBVorantMemo *_ScIB MEMBER _ScIB)
    Q_PROPERTY(TZBVorantReference *_ScriptType MEMBER _ScriptType)
    Q_PROPERTY(TZBVorantString *_ScriptObject MEMBER _ScriptObject)
    Q_PROPERTY(TZBVorantString *_ModuleName MEMBER _ModuleName)
    Q_PROPERTY(QString ScLgName READ ScLgName WRITE SetScLgName)
    Q_PROPERTY(int Id_Help READ Id_Help WRITE SetId_Help)
    Q_PROPERTY(QString ScMsSql READ ScMsSql WRITE SetScMsSql)
    Q_PROPERTY(QString ScOracle READ ScOracle WRITE SetScOracle)
    Q_PROPERTY(QString ScDb2 READ ScDb2 WRITE SetScDb2)
    Q_PROPERTY(QString ScIB READ ScIB WRITE SetScIB)
    Q_PROPERTY(TDictScriptType *ScriptType READ ScriptType WRITE SetScriptType)
    Q_PROPERTY(QString ScriptObject READ ScriptObject WRITE SetScriptObject)
    Q_PROPERTY(QString ModuleName READ ModuleName WRITE SetModuleName)

public:
    Q_INVOKABLE explicit TDictScript(TVorantConnector *connector = nullptr) : TZBVorantObject(connector) {}

    TVorantAttributeHandle<TZBVorantString> _ScLgName;
    TVorantAttributeHandle<TZBVorantInteger> _Id_Help;
    TVorantAttributeHandle<TZBVorantMemo> _ScMsSql;
    TVorantAttributeHandle<TZBVorantMemo> _ScOracle;
    TVorantAttributeHandle<TZBVorantMemo> _ScDb2;
    TVorantAttributeHandle<TZBVorantMemo> _ScIB;
    TVorantAttributeHandle<TZBVorantReference> _ScriptType;
    TVorantAttributeHandle<TZBVorantString> _ScriptObject;
    TVorantAttributeHandle<TZBVorantString> _ModuleName;

    QString ScLgName() const { return _ScLgName->Value(); }
    void SetScLgName(const QString &value);
    int Id_Help() const { return _Id_Help->Value(); }
    void SetId_Help(int value) { _Id_Help->SetValue(value); }
    QString ScMsSql() const { return _ScMsSql->Value(); }
    void SetScMsSql(const QString &value) { _ScMsSql->SetValue(value); }
    QString ScOracle() const { return _ScOracle->Value(); }
    void SetScOracle(const QString &value) { _ScOracle->SetValue(value); }
    QString ScDb2() const { return _ScDb2->Value(); }
    void SetScDb2(const QString &value) { _ScDb2->SetValue(value); }
    QString ScIB() const { return _ScIB->Value(); }
    void SetScIB(const QString &value) { _ScIB->SetValue(value); }
    TDictScriptType *ScriptType() { return qobject_cast<TDictScriptType *>(_ScriptType->Value()); }
    void SetScriptType(TDictScriptType *value);
    QString ScriptObject() const { return _ScriptObject->Value(); }
    void SetScriptObject(const QString &value);
    QString ModuleName() const { return _ModuleName->Value(); }
    void SetModuleName(const QString &value);

    // ---- Type and object: the table-related types (before or after creating a table) name
    // the table's physical name, and the script is then named "<type>_<TABLE>".

    // The type is "BCT" or "ACT".
    bool ScriptTypeNeedsObject();

    void SetId(const QString &value) override { DictSetObjectId(this, value); }
    void CheckValues(TStrings *errorList) override;

protected:
    void AfterCreate() override;
    void AfterCreateAttributes() override;
    void BeforeCreateAttributes() override;
    void BeforeDispose() override;
    // Always written with the zero time stamp.
    void BeforeStore() override;
    // ScLgName + "|" + Description.
    QString GetCaption() const override;

private:
    void RebuildName();
};
