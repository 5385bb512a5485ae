// DDBStructureFireDAC: the dictionary's scripts, zero dates set to NULL, and the
// predefined rows of read-only tables read back into the dictionary.

#include "DDBStructureFireDAC.h"

#include "DataTypes.h"
#include "DateText.h"
#include "Exceptions.h"
#include "Fields.h"
#include "FloatText.h"
#include "FormatSettings.h"
#include "StringList.h"
#include "TDictScript.h"
#include "TDictTable.h"
#include "VorantUtils.h"
#include "ZBDBClient.h"
#include "ZBDbLib.h"
#include "ZBFireDAC.h"

namespace Msg = DHVDbManagerFireDAC;

namespace {

// Columns of the persistence framework that the predefined rows leave out.
constexpr const char *FrameworkColumns[] = {"CLASS", "UPDATECOUNT", "UPDTIMESTAMP"};

// Matching ignores case, so it does not depend on how the database reports its column names.
bool IsFrameworkColumn(const QString &name)
{
    for (const char *column : FrameworkColumns)
        if (name.compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The repository's own text of a date, a time or both ("yyyymmdd", "hhnnsszzz",
// "yyyymmddhhnnsszzz"), which reads alike whoever reads it; empty for a value without one.
QString InvariantDateTimeText(const TField *field)
{
    const TDateTime value = field->AsDateTime();
    // The empty result tells RecordValueText to fall back on the field's own AsString.
    if (!VorantDateTimeHasText(value))
        return QString();
    const QString text = VorantDateTimeToStr(value);
    switch (field->DataType()) {
    // The full text has the date in its first 8 characters and the time in the other 9. For 5
    // March 2024, 14:30:15.250 it is "20240305143015250": a date field keeps "20240305", a time
    // field "143015250".
    case ftDate:
        return text.left(8);
    case ftTime:
        return text.mid(8);
    default:
        return text;
    }
}

// Accepts the ASCII digits only, while QChar::isDigit would also take those of other scripts. An
// empty text is not a number.
bool IsDigits(const QString &text)
{
    for (const QChar ch : text)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    return !text.isEmpty();
}

// Numbers with "." and dates in the repository's form, whatever the user's format
// settings say.
QString RecordValueText(const TField *field)
{
    // A null gives the same empty text as an empty string, so the stored line does not tell them
    // apart.
    if (field->IsNull())
        return QString();
    switch (field->DataType()) {
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp: {
        const QString text = InvariantDateTimeText(field);
        return text.isEmpty() ? field->AsString() : text;
    }
    case ftFloat:
    case ftCurrency:
        return FloatToStr(field->AsFloat(), TFormatSettings::Invariant());
    case ftBCD:
        return CurrToStr(field->AsCurrency(), TFormatSettings::Invariant());
    case ftFMTBcd:
        return field->AsVariant().toString();
    default:
        return field->AsString();
    }
}

// Closes the dataset and forgets its rows on every way out.
class TDataSetClose
{
public:
    // The dataset is borrowed: the destructor closes it but does not delete it, so it must outlive
    // this object.
    explicit TDataSetClose(TZBClientDataSet *DataSet) : FDataSet(DataSet) {}
    ~TDataSetClose() { FDataSet->Close(); }
    TDataSetClose(const TDataSetClose &) = delete;
    TDataSetClose &operator=(const TDataSetClose &) = delete;

private:
    TZBClientDataSet *FDataSet;
};

} // namespace

// Joins one row's values with "|", in field order. False means that a value cannot be stored;
// BadFieldName then names its column, and Line may hold the values before it and must not be used.
bool ReadOnlyRecordLine(const TFields &Fields, QString &Line, QString &BadFieldName)
{
    Line.clear();
    BadFieldName.clear();
    // Neither the index nor an empty Line could replace this flag: a framework column may come
    // first, and the first value may be empty. The values "", "A" and "B" must give "|A|B".
    bool first = true;
    for (int i = 0; i < Fields.Count(); ++i) {
        const TField *field = Fields[i];
        if (IsFrameworkColumn(field->FieldName()))
            continue;
        const QString value = RecordValueText(field);
        // The format has no escape: "|" separates values and a line break ends a row, so a value
        // containing either would shift the columns or split the row when read back.
        if (value.contains(QLatin1Char('|')) || value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'))) {
            BadFieldName = field->FieldName();
            return false;
        }
        // Every value but the first follows a "|", an empty one included, so that the
        // columns keep their places.
        if (!first)
            Line += QLatin1Char('|');
        first = false;
        Line += value;
    }
    return true;
}

bool ReadOnlyRecordDateTime(const QString &Text, TDateTime &Value)
{
    const QString text = Text.trimmed();
    const qsizetype length = text.size();
    // The lengths are those written by InvariantDateTimeText: 8 for a date, 9 for a time, 17 for
    // both. Digits of another length go to the user's format below.
    if (IsDigits(text) && (length == 8 || length == 9 || length == 17)) {
        try {
            Value = VorantStrToDateTime(text);
            return true;
        } catch (const Exception &) {
            return false;
        }
    }
    // Lines written before dates had one form hold the user's own.
    return TryStrToDateTime(text, Value);
}

// --- scripts

bool TdmDBStructureFireDAC::ExecuteScripts(const QString &ScriptType, const QString &OnlyModule,
                                           const TZBProgressEvent &ProgressEvent, bool ExecuteImmediate,
                                           TDictTable *Table, const QString &ActiveCompany, const QString &OnlyTable)
{
    // Scripts that do not match return true to keep the walk going; false is kept for a cancel.
    return WalkDictionary("TDictScript", [&](TVorantObject *object) {
        auto *script = qobject_cast<TDictScript *>(object);
        if (!script)
            return true;
        // A script without a type matches none.
        TDictScriptType *type = script->ScriptType();
        if (!type || type->Id().isEmpty() || type->Id() != ScriptType)
            return true;
        // A script without a target passes the OnlyTable filter, but when Table is given the
        // target must equal its physical name.
        const QString target = script->ScriptObject();
        // The two empty strings switch off the table part of FiltersPass, leaving the module test;
        // the table is compared separately below.
        if (!FiltersPass(QString(), QString(), script->ModuleName(), OnlyModule)
            || (!target.isEmpty() && !OnlyTable.isEmpty() && target.compare(OnlyTable, Qt::CaseInsensitive) != 0)
            || (Table && Table->TabPhName().compare(target, Qt::CaseInsensitive) != 0)
            || !isModuleActive(script->ModuleName(), ActiveCompany))
            return true;
        if (!Ask(ProgressEvent, Msg::EXEC_SCRIPT(), script->Id()))
            return false;
        // A database error recorded by ExecuteScript does not stop the walk, so the following
        // scripts still run.
        ExecuteScript(script, ExecuteImmediate);
        return true;
    });
}

void TdmDBStructureFireDAC::ExecuteScript(TDictScript *Script, bool ExecuteImmediate)
{
    const QString text = DictScriptText(Script, GetDatabaseKind(SQLMetaData));
    if (text.isEmpty())
        return;
    // An unusable database must reach the caller, so its handler stands before the general one,
    // which turns other database errors into messages and lets the run go on.
    try {
        ExecuteScriptText(Script->ScLgName(), text, ExecuteImmediate);
    } catch (const EDatabaseUnusable &) {
        throw;
    } catch (const EDatabaseError &error) {
        // Nothing of the drop phase fails the creation that follows.
        if (FDropPhase)
            AppendWarningFmt(Msg::EXEC_SCRIPT_FALLITA_CON_MOTIVO(), {Script->ScLgName(), error.Message()});
        else
            AppendErrorFmt(Msg::EXEC_SCRIPT_FALLITA_CON_MOTIVO(), {Script->ScLgName(), error.Message()});
    }
}

// Splits the text at the script separator and sends the statements one by one, in order. An
// exception leaves the loop, so the statements after the failing one are not sent.
void TdmDBStructureFireDAC::ExecuteScriptText(const QString &, const QString &Text, bool ExecuteImmediate)
{
    TStringList statements;
    SplitSQLScript(Text, SQLScriptSeparator(), statements);
    for (int i = 0; i < statements.Count(); ++i) {
        const QString statement = statements[i];
        RunScripted([&](QString &sql) { SQLMetaData->ExecSQLScriptStatement(statement, ExecuteImmediate, sql); });
    }
}

// --- read-only data

bool TdmDBStructureFireDAC::GetReadOnlyTablesData(bool, bool, bool, const TZBProgressEvent &ProgressEvent)
{
    ReopenMetadata();
    return WalkTables([&](TDictTable *table) {
        if (!Ask(ProgressEvent, Msg::AGGIORNA_DATI_SE_READONLY(), table->TabLgName()))
            return false;
        // Records already held in the dictionary are left as they are; only a read-only table
        // without records is read from the database.
        if (table->TabReadonly() && table->TimRecords().isEmpty())
            ReadTableRecords(table);
        return true;
    });
}

void TdmDBStructureFireDAC::ReadTableRecords(TDictTable *Table)
{
    // Declared outside the block so that the dataset is closed before the table is stored.
    QString records;
    {
        LoadTableIntoDataSet(cdsImportExport, Table->TabPhName());
        const TDataSetClose close(cdsImportExport);
        QString line;
        QString badField;
        for (cdsImportExport->First(); !cdsImportExport->Eof(); cdsImportExport->Next()) {
            if (!ReadOnlyRecordLine(cdsImportExport->Fields(), line, badField)) {
                // One value that cannot be stored gives up the whole table: the return skips
                // SetTimRecords, so no partial set of rows is kept.
                AppendErrorFmt(Msg::ERR_VALORE_NON_COPIABILE(), {Table->TabPhName(), badField});
                return;
            }
            // Each row ends with a line break, the last one too. A table without rows leaves the
            // text empty and is therefore read again on the next run.
            records += line + QStringLiteral("\r\n");
        }
    }
    Table->SetTimRecords(records);
    Table->Store(caFail);
}
