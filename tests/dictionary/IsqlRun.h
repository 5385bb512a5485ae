#pragma once

// Firebird's own isql, run as a process of its own on a database file: the judge of the
// scripts the structure module writes, and of what a database holds, without our
// connection layer in between.

#include "IsqlProcess.h"

// Runs the input on the database file (embedded engine, SYSDBA). With Bail the first
// failing statement ends the run.
TIsqlRun RunIsql(const QString &databaseFile, const QString &input, bool bail = true);

// The statements as a user feeds them to isql: under another terminator, since procedure
// and trigger bodies hold ";", each committed once run.
QString IsqlScript(const QStringList &statements);

// Every user object of the database as text, one line per column, index segment list,
// constraint, trigger, procedure and view, in a fixed order: two databases built alike
// answer the same text.
TIsqlRun IsqlCatalogue(const QString &databaseFile);

// The number of statements isql reported as failed.
int FailedStatements(const TIsqlRun &run);
