#pragma once

// A form or list layout of a dictionary table: its name, object ("M" or "E"), standard
// type ("L", "T" or "C") and layout text. A part of its table (DictLayouts), without
// id; always written with the zero time stamp.

#include "DictModel.h"

class TDictTable;

class TDictLayout : public TZBVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TZBVorantString *_LayLgName MEMBER _LayLgName)
    Q_PROPERTY(TZBVorantString *_LayLgTab MEMBER _LayLgTab)
    Q_PROPERTY(TZBVorantString *_LayObject MEMBER _LayObject)
    Q_PROPERTY(TZBVorantString *_LayStdType MEMBER _LayStdType)
    Q_PROPERTY(TZBVorantMemo *_LayCustomLayout MEMBER _LayCustomLayout)
    Q_PROPERTY(QString LayLgName READ LayLgName WRITE SetLayLgName)
    Q_PROPERTY(QString LayLgTab READ LayLgTab)
    Q_PROPERTY(QString LayObject READ LayObject WRITE SetLayObject)
    Q_PROPERTY(QString LayStdType READ LayStdType WRITE SetLayStdType)
    Q_PROPERTY(QString LayCustomLayout READ LayCustomLayout WRITE SetLayCustomLayout)

public:
    Q_INVOKABLE explicit TDictLayout(TVorantConnector *connector = nullptr) : TZBVorantObject(connector) {}

    TVorantAttributeHandle<TZBVorantString> _LayLgName;
    TVorantAttributeHandle<TZBVorantString> _LayLgTab;
    TVorantAttributeHandle<TZBVorantString> _LayObject;
    TVorantAttributeHandle<TZBVorantString> _LayStdType;
    TVorantAttributeHandle<TZBVorantMemo> _LayCustomLayout;

    QString LayLgName() const { return _LayLgName->Value(); }
    void SetLayLgName(const QString &value);
    QString LayLgTab();
    QString LayObject() const { return _LayObject->Value(); }
    void SetLayObject(const QString &value);
    QString LayStdType() const { return _LayStdType->Value(); }
    void SetLayStdType(const QString &value);
    QString LayCustomLayout() const { return _LayCustomLayout->Value(); }
    void SetLayCustomLayout(const QString &value) { _LayCustomLayout->SetValue(value); }

    // The owning table; nil while the part belongs to none.
    TDictTable *OwnerTable() const;

    void SetId(const QString &value) override { DictSetObjectId(this, value); }

protected:
    void BeforeCreateAttributes() override;
    void BeforeStore() override;
};

// A table's own name for its layout of the object letter: "TCustomer_M".
QString DictLayoutStandardName(const QString &tableName, const QString &layoutObject);
