#pragma once

// A foreign key from the owning table to a referenced table: the physical table and the
// field lists of both sides (";"-separated), update and delete modes ("C" cascade, "B"
// blocked). A part of its table (DictRelations), without id. A new relation updates
// blocked ("B"), deletes in cascade ("C") and is inactive.

#include "DictModel.h"

#include "VorantRef.h"

class TDictTable;

class TDictRelation : public TZBVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TZBVorantString *_RelLgTab MEMBER _RelLgTab)
    Q_PROPERTY(TZBVorantString *_RelName MEMBER _RelName)
    Q_PROPERTY(TZBVorantString *_RelLookTab MEMBER _RelLookTab)
    Q_PROPERTY(TZBVorantInteger *_Id_Help MEMBER _Id_Help)
    Q_PROPERTY(TZBVorantString *_RelLgTFlds MEMBER _RelLgTFlds)
    Q_PROPERTY(TZBVorantString *_RelLkTFlds MEMBER _RelLkTFlds)
    Q_PROPERTY(TZBVorantString *_RelUpdMode MEMBER _RelUpdMode)
    Q_PROPERTY(TZBVorantString *_RelDelMode MEMBER _RelDelMode)
    Q_PROPERTY(TZBVorantBoolean *_RelActive MEMBER _RelActive)
    Q_PROPERTY(TZBVorantMemo *_Note MEMBER _Note)
    Q_PROPERTY(TVorantBoolean *_RelWithCheck MEMBER _RelWithCheck)
    Q_PROPERTY(QString RelLgTab READ RelLgTab)
    Q_PROPERTY(QString RelName READ RelName WRITE SetRelName)
    Q_PROPERTY(QString RelLookTab READ RelLookTab WRITE SetRelLookTab)
    Q_PROPERTY(int Id_Help READ Id_Help WRITE SetId_Help)
    Q_PROPERTY(QString RelLgTFlds READ RelLgTFlds WRITE SetRelLgTFlds)
    Q_PROPERTY(QString RelLkTFlds READ RelLkTFlds WRITE SetRelLkTFlds)
    Q_PROPERTY(QString RelUpdMode READ RelUpdMode WRITE SetRelUpdMode)
    Q_PROPERTY(QString RelDelMode READ RelDelMode WRITE SetRelDelMode)
    Q_PROPERTY(bool RelActive READ RelActive WRITE SetRelActive)
    Q_PROPERTY(QString Note READ Note WRITE SetNote)
    Q_PROPERTY(bool RelWithCheck READ RelWithCheck WRITE SetRelWithCheck)

public:
    Q_INVOKABLE explicit TDictRelation(TVorantConnector *connector = nullptr) : TZBVorantObject(connector) {}

    TVorantAttributeHandle<TZBVorantString> _RelLgTab;
    TVorantAttributeHandle<TZBVorantString> _RelName;
    TVorantAttributeHandle<TZBVorantString> _RelLookTab;
    TVorantAttributeHandle<TZBVorantInteger> _Id_Help;
    TVorantAttributeHandle<TZBVorantString> _RelLgTFlds;
    TVorantAttributeHandle<TZBVorantString> _RelLkTFlds;
    TVorantAttributeHandle<TZBVorantString> _RelUpdMode;
    TVorantAttributeHandle<TZBVorantString> _RelDelMode;
    TVorantAttributeHandle<TZBVorantBoolean> _RelActive;
    TVorantAttributeHandle<TZBVorantMemo> _Note;
    TVorantAttributeHandle<TVorantBoolean> _RelWithCheck;

    QString RelLgTab();
    QString RelName() const { return _RelName->Value(); }
    void SetRelName(const QString &value);
    QString RelLookTab() const { return _RelLookTab->Value(); }
    void SetRelLookTab(const QString &value);
    int Id_Help() const { return _Id_Help->Value(); }
    void SetId_Help(int value) { _Id_Help->SetValue(value); }
    QString RelLgTFlds() const { return _RelLgTFlds->Value(); }
    void SetRelLgTFlds(const QString &value);
    QString RelLkTFlds() const { return _RelLkTFlds->Value(); }
    void SetRelLkTFlds(const QString &value);
    QString RelUpdMode() const { return _RelUpdMode->Value(); }
    void SetRelUpdMode(const QString &value);
    QString RelDelMode() const { return _RelDelMode->Value(); }
    void SetRelDelMode(const QString &value);
    bool RelActive() const { return _RelActive->Value(); }
    void SetRelActive(bool value) { _RelActive->SetValue(value); }
    QString Note() const { return _Note->Value(); }
    void SetNote(const QString &value) { _Note->SetValue(value); }
    bool RelWithCheck() const { return _RelWithCheck->Value(); }
    void SetRelWithCheck(bool value) { _RelWithCheck->SetValue(value); }

    // The owning table; nil while the part belongs to none.
    TDictTable *OwnerTable() const;

    void SetId(const QString &value) override { DictSetObjectId(this, value); }
    void CheckValues(TStrings *errorList) override;

protected:
    void AfterCreate() override;
    void AfterCreateAttributes() override;
    void BeforeCreateAttributes() override;
    // RelName.
    QString GetCaption() const override;

private:
    // The repository's table of that physical name; EVorantError when there is none.
    TVorantRef<TDictTable> ReferencedTable(const QString &physicalName) const;
    // The name follows the referenced table and columns: "CUSTOMER_ID", empty while
    // either is.
    void RebuildName();
};
