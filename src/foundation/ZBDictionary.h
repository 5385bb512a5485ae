#pragma once

// The field dictionary: a front end through which dataset fields take their captions, widths,
// masks, formats and flags from a central dictionary keyed by class and attribute or field
// name, and through which layout code reads and saves a class's standard layouts. Every
// operation is carried out by an attached resolver; one dictionary may be the process-wide
// default.

#include "ZBClasses.h"
#include "ZBFields.h"

#include "AbstractError.h"
#include "Classes.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <utility>

class TDataSet;
class TField;
class TStrings;

namespace ZBDictionaryTypes {
Q_NAMESPACE
// Whether a name is a class or attribute name, or a table or field name (spelled so).
enum TNameType { ntClassName, ntPhisicalName };
Q_ENUM_NS(TNameType)
} // namespace ZBDictionaryTypes

using ZBDictionaryTypes::TNameType;
using enum ZBDictionaryTypes::TNameType;

struct TDictClassInfo
{
    QString TableName;
    QString ClassName;
    QString Description;
    QString Notes;
};

struct TAttributeAndFieldProperties
{
    QString ClassName;
    QString AttributeName;
    TExtFieldType ExtFieldType = xftNormal;
    TExtMemoFieldType ExtMemoFieldType = mftText;
    TMultiValueContentType MultiValueContentType = mcReference;
    bool OnlyAllowed = false;
    QString TableName;
    QString FieldName;
    QString Origin;
    QString EditCaption;
    QString ColumnTitle;
    QString DisplayFormat;
    QString DisplayLabel;
    int DisplayWidth = 0;
    bool Editable = false;
    QString EditFormat;
    QString EditMask;
    QString KeyFields;
    bool Required = false;
    bool Visible = false;
    bool ForColor = false;
};

using TDictionaryClassEvent = std::function<void(const TDictClassInfo &dictClassInfo)>;

// Reads and writes a dictionary for TZBDictionary. Every operation raises EAbstractError here,
// so a resolver implements the ones its dictionary supports.
class TZBDictionaryResolver : public TComponent
{
    Q_OBJECT

public:
    explicit TZBDictionaryResolver(TComponent *owner = nullptr);
    ~TZBDictionaryResolver() override;

    // A resolver made through here runs InitResolver once it is whole; Free runs
    // DoneResolver while it still is. A C++ constructor or destructor cannot reach them.
    template <class T, class... Args>
    static T *Create(Args &&...args)
    {
        T *resolver = new T(std::forward<Args>(args)...);
        resolver->AfterConstruction();
        return resolver;
    }
    void Free();

    // The new Active.
    virtual bool ConnectDictionary(const QString &pathName, bool cacheDictionaryClasses);
    // True when disconnected.
    virtual bool DisconnectDictionary();
    virtual void InitResolver();
    virtual void DoneResolver();
    // True when the dictionary knows the item and has filled properties; the two trailing
    // arguments are always 0.
    virtual bool FindProperties(TAttributeAndFieldProperties &properties, const QString &className,
                                const QString &name, TNameType nameType, TNameType fieldNameType,
                                int reserved1, int reserved2);
    virtual bool ReadStandardLayout(const QString &className, const QString &codiceLayout, QString &dictLayout);
    virtual void WriteStandardLayout(const QString &className, const QString &codiceLayout,
                                     const QString &dictLayout, const QString &layoutObj);
    virtual int ReadHelpContext(const QString &className, const QString &propertyName);
    virtual bool ResolveClassName(QString &className);
    virtual void VerifyPath();
    virtual QObject *ConnectionObject();
    virtual void EnumDictClasses(const TDictionaryClassEvent &dictClassEventHandler);
    virtual void ListDictClasses(TStrings &classList);

private:
    void AfterConstruction();
};

class TZBDictionary : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString PathName READ PathName WRITE SetPathName)
    Q_PROPERTY(QString Version READ Version WRITE SetVersion)
    Q_PROPERTY(bool Active READ Active WRITE SetActive STORED false)
    Q_PROPERTY(bool isDefault READ isDefault WRITE SetIsDefault)

public:
    explicit TZBDictionary(TComponent *owner = nullptr);
    ~TZBDictionary() override;

    // The process-wide default dictionary, or nullptr.
    static TZBDictionary *GetDefaultDictionary();

    QString PathName() const { return m_pathName; }
    // Keeps the folder part (up to and including the last "/" or "\"); a different folder
    // disconnects first.
    void SetPathName(const QString &value);
    QString Version() const { return m_version; }
    void SetVersion(const QString &value) { m_version = value; }
    bool Active() const { return m_active; }
    void SetActive(bool value);
    bool isDefault() const;
    void SetIsDefault(bool value);
    TZBDictionaryResolver *DictionaryResolver() const { return m_resolver; }
    void SetDictionaryResolver(TZBDictionaryResolver *value);

    void Connect(bool cacheDictionaryClasses);
    void Disconnect();
    // The number of fields the dictionary knew.
    int GetFieldsProperties(TDataSet &dataSet, const QString &className, TNameType nameType,
                            TNameType fieldNameType);
    // Raises EComponentError when the dictionary does not know the attribute.
    TAttributeAndFieldProperties GetAttributeProperties(const QString &className, const QString &attributeName);
    bool GetStandardLayout(const QString &className, const QString &codiceLayout, QString &dictLayout);
    void SaveStandardLayout(const QString &className, const QString &codiceLayout, const QString &dictLayout,
                            const QString &layoutObj);
    static QString GetCodiceLayoutMappaStd(const QString &className);
    static QString GetCodiceLayoutElencoStd(const QString &className);
    int GetHelpContext(const QString &className, const QString &propertyName);
    bool AdjustClassName(QString &className);
    void CheckPath();
    QObject *GetConnectionObject();
    void ComputeDictClasses(const TDictionaryClassEvent &dictClassEventHandler);
    void GetDictClasses(TStrings &classList);

    static TAttributeAndFieldProperties InitAttributeAndFieldProperties(const TField &field);
    static void UpdateFieldProperties(TField &field, const TAttributeAndFieldProperties &properties);

protected:
    void Notification(TComponentCore *component, TOperation operation) override;

private:
    // Raises EComponentError when no resolver is attached.
    TZBDictionaryResolver &Resolver() const;
    // Setting a folder or a resolver on a dictionary that is not connected needs no resolver.
    void DisconnectIfActive();

    QString m_pathName;
    QString m_version;
    bool m_active = false;
    TZBDictionaryResolver *m_resolver = nullptr;
};
