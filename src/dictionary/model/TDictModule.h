#pragma once

// A module of the dictionary: one generated source unit and the objects it holds. Stored on
// its own ("XMLModules"); its id is its name in upper case. Its members are
// TDictObjectIdentifier parts (DictClassList), each naming a member's class in Description
// and its id in Id. A new module writes its unit into "..\src\" with child units
// prefixed "M" and has no repository path; stored texts keep their "\" (whoever builds a
// path from them converts).

#include "DictModel.h"

// One member of a module: the member's class name in Description ("TDictTable") and its id
// as Id, kept as given. A part of the module, written in the module's file.
class TDictObjectIdentifier : public TZBVorantObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDictObjectIdentifier(TVorantConnector *connector = nullptr) : TZBVorantObject(connector) {}

    void SetId(const QString &value) override { DictSetObjectId(this, value); }

    // ---- The member

    // The member object with a reference for the caller; nil when its class is not
    // registered or the repository holds no such object.
    TVorantObject *RetrieveObject();
    bool ObjectExists();

protected:
    // Description + " " + Id.
    QString GetCaption() const override;
};

class TDictModule : public TZBVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TZBVorantString *_ModName MEMBER _ModName)
    Q_PROPERTY(TZBVorantString *_SourcePath MEMBER _SourcePath)
    Q_PROPERTY(TZBVorantString *_ChildUnitPrefix MEMBER _ChildUnitPrefix)
    Q_PROPERTY(TZBVorantInteger *_Id_Help MEMBER _Id_Help)
    Q_PROPERTY(TZBVorantMemo *_InterfUses MEMBER _InterfUses)
    Q_PROPERTY(TZBVorantMemo *_InterfConsts MEMBER _InterfConsts)
    Q_PROPERTY(TZBVorantMemo *_ImplemUses MEMBER _ImplemUses)
    Q_PROPERTY(TZBVorantMemo *_ResStrings MEMBER _ResStrings)
    Q_PROPERTY(TZBVorantParts *_DictClassList MEMBER _DictClassList)
    Q_PROPERTY(TZBVorantString *_RepositoryPath MEMBER _RepositoryPath)
    Q_PROPERTY(TZBVorantString *_Company MEMBER _Company)
    Q_PROPERTY(QString ModName READ ModName WRITE SetModName)
    Q_PROPERTY(QString SourcePath READ SourcePath WRITE SetSourcePath)
    Q_PROPERTY(QString ChildUnitPrefix READ ChildUnitPrefix WRITE SetChildUnitPrefix)
    Q_PROPERTY(int Id_Help READ Id_Help WRITE SetId_Help)
    Q_PROPERTY(QString InterfUses READ InterfUses WRITE SetInterfUses)
    Q_PROPERTY(QString InterfConsts READ InterfConsts WRITE SetInterfConsts)
    Q_PROPERTY(QString ImplemUses READ ImplemUses WRITE SetImplemUses)
    Q_PROPERTY(QString ResStrings READ ResStrings WRITE SetResStrings)
    Q_PROPERTY(QString RepositoryPath READ RepositoryPath WRITE SetRepositoryPath)
    Q_PROPERTY(QString Company READ Company WRITE SetCompany)

public:
    Q_INVOKABLE explicit TDictModule(TVorantConnector *connector = nullptr) : TZBVorantObject(connector) {}

    TVorantAttributeHandle<TZBVorantString> _ModName;
    TVorantAttributeHandle<TZBVorantString> _SourcePath;
    TVorantAttributeHandle<TZBVorantString> _ChildUnitPrefix;
    TVorantAttributeHandle<TZBVorantInteger> _Id_Help;
    TVorantAttributeHandle<TZBVorantMemo> _InterfUses;
    TVorantAttributeHandle<TZBVorantMemo> _InterfConsts;
    TVorantAttributeHandle<TZBVorantMemo> _ImplemUses;
    TVorantAttributeHandle<TZBVorantMemo> _ResStrings;
    TVorantAttributeHandle<TZBVorantParts> _DictClassList;
    TVorantAttributeHandle<TZBVorantString> _RepositoryPath;
    TVorantAttributeHandle<TZBVorantString> _Company;

    QString ModName() const { return _ModName->Value(); }
    void SetModName(const QString &value);
    QString SourcePath() const { return _SourcePath->Value(); }
    void SetSourcePath(const QString &value) { _SourcePath->SetValue(value); }
    QString ChildUnitPrefix() const { return _ChildUnitPrefix->Value(); }
    void SetChildUnitPrefix(const QString &value) { _ChildUnitPrefix->SetValue(value); }
    int Id_Help() const { return _Id_Help->Value(); }
    void SetId_Help(int value) { _Id_Help->SetValue(value); }
    QString InterfUses() const { return _InterfUses->Value(); }
    void SetInterfUses(const QString &value) { _InterfUses->SetValue(value); }
    QString InterfConsts() const { return _InterfConsts->Value(); }
    void SetInterfConsts(const QString &value) { _InterfConsts->SetValue(value); }
    QString ImplemUses() const { return _ImplemUses->Value(); }
    void SetImplemUses(const QString &value) { _ImplemUses->SetValue(value); }
    QString ResStrings() const { return _ResStrings->Value(); }
    void SetResStrings(const QString &value) { _ResStrings->SetValue(value); }
    QString RepositoryPath() const { return _RepositoryPath->Value(); }
    void SetRepositoryPath(const QString &value) { _RepositoryPath->SetValue(value); }
    QString Company() const { return _Company->Value(); }
    void SetCompany(const QString &value) { _Company->SetValue(value); }

    // ---- Members (range and class checks are the container's; adding takes over the
    // caller's reference)

    TDictObjectIdentifier *GetDictClassList(int index);
    void SetDictClassList(int index, TDictObjectIdentifier *value);
    int AddDictClassItem(TDictObjectIdentifier *item);
    void DeleteDictClassItem(int index);
    int RemoveDictClassItem(TDictObjectIdentifier *item);
    int DictClassListCount() const { return _DictClassList->Count(); }

    // ---- Membership and repository path

    // The first entry of the pair, ignoring case; nil when none.
    TDictObjectIdentifier *FindObjectIdentifier(const QString &className, const QString &objectId);
    // Appends the pair unless it is listed, then stores the module.
    void AddObject(const QString &className, const QString &objectId);
    // Takes the pair out when it is listed; does not store.
    void RemoveObject(const QString &className, const QString &objectId);
    // Takes out the entries whose object no longer exists; True when any was. The caller
    // stores the module.
    bool CleanDictClassList();
    // Lists the folder (relative to the root) with the XML store, so that the files there
    // are read too. A folder that leaves the root raises EVorantError "Cartella di
    // archiviazione non valida: '%s'" whatever the store.
    void RegisterRepositoryFolder(const QString &folder);

    void SetId(const QString &value) override { DictSetObjectId(this, value); }
    void CheckValues(TStrings *errorList) override;
    void ValidateValues() override;

protected:
    void AfterCreate() override;
    void AfterCreateAttributes() override;
    void AfterRetrieve() override;
    // Makes its own attributes before the inherited step.
    void BeforeCreateAttributes() override;
    // Modules are always written with the zero time stamp; an unsafe repository path is
    // refused before the file is written.
    void BeforeStore() override;
    // ModName.
    QString GetCaption() const override;
};
