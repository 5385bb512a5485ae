#pragma once

// The base class of every model class of the program (TZBVorantObject) and the unit's
// process-wide settings. A model object has a Description and an UpdateTimeStamp, set
// whenever a changed object is stored; ids are upper case, and a class whose id size is 0
// gets a GUID id when it is made. Validation collects one line per fault (CheckValues) and
// raises them together (ValidateValues). A class describes its master and detail
// relations, so that a master whose loaded details point back at it is freed when the
// last outside reference drops, masters' lists follow their details' references, and an
// object can be cloned with its details. The class also fills query parameters, loads and
// saves one object as a file, and answers the texts the windows put on its fields.
//
// Class-level operations are per-class entries of ZBVorantClassMethods(): a model class
// overrides an entry for its own class, and calls the entry of its parent class
// (staticMetaObject.superClass()) first when it extends the inherited answer.
//
// A model class declares its program attributes as members published with MEMBER
// properties, as every persistent class does, and makes them in BeforeCreateAttributes
// with MakeAttribute (after calling the inherited step) so that they have the program
// attribute class; the framework then gives them their metadata.

#include "ZBVorantAttributes.h"
#include "ZBVorantClasses.h"

#include "DateUtils.h"
#include "StringList.h"
#include "VorantKeptApart.h"
#include "VorantObject.h"
#include "VorantRef.h"
#include "ZBMultiLanguage.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class TParam;
class TParams;
class TZBVorantObject;

// ---------------------------------------------------------------------------------------
// Process-wide settings (between ZBVorantPersistenceInitialize and ...Finalize)

// The two-letter class prefix of the product's model classes ("HV"); empty until set.
QString VOClassPrefix();
void SetVOClassPrefix(const QString &prefix);
// The language the data are shown in (Italian at start) and the one they are stored in.
TAppLanguage VOAppLanguage();
void SetVOAppLanguage(TAppLanguage language);
TAppLanguage VODbLanguage();

// Where today and now come from: the system clock unless replaced (an empty function
// restores it).
using TZBVorantClock = std::function<TDateTime()>;
void SetZBVorantClock(TZBVorantClock clock);
TDateTime ZBVorantNow();
TDateTime ZBVorantToday();

// A string list whose entries' objects the process-wide instance frees with it.
class TZBGroupedClassList : public TStringList
{
public:
    ~TZBGroupedClassList() override;
};
TZBGroupedClassList *ZBGroupedClassList();
// Name=Value lines: the alias of a prefixed class name.
TStringList *ZBClassAliasList();
// While capturing, every retrieved model object is kept here with a reference of its own.
bool ZBRetrieveCapture();
void SetZBRetrieveCapture(bool capture);
std::vector<TVorantRef<TVorantObject>> &ZBCapturedObjects();

// Registers TZBVorantObject and the attribute classes, their class-level operations, and
// makes the globals; Finalize frees them. Called once each by the program's main and by
// the test mains, after the framework's own initialisation.
void ZBVorantPersistenceInitialize();
void ZBVorantPersistenceFinalize();

// ---------------------------------------------------------------------------------------
// Class-level operations

struct TZBVorantClassMethods
{
    // Whether a filter parameter is hidden from the user: True.
    TClassMethod<bool(TClass, const QString &paramName)> GetHiddenFilterParam;
    // The references to masters: how many, and the master's class and the reference's name.
    TClassMethod<int(TClass)> ReferenceToMasterCount;
    TClassMethod<void(TClass, int index, QString &className, QString &attributeName)> GetReferenceToMasterName;
    TClassMethod<bool(TClass)> HasMultiLanguageAttributes;
    TClassMethod<bool(TClass)> HasDescriptionLocalized;
    TClassMethod<bool(TClass)> isDictionarySystemClass;
    // The class's description text: its name here.
    TClassMethod<QString(TClass)> GetClassDescription;
    // The help context of the class (empty name) or of a property: 0 here.
    TClassMethod<int(TClass, const QString &propertyName)> GetPropHelpContext;
    // The id length; 0 means GUID ids. 32 here.
    TClassMethod<int(TClass)> GetIDSize;
    TClassMethod<int(TClass)> GetDescriptionSize;
    // Field label, edit caption and column title of a property.
    TClassMethod<QString(TClass, const QString &propertyName)> GetDisplayLabel;
    TClassMethod<QString(TClass, const QString &propertyName)> GetEditCaption;
    TClassMethod<QString(TClass, const QString &propertyName)> GetColumnTitle;
    // Each parameter's hidden test, then its standard value; hidden names as ";" + name.
    TClassMethod<void(TClass, TParams *params, QString &hiddenParams)> AssignParamValues;
    // The standard words ("Oggi", "Today", "InizioMese"...) give the parameter its value.
    TClassMethod<void(TClass, TParam *param)> AssignStandardParamValue;
    // The allowed values of a combo-box field and their descriptions; nothing here.
    TClassMethod<void(TClass, const QString &attributeName, TStrings *values)> GetAllowedValues;
    TClassMethod<void(TClass, const QString &attributeName, TStrings *descriptions)> GetAllowedValueDescriptions;
    // The dialog filter of a file-name field; unchanged here.
    TClassMethod<void(TClass, const QString &attributeName, QString &filter)> GetFileDialogFilter;
    TClassMethod<bool(TClass, const QString &name)> IsClassOrBaseName;
    TClassMethod<bool(TClass, const QString &name)> IsClassName;
    TClassMethod<TClass(TClass, const QString &argument)> GetLinkedClass;
    TClassMethod<QString(TClass, const QString &argument)> GetLinkedClassDescription;
    // The number of detail reference lists and of containers.
    TClassMethod<int(TClass)> DetailReferencesCount;
    TClassMethod<int(TClass)> ContainerCount;
    // The action's Category becomes the class name, its Tag the node.
    TClassMethod<void(TClass, void *node, QObject *action)> PrepareNodeAction;
    // Fields whose change re-applies the field settings; unchanged here.
    TClassMethod<void(TClass, QString &fields)> GetRefreshLayoutFields;
    // Options a select object asks of the class; unchanged here.
    TClassMethod<void(TClass, QObject *selectObject, bool &value)> GetSelectOption;
    TClassMethod<void(TClass, QObject *selectObject, bool &value)> GetObjectOption;
    // "model://" + class name + "/" + the parameters.
    TClassMethod<QString(TClass, const QStringList &names, const QStringList &values)> GetModelURL;
};
TZBVorantClassMethods &ZBVorantClassMethods();

// ---------------------------------------------------------------------------------------
// TZBVorantObject

class TZBVorantObject : public TVorantObject
{
    Q_OBJECT
    Q_PROPERTY(QString Description READ GetDescription WRITE SetDescription)
    Q_PROPERTY(TDateTime UpdateTimeStamp READ UpdateTimeStamp WRITE SetUpdateTimeStamp)
    Q_PROPERTY(TZBVorantString *_Description MEMBER _Description)
    Q_PROPERTY(TZBVorantDateTime *_UpdateTimeStamp MEMBER _UpdateTimeStamp)

    // First, so that they fill the tail of the persistent object before the fields' words.
    bool m_wasPersistent = false;
    bool m_showInProgress = false;
    bool m_releasingDetails = false;
    bool m_hasLists = false;

public:
    Q_INVOKABLE explicit TZBVorantObject(TVorantConnector *connector = nullptr);
    ~TZBVorantObject() override;

    TVorantAttributeHandle<TZBVorantString> _Description;
    TVorantAttributeHandle<TZBVorantDateTime> _UpdateTimeStamp;

    TDateTime UpdateTimeStamp() const;
    void SetUpdateTimeStamp(TDateTime value);
    // Made on first read.
    TStringList *ErrorList();
    QList<TZBVorantObject *> &DetailsToDispose();
    QList<TZBVorantObject *> &DetailsToStore();
    bool WasPersistent() const { return m_wasPersistent; }
    bool ReleasingDetails() const { return m_releasingDetails; }

    // ---- Class-level answers for this object's class
    int GetIDSize() const { return ZBVorantClassMethods().GetIDSize(ClassType()); }
    QString GetDisplayLabel(const QString &propertyName) const
    {
        return ZBVorantClassMethods().GetDisplayLabel(ClassType(), propertyName);
    }
    QString GetClassDescription() const { return ZBVorantClassMethods().GetClassDescription(ClassType()); }
    int DetailReferencesCount() const { return ZBVorantClassMethods().DetailReferencesCount(ClassType()); }
    int ReferenceToMasterCount() const { return ZBVorantClassMethods().ReferenceToMasterCount(ClassType()); }
    bool HasMultiLanguageAttributes() const { return ZBVorantClassMethods().HasMultiLanguageAttributes(ClassType()); }
    // The object registered under the name in the process-wide name list; without one,
    // the name is added and nil answered with its position.
    static QObject *GetNamedObject(const QString &name, int *position = nullptr);

    // ---- Identity and texts

    // Upper case, then the class's ReformatID.
    void SetId(const QString &value) override;
    virtual QString GetDescription() const;
    // Without leading and trailing blanks.
    virtual void SetDescription(const QString &value);
    virtual QString GetDetailDescription() const { return GetCaption(); }
    virtual QString GetDetailCaption() const { return GetDetailDescription(); }
    virtual QString GetDisplayDescription() const { return GetDescription(); }
    virtual QString GetHTMLDescription() const;
    // The published "ShortDescription" when the class has one (its Id when empty), else
    // the caption.
    virtual QString GetShortDescription() const;
    // The class name without prefix and leading "T".
    virtual QString GetShortClassName() const;
    virtual bool IsNew() const { return !IsPersistent(); }
    // The import title, file filter, export title, file filter and file mask.
    virtual void GetImportExportTexts(std::array<QString, 5> &texts) const;
    virtual bool IsActionAllowed(const QString &actionName) const;
    // "_" + the object's Id; empty for nil.
    virtual void GetObjectKeySuffix(TVorantObject *object, QString &suffix) const;
    virtual void PassText(const QString &text, QString &result) const { result = text; }
    virtual void GetSelectDataName(QString &name) const;
    // The model URL with "Id", then the further parameters joined with "&".
    virtual QString GetURL(const QStringList &paramNames = {}, const QStringList &paramValues = {}) const;
    // The Description of the object of the class with that id; empty when none.
    static void GetObjectDescription(TVorantConnector *connector, TClass aClass, const QString &id,
                                     QString &description);

    // ---- Attributes and validation

    // Adjusts attribute settings after creation, retrieval, assignment and validation.
    virtual void UpdateAttributes() {}
    // The program attribute of a property: Description and UpdateTimeStamp here.
    virtual TVorantAttribute *GetAttribute(const QString &propertyName);
    // One line per fault, each carrying this object.
    virtual void CheckValues(TStrings *errorList);
    // Empties ErrorList, runs CheckValues, raises EVorantError with every line and CR LF.
    virtual void ValidateValues();
    virtual bool IsMultiLanguageActive() const;
    virtual bool ShowTrxAttributes(bool show);
    virtual bool AutoTrxAttributes();

    // ---- Masters and details

    virtual void GetReferenceToMaster(int index, TZBVorantReference *&masterReference, QString &masterContainerName);
    virtual void GetDetailReference(int index, TZBVorantReferences *&references, QString &masterAttribName);
    virtual TVorantContainer *GetDetailContainer(int index);
    bool HasReferenceToMaster() const { return ReferenceToMasterCount() > 0; }
    virtual bool IsStoredContainer(TVorantContainer *container) const;
    // The loaded items of the list whose reference of that name points at this object.
    virtual int GetCountDetails(TZBVorantReferences *references, const QString &masterAttribName);
    // Called after an item of one of the object's lists moved; nothing here.
    virtual void DetailMoved(TVorantContainer *container, int curIndex, int newIndex);
    virtual void UpdateMasterReferences(bool removing);
    virtual void RememberMasterReferences();
    virtual void ForgetMasterReferences();
    virtual void RememberDetailsToDispose(TVorantContainer *container);
    // Each takes a reference of its own on the item.
    virtual void AddDetailToDispose(TZBVorantObject *item);
    virtual void AddDetailToStore(TZBVorantObject *item);
    // In list order; each detail done leaves the list (and its reference is released), so
    // a failure leaves the failing detail and those after it for a retry.
    virtual void DisposeRememberedDetails();
    virtual void StoreRememberedDetails();

    // ---- Cloning (nil on failure)

    virtual void CanCloneAttribute(TVorantAttribute *attribute, bool &canClone);
    virtual TZBVorantObject *CloneWithDetails(TZBVorantObject *newMaster = nullptr,
                                              const QString &masterAttribName = QString());
    virtual TZBVorantObject *CloneObject(TZBVorantObject *newMaster = nullptr,
                                         const QString &masterAttribName = QString());
    virtual TZBVorantObject *CloneDetails(TZBVorantObject *target);
    virtual void CloneDetailContainer(TVorantContainer *source, TVorantContainer *target,
                                      TZBVorantObject *targetObject);

    // ---- Query parameters

    // "Id", "ClassName", or the attribute named like the parameter (also without a
    // trailing "Id" or "Class").
    virtual void AssignParamValue(TParam *param);

    // ---- Files

    // The XML text form as UTF-8 after the XML declaration and CR LF, written atomically;
    // utf8 False writes the same UTF-8.
    virtual void WriteXMLFile(const QString &fileName, bool utf8);
    virtual void ReadXMLFile(const QString &fileName);
    virtual void SaveToXMLFile(const QString &fileName) { WriteXMLFile(fileName, true); }
    virtual void LoadFromXMLFile(const QString &fileName) { ReadXMLFile(fileName); }
    virtual void SaveToBinaryFile(const QString &fileName);
    virtual void LoadFromBinaryFile(const QString &fileName);

    // ---- Actions: Category, Tag and GroupIndex set by property name

    virtual void PrepareGroupNodeAction(int groupIndex, void *node, QObject *action);

    void Assign(const TPersistent *source) override;
    // Detail rows are ordered by the description column.
    void GetDetailsStatementValues(QString &fromClause, QString &sequenceNoFieldName, QString &orderByClause) override;

protected:
    // A program attribute owned by this object, for BeforeCreateAttributes.
    template <typename T>
    void MakeAttribute(T *&field)
    {
        if (!field)
            field = new T(TInstanceArg(this));
    }
    // A value attribute waits to be made until it is first needed.
    template <typename T>
    void MakeAttribute(TVorantAttributeHandle<T> &field)
    {
        field.MakeFor(this);
    }
    // The attribute metadata of the parent class (the generated class that lists the
    // attributes); raises "[LoadParentMetadata]: Failed to load MetaData" without one.
    TVorantClassMetadata *ParentMetadata() const;

    void AfterContentChange(TVorantContainer *container, TVorantContentChangeType changeType, int index,
                            TVorantObject *object) override;
    void BeforeContentChange(TVorantContainer *container, TVorantContentChangeType changeType, int index,
                             TVorantObject *object) override;
    void AfterCreate() override;
    void AfterCreateAttributes() override;
    void AfterRefresh() override;
    void AfterRetrieve() override;
    void AfterStore() override;
    void BeforeCreateAttributes() override;
    void BeforeDispose() override;
    void BeforeStore() override;
    // The release step: when the only other holders are the object's own loaded details,
    // their references to it are cleared so that master and details can be freed.
    void BeforeRelease() override;
    void Finalize() override;
    QString GetCaption() const override;

private:
    // Empties a remembered list, releasing each detail.
    static void EmptyDetails(std::unique_ptr<QList<TZBVorantObject *>> &list);
    // Runs the step on each remembered detail, dropping it once done.
    static void WorkThroughDetails(QList<TZBVorantObject *> &list, const std::function<void(TZBVorantObject *)> &step);
    // Adds this object to, or removes it from, the master's list.
    void UpdateMaster(TZBVorantReference *reference, TVorantObject *master, const QString &masterId,
                      const QString &containerName, bool adding);
    // Each detail reference list, or each reference to a master, that the class declares.
    void ForEachDetailReference(const std::function<void(TZBVorantReferences *, const QString &)> &step);
    void ForEachReferenceToMaster(const std::function<void(TZBVorantReference *, const QString &)> &step);
    int CountDetailsPointingHere();
    void ReleaseDetailsPointingHere();

    // Made on first use, and kept apart (VorantKeptApart.h): most objects never check their
    // values or remember details.
    struct TLists
    {
        std::unique_ptr<TStringList> Errors;
        std::unique_ptr<QList<TZBVorantObject *>> DetailsToDispose;
        std::unique_ptr<QList<TZBVorantObject *>> DetailsToStore;
    };
    using TKeptLists = TVorantKeptApart<TZBVorantObject, TLists>;
    TLists &Lists();
    // The lists once made; nil before.
    TLists *MadeLists();
};

// ---------------------------------------------------------------------------------------
// Class names and lookups

// "T" ensured, then the prefix put after it unless the name already carries it ("Table"
// is taken to carry its "T": "THVable"); an alias replaces the result.
QString PrefixedClassName(const QString &className);
// "T" + the rest when the name begins with "T" + the prefix (exact case); else unchanged.
QString UnprefixedClassName(const QString &className);
// UnprefixedClassName without its first character.
QString ShortClassName(const QString &className);
// The prefixed name when such a persistent class is registered, else the name itself
// when registered; empty otherwise.
QString ResolveModelClassName(const QString &className);
// The registered class; EZBLookupException "la classe %s non è registrata", or "la classe
// %s non deriva da TVorantObject" (with "T" + the name), otherwise.
TClass FindModelClass(const QString &className);
QString ReformatModelId(const QString &id, const QString &className);
// Disposes each item from the last to the first and deletes it from the list, keeping
// the list's owner alive meanwhile.
void DisposeReferences(TZBVorantReferences *references, TVorantConflictAction conflictAction);
// Sets the object-valued property to the object of that class and id from the connector
// (nil for an empty id). EZBLookupException with ERR_ID_NOT_FOUND when there is none,
// ERR_CLASSE_RIF when the class does not fit the property; the property is then unchanged.
void SetReferenceById(QObject *object, const QString &id, const QString &propName, TVorantConnector *connector,
                      const QString &className);
void UpdateObjectAttributes(TZBVorantObject *object);
// The value of a parameter named by a standard word, compared ignoring case: "No"/"False",
// "Si"/"Yes"/"True", "Oggi"/"Today", "Adesso"/"Now", "DataVuota"/"EmptyDate",
// "DataNulla"/"NullDate" (a null date-time), "InizioMese"/"StartOfMonth",
// "FineMese"/"EndOfMonth", "InizioMesePrec"/"StartOfPrecMonth", "FineMesePrec"/
// "EndOfPrecMonth", and "Ab", "Dal", "Bis", "Al" (a null date); other names are left alone.
void ZBAssignStandardParamValue(TParam *param);
