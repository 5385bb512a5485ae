#pragma once

// Text files turned into records of an in-memory client dataset, guided by field-definition
// lines: "NAME;type(size[,decimals])[;format]". Fixed-width lines are cut by the sizes,
// delimited lines split at a delimiter (optionally with quoted values). Every value that
// cannot be read raises an error naming the field, the row and the position.

#include "DataTypes.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <vector>

class TClientDataSet;
class TDataSet;

struct TImportFieldDef
{
    QString FieldName;
    TFieldType DataType = ftUnknown;
    int Size = 0;
    int Precision = 0;
    QString Format;
};

using TImportFieldDefs = std::vector<TImportFieldDef>;

// Raises Exception 'Field definition "<line>" is wrong' for a line that is not one.
TImportFieldDef ParseFieldDefinition(const QString &Line);
TImportFieldDefs ParseFieldDefinitions(const QStringList &Lines);
// Replaces the dataset's field definitions; a blank line gives a nameless definition.
void BuildClientFieldDefs(const QStringList &Lines, TClientDataSet &DataSet);
// nullptr when no definition has that name (case ignored).
const TImportFieldDef *FindFieldDefinition(const QString &Name, const TImportFieldDefs &Definitions);
// Blanks around it dropped, "0" for a blank text, a trailing sign moved to the front and
// the thousands separator the format names ("9,999" or "9.999") removed.
QString NormalizeNumberText(const QString &Text, const TImportFieldDef &Definition);

void ParseFixedLine(const QString &Line, int Row, const TImportFieldDefs &Definitions, TDataSet &DataSet);
// With a quote character, a value starting with it runs to the closing one (a doubled one
// stands for one) and keeps delimiters.
void ParseDelimitedLine(const QString &Line, int Row, const TImportFieldDefs &Definitions, const QString &Delimiter,
                        TDataSet &DataSet, QChar QuoteChar = QChar());

// The file is read as UTF-8 (Windows-1252 when it is no UTF-8), CR LF or LF line ends.
void LoadFixedTextFile(const QStringList &Definitions, const QString &FileName, TClientDataSet &DataSet);
// The first line is a header and is skipped.
void LoadDelimitedTextFile(const QStringList &Definitions, const QString &FileName, TClientDataSet &DataSet,
                           const QString &Delimiter, QChar QuoteChar = QChar());
