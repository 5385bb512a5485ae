// The central data module's field declarations as a table: names unique within each
// dataset and datasets found by their exact name. What the table declares is checked on
// the fields the module builds from it (DHVWorkbenchEditingTest).

#include "DHVWorkbenchFields.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QString>

namespace {

QString Text(const char *utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

TEST(DHVWorkbenchFieldsTest, FieldNamesAreUniqueWithinEachDataSet)
{
    for (const TWorkbenchDataSetFields &table : WorkbenchFieldTables()) {
        QSet<QString> names;
        for (const TWorkbenchFieldDecl &decl : table.Fields) {
            SCOPED_TRACE(std::string(table.DataSetName) + "." + decl.FieldName);
            EXPECT_FALSE(names.contains(Text(decl.FieldName)));
            names.insert(Text(decl.FieldName));
        }
    }
}

TEST(DHVWorkbenchFieldsTest, FindsDataSetsByExactName)
{
    ASSERT_NE(FindWorkbenchFields(u"tbScripts"), nullptr);
    EXPECT_STREQ(FindWorkbenchFields(u"tbScripts")->DataSetName, "tbScripts");
    EXPECT_STREQ(FindWorkbenchFields(u"tbtpScripts")->DataSetName, "tbtpScripts");
    EXPECT_EQ(FindWorkbenchFields(u"TBSCRIPTS"), nullptr);
    EXPECT_EQ(FindWorkbenchFields(u"tbNothing"), nullptr);
    EXPECT_EQ(FindWorkbenchFields(u""), nullptr);
}

} // namespace
