/*
 * Checks the connection string built for an Excel file from its name, and the lookups between
 * Excel versions, their names and file extensions.
 */
#include "ZBImportExport.h"

#include <gtest/gtest.h>

TEST(ZBImportExport, ConnectionStringByExtension)
{
    struct Case { const char *file; const char *expected; };
    // The extension picks the provider, whatever its case: xls, or none at all, goes to Jet, xlsx
    // and xlsm to ACE.
    constexpr Case cases[] = {
        {"a.XLS", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.XLS;Extended Properties=Excel 8.0"},
        {"b.xlsx", "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=b.xlsx;Extended Properties='Excel 12.0 Xml'"},
        {"c", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=c;Extended Properties=Excel 8.0"},
        {"d.xlsm", "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=d.xlsm;Extended Properties='Excel 12.0 Xml'"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExcelConnectionString(QString::fromUtf8(c.file)), QString::fromUtf8(c.expected)) << c.file;
}

// A semicolon would end the value and start another key, so such a name is put in double quotes,
// and a quote inside it is doubled.
TEST(ZBImportExport, NameThatCouldAddKeysIsQuoted)
{
    EXPECT_EQ(ExcelConnectionString(QStringLiteral("x;Provider=Evil.xlsx")),
              QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=\"x;Provider=Evil.xlsx\";"
                             "Extended Properties='Excel 12.0 Xml'"));
    EXPECT_EQ(ExcelConnectionString(QStringLiteral("a\"b.xls")),
              QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"a\"\"b.xls\";Extended Properties=Excel 8.0"));
}

TEST(ZBImportExport, ExtensionsAndVersionNames)
{
    EXPECT_EQ(ExcelFileExtension(false), QStringLiteral(".xlsx"));
    EXPECT_EQ(ExcelFileExtension(true), QStringLiteral(".xltx"));
    EXPECT_EQ(ExcelVersionName(ex2007), QStringLiteral("ex2007"));
    EXPECT_EQ(ExcelVersionFromName(QStringLiteral("EX2007"), ex2000), ex2007);
    // An unknown name gives the version passed as second argument.
    EXPECT_EQ(ExcelVersionFromName(QStringLiteral("other"), ex2000), ex2000);
}
