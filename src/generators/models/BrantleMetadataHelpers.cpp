#include "BrantleMetadataHelpers.h"

#include "BrantleModelFields.h"
#include "BrantleModels.h"
#include "PvxGlobal.h"
#include "QFUtils.h"
#include "TDictTable.h"
#include "VorantRef.h"
#include "ZBDbLib.h"

#include "Exceptions.h"
#include "Format.h"
#include "SysUtils.h"

#include <algorithm>

namespace {

QString SNoModel() { return QStringLiteral("No model"); }
QString SNoField() { return QStringLiteral("No field"); }
QString SNoDetailReference() { return QStringLiteral("No detail reference"); }

QString Key(const char *key) { return QString::fromLatin1(key); }

// How a planned key is written and, the same way, matched.
enum class TPlanRule {
    Text,      // written when not empty
    TrueFlag,  // written (True) only when planned True
    FalseFlag, // written (False) only when planned False
};

struct TPlannedKey
{
    const char *Key;
    TPlanRule Rule;
};

// The caption keys of fields and reference fields. The "_Form" keys are never planned: the
// table lists them so that a plan holding them would be written and matched alike.
constexpr TPlannedKey CaptionKeys[] = {
    {"DisplayLabel", TPlanRule::Text},       {"DisplayLabel_Form", TPlanRule::Text},
    {"DisplayLabel_Grid", TPlanRule::Text},  {"Hint", TPlanRule::Text},
    {"DisplayLabel2", TPlanRule::Text},      {"DisplayLabel_Form2", TPlanRule::Text},
    {"DisplayLabel_Grid2", TPlanRule::Text}, {"Hint2", TPlanRule::Text},
    {"IsReadOnly", TPlanRule::TrueFlag},     {"IsVisible", TPlanRule::FalseFlag},
};

// Field types written as another type's name; 18 and 17 have names of their own.
struct TTypeAlias
{
    int FieldType;
    int WrittenAs;
};
constexpr TTypeAlias TypeAliases[] = {{2, 3}, {25, 3}, {13, 1}, {27, 1}, {30, 1}, {31, 1}};
constexpr int IntegerFieldType = 3;
constexpr int HTMLMemoFieldType = 18;
constexpr int GraphicFieldType = 17;

QString FormatSetting(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("%s_%s") : value;
}

bool PlannedBoolean(TQFTree *plan, const QString &key, bool &value)
{
    TQFNode *node = plan->FindNode(key);
    if (!node)
        return false;
    value = node->AsBoolean();
    return true;
}

void ApplyPlannedKey(TBModelField *field, TQFTree *plan, const TPlannedKey &entry)
{
    const QString key = Key(entry.Key);
    bool flag = false;
    switch (entry.Rule) {
    case TPlanRule::Text: {
        const QString text = plan->GetString(key);
        if (!text.isEmpty())
            field->SetString(key, text);
        break;
    }
    case TPlanRule::TrueFlag:
        if (PlannedBoolean(plan, key, flag) && flag)
            field->SetBoolean(key, true);
        break;
    case TPlanRule::FalseFlag:
        if (PlannedBoolean(plan, key, flag) && !flag)
            field->SetBoolean(key, false);
        break;
    }
}

// No fall-back default: a label the framework would make up is no stored text.
bool PlannedKeyMatches(TBModelField *field, TQFTree *plan, const TPlannedKey &entry)
{
    const QString key = Key(entry.Key);
    bool flag = false;
    switch (entry.Rule) {
    case TPlanRule::Text: {
        const QString text = plan->GetString(key);
        if (text.isEmpty())
            return true;
        const TQFNode *node = field->FindChild(key);
        return node && node->AsString() == text;
    }
    case TPlanRule::TrueFlag:
        return !(PlannedBoolean(plan, key, flag) && flag) || field->GetBoolean(key, false);
    case TPlanRule::FalseFlag:
        return !(PlannedBoolean(plan, key, flag) && !flag) || !field->GetBoolean(key, true);
    }
    return true;
}

void SetIfNotEmpty(TQFTree *plan, const char *key, const QString &value)
{
    if (!value.isEmpty())
        plan->SetString(Key(key), value);
}

struct TParsedDefinition
{
    QString DataType;
    int Size = 0;
    int Decimals = 0;
    bool Required = false;
    bool IsKey = false;
    QString ReferencedModel;
};

TParsedDefinition ParseDefinition(const TBModelField *field)
{
    TParsedDefinition parsed;
    field->ParseFieldDefinition(parsed.DataType, parsed.Size, parsed.Decimals, parsed.Required, parsed.IsKey,
                                parsed.ReferencedModel);
    return parsed;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Operations on models

TBModelField *AddModelField(TBModel *model, std::unique_ptr<TBModelField> field)
{
    Assert(model != nullptr, SNoModel());
    Assert(field != nullptr, SNoField());
    return static_cast<TBModelField *>(model->GetFields()->AddChild(std::move(field)));
}

void RemoveModelField(TBModel *model, TBModelField *field)
{
    Assert(model != nullptr, SNoModel());
    Assert(field != nullptr, SNoField());
    model->GetFields()->RemoveChild(field);
}

TBModelDetailReference *AddModelDetailReference(TBModel *model, std::unique_ptr<TBModelDetailReference> reference)
{
    Assert(model != nullptr, SNoModel());
    Assert(reference != nullptr, SNoDetailReference());
    return static_cast<TBModelDetailReference *>(model->GetDetailReferences()->AddChild(std::move(reference)));
}

void RemoveModelDetailReference(TBModel *model, TBModelDetailReference *reference)
{
    Assert(model != nullptr, SNoModel());
    Assert(reference != nullptr, SNoDetailReference());
    model->GetDetailReferences()->RemoveChild(reference);
}

TBModelField *AddSubField(TBModelField *field, std::unique_ptr<TBModelField> subField)
{
    Assert(field != nullptr, SNoField());
    Assert(subField != nullptr, SNoField());
    return static_cast<TBModelField *>(field->GetFields()->AddChild(std::move(subField)));
}

void RemoveSubField(TBModelField *field, TBModelField *subField)
{
    Assert(field != nullptr, SNoField());
    Assert(subField != nullptr, SNoField());
    field->GetFields()->RemoveChild(subField);
}

void SetModelName(TBModel *model, const QString &name)
{
    Assert(model != nullptr, SNoModel());
    model->SetString(QStringLiteral("ModelName"), name);
    model->SetPersistentName(name);
}

void SetFieldIsKey(TBModelField *field, bool isKey)
{
    Assert(field != nullptr, SNoField());
    const TParsedDefinition parsed = ParseDefinition(field);
    SetFieldDefinition(field, parsed.DataType, parsed.Size, parsed.ReferencedModel, isKey, parsed.Required,
                       parsed.Decimals < 0 ? 0 : parsed.Decimals);
}

QString FieldDefinitionText(const QString &dataType, int size, const QString &referencedModel, bool isKey,
                            bool isRequired, int scale)
{
    QString text = dataType;
    if (!referencedModel.isEmpty()) {
        text += QLatin1Char('(') + referencedModel + QLatin1Char(')');
    } else if (size != 0) {
        text += QLatin1Char('(') + QString::number(size);
        if (scale != 0)
            text += QStringLiteral(", ") + QString::number(scale);
        text += QLatin1Char(')');
    }
    if (isRequired)
        text += QStringLiteral(" not null");
    if (isKey)
        text += QStringLiteral(" primary key");
    return text;
}

void SetFieldDefinition(TBModelField *field, const QString &dataType, int size, const QString &referencedModel,
                        bool isKey, bool isRequired, int scale)
{
    Assert(field != nullptr, SNoField());
    field->SetValue(FieldDefinitionText(dataType, size, referencedModel, isKey, isRequired, scale));
}

// ---------------------------------------------------------------------------------------
// Mapping

QString FieldTypeToDataTypeName(int fieldType)
{
    for (const TTypeAlias &alias : TypeAliases) {
        if (alias.FieldType == fieldType)
            fieldType = alias.WrittenAs;
    }
    if (fieldType == HTMLMemoFieldType)
        return QStringLiteral("HTMLMemo");
    if (fieldType == GraphicFieldType)
        return QStringLiteral("Blob");
    return ZBDbLib::FieldTypeName(TFieldType(fieldType));
}

QString ClassNameToModelName(const QString &className)
{
    if (className.startsWith(QLatin1Char('T')) || className.startsWith(QLatin1Char('t')))
        return className.mid(1);
    return className;
}

TDictFieldValues DictFieldValues(TDictField *field)
{
    Assert(field != nullptr, SNoField());
    TDictFieldValues values;
    values.AttributeName = field->FldLgName();
    values.ColumnName = field->FldPhName();
    values.FieldType = field->FieldTypeOrdinal();
    values.Length = field->FldLen();
    values.Decimals = field->FldDec();
    values.DisplayWidth = field->FldDispWidth();
    values.Required = field->FldRqd();
    values.ReadOnly = field->FldRdOnly();
    values.Hidden = field->FldHidden();
    values.Description = field->GetDescription();
    values.EditCaption = field->FldEditCap();
    values.ColumnTitle = field->FldColTit();
    values.Description2 = field->Description2();
    values.EditCaption2 = field->FldEditCap2();
    values.ColumnTitle2 = field->FldColTit2();
    values.DefaultValue = field->FldDflVal();
    values.ReferencedClass = field->FldLkClass();
    values.Container = field->FldContainer();
    if (const TDictTable *table = field->OwnerTable())
        values.TablePhysicalName = table->TabPhName();
    return values;
}

TDictFieldValues AutoClassFieldValues(const QString &className, const QString &tablePhysicalName)
{
    TDictFieldValues values;
    values.AttributeName = QStringLiteral("Class");
    values.ColumnName = QStringLiteral("CLASS");
    values.Description = QStringLiteral("Nome della Classe");
    values.EditCaption = QStringLiteral("Nome Classe");
    values.ColumnTitle = QStringLiteral("Classe");
    values.Description2 = QStringLiteral("Class Name");
    values.EditCaption2 = QStringLiteral("Class Name");
    values.ColumnTitle2 = QStringLiteral("Class");
    values.FieldType = 1;
    // A dictionary field's length becomes its display width.
    values.Length = 32;
    values.DisplayWidth = 32;
    values.Required = true;
    QString defaultValue = className;
    const int t = defaultValue.indexOf(QLatin1Char('T'));
    if (t >= 0)
        defaultValue.replace(t, 1, QStringLiteral("THV"));
    values.DefaultValue = defaultValue;
    values.TablePhysicalName = tablePhysicalName;
    return values;
}

bool IsDictFieldVisible(const TDictFieldValues &field)
{
    return !field.Hidden && !SameText(field.ColumnName, QStringLiteral("CLASS"))
           && !SameText(field.ColumnName, QStringLiteral("UPDATECOUNT"));
}

bool IsDictFieldVisible(TDictField *field)
{
    return IsDictFieldVisible(DictFieldValues(field));
}

QString ForeignKeyPhysicalName(const TDictFieldValues &field)
{
    const TPvxGlobals &settings = PvxGlobals();
    const QString pattern = field.Container.isEmpty() ? settings.FOREIGNKEYFORMAT : settings.DETAILFOREIGNKEYFORMAT;
    return Format(FormatSetting(pattern), {field.TablePhysicalName, field.ColumnName});
}

QString ForeignKeyPhysicalName(TDictField *field)
{
    return ForeignKeyPhysicalName(DictFieldValues(field));
}

QString DetailForeignKeyPhysicalName(TDictField *containerField)
{
    Assert(containerField != nullptr, SNoField());
    TDictTable *owner = containerField->OwnerTable();
    QString columnName;
    QString attributeName;
    if (owner)
        owner->FindMasterAttribute(owner->TabLgName(), containerField->FldLkClass(), containerField->FldPhName(),
                                   columnName, attributeName);
    return Format(FormatSetting(PvxGlobals().DETAILFOREIGNKEYFORMAT), {containerField->FldLkTable(), columnName});
}

// ---------------------------------------------------------------------------------------
// Plans

void PlanCaptionValues(TQFTree *plan, const TDictFieldValues &field)
{
    SetIfNotEmpty(plan, "DisplayLabel", field.EditCaption);
    if (field.ColumnTitle != field.EditCaption)
        SetIfNotEmpty(plan, "DisplayLabel_Grid", field.ColumnTitle);
    if (field.Description != field.EditCaption)
        SetIfNotEmpty(plan, "Hint", field.Description);
    plan->SetBoolean(QStringLiteral("IsReadOnly"), field.ReadOnly);
    plan->SetBoolean(QStringLiteral("IsVisible"), IsDictFieldVisible(field));
    SetIfNotEmpty(plan, "DisplayLabel2", field.EditCaption2);
    if (field.ColumnTitle2 != field.EditCaption2)
        SetIfNotEmpty(plan, "DisplayLabel_Grid2", field.ColumnTitle2);
    if (field.Description2 != field.EditCaption2)
        SetIfNotEmpty(plan, "Hint2", field.Description2);
}

void PlanFieldValues(TQFTree *plan, const TDictFieldValues &field)
{
    plan->SetString(QStringLiteral("FieldName"), field.AttributeName);
    plan->SetString(QStringLiteral("PhysicalName"), field.ColumnName);
    plan->SetString(QStringLiteral("DataType"), FieldTypeToDataTypeName(field.FieldType));
    plan->SetInteger(QStringLiteral("Size"), field.FieldType == IntegerFieldType ? 0 : field.Length);
    plan->SetInteger(QStringLiteral("Scale"), field.Decimals);
    plan->SetBoolean(QStringLiteral("IsRequired"), field.Required);
    plan->SetBoolean(QStringLiteral("IsKey"), SameText(field.ColumnName, QStringLiteral("ID"))
                                                  || SameText(field.ColumnName, QStringLiteral("CLASS")));
    PlanCaptionValues(plan, field);
    plan->SetInteger(QStringLiteral("DisplayWidth"), field.DisplayWidth);
    SetIfNotEmpty(plan, "DefaultValue", field.DefaultValue);
}

void PlanReferenceValues(TQFTree *plan, const TDictFieldValues &field)
{
    plan->SetString(QStringLiteral("ReferenceName"), field.AttributeName);
    plan->SetString(QStringLiteral("ForeignKeyName"), ForeignKeyPhysicalName(field));
    plan->SetString(QStringLiteral("ForeignKeyFields"),
                    field.ColumnName + QStringLiteral("CLASS;") + field.ColumnName + QStringLiteral("ID"));
    plan->SetBoolean(QStringLiteral("IsRequired"), field.Required);
    PlanCaptionValues(plan, field);
}

void ApplyCaptionValues(TBModelField *field, TQFTree *plan)
{
    Assert(field != nullptr, SNoField());
    for (const TPlannedKey &entry : CaptionKeys)
        ApplyPlannedKey(field, plan, entry);
}

void ApplyFieldExtras(TBModelField *field, TQFTree *plan)
{
    Assert(field != nullptr, SNoField());
    const int width = plan->GetInteger(QStringLiteral("DisplayWidth"));
    if (width != plan->GetInteger(QStringLiteral("Size")))
        field->SetInteger(QStringLiteral("DisplayWidth"), width);
    const QString defaultValue = plan->GetString(QStringLiteral("DefaultValue"));
    if (!defaultValue.isEmpty())
        field->SetString(QStringLiteral("DefaultValue"), defaultValue);
}

bool CaptionValuesMatch(TBModelField *field, TQFTree *plan)
{
    for (const TPlannedKey &entry : CaptionKeys) {
        if (!PlannedKeyMatches(field, plan, entry))
            return false;
    }
    return true;
}

bool FieldExtrasMatch(TBModelField *field, TQFTree *plan)
{
    const int width = plan->GetInteger(QStringLiteral("DisplayWidth"));
    if (width != plan->GetInteger(QStringLiteral("Size"))) {
        const TQFNode *node = field->FindChild(QStringLiteral("DisplayWidth"));
        if (!node || node->AsString() != QString::number(width))
            return false;
    }
    const QString defaultValue = plan->GetString(QStringLiteral("DefaultValue"));
    if (defaultValue.isEmpty())
        return true;
    const TQFNode *node = field->FindChild(QStringLiteral("DefaultValue"));
    return node && node->AsString() == defaultValue;
}

// ---------------------------------------------------------------------------------------
// Matching

bool IsReferenceDefinition(TBModelField *field)
{
    Assert(field != nullptr, SNoField());
    return ParseDefinition(field).DataType == QStringLiteral("Reference");
}

bool ModelFieldMatches(TBModelField *modelField, const TDictFieldValues &dictField)
{
    Assert(modelField != nullptr, SNoField());
    if (!SameText(modelField->FieldName(), dictField.AttributeName)
        || !SameText(modelField->DBColumnName(), dictField.ColumnName))
        return false;
    const TParsedDefinition parsed = ParseDefinition(modelField);
    if (parsed.DataType != FieldTypeToDataTypeName(dictField.FieldType))
        return false;
    const bool sizeMatches = dictField.FieldType == IntegerFieldType
                                 ? parsed.Size == 0
                                 : parsed.Size == dictField.Length || parsed.Size == 0;
    if (!sizeMatches || parsed.Required != dictField.Required)
        return false;
    TQFTree plan;
    PlanFieldValues(&plan, dictField);
    return CaptionValuesMatch(modelField, &plan) && FieldExtrasMatch(modelField, &plan);
}

bool ModelFieldMatches(TBModelField *modelField, TDictField *dictField)
{
    return dictField && ModelFieldMatches(modelField, DictFieldValues(dictField));
}

bool ReferenceFieldMatches(TBModelField *referenceField, TDictField *dictField)
{
    Assert(referenceField != nullptr, SNoField());
    if (!dictField)
        return false;
    const TDictFieldValues values = DictFieldValues(dictField);
    if (!SameText(referenceField->FieldName(), values.AttributeName)
        || !SameText(referenceField->DBColumnName(), ForeignKeyPhysicalName(values)))
        return false;
    TBModelFields *subFields = referenceField->GetFields();
    if (subFields->FieldCount() != 2)
        return false;
    for (int i = 0; i < subFields->FieldCount(); ++i) {
        const QString column = subFields->GetField(i)->DBColumnName();
        if (column != values.ColumnName + QStringLiteral("CLASS") && column != values.ColumnName + QStringLiteral("ID"))
            return false;
    }
    if (ParseDefinition(referenceField).Required != values.Required)
        return false;
    TQFTree plan;
    PlanReferenceValues(&plan, values);
    return CaptionValuesMatch(referenceField, &plan);
}

bool DetailReferenceMatches(TBModelDetailReference *detailReference, TDictField *containerField)
{
    Assert(detailReference != nullptr, SNoDetailReference());
    return containerField && SameText(detailReference->DBForeignKeyName(), DetailForeignKeyPhysicalName(containerField));
}

bool MatchesNameFilter(TVorantConnector *connector, const QString &name, const QString &filter)
{
    const QStringList patterns = SplitText(filter, QStringLiteral(" "));
    const bool matches = std::any_of(patterns.begin(), patterns.end(),
                                     [&](const QString &pattern) { return MatchesWildcardPattern(name, pattern); });
    if (!matches)
        return false;
    const auto table = VorantRetrieve<TDictTable>(name, false, false, connector);
    return !table || (!table->TabCache() && !table->TabInMem());
}
