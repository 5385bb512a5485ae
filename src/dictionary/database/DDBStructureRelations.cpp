// DDBStructureFireDAC: dropping and creating foreign keys and triggers, table by table.

#include "DDBStructureFireDAC.h"

#include "DictTriggerTemplates.h"
#include "Exceptions.h"
#include "Format.h"
#include "PvxGlobal.h"
#include "TDictTable.h"
#include "VorantRef.h"
#include "ZBDbLib.h"
#include "ZBFireDAC.h"

namespace Msg = DHVDbManagerFireDAC;

namespace {

// The field type of stored references and the field kind of virtual fields.
constexpr int ReferenceFieldType = 28;
// ComputeContainerRelations compares this with the ordinal of FldKind, and ReferenceFieldType with
// that of FldType, so both constants must keep in step with FieldKindToOrdinal and
// FieldTypeToOrdinal.
constexpr int VirtualFieldKind = 1;

// Tables of the framework's query objects: no foreign key may point at them.
constexpr const char *UnreferencedTables[] = {"ZBVO", "ZBSELECT"};

// UpdateSQLRelation asks this about the referenced table, not the table that would carry the key.
// Case is ignored, so "zbvo" matches as well.
bool IsUnreferencedTable(const QString &name)
{
    for (const char *table : UnreferencedTables)
        if (name.compare(QLatin1String(table), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// --- relations

bool TdmDBStructureFireDAC::ComputeRelations(bool DropRelation, bool CreateRelation, bool ForVorantObjects,
                                             bool ExecuteImmediate, const QString &OnlyTable,
                                             const QString &OnlyModule, const QString &ActiveCompany,
                                             const TZBProgressEvent &ProgressEvent)
{
    const TReadingScope reading(*this);
    RefreshMetadata();
    // With both flags set, the progress text is the one for creation.
    const QString message = CreateRelation ? Msg::CREA_RELAZIONI_CLASSE() : Msg::ELIMINA_RELAZIONI_CLASSE();
    // A cancel anywhere ends the walk: the next table's answer must not overrule it.
    const bool finished = UnlessUnusable([&] {
        // The callback's result steers the walk: true goes on to the next table, also when this
        // one was skipped, and false ends it as a cancel.
        return WalkTables([&](TDictTable *table) {
            if (!Ask(ProgressEvent, message, table->TabLgName()))
                return false;
            // The table, module and company filters apply in this branch only. A table that fails
            // them loses its dictionary relations too, while one that merely fails
            // IsTableProcessed loses just the container relations and still reaches
            // ComputeTableRelations below.
            if (ForVorantObjects) {
                if (!FiltersPass(table->TabPhName(), OnlyTable, table->ModuleName(), OnlyModule)
                    || !isModuleActive(table->ModuleName(), ActiveCompany))
                    return true;
                if (IsTableProcessed(table->TabPhName(), table))
                    ComputeContainerRelations(table, DropRelation, CreateRelation, ExecuteImmediate);
            }
            return ComputeTableRelations(table, DropRelation, CreateRelation, ExecuteImmediate, ProgressEvent);
        });
    });
    if (!finished)
        return false;
    RefreshMetadata();
    return true;
}

// Handles the relations declared in the dictionary. False means that the progress event refused to
// go on; relations sent before that point are not taken back here.
bool TdmDBStructureFireDAC::ComputeTableRelations(TDictTable *Table, bool DropRelation, bool CreateRelation,
                                                  bool ExecuteImmediate, const TZBProgressEvent &ProgressEvent)
{
    for (int i = 0; i < Table->DictRelationCount(); ++i) {
        TDictRelation *relation = Table->GetDictRelations(i);
        if (!Ask(ProgressEvent, Msg::CREA_RELAZIONE(), relation->RelName()))
            return false;
        // RelLgTFlds are the columns of this table and RelLkTFlds those of the looked-up table.
        // Delete mode comes before update mode here.
        UpdateSQLRelation(DropRelation, CreateRelation, ExecuteImmediate, relation->RelWithCheck(),
                          relation->RelDelMode(), relation->RelUpdMode(), relation->RelLgTFlds(),
                          relation->RelLkTFlds(), Table->TabPhName(), relation->RelLookTab(), relation->RelName());
    }
    return true;
}

// Derives foreign keys from the table's stored reference fields instead of from declared
// relations. It asks no progress event and so cannot be cancelled: the result is true even when no
// field qualifies.
bool TdmDBStructureFireDAC::ComputeContainerRelations(TDictTable *Table, bool DropRelation, bool CreateRelation,
                                                      bool ExecuteImmediate)
{
    const TPvxGlobals &settings = PvxGlobals();
    for (int i = 0; i < Table->DictFieldCount(); ++i) {
        TDictField *field = Table->GetDictFields(i);
        // A reference to an embedded class is kept as the object itself, in one column of
        // this table: there is no class and id to point at another table.
        if (field->FldInherited() || FieldTypeToOrdinal(field->FldType()) != ReferenceFieldType
            || FieldKindToOrdinal(field->FldKind()) == VirtualFieldKind || !field->IsStoredReference())
            continue;
        // A field with a container takes its constraint name from the detail format, any other
        // from the general one. Both formats receive the physical table name and the column
        // prefix.
        const QString format = field->FldContainer().isEmpty() ? settings.FOREIGNKEYFORMAT : settings.DETAILFOREIGNKEYFORMAT;
        // The physical name is only a prefix, since a stored reference takes two columns. For a
        // field "OWNER" the key runs from "OWNERCLASS;OWNERID" to "Class;ID" of the lookup table,
        // in that order on both sides.
        const QString column = field->FldPhName();
        // Column lists are ";"-separated, as the dictionary's relations hold them.
        UpdateSQLRelation(DropRelation, CreateRelation, ExecuteImmediate, true, QStringLiteral("B"), QStringLiteral("B"),
                          column + QStringLiteral("CLASS;") + column + QStringLiteral("ID"), QStringLiteral("Class;ID"),
                          Table->TabPhName(), field->FldLkTable(), Format(format, {Table->TabPhName(), column}));
    }
    return true;
}

// Does the container relations of one table found by name, without walking the dictionary. A table
// that is not found, is filtered out or belongs to an inactive module counts as success, because
// there is nothing to do for it.
bool TdmDBStructureFireDAC::ComputeIORelations(const QString &TableName, bool DropRelation, bool CreateRelation,
                                               bool ExecuteImmediate, const QString &OnlyTable,
                                               const QString &OnlyModule, const QString &ActiveCompany)
{
    const auto table = VorantRetrieve<TDictTable>(TableName);
    if (!table || !FiltersPass(table->TabPhName(), OnlyTable, table->ModuleName(), OnlyModule))
        return true;
    return !isModuleActive(table->ModuleName(), ActiveCompany)
           || ComputeContainerRelations(table.Get(), DropRelation, CreateRelation, ExecuteImmediate);
}

void TdmDBStructureFireDAC::UpdateSQLRelation(bool Drop, bool Create, bool ExecuteImmediate, bool WithCheck,
                                              const QString &DelMode, const QString &UpdMode, const QString &Fields,
                                              const QString &RefFields, const QString &Table,
                                              const QString &RefTable, const QString &RelName)
{
    // A foreign key needs a real table behind it, so a view as target is passed over. The check
    // precedes both steps: for such a target nothing is dropped either.
    if (IsUnreferencedTable(RefTable) || IsSQLView(RefTable))
        return;
    // The database holds the constraint under the name the statements give it.
    const QString heldName = TruncateDbIdentifier(RelName, GetDatabaseKind(SQLMetaData), 0);
    // Dropping comes first so that a call with both flags replaces the constraint; creating first
    // would collide with the one still held under that name. The lookup uses heldName, while the
    // statement and the failure message use the full RelName.
    if (Drop)
        SendObjectStatement({cokForeignKey, heldName, Table, false, Msg::ELIMINAZIONE_RELAZIONE_FALLITA, RelName,
                             [&](QString &sql) { SQLMetaData->DropSQLRelation(Table, RelName, ExecuteImmediate, sql); }});
    if (Create)
        SendObjectStatement({cokForeignKey, heldName, Table, true, Msg::CREAZIONE_RELAZIONE_FALLITA, RelName,
                             [&](QString &sql) {
                                 // The order differs from this method's own parameters: referenced
                                 // table and columns come before the local ones, and update mode
                                 // before delete mode. The arguments are all strings, so a swapped
                                 // pair would still compile.
                                 SQLMetaData->CreateSQLRelation(RefTable, Table, RefFields, Fields, RelName, UpdMode,
                                                                DelMode, WithCheck, ExecuteImmediate, sql);
                             }});
}

// --- triggers

bool TdmDBStructureFireDAC::ComputeTriggers(bool DropTrigger, bool CreateTrigger, bool ExecuteImmediate,
                                            const QString &OnlyTable, const QString &OnlyModule,
                                            const QString &ActiveCompany, const TZBProgressEvent &ProgressEvent)
{
    const TReadingScope reading(*this);
    ClearTriggerTemplates();
    RefreshMetadata();
    const QString message = CreateTrigger ? Msg::CREA_TRIGGER() : Msg::ELIMINA_TRIGGER();
    bool finished = false;
    try {
        finished = UnlessUnusable([&] {
            return WalkTables([&](TDictTable *table) {
                // Tables that are not processed are left out before the progress event is asked.
                // Those stopped by the filters further down have already been announced.
                if (!IsTableProcessed(table->TabPhName(), table))
                    return true;
                if (!Ask(ProgressEvent, message, table->TabLgName()))
                    return false;
                if (!FiltersPass(table->TabPhName(), OnlyTable, table->ModuleName(), OnlyModule)
                    || !isModuleActive(table->ModuleName(), ActiveCompany))
                    return true;
                return ComputeTableTriggers(table, DropTrigger, CreateTrigger, ExecuteImmediate, ProgressEvent);
            });
        });
    } catch (...) {
        // An exception skips the refresh below, so the metadata is reopened here before the same
        // exception goes on to the caller.
        ReopenMetadata();
        throw;
    }
    // This runs after a cancel too, since triggers of the tables already walked may have changed
    // by then.
    RefreshMetadata();
    return finished;
}

// Sends the automatic triggers first and the dictionary's own after them, because the second loop
// needs the names gathered by the first. Only a refusal by the progress event gives false.
bool TdmDBStructureFireDAC::ComputeTableTriggers(TDictTable *Table, bool DropTrigger, bool CreateTrigger,
                                                 bool ExecuteImmediate, const TZBProgressEvent &ProgressEvent)
{
    const TSQLType kind = GetDatabaseKind(SQLMetaData);
    const TPvxGlobals &settings = PvxGlobals();
    // Each row pairs the condition for an automatic trigger, a setting plus a fitting table, with
    // the function that fills in its name and text. A new kind of automatic trigger needs only
    // another row.
    const struct
    {
        bool Wanted;
        void (*Text)(TDictTable *, TSQLType, QString &, QString &);
    } automatic[] = {
        {settings.AutoClassFields && HasOptionalStoredReference(Table), GetAutoClassTriggerText},
        {settings.AddTriggersForAutoContainers && HasMasterReference(Table), GetAutoContainersTriggerText},
        {settings.AddTriggersForAudit && HasAuditFields(Table), GetAuditTriggerText},
    };
    // A dictionary trigger under an automatic trigger's name already gave that trigger its
    // text: sending it again would drop it twice in a drop-only pass, which a script refuses.
    QStringList automaticNames;
    for (const auto &trigger : automatic) {
        // An unwanted trigger does not reserve its name, so a dictionary trigger of that name is
        // still sent by the second loop.
        if (!trigger.Wanted)
            continue;
        QString name;
        QString text;
        trigger.Text(Table, kind, name, text);
        // The name is recorded even when the text turns out empty, which keeps a dictionary
        // trigger of that name out of the second loop as well.
        automaticNames.append(name);
        if (!text.isEmpty())
            UpdateSQLTrigger(DropTrigger, CreateTrigger, ExecuteImmediate, text, name, Table->TabPhName());
    }
    const QString message = DropTrigger ? Msg::ELIMINA_TRIGGER() : Msg::CREA_TRIGGER();
    for (int i = 0; i < Table->DictTriggerCount(); ++i) {
        TDictTrigger *trigger = Table->GetDictTriggers(i);
        // The event is asked before the name check, so triggers skipped as automatic still show up
        // in the progress.
        if (!Ask(ProgressEvent, message, trigger->TrgName()))
            return false;
        if (automaticNames.contains(trigger->TrgName(), Qt::CaseInsensitive))
            continue;
        // An empty text for this database kind skips the trigger altogether, its drop included.
        const QString body = DictTriggerText(trigger, kind);
        if (!body.isEmpty())
            UpdateSQLTrigger(DropTrigger, CreateTrigger, ExecuteImmediate, body, trigger->TrgName(), Table->TabPhName());
    }
    return true;
}

// Like UpdateSQLRelation, drops before creating so that both flags together replace the trigger.
void TdmDBStructureFireDAC::UpdateSQLTrigger(bool Drop, bool Create, bool ExecuteImmediate, const QString &Body,
                                             const QString &TriggerName, const QString &TableName)
{
    // The trigger is identified by name alone, with an empty table name, whereas a foreign key is
    // looked up with its table.
    if (Drop)
        SendObjectStatement({cokTrigger, TriggerName, QString(), false, Msg::ELIMINAZIONE_TRIGGER_FALLITA, TriggerName,
                             [&](QString &sql) { SQLMetaData->DropSQLTrigger(TriggerName, ExecuteImmediate, sql); }});
    if (Create)
        SendObjectStatement({cokTrigger, TriggerName, QString(), true, Msg::CREAZIONE_TRIGGER_FALLITA, TriggerName,
                             [&](QString &sql) {
                                 SQLMetaData->CreateSQLTrigger(TriggerName, TableName, Body, ExecuteImmediate, sql);
                             }});
}
