#include "ZBImportExcel.h"

#include "ClassRegistry.h"
#include "IniFiles.h"
#include "XlsxSheetLoader.h"
#include "ZBCommonMessages.h"

namespace {

const QString SectionExcel = QStringLiteral("Excel");

} // namespace

TZBDataSetFromExcel::TZBDataSetFromExcel(TComponent *owner) : TZBDataSetFromCustomImport(owner)
{
    SetDefaultExt(QLatin1Char('*') + ExcelFileExtension(false));
}

QString TZBDataSetFromExcel::ConnectionString() const
{
    return ExcelConnectionString(InputFileName());
}

void TZBDataSetFromExcel::ImportFile(const QString &fileName, const TZBProgressEvent &progress)
{
    CheckDataset();
    const QString name = fileName.isEmpty() ? InputFileName() : fileName;
    if (IsOldExcelFile(name))
        throw TZBDBFromImportError(ZBCommonMessages::UNSUPPORTED_FILE() + QStringLiteral(": ") + name);
    TZBDataSetFromCustomImport::ImportFile(fileName, progress);
    TClientDataSet sheet;
    LoadXlsxSheet(ExistingInputFile(), m_excelSheetName, sheet);
    ImportFileFromDataSet(&sheet, progress);
}

void TZBDataSetFromExcel::WriteRules(TCustomIniFile &ini)
{
    TZBDataSetFromCustomImport::WriteRules(ini);
    ini.WriteString(SectionExcel, QStringLiteral("ExcelVersion"), ExcelVersionName(m_excelVersion));
    ini.WriteString(SectionExcel, QStringLiteral("ExcelSheetName"), m_excelSheetName);
}

void TZBDataSetFromExcel::ReadRules(TCustomIniFile &ini)
{
    TZBDataSetFromCustomImport::ReadRules(ini);
    m_excelVersion = ExcelVersionFromName(ini.ReadString(SectionExcel, QStringLiteral("ExcelVersion"), QString()), ex2000);
    m_excelSheetName = ini.ReadString(SectionExcel, QStringLiteral("ExcelSheetName"), QStringLiteral("Foglio1"));
}

void ZBImportExcelInitialize()
{
    RegisterClass<TZBDataSetFromExcel>();
}
