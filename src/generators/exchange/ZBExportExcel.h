#pragma once

// The exporter into a sheet of an Excel workbook: a new workbook with one column per
// exported field, or a copy of a template whose sheet columns are matched to fields by
// name or by a mapping list.

#include "ZBExport.h"
#include "ZBImportExport.h"

struct TXlsxCell;

// The field name with blanks and "." turned into "_" and line breaks, "!", "(", ")", "="
// and "\" removed.
QString ExcelColumnName(const TField *Field);
// The column type the field's values take (2 small integer, 3 integer, 5 double, 6
// currency, 7 date, 11 Boolean, 20 big integer, 202 wide text, 203 long wide text).
int ExcelColumnType(const TField *Field);

class TZBDatasetToExcel : public TZBDataSetToCustomExport
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBDatasetToExcel(TComponent *owner = nullptr);

    bool AddFieldNames() const { return m_addFieldNames; }
    void SetAddFieldNames(bool value) { m_addFieldNames = value; }
    TExcelVersion ExcelVersion() const { return m_excelVersion; }
    void SetExcelVersion(TExcelVersion value) { m_excelVersion = value; }
    QString ExcelSheetName() const { return m_excelSheetName; }
    void SetExcelSheetName(const QString &value) { m_excelSheetName = value; }
    QString TemplateFileName() const { return m_templateFileName; }
    void SetTemplateFileName(const QString &value);
    TStringList &TemplateDataSetMapping() { return m_templateDataSetMapping; }
    void SetTemplateDataSetMapping(const TStrings &value) { m_templateDataSetMapping.Assign(value); }
    QString ConnectionString() const;

    void ExportFile(const QString &fileName, const TZBProgressEvent &progress = {}) override;
    void WriteRules(TCustomIniFile &ini) override;
    void ReadRules(TCustomIniFile &ini) override;

private:
    void CheckTarget(const QString &target) const;
    void ExportNewWorkbook(const QString &target, const TZBProgressEvent &progress);
    void ExportIntoTemplate(const QString &target, const TZBProgressEvent &progress);
    // The field a sheet column takes its value from; nullptr clears the cell.
    TField *ColumnField(const QString &columnName, int position);
    TXlsxCell CellValue(TField *field, int recordNo);

    bool m_addFieldNames = true;
    TExcelVersion m_excelVersion = ex2000;
    QString m_excelSheetName = QStringLiteral("Foglio1");
    QString m_templateFileName;
    TStringList m_templateDataSetMapping;
};

// Registers the Excel exporter by name.
void ZBExportExcelInitialize();
