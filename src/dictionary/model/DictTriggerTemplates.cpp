/*
 * Produces the SQL of the automatic triggers by filling placeholders in template files, with a
 * separate set of files per database kind. Template texts come from FindTemplateFile and stay in
 * one cache shared by all the generators until ClearTriggerTemplates empties it. The functions
 * that hand a trigger's name and text to callers first look for a trigger of the automatic name in
 * the table and use its SQL; a generator runs only when there is none. The yes-or-no functions
 * tell whether a table has the fields, or a database kind the templates, that a trigger type works
 * with.
 */
#include "DictTriggerTemplates.h"

#include "TDictTable.h"

#include "PvxGlobal.h"
#include "ZBLibMessages.h"
#include "ZBStrUtils.h"

#include "AppInfo.h"
#include "Exceptions.h"
#include "FilePaths.h"
#include "Format.h"
#include "SysUtils.h"

#include <array>
#include <functional>

namespace {

// A slot is both the position of its suffix in TemplateSuffixes and an index into the cache, so a
// new slot needs its suffix at the same place. The slots of one trigger type must stay
// consecutive, because the sets below describe them by a first slot and a count.
enum TTemplateSlot {
    tsAutoClassOuter,
    tsAutoClassItem,
    tsAuditOuter,
    tsAuditCreation,
    tsAuditLastUpdate,
    tsContainersOuter,
    tsContainersInsert,
    tsContainersUpdate,
    tsContainersDelete,
    TemplateSlotCount
};

constexpr std::array<const char16_t *, TemplateSlotCount> TemplateSuffixes = {
    u"_AutoClassFields_Template.txt", u"_AutoClassField.txt",
    u"_ServerSideAudit_Template.txt", u"_ServerSideAudit_creation.txt", u"_ServerSideAudit_lastUpdate.txt",
    u"_AutoContainers_Template.txt",  u"_AutoContainer_insert.txt",   u"_AutoContainer_update.txt",
    u"_AutoContainer_delete.txt",
};

// The slots each automatic trigger type reads, outer template first.
struct TTriggerTemplateSet
{
    const char16_t *TypeId;
    int First;
    int Count;
};
// The count includes the outer template: the audit set starts at slot 2 and covers slots 2 to 4,
// the container set slots 5 to 8.
constexpr std::array<TTriggerTemplateSet, 3> TriggerTemplateSets = {{
    {DictTriggerAutoClass, tsAutoClassOuter, 2},
    {DictTriggerAudit, tsAuditOuter, 3},
    {DictTriggerContainers, tsContainersOuter, 4},
}};

using TTemplateCache = std::array<std::array<QString, TemplateSlotCount>, SQLTypeCount>;

TTemplateCache &TemplateCache()
{
    static TTemplateCache cache;
    return cache;
}

// The cached text, read when it is still empty.
QString Template(TSQLType kind, TTemplateSlot slot, bool raiseWhenMissing)
{
    QString &text = TemplateCache()[kind][slot];
    // Emptiness is the only sign of "not read yet", so a missing or empty file is looked for again
    // on each call, and a file added later is picked up without clearing the cache. The raise flag
    // therefore has an effect only while the slot is empty.
    if (text.isEmpty())
        text = FindTemplateFile(SQLTypeEnumName(kind) + QString::fromUtf16(TemplateSuffixes[slot]), raiseWhenMissing);
    return text;
}

// The file in the folder, matched ignoring case when the exact name is missing; "" when
// there is none.
QString ExistingFileIn(const QString &folder, const QString &fileName)
{
    const QString path = FindFileIgnoringCase(folder, fileName);
    return FileExists(path) ? path : QString();
}

QString ReplaceAll(QString text, const QString &placeholder, const QString &value)
{
    return text.replace(placeholder, value, Qt::CaseInsensitive);
}

QString ReplaceFirst(QString text, const QString &placeholder, const QString &value)
{
    // A template that lacks the placeholder comes back unchanged, and the value is then not used.
    const qsizetype at = text.indexOf(placeholder, 0, Qt::CaseInsensitive);
    return at < 0 ? text : text.replace(at, placeholder.size(), value);
}

QString PositionText(int position)
{
    // Zero stands for no position and removes the placeholder; 3 gives "position 3".
    return position != 0 ? QStringLiteral("position ") + QString::number(position) : QString();
}

QString ReferenceBlock(const QString &itemTemplate, TDictField *field)
{
    // For the physical name CUSTOMER the placeholders become CUSTOMERID and CUSTOMERCLASS, the two
    // columns in which a stored reference is kept.
    QString block = ReplaceAll(itemTemplate, QStringLiteral("<FIELD_ID>"), field->FldPhName() + QStringLiteral("ID"));
    return ReplaceAll(block, QStringLiteral("<FIELD_CLASS>"), field->FldPhName() + QStringLiteral("CLASS"));
}

QString AuditPart(const QString &itemTemplate, const QString &operation, const QString &timeStampField,
                  const QString &userIdField)
{
    // Timestamp and user id go together: if either field name is missing, the whole part is empty
    // and its placeholder disappears from the outer text.
    if (timeStampField.isEmpty() || userIdField.isEmpty())
        return QString();
    QString part = ReplaceAll(itemTemplate, QStringLiteral("<OPERATION>"), operation);
    part = ReplaceAll(part, QStringLiteral("<TIMESTAMP_FIELD>"), timeStampField);
    return ReplaceAll(part, QStringLiteral("<USERID_FIELD>"), userIdField);
}

bool HasFieldNamed(TDictTable *table, const QString &physicalName)
{
    // The test for an empty name keeps a setting that was left blank from matching a field that
    // has no physical name.
    return !physicalName.isEmpty() && table->FindFieldByPhName(physicalName);
}

// The body of the table's trigger of that automatic name, else the generated text.
void AutoTriggerText(TDictTable *table, TSQLType kind, const QString &typeId, QString &triggerName,
                     QString &triggerText, const std::function<QString()> &generate)
{
    // The name is set in both cases. A trigger found in the table wins even when it holds no SQL
    // for this database kind, and then neither the generator nor its templates are touched.
    triggerName = AutoTriggerName(table, typeId);
    if (TDictTrigger *trigger = FindTriggerByName(table, triggerName))
        triggerText = trigger->GetTrgSql(kind);
    else
        triggerText = generate();
}

} // namespace

// The dictionary's own Templates folder takes precedence over the one beside the program's folder,
// so a dictionary can replace single templates and leave the rest to the program. The first file
// found ends the search, even if it is empty.
QString FindTemplateFile(const QString &fileName, bool raiseWhenMissing)
{
    // Without a dictionary folder there is no first place to look: a relative path would
    // read whatever the working folder holds.
    const QString dictionaryFolder = PvxGlobals().DictionaryFolder;
    if (!dictionaryFolder.isEmpty()) {
        const QString path = ExistingFileIn(IncludeTrailingPathDelimiter(dictionaryFolder) + QStringLiteral("Templates/"), fileName);
        if (!path.isEmpty())
            return ReadTextFile(path);
    }
    const QString programFolder = ProgramFolder() + QStringLiteral("../Templates/");
    const QString path = ExistingFileIn(programFolder, fileName);
    if (!path.isEmpty())
        return ReadTextFile(path);
    // The message names the path in the program's folder, the last place tried.
    if (raiseWhenMissing)
        throw EInOutError(Format(ZBLibMessages::FILE_NOT_FOUND(), {programFolder + fileName}));
    return QString();
}

void ClearTriggerTemplates()
{
    // The cache is indexed by database kind and slot, not by folder, so texts read from one
    // dictionary's folder would go on being used for another until they are cleared here.
    for (auto &kindTemplates : TemplateCache()) {
        for (QString &text : kindTemplates)
            text.clear();
    }
}

bool HasTriggerTemplates(TSQLType kind, const QString &typeId)
{
    for (const TTriggerTemplateSet &set : TriggerTemplateSets) {
        if (typeId != QString::fromUtf16(set.TypeId))
            continue;
        // One missing or empty template makes the whole set unusable. The check also fills the
        // cache, so a generator that runs afterwards does not read the files again. A type that is
        // not in the table of sets yields false.
        for (int slot = set.First; slot < set.First + set.Count; ++slot) {
            if (Template(kind, TTemplateSlot(slot), false).isEmpty())
                return false;
        }
        return true;
    }
    return false;
}

QString AutoClassFieldsTriggerText(TSQLType kind, TDictTable *table, int position, bool raiseWhenMissing)
{
    const QString outer = Template(kind, tsAutoClassOuter, raiseWhenMissing);
    const QString item = Template(kind, tsAutoClassItem, raiseWhenMissing);
    if (outer.isEmpty() || item.isEmpty())
        return QString();
    QString body;
    for (int i = 0; i < table->DictFieldCount(); ++i) {
        TDictField *field = table->GetDictFields(i);
        // Only optional stored references get a block; required ones are left out.
        // HasOptionalStoredReference tests the same condition and has to change along with it.
        if (!field->IsStoredReference() || field->FldRqd())
            continue;
        // The class goes in as a quoted SQL literal. Replacing <FIELD_CLASS> beforehand does not
        // damage this longer placeholder, because the closing bracket is part of the match.
        body += ReplaceAll(ReferenceBlock(item, field), QStringLiteral("<FIELD_CLASS_DEFAULTVALUE>"),
                           QLatin1Char('\'') + ChildClassName(field->FldLkClass()) + QLatin1Char('\''));
    }
    // Without a single block there is nothing for a trigger to do, so no text is returned instead
    // of an empty shell.
    if (body.isEmpty())
        return QString();
    // The body goes in first, so a <POSITION> written in an item template is replaced as well.
    return ReplaceAll(ReplaceAll(outer, QStringLiteral("<BODY>"), body), QStringLiteral("<POSITION>"),
                      PositionText(position));
}

QString ServerSideAuditTriggerText(TSQLType kind, int position, bool raiseWhenMissing,
                                   const QString &creationTimeStampField, const QString &creationUserIdField,
                                   const QString &lastUpdateTimeStampField, const QString &lastUpdateUserIdField)
{
    const QString outer = Template(kind, tsAuditOuter, raiseWhenMissing);
    const QString creation = Template(kind, tsAuditCreation, raiseWhenMissing);
    const QString lastUpdate = Template(kind, tsAuditLastUpdate, raiseWhenMissing);
    if (outer.isEmpty() || creation.isEmpty() || lastUpdate.isEmpty())
        return QString();
    // Creation fields are filled on insert only, while the last update fields below are filled on
    // insert and update alike. A pair without both names just leaves its place in the outer text
    // empty.
    QString text = ReplaceFirst(outer, QStringLiteral("<CREATIONAUDIT_BODY>"),
                                AuditPart(creation, QStringLiteral("Inserting"), creationTimeStampField,
                                          creationUserIdField));
    text = ReplaceFirst(text, QStringLiteral("<LASTUPDATEAUDIT_BODY>"),
                        AuditPart(lastUpdate, QStringLiteral("Updating OR Inserting"), lastUpdateTimeStampField,
                                  lastUpdateUserIdField));
    return ReplaceFirst(text, QStringLiteral("<POSITION>"), PositionText(position));
}

QString AutoContainersTriggerText(TSQLType kind, TDictTable *table, int position, bool raiseWhenMissing)
{
    const QString outer = Template(kind, tsContainersOuter, raiseWhenMissing);
    // The order insert, update, delete is shared by the items, the bodies and the placeholders
    // filled at the end; the loop pairs them by index alone.
    const std::array<QString, 3> items = {Template(kind, tsContainersInsert, raiseWhenMissing),
                                          Template(kind, tsContainersUpdate, raiseWhenMissing),
                                          Template(kind, tsContainersDelete, raiseWhenMissing)};
    if (outer.isEmpty() || items[0].isEmpty() || items[1].isEmpty() || items[2].isEmpty())
        return QString();
    std::array<QString, 3> bodies;
    for (int i = 0; i < table->DictFieldCount(); ++i) {
        TDictField *field = table->GetDictFields(i);
        // Each master reference adds one block to all three bodies, so the owner's container is
        // dealt with on insert, update and delete. HasMasterReference tests the same condition.
        if (!field->IsMasterReference())
            continue;
        for (std::size_t b = 0; b < bodies.size(); ++b) {
            QString block = ReplaceAll(ReferenceBlock(items[b], field), QStringLiteral("<OWNER_TABLE>"), field->FldLkTable());
            bodies[b] += ReplaceAll(block, QStringLiteral("<OWNER_CONTAINER>"), field->FldContainer());
        }
    }
    if (bodies[0].isEmpty() && bodies[1].isEmpty() && bodies[2].isEmpty())
        return QString();
    QString text = ReplaceFirst(outer, QStringLiteral("<BODY_AFTERINSERT>"), bodies[0]);
    text = ReplaceFirst(text, QStringLiteral("<BODY_AFTERUPDATE>"), bodies[1]);
    text = ReplaceFirst(text, QStringLiteral("<BODY_AFTERDELETE>"), bodies[2]);
    return ReplaceFirst(text, QStringLiteral("<POSITION>"), PositionText(position));
}

QString AutoTriggerName(TDictTable *table, const QString &typeId)
{
    // For the table CUSTOMER the name is CUSTOMER_ followed by the type id. AutoTriggerText finds
    // a table's own version by this exact name, so changing the form would cut existing triggers
    // off from it.
    return table->TabPhName() + QLatin1Char('_') + typeId;
}

bool HasOptionalStoredReference(TDictTable *table)
{
    for (int i = 0; i < table->DictFieldCount(); ++i) {
        TDictField *field = table->GetDictFields(i);
        if (field->IsStoredReference() && !field->FldRqd())
            return true;
    }
    return false;
}

bool HasMasterReference(TDictTable *table)
{
    for (int i = 0; i < table->DictFieldCount(); ++i) {
        if (table->GetDictFields(i)->IsMasterReference())
            return true;
    }
    return false;
}

bool HasAuditFields(TDictTable *table)
{
    // A pair counts only when both of its settings name a field of the table, and one complete
    // pair is enough. The creation pair also needs AddTriggersForAudit.
    const TPvxGlobals &settings = PvxGlobals();
    const bool creation = settings.AddTriggersForAudit && HasFieldNamed(table, settings.AuditCreationTimeStampField)
                          && HasFieldNamed(table, settings.AuditCreationUserIdField);
    return creation
           || (HasFieldNamed(table, settings.AuditLastUpdateTimeStampField)
               && HasFieldNamed(table, settings.AuditLastUpdateUserIdField));
}

void GetAutoClassTriggerText(TDictTable *table, TSQLType kind, QString &triggerName, QString &triggerText)
{
    // Missing templates lead to an empty text here, whereas the audit and container versions below
    // raise an error. Position 0 leaves the position clause out.
    AutoTriggerText(table, kind, QString::fromUtf16(DictTriggerAutoClass), triggerName, triggerText,
                    [&] { return AutoClassFieldsTriggerText(kind, table, 0, false); });
}

void GetAuditTriggerText(TDictTable *table, TSQLType kind, QString &triggerName, QString &triggerText)
{
    // The settings are read inside the lambda, so they matter only when the text is generated and
    // not when the table has its own trigger.
    AutoTriggerText(table, kind, QString::fromUtf16(DictTriggerAudit), triggerName, triggerText, [&] {
        const TPvxGlobals &settings = PvxGlobals();
        return ServerSideAuditTriggerText(kind, 0, true, settings.AuditCreationTimeStampField,
                                          settings.AuditCreationUserIdField, settings.AuditLastUpdateTimeStampField,
                                          settings.AuditLastUpdateUserIdField);
    });
}

void GetAutoContainersTriggerText(TDictTable *table, TSQLType kind, QString &triggerName, QString &triggerText)
{
    // A missing container template raises EInOutError, but only if the table has no trigger of
    // this name and the generator actually runs.
    AutoTriggerText(table, kind, QString::fromUtf16(DictTriggerContainers), triggerName, triggerText,
                    [&] { return AutoContainersTriggerText(kind, table, 0, true); });
}
