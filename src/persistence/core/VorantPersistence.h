#pragma once

// The process-wide registers of the persistence framework and their start-up: the
// registered persistent classes, the model read from the embedded resource
// "VorantObjects.Model", the object notifiers, and the small shared tables (class
// prefix, data types of attribute types, picture classes of picture formats).
//
// VorantPersistenceInitialize and VorantPersistenceFinalize are called once each by the
// program's main and by the test mains; nothing here works at load or exit time.

#include "VorantClasses.h"
#include "VorantMetadata.h"
#include "VorantObject.h"
#include "VorantObjectNotifier.h"
#include "VorantTypes.h"

#include "DataTypes.h"
#include "GraphicFileFormats.h"
#include "Graphics.h"

#include <QList>
#include <QString>

#include <initializer_list>
#include <memory>

class TStream;

// A query result or attribute that cannot be accessed.
HV_DECLARE_EXCEPTION(EVorantAccessError, EVorantError)
// A database build step the store does not support.
HV_DECLARE_EXCEPTION(EVorantDBBuildError, EVorantError)
// An update conflict a broker detected.
HV_DECLARE_EXCEPTION(EVorantConflict, EVorantError)

// ---------------------------------------------------------------------------------------
// Class registry

// Registers the class by name with the streaming registry (the constructor, when given,
// makes its instances) and appends it to the persistent classes unless it is there.
void VorantRegisterClass(TClass aClass, TClassConstructor constructor = {});
template <typename T>
void VorantRegisterClass()
{
    VorantRegisterClass(&T::staticMetaObject, ClassConstructorOf<T>());
}
void VorantRegisterClasses(std::initializer_list<TClass> classes);
// The registered class of that name when it is TVorantObject or derives from it; nil otherwise.
TClass VorantFindClass(const QString &className);
// VorantFindClass, raising EVorantError "Classe %s non registrata" for nil.
TClass VorantGetClass(const QString &className);
// Appends to the list each registered persistent class, in registration order, that is
// baseClass or derives from it (nil: TVorantObject). Nothing without a list.
void VorantGetClasses(QList<TClass> *list, TClass baseClass = nullptr);

// ---------------------------------------------------------------------------------------
// Model

// The process-wide model, made empty on first use.
TVorantModel &VorantModel();
// The storage maps of every stored class of the list (the model's when nil), merged by
// map name, each attribute once per map. The caller owns the answer.
std::unique_ptr<TVorantAttributeMaps> VorantCreateStorageMaps(const TVorantClassMetadatas *classMetadatas = nullptr);
// A project of source units whose classes stand in for the model's classes while it is
// installed as the design-time project. The program never installs one.
class TVorantDesignProject
{
public:
    virtual ~TVorantDesignProject() = default;
    // The class metadata of the project's class of that name; nil when it has none.
    virtual TVorantClassMetadata *FindClassMetadata(const QString &className) = 0;
    // The dataset exposers in design state register here while they live.
    virtual void AddExposer(QObject *exposer) = 0;
    virtual void RemoveExposer(QObject *exposer) = 0;
};
// The installed design-time project; nil unless one is installed.
TVorantDesignProject *&VorantDesignProject();

// The installed design-time project's class metadata of that name when one is installed,
// else the model's; nil when absent.
TVorantClassMetadata *VorantFindClassMetadata(const QString &className);
// The same, raising EVorantError "Classe %s non registrata" when absent.
TVorantClassMetadata *VorantGetClassMetadata(const QString &className);
// Reads the model from the embedded resource of that name (":/" + name, ASCII case
// ignored), replacing its content when the whole stream was read. A missing resource
// raises EVorantError "Modello \"VorantObjects.Model\" non trovato nelle risorse del
// programma", an unreadable one EVorantError "Modello \"VorantObjects.Model\" non
// leggibile: %s" with the stream error inside; either way the model is left empty.
void VorantLoadModelFromResource(const QString &resourceName = VorantModelResourceName());

// ---------------------------------------------------------------------------------------
// Shared tables and functions

// "T", the prefix of every class name.
QString VorantClassPrefix();
// "_", the prefix of the published field that holds an attribute.
QString VorantAttributeFieldPrefix();
// The name without a leading class prefix (ASCII case ignored); other names unchanged.
QString VorantRemoveClassPrefix(const QString &className);
QString VorantAddClassPrefix(const QString &name);
// The data type that stores an attribute type, with blobs and parts in binary form or,
// with xmlBlobs, parts and containers as XML text.
TVorantDataType VorantAttributeDataType(TVorantAttributeType attributeType, bool xmlBlobs);
// The dataset field type of a data type, wide texts with useUnicode; EVorantError
// "Datatype non supportato: %s" with the data type's name for dtEnum.
TFieldType VorantDataTypeToFieldType(TVorantDataType dataType, bool useUnicode);
// The picture format of a stream's data, as DetectGraphicFileFormat answers it.
TGraphicFileFormat VorantGraphicStreamType(TStream *stream);
// The picture class of a format: bitmaps and icons; nil for the others (metafiles are
// recognised but have no class here).
TGraphicClass VorantGraphicClass(TGraphicFileFormat format);

// The process-wide object notifiers, for TVorantObject; made on first use.
TVorantObjectNotifiers *VorantObjectNotifiers();

// ---------------------------------------------------------------------------------------
// Start-up and shut-down

// Registers the model's streaming classes, the persistent object's class-level operations,
// the attribute classes and the standard validators, reads the model from the embedded
// resource and makes the process-wide notifiers. Raises when the model
// resource is missing or unreadable.
void VorantPersistenceInitialize();
// Frees the registered classes, the model, the notifiers with every notifier in them and
// the validator factory.
void VorantPersistenceFinalize();
