#pragma once

// The workbook kinds of the Excel exporter and importer, the workbook extension they
// propose and the connection text that names a workbook file.

#include <QString>

enum TExcelVersion { ex2000, ex2007 };

// ".xlsx" for a workbook, ".xltx" for a template: the only workbook format written here.
QString ExcelFileExtension(bool Template);
// True for an Excel 97-2003 workbook or template (".xls", ".xlt", any case), which is
// neither read nor written here.
bool IsOldExcelFile(const QString &FileName);
// The Jet text with "Excel 8.0" for ".xls" (any case) or no extension, else the ACE text
// with "Excel 12.0 Xml". A name holding ";" or a quote is put in double quotes (inner
// double quotes doubled), so that it cannot add keys of its own.
QString ExcelConnectionString(const QString &FileName);
// "ex2000" or "ex2007"; any other text reads as the default.
QString ExcelVersionName(TExcelVersion Version);
TExcelVersion ExcelVersionFromName(const QString &Name, TExcelVersion Default);
