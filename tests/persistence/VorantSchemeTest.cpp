/*
 * Checks how a model of persistent classes is turned into a database scheme of tables, fields and
 * indexes. ModelScheme() copies the demo classes from the process-wide model into a private one
 * and has the connector build the scheme from that copy, so a test must make its changes to the
 * metadata before calling it. The last tests need no model: they compare field and index metadata
 * built by hand, and follow a warning from a catalog to the scheme that uses it.
 */
#include "RelationalFixtures.h"

#include "VorantScheme.h"

#include <gtest/gtest.h>

namespace {

class VorantScheme : public ::testing::Test
{
protected:
    // The scheme of a model of the demo classes (and TDemoOther when it exists), copied
    // from the process-wide model, which holds the program's own classes too.
    std::unique_ptr<TVorantScheme> ModelScheme()
    {
        // The order matters: TDemoOther comes after TDemoTable, so when both share a table its
        // extra field is expected last. Names not found in the process-wide model are skipped. A
        // second call in the same test would add the classes to DemoModel again.
        for (const char *name : {"TDemoRecord", "TDemoSplit", "TDemoModule", "TDemoTable", "TDemoOther"}) {
            if (TVorantClassMetadata *source = VorantFindClassMetadata(QString::fromLatin1(name)))
                DemoModel.ClassMetadatas()->Add()->Assign(source);
        }
        // The connector hands over a raw pointer that the caller owns. DemoModel is a member of
        // the fixture, so it outlives the scheme held by the test.
        return std::unique_ptr<TVorantScheme>(Connector.CreateScheme(&DemoModel));
    }

    QStringList FieldNames(const TVorantTableMetadata *table)
    {
        QStringList names;
        for (int i = 0; i < table->FieldMetadataCount(); ++i)
            names.append(table->FieldMetadatas()->Items(i)->Name());
        return names;
    }

    // Supplies the demo classes that ModelScheme() looks up in the process-wide model; changes
    // made through it reach the scheme by that way.
    TDemoModel Model;
    TVorantModel DemoModel;
    TRecordingConnector Connector;
};

} // namespace

TEST_F(VorantScheme, StoredClassGetsClassIdUpdateCountAndItsAttributes)
{
    const std::unique_ptr<TVorantScheme> scheme = ModelScheme();
    TVorantTableMetadata *table = scheme->FindTableMetadata(QStringLiteral("XMLClasses"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Scheme(), scheme.get());
    // The first three fields belong to the storage of the object itself; the reference Module then
    // takes two, one for the class and one for the Id.
    EXPECT_EQ(FieldNames(table), QStringList({"Class", "Id", "UpdateCount", "DX", "ModuleClass", "ModuleId"}));
    const TVorantFieldMetadata *classField = table->FindFieldMetadata(QStringLiteral("Class"));
    EXPECT_EQ(classField->DataType(), dtString);
    EXPECT_EQ(classField->Size(), 32);
    EXPECT_EQ(classField->Options(), foRequired | foIndexed);
    EXPECT_EQ(classField->TableMetadata(), table);
    const TVorantFieldMetadata *id = table->FindFieldMetadata(QStringLiteral("Id"));
    EXPECT_EQ(id->Size(), 32);
    EXPECT_EQ(table->FindFieldMetadata(QStringLiteral("UpdateCount"))->DataType(), dtInteger);
    // The primary index comes first and has no name; its fields are joined with a semicolon.
    const TVorantIndexMetadata *primary = table->IndexMetadatas()->Items(0);
    EXPECT_EQ(primary->Name(), QString());
    EXPECT_EQ(primary->Fields(), QStringLiteral("Class;Id"));
    EXPECT_EQ(primary->Options(), ixPrimary | ixUnique);

    // Indexed and required: indexed only, with an index named after table and field.
    const TVorantFieldMetadata *description = table->FindFieldMetadata(QStringLiteral("DX"));
    // The single flag is wrapped in the options type so that both sides of the comparison have the
    // same type.
    EXPECT_EQ(description->Options(), TVorantFieldOptions(foIndexed));
    const TVorantIndexMetadata *index = table->FindIndexMetadata(QStringLiteral("XMLClassesDX"));
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->Fields(), QStringLiteral("DX"));
    EXPECT_EQ(index->Options(), TIndexOptions());
    EXPECT_TRUE(table->IndexMetadatas()->IsFieldIndexed(description));
    // The Id field of a reference gets no index, so the total below is two: the primary one and
    // the one on DX.
    EXPECT_FALSE(table->IndexMetadatas()->IsFieldIndexed(table->FindFieldMetadata(QStringLiteral("ModuleId"))));
    EXPECT_EQ(table->IndexMetadataCount(), 2);
}

TEST_F(VorantScheme, ReferenceStoredUnderAnotherNameGetsClassAndIdFieldsWithoutIndex)
{
    // Renames the stored reference before the scheme is built. The new name becomes the prefix of
    // both fields, and the index count stays at two.
    Model.Module()->SetStorageName(QStringLiteral("SCRIPTTYPE"));
    const std::unique_ptr<TVorantScheme> scheme = ModelScheme();
    const TVorantTableMetadata *table = scheme->FindTableMetadata(QStringLiteral("XMLClasses"));
    EXPECT_EQ(table->FindFieldMetadata(QStringLiteral("SCRIPTTYPEClass"))->Size(), 32);
    EXPECT_EQ(table->FindFieldMetadata(QStringLiteral("SCRIPTTYPEId"))->DataType(), dtString);
    EXPECT_EQ(table->FindFieldMetadata(QStringLiteral("SCRIPTTYPEId"))->Options(), TVorantFieldOptions());
    EXPECT_EQ(table->IndexMetadataCount(), 2);
}

TEST_F(VorantScheme, ExternalPartsGetALinkTableAndNothingInTheOwner)
{
    TVorantAttributeMetadata *fields = Model.Table()->AttributeMetadatas()->Add();
    fields->SetName(QStringLiteral("Fields"));
    fields->SetAttributeType(atParts);
    // External storage moves the parts out of the owner's table, which keeps the six fields it has
    // without this attribute.
    fields->SetStorageKind(skExternal);
    fields->SetExternalStorageName(QStringLiteral("XMLFieldLinks"));
    const std::unique_ptr<TVorantScheme> scheme = ModelScheme();
    EXPECT_EQ(scheme->FindTableMetadata(QStringLiteral("XMLClasses"))->FieldMetadataCount(), 6);
    const TVorantTableMetadata *link = scheme->FindTableMetadata(QStringLiteral("XMLFieldLinks"));
    ASSERT_NE(link, nullptr);
    // A row of the link table has its own Id, the class and Id of parent and child, and a sequence
    // number.
    EXPECT_EQ(FieldNames(link), QStringList({"Id", "ParentClass", "ParentId", "ChildClass", "ChildId", "SequenceNo"}));
    ASSERT_EQ(link->IndexMetadataCount(), 2);
    EXPECT_EQ(link->IndexMetadatas()->Items(0)->Fields(), QStringLiteral("Id"));
    EXPECT_EQ(link->IndexMetadatas()->Items(0)->Options(), ixPrimary | ixUnique);
    // The second index is named after the table with _PL added and covers the parent's key.
    EXPECT_EQ(link->IndexMetadatas()->Items(1)->Name(), QStringLiteral("XMLFieldLinks_PL"));
    EXPECT_EQ(link->IndexMetadatas()->Items(1)->Fields(), QStringLiteral("ParentClass;ParentId"));
}

TEST_F(VorantScheme, ClassesSharingAMapShareOneTable)
{
    // Declares a second class for the length of this test. Its Description is stored as DX, like
    // the one of TDemoTable, so that field must appear once, and Extra alone is added.
    TModelClassScope other("TDemoOther", {{"Description", atString}, {"Extra", atInteger}});
    other.Metadata()->SetStorageName(QStringLiteral("XMLClasses"));
    other.Attribute("Description")->SetStorageName(QStringLiteral("DX"));
    const std::unique_ptr<TVorantScheme> scheme = ModelScheme();
    int sharing = 0;
    // Adds 1 for each table of that name, so a duplicate table would make the sum 2.
    for (int i = 0; i < scheme->TableMetadataCount(); ++i)
        sharing += scheme->TableMetadatas(i)->Name() == QLatin1String("XMLClasses");
    EXPECT_EQ(sharing, 1);
    EXPECT_EQ(FieldNames(scheme->FindTableMetadata(QStringLiteral("XMLClasses"))),
              QStringList({"Class", "Id", "UpdateCount", "DX", "ModuleClass", "ModuleId", "Extra"}));
}

TEST_F(VorantScheme, ContainersArePartsOfBlobsOrXmlMemos)
{
    TVorantScheme scheme;
    EXPECT_EQ(scheme.IdSize(), 32);
    EXPECT_EQ(scheme.IdDataType(), dtString);
    EXPECT_EQ(scheme.DataTypeForAttribute(atParts), dtBlob);
    EXPECT_EQ(scheme.DataTypeForAttribute(atReference), dtString);
    // The stream format changes the containers alone: parts go from dtBlob to dtMemo, while a
    // graphic stays dtBlob.
    scheme.SetBlobStreamFormat(sfXML);
    EXPECT_EQ(scheme.DataTypeForAttribute(atParts), dtMemo);
    EXPECT_EQ(scheme.DataTypeForAttribute(atGraphic), dtBlob);
    EXPECT_EQ(scheme.DataTypeForAttribute(atInteger), dtInteger);
}

TEST_F(VorantScheme, FieldsCompareByNameTypeAndStringSizeOnly)
{
    TVorantFieldMetadatas fields;
    // The pairs vary one thing at a time: b differs from a in letter case and options, which are
    // ignored, and c in size, 50 against 40, which counts for strings.
    TVorantFieldMetadata *a = fields.AddFieldMetadata(QStringLiteral("Name"), dtString, 40, foRequired);
    TVorantFieldMetadata *b = fields.AddFieldMetadata(QStringLiteral("NAME"), dtString, 40, foIndexed);
    TVorantFieldMetadata *c = fields.AddFieldMetadata(QStringLiteral("Name"), dtString, 50, foRequired);
    TVorantFieldMetadata *memo = fields.AddFieldMetadata(QStringLiteral("Name"), dtMemo, 40, {});
    EXPECT_TRUE(a->Equals(b));
    EXPECT_FALSE(a->Equals(c));
    EXPECT_FALSE(a->Equals(memo));
    // Listing dtString as an alternate type of the memo makes it equal to the string field it
    // differed from just before.
    memo->SetAlternateDataTypes(VorantDataTypeSets::dtString);
    EXPECT_TRUE(a->Equals(memo));
    TVorantFieldMetadata *count = fields.AddFieldMetadata(QStringLiteral("Count"), dtInteger, 4, {});
    TVorantFieldMetadata *wider = fields.AddFieldMetadata(QStringLiteral("Count"), dtInteger, 8, {});
    // For integers the size is left out of the comparison, so 4 and 8 are equal.
    EXPECT_TRUE(count->Equals(wider));

    TVorantIndexMetadatas indexes;
    TVorantIndexMetadata *first = indexes.AddIndexMetadata(QStringLiteral("I"), QStringLiteral("A;B"), ixUnique);
    TVorantIndexMetadata *same = indexes.AddIndexMetadata(QStringLiteral("i"), QStringLiteral("a;b"), ixUnique);
    // Unlike fields, indexes do compare their options: without ixUnique this one differs from the
    // first.
    TVorantIndexMetadata *other = indexes.AddIndexMetadata(QStringLiteral("I"), QStringLiteral("A;B"), {});
    EXPECT_TRUE(first->Equals(same));
    EXPECT_FALSE(first->Equals(other));
    // The field is looked up among the names in A;B, ignoring case, so b is found and NAME is not.
    EXPECT_TRUE(first->IsFieldIndexed(fields.AddFieldMetadata(QStringLiteral("b"), dtString, 1, {})));
    EXPECT_FALSE(first->IsFieldIndexed(b));
}

TEST_F(VorantScheme, CatalogWarningsReachTheScheme)
{
    class TWarningCatalog : public TVorantCatalog
    {
    public:
        // Called while the scheme takes the catalog, so the table and the warning exist as soon as
        // SetCatalog returns.
        void InitTableMetadatas(TVorantTableMetadatas *tables) override
        {
            tables->Add(QStringLiteral("T"));
            Warning(QStringLiteral("careful"));
        }
    };
    TVorantScheme scheme;
    QStringList warnings;
    // Has to be assigned before SetCatalog, which is when the warning is raised. The sender must
    // be the scheme, not the catalog that issued the text.
    scheme.OnWarning = [&](QObject *sender, const QString &text) {
        warnings.append(text);
        EXPECT_EQ(sender, &scheme);
    };
    auto *catalog = new TWarningCatalog;
    scheme.SetCatalog(catalog);
    EXPECT_EQ(warnings, QStringList({"careful"}));
    EXPECT_EQ(scheme.TableMetadataCount(), 1);
    // The features a catalog reports when its class doesn't override them.
    EXPECT_EQ(catalog->Features(), cfReadTableInfo | cfReadColumnInfo | cfReadIndexInfo);
}
