/*
 * Builds input for isql and runs it on a database file. RunIsql assembles the command line and
 * hands the input to RunIsqlProcess; IsqlCatalogue joins the fixed system table queries into one
 * input and sends it through RunIsql. The queries sort their rows, and those for triggers,
 * procedures and views strip carriage returns, so the output can be compared as text. IsqlScript
 * only produces text for a later run, and FailedStatements reads the error output of a finished
 * one.
 */
#include "IsqlRun.h"

#include <QFileInfo>

namespace {

// Line ends and trailing blanks of stored sources say nothing about the object.
const char *const CatalogueQueries[] = {
    "SELECT TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME) || ' type ' || F.RDB$FIELD_TYPE || '/' "
    "|| COALESCE(F.RDB$FIELD_SUB_TYPE, 0) || ' len ' || COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) "
    "|| ' prec ' || COALESCE(F.RDB$FIELD_PRECISION, 0) || ' scale ' || COALESCE(F.RDB$FIELD_SCALE, 0) "
    "|| ' notnull ' || COALESCE(RF.RDB$NULL_FLAG, 0) || ' default ' "
    "|| COALESCE(CAST(RF.RDB$DEFAULT_SOURCE AS VARCHAR(500)), '-') AS COLUMN_LINE "
    "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
    "WHERE COALESCE(RF.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION",
    "SELECT TRIM(I.RDB$RELATION_NAME) || ' ' || TRIM(I.RDB$INDEX_NAME) || ' unique ' || COALESCE(I.RDB$UNIQUE_FLAG, 0) "
    "|| ' desc ' || COALESCE(I.RDB$INDEX_TYPE, 0) || ' on ' || (SELECT CAST(LIST(TRIM(S.RDB$FIELD_NAME)) AS "
    "VARCHAR(1000)) FROM (SELECT S.RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS S WHERE S.RDB$INDEX_NAME = "
    "I.RDB$INDEX_NAME ORDER BY S.RDB$FIELD_POSITION) S) AS INDEX_LINE "
    "FROM RDB$INDICES I WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY I.RDB$RELATION_NAME, I.RDB$INDEX_NAME",
    "SELECT TRIM(C.RDB$RELATION_NAME) || ' ' || TRIM(C.RDB$CONSTRAINT_NAME) || ' ' || TRIM(C.RDB$CONSTRAINT_TYPE) "
    "|| ' ' || COALESCE(TRIM(C.RDB$INDEX_NAME), '-') || ' ' || COALESCE(TRIM(R.RDB$UPDATE_RULE), '-') || ' ' "
    "|| COALESCE(TRIM(R.RDB$DELETE_RULE), '-') AS CONSTRAINT_LINE "
    "FROM RDB$RELATION_CONSTRAINTS C LEFT JOIN RDB$REF_CONSTRAINTS R ON R.RDB$CONSTRAINT_NAME = C.RDB$CONSTRAINT_NAME "
    "JOIN RDB$RELATIONS T ON T.RDB$RELATION_NAME = C.RDB$RELATION_NAME "
    "WHERE C.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE', 'FOREIGN KEY') AND COALESCE(T.RDB$SYSTEM_FLAG, 0) = 0 "
    "ORDER BY C.RDB$RELATION_NAME, C.RDB$CONSTRAINT_NAME",
    "SELECT TRIM(T.RDB$TRIGGER_NAME) || ' on ' || TRIM(T.RDB$RELATION_NAME) || ' type ' || T.RDB$TRIGGER_TYPE "
    "|| ' pos ' || T.RDB$TRIGGER_SEQUENCE || ' inactive ' || COALESCE(T.RDB$TRIGGER_INACTIVE, 0) || ' ' "
    "|| TRIM(REPLACE(CAST(T.RDB$TRIGGER_SOURCE AS VARCHAR(8000)), ASCII_CHAR(13), '')) AS TRIGGER_LINE "
    "FROM RDB$TRIGGERS T WHERE COALESCE(T.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY T.RDB$TRIGGER_NAME",
    "SELECT TRIM(P.RDB$PROCEDURE_NAME) || ' ' "
    "|| TRIM(REPLACE(CAST(P.RDB$PROCEDURE_SOURCE AS VARCHAR(8000)), ASCII_CHAR(13), '')) AS PROCEDURE_LINE "
    "FROM RDB$PROCEDURES P WHERE COALESCE(P.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY P.RDB$PROCEDURE_NAME",
    "SELECT TRIM(R.RDB$RELATION_NAME) || ' ' "
    "|| TRIM(REPLACE(CAST(R.RDB$VIEW_SOURCE AS VARCHAR(8000)), ASCII_CHAR(13), '')) AS VIEW_LINE "
    "FROM RDB$RELATIONS R WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NOT NULL "
    "ORDER BY R.RDB$RELATION_NAME",
};

} // namespace

TIsqlRun RunIsql(const QString &databaseFile, const QString &input, bool bail)
{
    // UTF8 is the connection character set. No password is passed, only the user name.
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-user"),
                          QStringLiteral("SYSDBA")};
    // The option has to be added before the database file, which is appended last.
    if (bail)
        arguments << QStringLiteral("-bail");
    // The process starts in the database's own folder, so relative file names in the input resolve
    // there.
    return RunIsqlProcess(arguments << databaseFile, input, QProcessEnvironment::systemEnvironment(),
                          QFileInfo(databaseFile).absolutePath());
}

// One statement "A" gives "SET TERM ^ ;", "A", "^", "COMMIT^" and "SET TERM ; ^", each on its own
// line. Statements must not contain "^" themselves and need no closing ";". An empty list leaves
// just the two SET TERM lines.
QString IsqlScript(const QStringList &statements)
{
    QString text = QStringLiteral("SET TERM ^ ;\n");
    for (const QString &statement : statements)
        text += statement + QStringLiteral("\n^\nCOMMIT^\n");
    return text + QStringLiteral("SET TERM ; ^\n");
}

TIsqlRun IsqlCatalogue(const QString &databaseFile)
{
    // LIST mode prints each value beside its column name, so the aliases such as COLUMN_LINE label
    // the lines. The queries contain no ";" and get theirs here. Bail keeps its default, so a
    // failing query ends the catalogue early.
    QString input = QStringLiteral("SET LIST ON;\n");
    for (const char *query : CatalogueQueries)
        input += QLatin1String(query) + QStringLiteral(";\n");
    return RunIsql(databaseFile, input);
}

int FailedStatements(const TIsqlRun &run)
{
    // Counts occurrences in the error output. After a run with bail the result is at most 1, so
    // counting several failures needs bail set to false.
    return int(run.Errors.count(QStringLiteral("Statement failed")));
}
