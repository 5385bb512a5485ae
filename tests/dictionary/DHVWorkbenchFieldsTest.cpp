// The central data module's field declarations: the datasets in creation order, each with
// its fields in order, and a sample of captions, kinds, sizes, formats and flags that the
// windows and translation files rely on.

#include "DHVWorkbenchFields.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QString>

namespace {

QString Text(const char *utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

const TWorkbenchFieldDecl *FindDecl(const char *dataSet, const char *fieldName)
{
    const TWorkbenchDataSetFields *table = FindWorkbenchFields(QString::fromLatin1(dataSet));
    if (!table)
        return nullptr;
    for (const TWorkbenchFieldDecl &decl : table->Fields)
        if (qstrcmp(decl.FieldName, fieldName) == 0)
            return &decl;
    return nullptr;
}

TEST(DHVWorkbenchFieldsTest, DeclaresEveryDataSetInCreationOrderWithItsFieldCount)
{
    struct TCount
    {
        const char *DataSet;
        std::size_t Fields;
    };
    constexpr TCount expected[] = {
        {"tbTables", 14},   {"tbFields", 47},    {"tbIndex", 13}, {"tbRelations", 14}, {"tbTriggers", 17},
        {"tbStoredProc", 10}, {"tbViews", 10},   {"tbModels", 13}, {"tbLayouts", 8},   {"tbKind", 4},
        {"tbType", 4},      {"tbTpTrigger", 4},  {"tbScripts", 14}, {"tbtpScripts", 4},
    };
    const auto tables = WorkbenchFieldTables();
    ASSERT_EQ(tables.size(), std::size(expected));
    for (std::size_t i = 0; i < tables.size(); ++i) {
        SCOPED_TRACE(expected[i].DataSet);
        EXPECT_STREQ(tables[i].DataSetName, expected[i].DataSet);
        EXPECT_EQ(tables[i].Fields.size(), expected[i].Fields);
    }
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

struct TFieldSample
{
    const char *DataSet;
    const char *Field;
    TWorkbenchFieldKind Kind;
    int Size;
    const char *Label;
    const char *Format;
    bool ReadOnly;
    TAlignment Alignment;
};

using K = TWorkbenchFieldKind;

const TFieldSample FieldSamples[] = {
    {"tbTables", "Id", K::String, 32, nullptr, nullptr, false, taLeftJustify},
    {"tbTables", "TabLgName", K::String, 50, "Nome Classe", nullptr, false, taLeftJustify},
    {"tbTables", "Id_help", K::Integer, 0, "Indice", nullptr, false, taLeftJustify},
    {"tbTables", "TimRecords", K::Memo, 0, "Records tabella in memoria", nullptr, false, taLeftJustify},
    {"tbTables", "UpdateTimeStamp", K::DateTime, 0, "Revisione", nullptr, false, taLeftJustify},
    {"tbFields", "FldNumFld", K::Integer, 0, "Numero Campo", nullptr, true, taLeftJustify},
    {"tbFields", "FldMinVal", K::Float, 0, "Valore minimo", nullptr, false, taLeftJustify},
    {"tbFields", "FldRqdVal", K::Boolean, 0, "Campo obbligatorio e valorizzato", nullptr, false, taCenter},
    {"tbFields", "FldInherited", K::Boolean, 0, "Ereditato", nullptr, false, taLeftJustify},
    {"tbFields", "FldContentType", K::Integer, 0, "Tipo di contenuto multiplo", "###0", false, taLeftJustify},
    {"tbFields", "FldDflVal", K::String, 60,
     "Valore di default (es. 'PIPPO' o '31/12/2000' o '123,45' o 'F')", nullptr, false, taLeftJustify},
    {"tbFields", "FldKind.Id", K::String, 255, "Categoria", nullptr, false, taLeftJustify},
    {"tbFields", "FldLkTableRef", K::Integer, 0, nullptr, nullptr, true, taLeftJustify},
    {"tbFields", "FldLkTableRef.Description", K::String, 100, nullptr, nullptr, true, taLeftJustify},
    {"tbFields", "Note", K::Memo, 0, nullptr, nullptr, false, taLeftJustify},
    {"tbIndex", "KeyUnique", K::Boolean, 0, nullptr, nullptr, false, taLeftJustify},
    {"tbIndex", "KeyDscndg", K::Boolean, 0, "ordinamento discenente", nullptr, false, taLeftJustify},
    {"tbRelations", "RelUpdMode", K::String, 1, "Aggiornamento in cascata", nullptr, false, taLeftJustify},
    {"tbTriggers", "DesTrgAuto", K::String, 0, nullptr, nullptr, false, taLeftJustify},
    {"tbTriggers", "TrgIb", K::Memo, 0, "Trgigger Firebird", nullptr, false, taLeftJustify},
    {"tbTriggers", "TrgMsSql", K::Memo, 0, "Trigger MsSql", nullptr, false, taLeftJustify},
    {"tbTriggers", "UpdateTimeStamp", K::DateTime, 0, nullptr, "dd/mm/yyyy", false, taLeftJustify},
    {"tbTriggers", "Position", K::Integer, 0, "Posizione Trigger", "###0", false, taLeftJustify},
    {"tbStoredProc", "UpdateTimeStamp", K::DateTime, 0, "Aggiornamento", "dd/mm/yyyy", false, taLeftJustify},
    {"tbModels", "Company", K::String, 100, "Società", nullptr, false, taLeftJustify},
    {"tbLayouts", "LayLgName", K::String, 100, "Nome Layout", nullptr, false, taLeftJustify},
    {"tbType", "Description", K::String, 100, nullptr, nullptr, false, taLeftJustify},
    {"tbtpScripts", "Self", K::Integer, 0, nullptr, "###0", false, taLeftJustify},
    {"tbtpScripts", "UpdateTimeStamp", K::DateTime, 0, nullptr, "", false, taLeftJustify},
    {"tbtpScripts", "Description", K::String, 200, nullptr, nullptr, false, taLeftJustify},
    {"tbScripts", "Id_Help", K::Integer, 0, "Order", nullptr, false, taLeftJustify},
    {"tbScripts", "ScriptType.Description", K::String, 200, "Tipo di script", nullptr, false, taLeftJustify},
};

TEST(DHVWorkbenchFieldsTest, DeclaresTheSampledFieldsAsTheWindowsExpect)
{
    for (const TFieldSample &sample : FieldSamples) {
        SCOPED_TRACE(std::string(sample.DataSet) + "." + sample.Field);
        const TWorkbenchFieldDecl *decl = FindDecl(sample.DataSet, sample.Field);
        ASSERT_NE(decl, nullptr);
        EXPECT_EQ(decl->Kind, sample.Kind);
        EXPECT_EQ(decl->Size, sample.Size);
        EXPECT_EQ(decl->DisplayLabel == nullptr, sample.Label == nullptr);
        EXPECT_EQ(Text(decl->DisplayLabel), Text(sample.Label));
        EXPECT_EQ(decl->DisplayFormat == nullptr, sample.Format == nullptr);
        EXPECT_EQ(Text(decl->DisplayFormat), Text(sample.Format));
        EXPECT_EQ(decl->EditMask, nullptr);
        EXPECT_EQ(decl->ReadOnly, sample.ReadOnly);
        EXPECT_EQ(decl->Alignment, sample.Alignment);
    }
}

TEST(DHVWorkbenchFieldsTest, CentresOnlyTheFiveFlagColumnsOfTheFieldList)
{
    QStringList centred;
    for (const TWorkbenchDataSetFields &table : WorkbenchFieldTables())
        for (const TWorkbenchFieldDecl &decl : table.Fields)
            if (decl.Alignment != taLeftJustify)
                centred << Text(table.DataSetName) + u'.' + Text(decl.FieldName);
    EXPECT_EQ(centred, QStringList({"tbFields.FldRdOnly", "tbFields.FldHidden", "tbFields.FldLocalized",
                                    "tbFields.FldRqd", "tbFields.FldRqdVal"}));
}

TEST(DHVWorkbenchFieldsTest, KeepsTheFieldOrderOfTheTableList)
{
    QStringList names;
    for (const TWorkbenchFieldDecl &decl : FindWorkbenchFields(u"tbTables")->Fields)
        names << Text(decl.FieldName);
    EXPECT_EQ(names, QStringList({"Id", "Description", "Description2", "TabPhName", "TabLgName", "ParentClassName",
                                  "Id_help", "ModuleName", "TabCache", "TabInMem", "TimRecords", "UpdateTimeStamp",
                                  "Note", "TabReadonly"}));
}

} // namespace
