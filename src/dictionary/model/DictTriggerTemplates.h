#pragma once

// The automatic triggers of a table: one that fills the class columns of its optional
// stored references (ACF), one that writes the audit columns on the server (SSA) and one
// that keeps master containers up to date (AMC). Their SQL comes from template files, one
// set per database kind, named after the kind ("TSQLFirebird_AutoClassFields_Template.txt")
// and looked for in the dictionary folder's "Templates/", then in the program folder's
// "../Templates/". Texts read are kept until ClearTriggerTemplates; an empty one (a missing
// or empty file) is read again at the next request.

#include "DictModel.h"

#include "ZBDbLib.h"

class TDictTable;

// The trigger type ids.
inline constexpr char16_t DictTriggerGeneric[] = u"GEN";
inline constexpr char16_t DictTriggerAutoClass[] = u"ACF";
inline constexpr char16_t DictTriggerAudit[] = u"SSA";
inline constexpr char16_t DictTriggerContainers[] = u"AMC";

// The text of the template file (lines ended by CR LF); "" when neither folder holds it, or
// with raiseWhenMissing EInOutError FILE_NOT_FOUND naming the program folder's path.
QString FindTemplateFile(const QString &fileName, bool raiseWhenMissing);
void ClearTriggerTemplates();
// Whether every template the trigger type needs for the kind has a text; False for GEN and
// unknown types.
bool HasTriggerTemplates(TSQLType kind, const QString &typeId);

// "" when a template is missing or no field asks for a block. A position of 0 leaves
// "<POSITION>" empty, any other gives "position <n>".
QString AutoClassFieldsTriggerText(TSQLType kind, TDictTable *table, int position, bool raiseWhenMissing);
// Produced as soon as the templates exist, even when both parts are empty.
QString ServerSideAuditTriggerText(TSQLType kind, int position, bool raiseWhenMissing,
                                   const QString &creationTimeStampField, const QString &creationUserIdField,
                                   const QString &lastUpdateTimeStampField, const QString &lastUpdateUserIdField);
QString AutoContainersTriggerText(TSQLType kind, TDictTable *table, int position, bool raiseWhenMissing);

// TabPhName + "_" + type id.
QString AutoTriggerName(TDictTable *table, const QString &typeId);
bool HasOptionalStoredReference(TDictTable *table);
bool HasMasterReference(TDictTable *table);
// The creation columns count only with AddTriggersForAudit; the last-update columns always.
bool HasAuditFields(TDictTable *table);

// The table's trigger of that automatic name answers its body for the kind; without one
// the text is generated with position 0.
void GetAutoClassTriggerText(TDictTable *table, TSQLType kind, QString &triggerName, QString &triggerText);
void GetAuditTriggerText(TDictTable *table, TSQLType kind, QString &triggerName, QString &triggerText);
void GetAutoContainersTriggerText(TDictTable *table, TSQLType kind, QString &triggerName, QString &triggerText);
