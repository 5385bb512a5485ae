/*
 * Writes the records of a dataset to an Excel workbook, either a new one or a copy of a template
 * whose header row picks the fields. ExportFile runs the base step, checks the target and then
 * takes one of the two paths. Both walk the accepted records and turn each field into a typed cell
 * through CellValue, whose choice rests on the column type that ExcelColumnType gives. Both build
 * the result inside ReplaceTarget and commit it as the last step. The settings travel through the
 * rules file in a section of their own, after those of the base.
 */
#include "ZBExportExcel.h"

#include "DataSet.h"
#include "DateUtils.h"
#include "FilePaths.h"
#include "FloatText.h"
#include "Format.h"
#include "IniFiles.h"
#include "Variants.h"
#include "XlsxTemplate.h"
#include "XlsxWriter.h"
#include "ZBCommonMessages.h"
#include "ZBExchangeMessages.h"
#include "ZBStrUtils.h"

#include <cmath>

namespace {

const QString SectionExcel = QStringLiteral("Excel");

struct TColumnTypeRule
{
    TFieldType FieldType;
    int ColumnType;
};

// The numbers are matched again by the switch in CellValue, so the two must change together. A
// type with no entry here gets 202, and neither 202 nor 203 has a case there, so both end up as
// text.
constexpr TColumnTypeRule ColumnTypeRules[] = {
    {ftSmallint, 2}, {ftWord, 2}, {ftInteger, 3}, {ftAutoInc, 3}, {ftBoolean, 11}, {ftFloat, 5},
    {ftBCD, 5}, {ftFMTBcd, 5}, {ftCurrency, 6}, {ftDate, 7}, {ftTime, 7}, {ftDateTime, 7},
    {ftTimeStamp, 7}, {ftMemo, 203}, {ftFmtMemo, 203}, {ftWideMemo, 203}, {ftLargeint, 20},
};

// Built-in formats: "#,##0.00" for currency; date, time and date-and-time, which the
// reader shows in its own locale.
constexpr int CurrencyFormat = 4;
constexpr int DateFormat = 14;
constexpr int TimeFormat = 21;
constexpr int DateTimeFormat = 22;

int DateFormatOf(TFieldType type)
{
    if (type == ftDate)
        return DateFormat;
    if (type == ftTime)
        return TimeFormat;
    return DateTimeFormat;
}

// A double holds every integer up to 2^53; a larger one is written as text so that it reads
// back exactly.
constexpr qint64 LargestExactInteger = qint64(1) << 53;

TXlsxCell IntegerCell(qint64 value)
{
    // 9007199254740992 is still written as a number, while 9007199254740993 would be rounded to
    // its neighbour and so becomes text.
    if (value > LargestExactInteger || value < -LargestExactInteger)
        return TXlsxCell::FromText(QString::number(value));
    return TXlsxCell::FromNumber(double(value));
}

// An amount a double cannot hold exactly (beyond fifteen or so digits) is written as its
// exact text, as a large integer is.
TXlsxCell AmountCell(const QVariant &value, int format)
{
    const Currency amount = VarAsCurrency(value);
    const double number = amount.ToDouble();
    // The magnitude is tested first, so that FromDouble is called only for numbers below the
    // limit. The round trip then decides: an amount that does not come back equal is written as
    // text.
    if (std::fabs(number) < 922337203685477.0 && Currency::FromDouble(number) == amount)
        return TXlsxCell::FromNumber(number, format);
    return TXlsxCell::FromText(CurrToInvariantStr(amount));
}

QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The 1900 date system counts 29 February 1900, which never was, and starts on
// 1 January 1900: earlier serials are one day behind ours, and a date before the first
// has no serial at all and is written as text ("YYYY-MM-DD", " HH:MM:SS" when it has a time).
constexpr double FirstSerialDay = 2;    // 1 January 1900
constexpr double FirstSharedDay = 61;   // 1 March 1900, from which both counts agree

TXlsxCell DateCell(TDateTime value, TFieldType type)
{
    // A time of day alone is a fraction below 1, such as 0.5 for noon, and without this test would
    // fall through to the text form.
    if (type == ftTime || value.Value >= FirstSharedDay)
        return TXlsxCell::FromNumber(value.Value, DateFormatOf(type));
    // 28 February 1900 is day 60 here and becomes serial 59; 1 January 1900, day 2, becomes serial
    // 1.
    if (value.Value >= FirstSerialDay)
        return TXlsxCell::FromNumber(value.Value - 1, DateFormatOf(type));
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    DecodeDateTime(value, year, month, day, hour, minute, second, msec);
    QString text = QStringLiteral("%1-%2-%3").arg(year, 4, 10, QLatin1Char('0')).arg(TwoDigits(month), TwoDigits(day));
    if (type != ftDate && (hour != 0 || minute != 0 || second != 0))
        text += QLatin1Char(' ') + TwoDigits(hour) + QLatin1Char(':') + TwoDigits(minute) + QLatin1Char(':')
                + TwoDigits(second);
    return TXlsxCell::FromText(text);
}

bool IsMemo(TFieldType type)
{
    return type == ftMemo || type == ftFmtMemo || type == ftWideMemo;
}

} // namespace

// "Unit Price (EUR)" becomes "Unit_Price_EUR". ColumnField compares template headers with this
// form, so a change here also changes which template columns find their field.
QString ExcelColumnName(const TField *Field)
{
    QString name = Field->FieldName();
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    name.replace(QLatin1Char('.'), QLatin1Char('_'));
    for (const QChar removed : {u'\n', u'\r', u'!', u'(', u')', u'=', u'\\'})
        name.remove(removed);
    return name;
}

int ExcelColumnType(const TField *Field)
{
    // The size is tested before the table and so overrides it: a string field of size 255 gives
    // 202, one of 256 gives 203.
    if (Field->Size() >= 256)
        return 203;
    for (const TColumnTypeRule &rule : ColumnTypeRules) {
        if (rule.FieldType == Field->DataType())
            return rule.ColumnType;
    }
    return 202;
}

TZBDatasetToExcel::TZBDatasetToExcel(TComponent *owner) : TZBDataSetToCustomExport(owner)
{
    SetDefaultExt(QLatin1Char('*') + ExcelFileExtension(false));
}

// With a template the header row chooses the columns, so a field selection made earlier is
// dropped. Clearing the name again does not bring that selection back.
void TZBDatasetToExcel::SetTemplateFileName(const QString &value)
{
    m_templateFileName = value;
    if (!value.isEmpty())
        SetAcceptFieldType(afAll);
}

QString TZBDatasetToExcel::ConnectionString() const
{
    return ExcelConnectionString(OutputFileName());
}

void TZBDatasetToExcel::CheckTarget(const QString &target) const
{
    // An old-format target is refused even when replacing is allowed, so this test comes before
    // the one on ReplaceOutputfile.
    if (IsOldExcelFile(target))
        throw TZBDBToExportError(ZBCommonMessages::UNSUPPORTED_FILE() + QStringLiteral(": ") + target);
    if (ReplaceOutputfile() || !FileExists(target))
        return;
    // A workbook that is kept cannot take a second sheet here.
    if (m_templateFileName.isEmpty())
        throw EReadError(Format(ZBCommonMessages::FILE_NON_COMPATIBILE(), {target}));
    throw EInOutError(Format(ZBCommonMessages::ERR_COPY_FILE(), {m_templateFileName, target}));
}

void TZBDatasetToExcel::ExportFile(const QString &fileName, const TZBProgressEvent &progress)
{
    TZBDataSetToCustomExport::ExportFile(fileName, progress);
    // The target is read back from OutputFileName after the base call, not taken from the
    // argument, so the order of these two lines matters.
    const QString target = OutputFileName();
    CheckTarget(target);
    if (m_templateFileName.isEmpty())
        ExportNewWorkbook(target, progress);
    else
        ExportIntoTemplate(target, progress);
}

TXlsxCell TZBDatasetToExcel::CellValue(TField *field, int recordNo)
{
    QVariant value;
    // A null memo is kept null, so that it gives a blank cell and not an empty text; line breaks
    // are reduced to a single line feed.
    if (IsMemo(field->DataType()))
        value = field->IsNull() ? Null() : QVariant(field->AsString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    else
        value = field->Value();
    // The handler runs before the null test, so it can fill in a null or blank out a value. The
    // cell type still follows the field: what it supplies for an integer field must convert to a
    // number.
    if (OnGetFieldValue)
        OnGetFieldValue(field, value);
    if (VarIsNullOrEmpty(value))
        return TXlsxCell();
    switch (ExcelColumnType(field)) {
    case 2:
    case 3:
        return TXlsxCell::FromNumber(VarAsFloat(value));
    case 5:
        // Three field types share column type 5, but only ftBCD goes through the exactness check
        // that can turn an amount into text.
        if (field->DataType() != ftBCD)
            return TXlsxCell::FromNumber(VarAsFloat(value));
        return AmountCell(value, 0);
    case 20:
        return IntegerCell(VarAsInt64(value));
    case 6:
        return AmountCell(value, CurrencyFormat);
    case 7:
        return DateCell(VarAsDateTime(value), field->DataType());
    case 11:
        return TXlsxCell::FromBoolean(VarAsBoolean(value));
    default:
        break;
    }
    const QString text = VarToStr(value);
    // Only values that reach the text form here are measured; the error names the field and the
    // record's position in the dataset.
    if (text.size() > XlsxMaxCellText)
        throw TZBDBToExportError(Format(ZBExchangeMessages::ERR_TEXT_TOO_LONG_FOR_CELL(),
                                        {field->FieldName(), recordNo, XlsxMaxCellText}));
    return TXlsxCell::FromText(text);
}

void TZBDatasetToExcel::ExportNewWorkbook(const QString &target, const TZBProgressEvent &progress)
{
    // The header is built from the fields before ForEachAcceptedRecord runs, so the dataset has to
    // be open already.
    if (!DataSet()->Active())
        DataSet()->Open();
    QList<TField *> fields;
    TXlsxRow header;
    for (TField *field : DataSet()->Fields()) {
        if (ValidField(field) && AcceptedField(field)) {
            fields << field;
            header << TXlsxCell::FromText(ExcelColumnName(field));
        }
    }
    ReplaceTarget(target, [&] {
        TXlsxWriter writer(target, m_excelSheetName);
        writer.WriteRow(0, header);
        int row = 0;
        ForEachAcceptedRecord(progress, [&](int recordNo) {
            TXlsxRow cells;
            for (TField *field : fields)
                cells << CellValue(field, recordNo);
            // Row 0 holds the header, and rows count accepted records only. If records 1 and 3 are
            // accepted they land in rows 1 and 2, while an error on the second still reports
            // record 3.
            writer.WriteRow(++row, cells);
        });
        writer.Commit();
    });
}

// Finds the field for a template column, first by its header and then by the mapping entry at the
// same position. The first match in field order wins, ignoring case. A null result leaves the
// column blank, also when the field exists but is not valid or accepted.
TField *TZBDatasetToExcel::ColumnField(const QString &columnName, int position)
{
    auto byColumnName = [this](const QString &name) -> TField * {
        for (TField *field : DataSet()->Fields()) {
            if (ExcelColumnName(field).compare(name, Qt::CaseInsensitive) == 0)
                return field;
        }
        return nullptr;
    };
    TField *field = byColumnName(columnName);
    // The mapping is indexed by column position, counting columns that matched by header too. With
    // three entries, an unmatched fourth column (position 3) raises the index error. An entry must
    // be in the form ExcelColumnName gives: "Unit_Price", not "Unit Price".
    if (!field && !m_templateDataSetMapping.IsEmpty()) {
        if (position >= m_templateDataSetMapping.Count())
            ListIndexError(position);
        field = byColumnName(m_templateDataSetMapping.Strings(position));
    }
    if (field && ValidField(field) && AcceptedField(field))
        return field;
    return nullptr;
}

void TZBDatasetToExcel::ExportIntoTemplate(const QString &target, const TZBProgressEvent &progress)
{
    if (!DataSet()->Active())
        DataSet()->Open();
    TXlsxTemplateFiller filler(m_templateFileName, m_excelSheetName);
    const QStringList columns = filler.HeaderNames();
    QList<TField *> fields;
    bool fieldsFound = false;
    ForEachAcceptedRecord(progress, [&](int recordNo) {
        // Columns are resolved once, at the first accepted record. When no record is accepted,
        // ColumnField is not called and no mapping error can arise.
        if (!fieldsFound) {
            for (int position = 0; position < columns.size(); ++position)
                fields << ColumnField(columns.at(position), position);
            fieldsFound = true;
        }
        TXlsxRow cells;
        for (TField *field : fields)
            cells << (field ? CellValue(field, recordNo) : TXlsxCell());
        filler.AddRow(cells);
    });
    // True only for an .xltx template exported to an .xlsx target; other pairs of extensions pass
    // false to the filler.
    const bool asWorkbook = ExtractFileExt(m_templateFileName).compare(QStringLiteral(".xltx"), Qt::CaseInsensitive) == 0
                            && ExtractFileExt(target).compare(QStringLiteral(".xlsx"), Qt::CaseInsensitive) == 0;
    // All records have been gathered in the filler by now, so an error while reading them comes
    // before the staged copy exists. The rows go into that copy, not into the template.
    ReplaceTarget(target, [&] {
        TXlsxStagedFile staged(target);
        CopyFileIfChanged(m_templateFileName, staged.FileName(), false);
        filler.WriteInto(staged.FileName(), asWorkbook);
        staged.Commit();
    });
}

void TZBDatasetToExcel::WriteRules(TCustomIniFile &ini)
{
    TZBDataSetToCustomExport::WriteRules(ini);
    ini.WriteBool(SectionExcel, QStringLiteral("AddFieldNames"), m_addFieldNames);
    ini.WriteString(SectionExcel, QStringLiteral("ExcelVersion"), ExcelVersionName(m_excelVersion));
    ini.WriteString(SectionExcel, QStringLiteral("ExcelSheetName"), m_excelSheetName);
    ini.WriteString(SectionExcel, QStringLiteral("TemplateFileName"), m_templateFileName);
    QStringList lines;
    for (int i = 0; i < m_templateDataSetMapping.Count(); ++i)
        lines << m_templateDataSetMapping.Strings(i);
    ini.WriteString(SectionExcel, QStringLiteral("TemplateDataSetMapping"), lines.join(QLatin1Char(';')));
}

void TZBDatasetToExcel::ReadRules(TCustomIniFile &ini)
{
    TZBDataSetToCustomExport::ReadRules(ini);
    m_addFieldNames = ini.ReadBool(SectionExcel, QStringLiteral("AddFieldNames"), true);
    m_excelVersion = ExcelVersionFromName(ini.ReadString(SectionExcel, QStringLiteral("ExcelVersion"), QString()), ex2000);
    m_excelSheetName = ini.ReadString(SectionExcel, QStringLiteral("ExcelSheetName"), QStringLiteral("Foglio1"));
    // The setter is used, after the base has read its rules, so that a template name overrides the
    // field selection stored in the same file.
    SetTemplateFileName(ini.ReadString(SectionExcel, QStringLiteral("TemplateFileName"), QString()));
    const QString mapping = ini.ReadString(SectionExcel, QStringLiteral("TemplateDataSetMapping"), QString());
    m_templateDataSetMapping.Clear();
    // Splitting an empty string would give one empty entry, and ColumnField would then take the
    // mapping as present and raise an index error from the second unmatched position on.
    if (!mapping.isEmpty())
        m_templateDataSetMapping.Assign(mapping.split(QLatin1Char(';')));
}

// Has to run before a rules file written by this exporter is resolved to its class by name.
void ZBExportExcelInitialize()
{
    RegisterClass<TZBDatasetToExcel>();
}
