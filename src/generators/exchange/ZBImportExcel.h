#pragma once

// The importer from a sheet of an Excel workbook: the sheet's header cells name the source
// columns, which reach the destination through the base's mappings and events.

#include "ZBImport.h"
#include "ZBImportExport.h"

class TZBDataSetFromExcel : public TZBDataSetFromCustomImport
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBDataSetFromExcel(TComponent *owner = nullptr);

    TExcelVersion ExcelVersion() const { return m_excelVersion; }
    void SetExcelVersion(TExcelVersion value) { m_excelVersion = value; }
    QString ExcelSheetName() const { return m_excelSheetName; }
    void SetExcelSheetName(const QString &value) { m_excelSheetName = value; }
    QString ConnectionString() const;

    // Raises "Unsupported file format: <name>" for an Excel 97-2003 file before anything
    // else; a missing sheet raises EDatabaseError before any destination record is touched.
    void ImportFile(const QString &fileName, const TZBProgressEvent &progress = {}) override;
    void WriteRules(TCustomIniFile &ini) override;
    void ReadRules(TCustomIniFile &ini) override;

protected:
    // The sheet column of the source field ("column B").
    QString SourcePlace(TField *source) const override;

private:
    TExcelVersion m_excelVersion = ex2000;
    QString m_excelSheetName = QStringLiteral("Foglio1");
};

// Registers the Excel importer by name.
void ZBImportExcelInitialize();
