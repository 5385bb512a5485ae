/*
 * Chooses workbook extensions and builds the OLE DB connection text for a workbook from its file
 * name's extension, with QuotedDataSource preparing the name; the version names convert to text
 * and back for storage as words.
 */
#include "ZBImportExport.h"

#include "FilePaths.h"

namespace {

QString QuotedDataSource(const QString &fileName)
{
    // A plain name goes in as it is; a;b"c becomes "a;b""c", so the semicolon no longer ends the
    // value.
    if (!fileName.contains(QLatin1Char(';')) && !fileName.contains(QLatin1Char('"'))
        && !fileName.contains(QLatin1Char('\'')))
        return fileName;
    QString inner = fileName;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

} // namespace

QString ExcelFileExtension(bool Template)
{
    return Template ? QStringLiteral(".xltx") : QStringLiteral(".xlsx");
}

bool IsOldExcelFile(const QString &FileName)
{
    const QString extension = ExtractFileExt(FileName);
    return extension.compare(QStringLiteral(".xls"), Qt::CaseInsensitive) == 0
           || extension.compare(QStringLiteral(".xlt"), Qt::CaseInsensitive) == 0;
}

QString ExcelConnectionString(const QString &FileName)
{
    QString extension = ExtractFileExt(FileName);
    if (extension.isEmpty())
        extension = QStringLiteral(".xls");
    const QString source = QuotedDataSource(FileName);
    // Both texts go in through one arg call, so a "%2" inside the file name is not taken for a
    // place marker. An ".xlt" name does not match here and gets the ACE text.
    if (extension.compare(QStringLiteral(".xls"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Extended Properties=%2")
            .arg(source, QStringLiteral("Excel 8.0"));
    return QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=%1;Extended Properties='%2'")
        .arg(source, QStringLiteral("Excel 12.0 Xml"));
}

QString ExcelVersionName(TExcelVersion Version)
{
    return Version == ex2007 ? QStringLiteral("ex2007") : QStringLiteral("ex2000");
}

// Reads the names ExcelVersionName writes, in any case.
TExcelVersion ExcelVersionFromName(const QString &Name, TExcelVersion Default)
{
    if (Name.compare(QStringLiteral("ex2007"), Qt::CaseInsensitive) == 0)
        return ex2007;
    if (Name.compare(QStringLiteral("ex2000"), Qt::CaseInsensitive) == 0)
        return ex2000;
    return Default;
}
