// ZBDbLib: the comparison of field and index definitions, the data pump's statements and
// the splitting of SQL scripts.

#include "ZBDbLib.h"

#include "DBConsts.h"
#include "FDIdentifiers.h"
#include "FieldDefs.h"
#include "Fields.h"
#include "Format.h"
#include "IndexDefs.h"
#include "StringList.h"
#include "SysUtils.h"
#include "ZBStrUtils.h"


#include <vector>

namespace {

// Also the line break inside split statements: SplitSQLScript accepts CR, LF or CRLF in its input,
// and the splitter rejoins the lines with this one.
const QString CRLF = QStringLiteral("\r\n");

// The order here is the order of the names in IndexOptionsText; an option without an entry would
// be missing from that text.
constexpr struct
{
    TIndexOption Option;
    const char *Name;
} IndexOptionNames[] = {
    {ixPrimary, "Primary"},       {ixUnique, "Unique"},         {ixDescending, "Descending"},
    {ixCaseInsensitive, "CaseInsensitive"}, {ixExpression, "Expression"}, {ixNonMaintained, "NonMaintained"},
};

// A missing list or an index beyond its end reads as an empty default, so a list shorter than its
// definitions is accepted.
QString DefaultAt(const TStrings *defaults, int index)
{
    return defaults && index >= 0 && index < defaults->Count() ? defaults->Get(index) : QString();
}

// Names reach the statements unquoted (quoting would make Firebird match letter case), so
// only plain identifiers are let through.
void CheckSQLName(const QString &name, bool allowQualified)
{
    CheckSQLIdentifier(name, allowQualified);
}

// Checks the whole list before returning it, so the statement builders never join a name that has
// not been through CheckSQLName.
QStringList CheckedFieldNames(const TFields &fields)
{
    QStringList names;
    for (const TField *field : fields) {
        CheckSQLName(field->FieldName(), false);
        names << field->FieldName();
    }
    return names;
}

// A translation field starts with a three-character entry of LanguageList and an underscore: if
// the list holds "ENG", "ENG_TITLE" passes and "ENGINE" does not. The size test must come first,
// as at(3) needs four characters.
bool IsTranslationField(const QString &name)
{
    return name.size() >= 4 && name.at(3) == QLatin1Char('_') && LanguageList().contains(name.left(3));
}

// For translations the COALESCE keeps the column's present value and takes the parameter only
// where the column is NULL, so an import fills gaps without overwriting existing texts.
QString Assignment(const QString &name, TZBAppendMode appendMode)
{
    if (appendMode == amTranslations)
        return name + QStringLiteral(" = COALESCE(") + name + QStringLiteral(",:") + name + QLatin1Char(')');
    return name + QStringLiteral(" = :") + name;
}

// Cuts an SQL script into statements line by line. Quotes ('...' with '' inside, "...")
// may span lines; inside them, after "--" on a line and inside /* */ comments, neither a
// one-character terminator nor "/*" counts.
class TScriptSplitter
{
public:
    TScriptSplitter(const QString &terminator, TStrings &list) : m_terminator(terminator), m_list(list) {}

    // Lines must arrive in script order and without their line breaks, because an open quote, an
    // open block comment and the unfinished statement carry over from one call to the next.
    void AddLine(QStringView line)
    {
        // Taken before StripComments runs, since that call moves m_quote on to its state at the
        // end of the line.
        const bool startsInQuote = !m_quote.isNull();
        std::vector<qsizetype> terminators;
        const QString kept = StripComments(line, terminators);
        // Blank and comment-only lines are dropped only outside quotes; within a quoted text they
        // belong to the value and must stay.
        if (!startsInQuote && IsSkipped(kept))
            return;
        if (m_terminator.size() > 1) {
            if (!startsInQuote && Trim(kept).toUpper() == m_terminator)
                Emit();
            else
                Append(kept);
            return;
        }
        // For "A;B" the only position is 1: "A" completes the current statement and is emitted,
        // then "B" starts the next one and waits for later lines. With an empty terminator there
        // are no positions and the whole script becomes one statement.
        qsizetype start = 0;
        for (const qsizetype index : terminators) {
            Append(kept.mid(start, index - start));
            Emit();
            start = index + 1;
        }
        Append(kept.mid(start));
    }

    // Emits what follows the last terminator, so the final statement of a script needs none.
    void Finish() { Emit(); }

private:
    // Blank, or a line comment.
    static bool IsSkipped(const QString &kept)
    {
        qsizetype first = 0;
        while (first < kept.size() && kept.at(first) <= QLatin1Char(' '))
            ++first;
        return first == kept.size() || QStringView(kept).mid(first).startsWith(QLatin1String("--"));
    }

    // The line without its block comments; the positions (in the kept text) of the
    // one-character terminators that end statements.
    QString StripComments(QStringView line, std::vector<qsizetype> &terminators)
    {
        QString kept;
        kept.reserve(line.size());
        const QChar terminator = m_terminator.size() == 1 ? m_terminator.at(0) : QChar();
        // The kept characters are appended a run at a time: a run ends where a comment begins.
        qsizetype runStart = m_inComment ? -1 : 0;
        // Copies the run up to end, exclusive. A runStart of -1 means the scan is inside a block
        // comment and there is nothing to copy.
        const auto flush = [&](qsizetype end) {
            if (runStart >= 0)
                kept += line.mid(runStart, end - runStart);
        };
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar ch = line.at(i);
            // Null at the end of the line, so a two-character mark split over two lines is not
            // recognised.
            const QChar next = i + 1 < line.size() ? line.at(i + 1) : QChar();
            // The open comment is tested before quotes, so an apostrophe inside a block comment
            // does not open a quoted text.
            if (m_inComment) {
                if (ch == QLatin1Char('*') && next == QLatin1Char('/')) {
                    m_inComment = false;
                    ++i;
                    // The loop index now stands on the closing slash; the next run starts just
                    // after it.
                    runStart = i + 1;
                }
                continue;
            }
            // Only the character that opened the quote can close it, so a double quote inside
            // '...' is plain text. A doubled quote is stepped over as a pair and leaves the quote
            // open.
            if (!m_quote.isNull()) {
                if (ch == m_quote && next == m_quote)
                    ++i;
                else if (ch == m_quote)
                    m_quote = QChar();
                continue;
            }
            // Stops the scan, so an apostrophe or terminator in the comment has no effect. The
            // final flush still copies the rest of the line, which means a comment trailing a
            // statement stays in its text.
            if (ch == QLatin1Char('-') && next == QLatin1Char('-'))
                break;
            if (ch == QLatin1Char('/') && next == QLatin1Char('*')) {
                flush(i);
                runStart = -1;
                m_inComment = true;
                ++i;
                continue;
            }
            if (ch == QLatin1Char('\'') || ch == QLatin1Char('"'))
                m_quote = ch;
            else if (!terminator.isNull() && ch == terminator)
                terminators.push_back(kept.size() + (i - runStart));
        }
        flush(line.size());
        return kept;
    }

    void Append(const QString &text)
    {
        // The line break is more than layout: a line comment kept at the end of one line would
        // otherwise swallow the line after it.
        if (!m_statement.isEmpty())
            m_statement += CRLF;
        m_statement += text;
    }

    void Emit()
    {
        // Statements that are empty after trimming are not added, so "A;;B" gives two entries, not
        // three.
        const QString statement = Trim(m_statement);
        if (!statement.isEmpty())
            m_list.Add(statement);
        m_statement.clear();
    }

    const QString m_terminator;
    // Belongs to the caller and must outlive the splitter.
    TStrings &m_list;
    QString m_statement;
    bool m_inComment = false;
    // The quote character now open, or null outside quotes.
    QChar m_quote;
};

} // namespace

void CompareFieldDef(const TFieldDef &dictionaryDef, const TFieldDef &databaseDef, int fieldNo, bool skip1,
                     bool skip2, const QString &dictionaryDefault, const QString &databaseDefault, QString &result)
{
    const QString name = dictionaryDef.Name();
    // With different names the two definitions describe different fields, so comparing their sizes
    // and types would only add noise.
    if (name.toUpper() != databaseDef.Name().toUpper()) {
        result = Format(ZBDbLib::ERR_NOME_CAMPO_DIVERSO(), {fieldNo, name, databaseDef.Name()});
        return;
    }
    // Whatever the caller had in result is replaced; empty on return means that no difference was
    // found.
    result.clear();
    if (dictionaryDef.Size() != databaseDef.Size())
        result += Format(ZBDbLib::ERR_DIM_CAMPO_DIVERSA(), {name, dictionaryDef.Size(), databaseDef.Size()});
    if (dictionaryDef.Precision() != databaseDef.Precision())
        result += Format(ZBDbLib::ERR_PREC_CAMPO_DIVERSA(), {name, dictionaryDef.Precision(), databaseDef.Precision()});
    if (dictionaryDef.DataType() != databaseDef.DataType())
        result += Format(ZBDbLib::ERR_TIPO_CAMPO_DIVERSO(), {name, ZBDbLib::FieldTypeName(dictionaryDef.DataType()),
                                                               ZBDbLib::FieldTypeName(databaseDef.DataType())});
    // Either flag alone is enough to leave out the required flag and the default value.
    if (skip1 || skip2)
        return;
    if (dictionaryDef.Required() != databaseDef.Required())
        result += Format(ZBDbLib::ERR_OBBL_CAMPO_DIVERSO(),
                         {name, BoolToYesNo(dictionaryDef.Required()), BoolToYesNo(databaseDef.Required())});
    // Defaults are compared as text, ignoring case: "0" and "0.0" count as different.
    if (!AnsiSameText(dictionaryDefault, databaseDefault))
        result += Format(ZBDbLib::ERR_DEFAULT_CAMPO_DIVERSO(), {name, dictionaryDefault, databaseDefault});
}

bool CompareFieldDefs(const TFieldDefs &dictionaryDefs, const TFieldDefs &databaseDefs, bool skip1, bool skip2,
                      const TStrings *dictionaryDefaults, const TStrings *databaseDefaults, bool raiseError)
{
    // The loop below looks up only the dictionary's names, so a surplus database field shows up
    // through this count.
    if (dictionaryDefs.Count() != databaseDefs.Count()) {
        if (raiseError)
            throw EDatabaseError(Format(ZBDbLib::ERR_NUM_CAMPI_DIVERSI() + CRLF, {dictionaryDefs.Count(), databaseDefs.Count()}));
        return false;
    }
    QString differences;
    for (int i = 0; i < dictionaryDefs.Count(); ++i) {
        const TFieldDef *dictionaryDef = dictionaryDefs[i];
        // Matched by name, so a different column order is not a difference.
        const TFieldDef *databaseDef = FindCollectionItemByName(databaseDefs, dictionaryDef->Name());
        if (!databaseDef) {
            differences += Format(ZBDbLib::ERR_CAMPO_NON_TROVATO(), {dictionaryDef->Name()}) + CRLF;
            continue;
        }
        QString result;
        // Each default list is read at its own definition's position: a field third in the
        // dictionary and first in the database uses entries 2 and 0.
        CompareFieldDef(*dictionaryDef, *databaseDef, i, skip1, skip2, DefaultAt(dictionaryDefaults, i),
                        DefaultAt(databaseDefaults, databaseDef->Index()), result);
        if (!result.isEmpty())
            differences += result + CRLF;
    }
    if (differences.isEmpty())
        return true;
    // Thrown only after every field has been compared, so a single message lists all the
    // differences.
    if (raiseError)
        throw EDatabaseError(ZBDbLib::ERR_STRUTTURA_CAMPI_DIVERSA() + CRLF + differences);
    return false;
}

void CompareIndexDef(const TIndexDef &dictionaryDef, const TIndexDef &databaseDef, QString &result)
{
    const QString name = dictionaryDef.Name();
    if (!AnsiSameText(name, databaseDef.Name())) {
        result = Format(ZBDbLib::ERR_NOME_INDICE_DIVERSO(), {name, databaseDef.Name()});
        return;
    }
    result.clear();
    // The lists are compared as whole texts, so column order counts: "A;B" differs from "B;A".
    if (!AnsiSameText(dictionaryDef.Fields(), databaseDef.Fields()))
        result += Format(ZBDbLib::ERR_CAMPI_INDICE_DIVERSI(),
                         {dictionaryDef.Index(), dictionaryDef.Fields(), databaseDef.Fields()});
    if (dictionaryDef.Options() != databaseDef.Options())
        result += Format(ZBDbLib::ERR_OPZIONI_INDICE_DIVERSE(),
                         {name, IndexOptionsText(dictionaryDef.Options()), IndexOptionsText(databaseDef.Options())});
}

namespace {

// The database index of the dictionary index's name; else the first one on the same fields
// whose name no dictionary index bears: two indexes on the same columns, or an index on a
// foreign key's columns, are each their own.
const TIndexDef *MatchingIndexDef(const TIndexDefs &dictionaryDefs, const TIndexDefs &databaseDefs,
                                  const TIndexDef &dictionaryDef)
{
    if (const TIndexDef *named = FindIndexDefByName(databaseDefs, dictionaryDef.Name()))
        return named;
    // With dictionary indexes I1 and I2 both on "A" and database indexes I2 and X on "A", I1 gets
    // X, because I2 is reserved for its namesake. Such a match still fails the comparison, but
    // CompareIndexDef then reports a different name instead of CompareIndexDefs reporting a
    // missing index.
    for (int i = 0; i < databaseDefs.Count(); ++i) {
        const TIndexDef *databaseDef = databaseDefs[i];
        if (AnsiSameText(databaseDef->Fields(), dictionaryDef.Fields())
            && !FindIndexDefByName(dictionaryDefs, databaseDef->Name()))
            return databaseDef;
    }
    return nullptr;
}

} // namespace

bool CompareIndexDefs(const TIndexDefs &dictionaryDefs, const TIndexDefs &databaseDefs, bool skip1, bool skip2,
                      bool raiseError)
{
    // Either flag accepts the indexes without looking at them.
    if (skip1 || skip2)
        return true;
    // Only a shortage fails here; surplus database indexes pass.
    if (databaseDefs.Count() < dictionaryDefs.Count()) {
        if (raiseError)
            throw EDatabaseError(Format(ZBDbLib::ERR_NUM_INDICI_DIVERSI() + CRLF, {dictionaryDefs.Count(), databaseDefs.Count()}));
        return false;
    }
    bool equal = true;
    for (int i = 0; i < dictionaryDefs.Count(); ++i) {
        const TIndexDef *dictionaryDef = dictionaryDefs[i];
        const TIndexDef *databaseDef = MatchingIndexDef(dictionaryDefs, databaseDefs, *dictionaryDef);
        if (!databaseDef) {
            if (raiseError)
                throw EDatabaseError(Format(ZBDbLib::ERR_INDICE_NON_TROVATO() + CRLF, {dictionaryDef->Name()}));
            return false;
        }
        QString result;
        CompareIndexDef(*dictionaryDef, *databaseDef, result);
        if (result.isEmpty())
            continue;
        // Unlike CompareFieldDefs, this stops at the first index that differs, so the message
        // covers that one alone.
        if (raiseError)
            throw EDatabaseError(ZBDbLib::ERR_STRUTTURA_INDICI_DIVERSA() + CRLF + result);
        equal = false;
    }
    return equal;
}

// Primary and unique together give "Primary; Unique"; an empty set gives an empty text.
QString IndexOptionsText(TIndexOptions options)
{
    QStringList names;
    for (const auto &entry : IndexOptionNames) {
        if (options.testFlag(entry.Option))
            names << QString::fromLatin1(entry.Name);
    }
    return names.join(QStringLiteral("; "));
}

QString BuildInsertSQL(const TFields &fields, const QString &tableName)
{
    CheckSQLName(tableName, true);
    const QStringList names = CheckedFieldNames(fields);
    QStringList parameters;
    // Built from the same list in the same order, which keeps each parameter at the place of its
    // column.
    for (const QString &name : names)
        parameters << QLatin1Char(':') + name;
    const QString separator = QLatin1Char(',') + CRLF;
    return QStringLiteral("INSERT INTO ") + tableName + CRLF + QLatin1Char('(') + CRLF + names.join(separator) + CRLF
        + QLatin1Char(')') + CRLF + QStringLiteral("VALUES") + CRLF + QLatin1Char('(') + CRLF
        + parameters.join(separator) + CRLF + QLatin1Char(')');
}

QString BuildUpdateSQL(const TFields &fields, const QString &tableName, const QStringList &keyFieldNames,
                       TZBAppendMode appendMode)
{
    // Without a key field the WHERE clause would have no condition.
    Assert(!keyFieldNames.isEmpty(), QStringLiteral("Primary key fields not specified"));
    CheckSQLName(tableName, true);
    const QStringList names = CheckedFieldNames(fields);
    QStringList conditions;
    for (const QString &key : keyFieldNames) {
        // Key names come in separately from the fields, so they need their own check.
        CheckSQLName(key, false);
        conditions << QLatin1Char('(') + key + QStringLiteral(" = :") + key + QLatin1Char(')');
    }
    QStringList assignments;
    for (const QString &name : names) {
        // Key fields locate the row and are never assigned; the test ignores case, so key "ID"
        // also excludes a field "Id".
        if (keyFieldNames.contains(name, Qt::CaseInsensitive))
            continue;
        if (appendMode == amTranslations && !IsTranslationField(name))
            continue;
        assignments << Assignment(name, appendMode);
    }
    if (assignments.isEmpty())
        return QString();
    // Table T with key ID and fields ID and NAME gives "UPDATE T SET NAME = :NAME", then "WHERE
    // (ID = :ID)"; several keys are joined with "and".
    return QStringLiteral("UPDATE ") + tableName + QStringLiteral(" SET ") + assignments.join(QLatin1Char(',') + CRLF)
        + CRLF + CRLF + QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" and "));
}

void SplitSQLScript(const QString &script, const QString &terminator, TStrings &list)
{
    const TStringsUpdateGuard guard(list);
    // Earlier contents of the list are discarded, even when the script is empty.
    list.Clear();
    TScriptSplitter splitter(terminator, list);
    const QStringView text(script);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != QLatin1Char('\r') && text.at(end) != QLatin1Char('\n'))
            ++end;
        splitter.AddLine(text.mid(start, end - start));
        // Takes CRLF as one break. Counted as two, it would add an empty line inside a quoted text
        // that spans lines.
        if (end < text.size() && text.at(end) == QLatin1Char('\r') && end + 1 < text.size()
            && text.at(end + 1) == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
    splitter.Finish();
}
