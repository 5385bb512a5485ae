#pragma once

// The library's database vocabulary: the database kinds the program describes, the SQL
// column type of every field type per kind, identifier limits and system-object prefixes;
// display names, widths and alignments of field types; the comparison of the dictionary's
// field and index definitions with those read from a database, worded difference by
// difference; the data pump's INSERT and UPDATE statements; and the splitting of SQL scripts.

#include "DataTypes.h"
#include "ZBMultiLanguage.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <span>

class TField;
class TFieldDef;
class TFieldDefs;
class TFields;
class TIndexDef;
class TIndexDefs;
class TStrings;

// The database kinds, in the order of every per-kind table.
enum TSQLType { TSQLNexusDB, TSQLFirebird, TSQLMsSQL, TSQLOracle, TSQLDb2 };
inline constexpr int SQLTypeCount = 5;

// How imported rows go into a table.
enum TZBAppendMode { amAppendIfEmpty, amAppend, amReplace, amMerge, amTranslations };
// How a table structure is evolved: through a temporary copy, or with ALTER TABLE.
enum TUpgradeMode { umTempTables, umAlterTable };

// A base class of the generated applications' framework, as the dictionary registers it.
class TFrameworkBaseClass
{
public:
    QString BaseClassName;
    QString InheritedClassName;
    QString StorageName;
    int Id = 0;
};

// The driver identifier by which a connection's kind is recognised ("FB", "Ora"...).
QString SQLDriverId(TSQLType kind);
// The enumeration name, such as "TSQLOracle".
QString SQLTypeEnumName(TSQLType kind);
// The column type of a field type: sized texts get "(size)", or "(size CHAR)" on Oracle; an
// Oracle float gets "(28,15)"; a bare DECIMAL, NUMERIC or NUMBER of a BCD type gets
// "(precision,size)" when the precision is above 0. Types without a column type give "".
QString SQLFieldTypeName(TFieldType fieldType, TSQLType kind, int size, int precision);
// The name cut to the kind's identifier limit less the reserve.
QString TruncateDbIdentifier(const QString &name, TSQLType kind, int reserve);
// The longest table name the kind takes, in bytes of UTF-8.
int DbTableNameLimit(TSQLType kind);
// Every kind with its table name limit: "NexusDB 128, Firebird 31, ...".
QString DbTableNameLimitsText();
bool IsSystemObjectName(TSQLType kind, const QString &name);
// Whether index names keep their letter case on the kind.
bool IsCaseSensitiveSQLType(TSQLType kind);
QString PrimaryKeyName(const QString &tableName);

QString ReadOnlyStateText(int state);
// The width when above 0, else the type's default (0, or the width, for types without one).
int DefaultDisplayWidth(TFieldType fieldType, int width);
TAlignment DefaultFieldAlignment(TFieldType fieldType);

// Look-ups by name ignoring letter case; nullptr when none.
TFieldDef *FindCollectionItemByName(const TFieldDefs &fieldDefs, const QString &name);
TIndexDef *FindIndexDefByName(const TIndexDefs &indexDefs, const QString &name);
// The first index whose ";"-separated field list equals the text, ignoring case.
TIndexDef *FindIndexDefByFields(const TIndexDefs &indexDefs, const QString &fields);

// The dictionary's definition first, the database's second. Each difference appends its
// message to result, without separator; a name difference alone is reported. With a skip
// flag set the required flags and default values are not compared.
void CompareFieldDef(const TFieldDef &dictionaryDef, const TFieldDef &databaseDef, int fieldNo, bool skip1,
                     bool skip2, const QString &dictionaryDefault, const QString &databaseDefault, QString &result);
// True when the lists agree. Otherwise False, or with raiseError an EDatabaseError listing
// the differences. The default lists are indexed like their definitions (nullptr: none).
bool CompareFieldDefs(const TFieldDefs &dictionaryDefs, const TFieldDefs &databaseDefs, bool skip1, bool skip2,
                      const TStrings *dictionaryDefaults, const TStrings *databaseDefaults, bool raiseError);
void CompareIndexDef(const TIndexDef &dictionaryDef, const TIndexDef &databaseDef, QString &result);
// Each dictionary index is matched with the database index of its name, else with one on
// the same field list that no dictionary index names; extra database indexes are accepted.
bool CompareIndexDefs(const TIndexDefs &dictionaryDefs, const TIndexDefs &databaseDefs, bool skip1, bool skip2,
                      bool raiseError);
QString IndexOptionsText(TIndexOptions options);

// The data pump's statements with a parameter per field. Table and field names come from
// imported files: a name that is not a plain identifier (a table name may join them with
// ".") raises EDatabaseError before any text is built.
QString BuildInsertSQL(const TFields &fields, const QString &tableName);
// "" when no field is left to assign: the caller then skips the update.
QString BuildUpdateSQL(const TFields &fields, const QString &tableName, const QStringList &keyFieldNames,
                       TZBAppendMode appendMode);
// The statements of a script, cut at the terminator: a one-character one anywhere outside
// quotes and comments, a longer one (upper case) on a line of its own. Comments are dropped.
void SplitSQLScript(const QString &script, const QString &terminator, TStrings &list);

// Sets the value with the field's change and validate handlers and read-only flag
// suspended; all three are back afterwards, also after an error.
void SetFieldValueSilently(TField *field, const QVariant &value);
// The display and edit texts with the field's own text handler suspended.
QString GetFieldDisplayTextRaw(TField *field);
QString GetFieldTextRaw(TField *field);

// Registers the unit's messages; the start-up runs it before ZBDbLib::RegisterMessages.
void RegisterDbLibMessages();

namespace ZBDbLib {

#define ZB_MESSAGE(Key, Italian, English) QString Key();
#include "ZBDbLibMessages.inc"
#undef ZB_MESSAGE

std::span<const TMessageText> Messages();
// Makes the unit's translation file list exactly its current messages (update mode, a
// language other than the base language); does nothing under the base language.
void RegisterMessages();

// The short English name of a field type ("SmallInt", "FMTBcdField"...).
QString FieldTypeName(TFieldType fieldType);
// The dictionary's caption of a field type in the interface language; other types give
// their enumeration name ("ftWord").
QString FieldTypeDescription(TFieldType fieldType);
QString FieldKindName(TFieldKind fieldKind);

} // namespace ZBDbLib
