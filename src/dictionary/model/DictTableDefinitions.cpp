/*
 * Turns a dictionary table into column, default and index definitions, and imports a table from a
 * class file into a module. BuildTableDefinition retrieves the table and runs the column pass
 * before the index pass, because the index pass looks at the finished columns to expand stored
 * references in keys. Columns are appended through one writer, which adds a definition and its
 * default text together. The import reads the file into a new object, checks its names and then
 * their uniqueness, and stores it only after both checks have passed.
 */
#include "DictTableDefinitions.h"

#include "DictLoading.h"
#include "DictModules.h"
#include "DictNames.h"
#include "TDictTable.h"

#include "PvxGlobal.h"
#include "PvxGlobalMessages.h"

#include "FDIdentifiers.h"
#include "FieldDefs.h"
#include "IndexDefs.h"
#include "StringList.h"
#include "SysUtils.h"
#include "VorantRef.h"

#include <array>

namespace {

// The order here is the order of the language columns in the table, whatever order the LANGUAGES
// setting uses.
constexpr std::array<const char *, 6> LanguageCodes = {"ITA", "ENG", "DEU", "ESP", "FRA", "PTG"};
constexpr int KeyColumnSize = 32;
constexpr int DefaultDescriptionSize = 200;
const QString ClassColumn = QStringLiteral("CLASS");
const QString IdColumn = QStringLiteral("ID");
const QString TimeStampDefault = QStringLiteral("CAST(CURRENT_TIMESTAMP AS TIMESTAMP)");

bool IsSameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// A type code the data layer does not know is no type at all.
TFieldType FieldTypeOf(int code)
{
    return code >= 0 && code < FieldTypeCount ? TFieldType(code) : ftUnknown;
}

// The columns appended so far, with their defaults kept in step.
class TColumnWriter
{
public:
    TColumnWriter(TFieldDefs &fieldDefs, TStrings &defaults) : m_fieldDefs(fieldDefs), m_defaults(defaults) {}

    // A default is added even when it is empty, so entry n of the defaults belongs to column n.
    // This holds only if both lists were equally long when the writer was created. The definition
    // is returned so that the caller can still set precision and attributes.
    TFieldDef *Add(const QString &name, TFieldType type, int size, bool required, const QString &defaultValue)
    {
        TFieldDef *def = m_fieldDefs.AddFieldDef();
        def->SetName(name);
        def->SetDataType(type);
        def->SetSize(size);
        def->SetRequired(required);
        m_defaults.Add(defaultValue);
        return def;
    }

    // A column per active language, named after it; never required, no default.
    void AddLanguageCopies(const TFieldDef &source)
    {
        const QString languages = PvxGlobals().LANGUAGES;
        for (const char *code : LanguageCodes) {
            const QString language = QLatin1String(code);
            // A plain substring test, so the separator used in the setting does not matter. With
            // "ITA,ENG" the column NOTES gets the copies ITA_NOTES and ENG_NOTES.
            if (!languages.contains(language))
                continue;
            TFieldDef *copy = Add(language + QLatin1Char('_') + source.Name(), source.DataType(), source.Size(),
                                  false, QString());
            copy->SetPrecision(source.Precision());
            copy->SetAttributes(source.Attributes());
            // Cleared once more after the attributes are copied, so that nothing taken over from
            // the source can make the copy mandatory.
            copy->SetRequired(false);
        }
    }

private:
    TFieldDefs &m_fieldDefs;
    TStrings &m_defaults;
};

// The class a table's CLASS column defaults to, when the dictionary asks for it.
QString ClassDefault(const QString &className)
{
    return PvxGlobals().AutoClassFields && !className.isEmpty() ? ChildClassName(className) : QString();
}

// A reference kept in the referencing table: the referenced object itself when its class
// is embedded, else its class and id. A class the repository does not hold counts as
// stored, with no class default.
void AddReferenceColumns(TColumnWriter &columns, TDictField *field)
{
    int helpId = 0;
    QString description;
    QString className;
    bool embedded = false;
    GetTableInfo(field->Connector(), field->FldLkClass(), helpId, description, className, embedded, false);
    // An embedded object lives in a single blob column under the field's logical name, while a
    // stored reference below builds on the physical name.
    if (embedded) {
        columns.Add(field->FldLgName().toUpper(), ftBlob, 0, field->FldRqd(), QString());
        return;
    }
    // The physical name CUSTOMER gives the columns CUSTOMERCLASS and CUSTOMERID. Both take the
    // field's required flag, but the field's own default goes to the id column alone.
    // ExpandReferenceParts recognises a reference by exactly these two suffixes, so they must
    // change together.
    const QString prefix = field->FldPhName().toUpper();
    columns.Add(prefix + ClassColumn, ftString, KeyColumnSize, field->FldRqd(), ClassDefault(className));
    columns.Add(prefix + IdColumn, ftString, KeyColumnSize, field->FldRqd(), field->FldDflVal());
}

void AddContainerColumn(TColumnWriter &columns, TDictField *field, bool blobStreamingXML)
{
    if (field->IsVirtualContainer())
        return;
    const QString name =
        PvxGlobals().USEBLOBSTORAGENAMES ? DictStorageName(field->FldPhName()) : field->FldLgName();
    // The column holds text when containers are streamed as XML and binary data otherwise; neither
    // form has a size.
    columns.Add(name, blobStreamingXML ? ftMemo : ftBlob, 0, field->FldRqd(), QString());
}

// The size of a framework column, or -1 when an inherited column has no place in the table.
int FrameworkColumnSize(TDictTable *table, TDictField *field)
{
    // The order of the tests matters: ID, DX and UPDTIMESTAMP are accepted before the inherited
    // flag is looked at. An inherited DX without a length gets 200 when the parent is a framework
    // base class; under another parent it falls through to the last line and yields -1.
    const QString name = field->FldPhName();
    if (IsSameName(name, IdColumn))
        return KeyColumnSize;
    if (IsSameName(name, QStringLiteral("DX")) && IsFrameworkBaseClass(table->ParentClassName()))
        return field->FldLen() > 0 ? field->FldLen() : DefaultDescriptionSize;
    if (IsSameName(name, QStringLiteral("UPDTIMESTAMP")))
        return 0;
    return field->FldInherited() ? -1 : field->FldLen();
}

void AddPlainColumn(TColumnWriter &columns, TDictTable *table, TDictField *field, bool forVorantObjects,
                    bool multilanguage)
{
    int size = field->FldLen();
    const bool isId = forVorantObjects && IsSameName(field->FldPhName(), IdColumn);
    if (forVorantObjects) {
        size = FrameworkColumnSize(table, field);
        // An inherited column without a place here is left out entirely, with neither a definition
        // nor a default.
        if (size < 0)
            return;
        // The dictionary has no field for CLASS, so the column is made here, just ahead of ID.
        // Together with UPDATECOUNT further down, one ID field yields CLASS, ID and UPDATECOUNT in
        // that order.
        if (isId)
            columns.Add(ClassColumn, ftString, KeyColumnSize, true, ClassDefault(table->TabLgName()));
    }
    const QString name = field->FldPhName().toUpper();
    // UPDTIMESTAMP takes the current time as its default in either layout, and a default set on
    // the field itself is not used.
    const QString defaultValue = IsSameName(name, QStringLiteral("UPDTIMESTAMP")) ? TimeStampDefault
                                                                                 : field->FldDflVal();
    // A type without a length is given size 0, even if the field still carries a length or
    // FrameworkColumnSize returned one.
    TFieldDef *def = columns.Add(name, FieldTypeOf(field->FieldTypeOrdinal()), field->HasLength() ? size : 0,
                                 field->FldRqd(), defaultValue);
    def->SetPrecision(field->FldPrcsn());
    // The flag is added to the attributes already present rather than replacing them.
    if (field->FldRdOnly())
        def->SetAttributes(def->Attributes() | faReadonly);
    if (isId)
        columns.Add(QStringLiteral("UPDATECOUNT"), ftInteger, 0, false, QStringLiteral("0"));
    // Must follow the precision and attribute settings above, because the copies read both from
    // def.
    if (multilanguage && field->FldLocalized())
        columns.AddLanguageCopies(*def);
}

// A key part naming a stored reference becomes the reference's CLASS and ID columns.
QString ExpandReferenceParts(const QString &keyFields, const TFieldDefs &fieldDefs)
{
    // With the columns CUSTOMERCLASS and CUSTOMERID present, the key "CUSTOMER; CODE" becomes
    // "CUSTOMERCLASS;CUSTOMERID;CODE". Both columns must exist for a part to be expanded;
    // otherwise the part stays as it is, apart from the trimmed blanks, and the order of the key
    // is kept.
    QStringList parts = keyFields.split(QLatin1Char(';'));
    for (QString &part : parts) {
        part = part.trimmed();
        if (fieldDefs.Contains(part + ClassColumn) && fieldDefs.Contains(part + IdColumn))
            part = part + ClassColumn + QLatin1Char(';') + part + IdColumn;
    }
    return parts.join(QLatin1Char(';'));
}

// Index names are written in upper case.
void AddIndex(TIndexDefs &indexDefs, const QString &name, const QString &fields, TIndexOptions options)
{
    TIndexDef *def = indexDefs.AddIndexDef();
    def->SetName(name.toUpper());
    def->SetFields(fields);
    def->SetOptions(options);
}

// ---- Import checks

// Names that reach DDL unquoted; an empty one reaches none.
void CheckPlainName(const QString &name, bool qualified = false)
{
    if (!name.isEmpty() && !IsPlainSQLIdentifier(name, qualified))
        RaiseDictionaryErrorFmt(PvxGlobal::ERR_NOME_NON_VALIDO(), {name});
}

void CheckPlainNameList(const QString &names)
{
    if (names.isEmpty())
        return;
    // The error names the single part that failed, not the whole list.
    for (const QString &part : DictColumnList(names))
        if (!IsPlainSQLIdentifier(part))
            RaiseDictionaryErrorFmt(PvxGlobal::ERR_NOME_NON_VALIDO(), {part});
}

// The file sets the id and every name past the writers that check them.
void CheckImportedNames(TDictTable *table)
{
    const QString className = Trim(table->TabLgName());
    // The id must equal the class name because tables are retrieved by class name used as id, as
    // BuildTableDefinition does. The empty name is refused here since ValidateClassName lets it
    // pass.
    if (table->Id() != className || className.isEmpty())
        RaiseDictionaryErrorFmt(PvxGlobal::ERR_NOME_NON_VALIDO(), {table->Id()});
    ValidateClassName(className);
    // Of the names checked here, only the table's physical name may carry a schema in front.
    CheckPlainName(table->TabPhName(), true);
    for (int i = 0; i < table->DictFieldCount(); ++i) {
        TDictField *field = table->GetDictFields(i);
        CheckPlainName(field->FldLgName());
        CheckPlainName(field->FldPhName());
    }
    for (int i = 0; i < table->DictIndexeCount(); ++i) {
        TDictIndex *index = table->GetDictIndexes(i);
        CheckPlainName(index->KeyLgName());
        CheckPlainNameList(index->KeyFlds());
    }
    for (int i = 0; i < table->DictRelationCount(); ++i) {
        TDictRelation *relation = table->GetDictRelations(i);
        CheckPlainName(relation->RelName());
        CheckPlainName(relation->RelLookTab());
        CheckPlainNameList(relation->RelLgTFlds());
        CheckPlainNameList(relation->RelLkTFlds());
    }
    for (int i = 0; i < table->DictTriggerCount(); ++i)
        CheckPlainName(table->GetDictTriggers(i)->TrgName());
}

// Indexes, relations and triggers may come without a name, and those have nothing to compare.
void CheckUniqueIfNamed(TVorantConnector *connector, const QString &name, const TVorantObject *named)
{
    if (!name.isEmpty())
        CheckUniqueDictionaryName(connector, name, named);
}

void CheckImportedNamesUnique(TVorantConnector *connector, TDictTable *table)
{
    // The class name goes straight to the check, without the test for an empty name, because
    // CheckImportedNames has already refused an empty one. Each object is passed along with its
    // name so that it does not conflict with itself.
    CheckUniqueDictionaryName(connector, table->TabLgName(), table);
    for (int i = 0; i < table->DictIndexeCount(); ++i)
        CheckUniqueIfNamed(connector, table->GetDictIndexes(i)->KeyLgName(), table->GetDictIndexes(i));
    for (int i = 0; i < table->DictRelationCount(); ++i)
        CheckUniqueIfNamed(connector, table->GetDictRelations(i)->RelName(), table->GetDictRelations(i));
    for (int i = 0; i < table->DictTriggerCount(); ++i)
        CheckUniqueIfNamed(connector, table->GetDictTriggers(i)->TrgName(), table->GetDictTriggers(i));
}

} // namespace

void BuildTableFieldDefs(TDictTable *table, TFieldDefs &fieldDefs, TStrings &dictDefaults, bool forVorantObjects,
                         bool multilanguage, bool blobStreamingXML)
{
    TColumnWriter columns(fieldDefs, dictDefaults);
    for (int i = 0; i < table->DictFieldCount(); ++i) {
        TDictField *field = table->GetDictFields(i);
        // The reference and container forms are for the table's own fields in the framework
        // layout. An inherited reference or container goes to AddPlainColumn instead, which leaves
        // it out unless it bears one of the framework names. Outside that layout every field
        // becomes one plain column, plus its language copies.
        const bool ownObject = forVorantObjects && !field->FldInherited();
        const int type = field->FieldTypeOrdinal();
        if (ownObject && type == 28)
            AddReferenceColumns(columns, field);
        else if (ownObject && type == 29)
            AddContainerColumn(columns, field, blobStreamingXML);
        else
            AddPlainColumn(columns, table, field, forVorantObjects, multilanguage);
    }
}

void BuildTableIndexDefs(TDictTable *table, const TFieldDefs &fieldDefs, TIndexDefs &indexDefs,
                         bool forVorantObjects)
{
    // The framework key comes first in the list. A table with the physical name Customer gets the
    // primary index CUSTOMER_ID on CLASS;ID.
    if (forVorantObjects)
        AddIndex(indexDefs, table->TabPhName() + QStringLiteral("_ID"), ClassColumn + QLatin1Char(';') + IdColumn,
                 ixPrimary | ixUnique);
    for (int i = 0; i < table->DictIndexeCount(); ++i) {
        TDictIndex *index = table->GetDictIndexes(i);
        TIndexOptions options;
        if (index->KeyPrimary()) {
            // The key on CLASS and ID is already the primary one, and a table can have only one,
            // so the dictionary's own primary key is dropped in this layout.
            if (forVorantObjects)
                continue;
            options |= ixPrimary;
        }
        if (index->KeyUnique())
            options |= ixUnique;
        // The dictionary stores the opposite of the option: an index that is not marked case
        // sensitive gets ixCaseInsensitive.
        if (!index->KeyCaseSen())
            options |= ixCaseInsensitive;
        if (index->KeyDscndg())
            options |= ixDescending;
        const QString fields =
            forVorantObjects ? ExpandReferenceParts(index->KeyFlds(), fieldDefs) : index->KeyFlds();
        AddIndex(indexDefs, index->KeyLgName(), fields, options);
    }
}

void BuildTableDefinition(TVorantConnector *connector, const QString &className, TFieldDefs &fieldDefs,
                          TIndexDefs &indexDefs, TStrings &dictDefaults, bool forVorantObjects, bool multilanguage,
                          bool blobStreamingXML)
{
    const auto table = VorantRetrieve<TDictTable>(className, false, false, connector);
    // Cleared before the table is tested, so a caller that catches the error is not left with the
    // definitions of an earlier table. The defaults are not cleared here and must arrive empty to
    // line up with the columns.
    fieldDefs.Clear();
    indexDefs.Clear();
    if (!table)
        RaiseDictionaryErrorFmt(PvxGlobal::ERR_CLASSE_NON_TROVATA(), {className});
    // A name written past the limit by hand reads back cut to what the attribute holds:
    // still too long, and refused before a statement could name the cut table.
    CheckDictTableNameLength(className, table->TabPhName());
    BuildTableFieldDefs(table.Get(), fieldDefs, dictDefaults, forVorantObjects, multilanguage, blobStreamingXML);
    BuildTableIndexDefs(table.Get(), fieldDefs, indexDefs, forVorantObjects);
}

bool ImportTableIntoModule(const QString &fileName, const QString &moduleName, TVorantConnector *connector)
{
    const auto table = VorantCreate<TDictTable>(connector);
    table->ReadXMLFile(fileName);
    // Asked before the name checks, so a file for a class that is already held is declined with
    // false, even when other names in it would have raised an error.
    if (VorantRetrieve<TDictTable>(table->Id(), false, false, connector))
        return false;
    CheckImportedNames(table.Get());
    CheckImportedNamesUnique(connector, table.Get());
    // Replaces whatever module name the file carried, and has to happen before the store, which
    // uses it.
    table->SetModuleName(moduleName);
    // The store enrols the table in its module, refusing a module the repository lacks
    // before anything is written.
    table->Store(caFail);
    AddObjectToModule(connector, QStringLiteral("TDictTable"), table->Id(), table->ModuleName());
    return true;
}
