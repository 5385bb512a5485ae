#pragma once

// The rules that turn dictionary values into the values of the metadata framework's model
// files, and decide whether a model element already agrees with the dictionary.
//
// A field's captions, flags, display width and default value are first planned into a
// configuration tree; one table of planned keys then drives both writing them into a model
// field and matching a model field against them, so that a field written once matches on
// every later run and a value the plan leaves empty is never touched nor compared.

#include <QString>

#include <memory>

class TBModel;
class TBModelDetailReference;
class TBModelField;
class TDictField;
class TQFTree;
class TVorantConnector;

// ---- Operations on models (each asserts the nodes it gets)

TBModelField *AddModelField(TBModel *model, std::unique_ptr<TBModelField> field);
void RemoveModelField(TBModel *model, TBModelField *field);
TBModelDetailReference *AddModelDetailReference(TBModel *model, std::unique_ptr<TBModelDetailReference> reference);
void RemoveModelDetailReference(TBModel *model, TBModelDetailReference *reference);
TBModelField *AddSubField(TBModelField *field, std::unique_ptr<TBModelField> subField);
void RemoveSubField(TBModelField *field, TBModelField *subField);
// The "ModelName" node and the name the catalog stores the model under.
void SetModelName(TBModel *model, const QString &name);
// Rewrites the field's definition with another key flag.
void SetFieldIsKey(TBModelField *field, bool isKey);
// "String(32) not null primary key", "Reference(Customer) not null", "Float(10, 2)".
void SetFieldDefinition(TBModelField *field, const QString &dataType, int size, const QString &referencedModel,
                        bool isKey, bool isRequired, int scale);
QString FieldDefinitionText(const QString &dataType, int size, const QString &referencedModel, bool isKey,
                            bool isRequired, int scale);

// ---- Mapping

QString FieldTypeToDataTypeName(int fieldType);
// "TOrder" and "tOrder" give "Order"; any other name stays.
QString ClassNameToModelName(const QString &className);
// The dictionary values a field plan reads: those of a dictionary field, or those of the
// automatic "Class" field a table gets without having it in the dictionary.
struct TDictFieldValues
{
    QString AttributeName;
    QString ColumnName;
    int FieldType = 0;
    int Length = 0;
    int Decimals = 0;
    int DisplayWidth = 0;
    bool Required = false;
    bool ReadOnly = false;
    bool Hidden = false;
    QString Description;
    QString EditCaption;
    QString ColumnTitle;
    QString Description2;
    QString EditCaption2;
    QString ColumnTitle2;
    QString DefaultValue;
    QString ReferencedClass;
    QString Container;
    // The physical name of the table that holds the field.
    QString TablePhysicalName;
};
TDictFieldValues DictFieldValues(TDictField *field);
// The automatic class field of a table: "Class"/"CLASS", String(32), required, defaulting to
// the class name with its first "T" made "THV".
TDictFieldValues AutoClassFieldValues(const QString &className, const QString &tablePhysicalName);
bool IsDictFieldVisible(const TDictFieldValues &field);
bool IsDictFieldVisible(TDictField *field);
// The foreign-key format ("%s_%s" when unset) over the table's and the field's physical
// names; a detail's reference back to a container takes the detail format.
QString ForeignKeyPhysicalName(const TDictFieldValues &field);
QString ForeignKeyPhysicalName(TDictField *field);
// The detail format over the container's table and the column of the detail's reference
// back to the container.
QString DetailForeignKeyPhysicalName(TDictField *containerField);

// ---- Plans

// "FieldName", "PhysicalName", "DataType", "Size", "Scale", "IsRequired", "IsKey", the
// captions, "DisplayWidth", "DefaultValue".
void PlanFieldValues(TQFTree *plan, const TDictFieldValues &field);
// "ReferenceName", "ForeignKeyName", "ForeignKeyFields", "IsRequired", the captions.
void PlanReferenceValues(TQFTree *plan, const TDictFieldValues &field);
void PlanCaptionValues(TQFTree *plan, const TDictFieldValues &field);
// Writes each planned caption that is not empty, "IsReadOnly" only when planned True and
// "IsVisible" only when planned False.
void ApplyCaptionValues(TBModelField *field, TQFTree *plan);
// "DisplayWidth" when it differs from the size, "DefaultValue" when not empty.
void ApplyFieldExtras(TBModelField *field, TQFTree *plan);
// Whether applying the captions, and for a field its extras, would leave the node as it is.
bool CaptionValuesMatch(TBModelField *field, TQFTree *plan);
bool FieldExtrasMatch(TBModelField *field, TQFTree *plan);

// ---- Matching (False without a dictionary field)

bool ModelFieldMatches(TBModelField *modelField, const TDictFieldValues &dictField);
bool ModelFieldMatches(TBModelField *modelField, TDictField *dictField);
bool ReferenceFieldMatches(TBModelField *referenceField, TDictField *dictField);
bool DetailReferenceMatches(TBModelDetailReference *detailReference, TDictField *containerField);
// One of the blank-separated wildcard patterns matches the name, and the name is not the id
// of an embedded or in-memory table of the dictionary.
bool MatchesNameFilter(TVorantConnector *connector, const QString &name, const QString &filter);
// Whether the model field's definition names the reference type.
bool IsReferenceDefinition(TBModelField *field);
