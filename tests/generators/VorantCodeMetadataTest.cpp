/*
 * Checks how the {VOMETADATA ...} comment block of a Pascal class is read, changed and written. A
 * block holds a class part (stored or embedded) and a list of attributes, and each attribute has a
 * counterpart in the block's Metadata(), so several tests check that the two counts stay equal.
 * Round trips parse a text, write it, parse the result again and compare the two through
 * ClassMetadataText. Others pin error messages and positions, values refused on writing, and the
 * copying and sorting of attributes. Near the end, the blocks of the fixture units go through the
 * same round trip.
 */
#include "CodeTestSupport.h"
#include "VorantCodeMetadata.h"

#include "TestSupport.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives the block its class name before the text, because the default storage name is derived from
// it: TX gives X.
std::unique_ptr<TVorantCodeMetadataInfo> ReadBlock(const QString &className, const QString &text)
{
    auto block = std::make_unique<TVorantCodeMetadataInfo>();
    block->SetName(className);
    block->SetAsString(text);
    return block;
}

// Returns a copy of the error thrown while reading. The block comes in by reference so the caller
// can inspect what was read before the failure. If nothing is thrown, the test is marked as failed
// and an empty warning is returned, so the caller's own checks still run.
EVorantCodeError BlockErrorOf(TVorantCodeMetadataInfo &block, const QString &text)
{
    try {
        block.SetAsString(text);
    } catch (const EVorantCodeError &error) {
        return error;
    }
    ADD_FAILURE() << "no error for " << text.toStdString();
    return EVorantCodeError(QString(), TVorantTextPos(), esWarning);
}

// Each block of a unit's text, from its tag to its closing brace.
QStringList BlocksOf(const QString &unitText)
{
    // The character class also matches line breaks, so a block may span several lines. It ends at
    // the first closing brace, which fits the rule that a written value may not contain one.
    static const QRegularExpression block(QStringLiteral("\\{VOMETADATA[^}]*\\}"));
    QStringList blocks;
    for (const QRegularExpressionMatch &match : block.globalMatch(unitText))
        blocks << match.captured();
    return blocks;
}

} // namespace

TEST(VorantCodeMetadataTest, EmbeddedBlockWithoutAttributesRoundTrips)
{
    const QString text = QStringLiteral("{VOMETADATA embedded; }");
    auto block = ReadBlock(QStringLiteral("TNote"), text);
    EXPECT_EQ(block->Persistence(), peEmbedded);
    EXPECT_EQ(block->AttributeCount(), 0);
    EXPECT_EQ(block->AsString(), text);
    // The end position lies just past the closing brace, so for a text that is nothing but the
    // block it equals the length.
    EXPECT_EQ(block->EndPos().Offset, text.size());
    EXPECT_FALSE(block->IsEmpty());
}

TEST(VorantCodeMetadataTest, StoredClassWritesOneStatementPerLine)
{
    TVorantCodeMetadataInfo block;
    block.SetName(QStringLiteral("TCustomer"));
    block.SetPersistence(peStored);
    TVorantCodeAttribute *name = block.AddAttribute();
    name->SetName(QStringLiteral("Name"));
    name->Metadata()->SetSize(40);
    name->SetIsRequired(true);
    TVorantCodeAttribute *code = block.AddAttribute();
    code->SetName(QStringLiteral("Code"));
    code->Metadata()->SetSize(10);
    // Each statement starts on a line of its own, indented by two, while the closing brace stays
    // on the last one. A new attribute is a String unless told otherwise, so no type is set here.
    EXPECT_EQ(block.AsString(), QStringLiteral("{VOMETADATA stored;\r\n"
                                               "  Name: String(40) required;\r\n"
                                               "  Code: String(10); }"));
    EXPECT_EQ(block.Metadata()->AttributeMetadataCount(), 2);

    block.SetStorageName(QStringLiteral("CLIENTI"));
    EXPECT_EQ(block.StorageName(), QStringLiteral("CLIENTI"));
    EXPECT_TRUE(block.AsString().startsWith(QStringLiteral("{VOMETADATA stored 'CLIENTI';\r\n")));
    // Customer is what TCustomer gives by default, so the name is left out and "stored;" remains.
    // CLIENTI differs from the default and had to be written.
    block.SetStorageName(QStringLiteral("Customer"));
    EXPECT_EQ(block.BlockClassText(), QStringLiteral("stored;"));
}

TEST(VorantCodeMetadataTest, EmbeddedClassStartsWithItsFirstStatement)
{
    // Without a class part the block counts as embedded, and the first statement follows the tag
    // directly, both when read and when written.
    auto block = ReadBlock(QStringLiteral("TAddress"),
                           QStringLiteral("{VOMETADATA Street: String(60) stored 'STREET';\r\n    City: String; }"));
    EXPECT_EQ(block->Persistence(), peEmbedded);
    ASSERT_EQ(block->AttributeCount(), 2);
    EXPECT_EQ(block->AsString(), QStringLiteral("{VOMETADATA Street: String(60) stored 'STREET';\r\n"
                                                "  City: String; }"));
    TVorantCodeWriter writer;
    // The margin shifts the whole block: the tag moves to two blanks and the later statements from
    // two to four.
    writer.SetMargin(2);
    block->Write(writer);
    EXPECT_EQ(writer.Text(), QStringLiteral("  {VOMETADATA Street: String(60) stored 'STREET';\r\n"
                                            "    City: String; }"));
}

TEST(VorantCodeMetadataTest, StatementErrorsKeepTheStatementsBeforeThem)
{
    // In each text but the last, a good statement comes before the faulty one. An unknown
    // parameter is reported in lower case, so Foo gives "foo", while REQUIRED in capitals is
    // accepted and the error falls on the word after it. In the last text the class part lacks its
    // semicolon, so reading fails before any attribute.
    const std::pair<const char *, const char *> cases[] = {
        {"{VOMETADATA stored; Ok: Integer; Nme: Strng; }", "Unknown type: Strng"},
        {"{VOMETADATA stored; Ok: Integer; N: String Foo; }", "Unknown parameter: foo"},
        {"{VOMETADATA stored; Ok: Integer; N: String width; }", "Expected integer value"},
        {"{VOMETADATA stored; Ok: Integer; N String; }", "Expected ':'"},
        {"{VOMETADATA stored; Ok: Integer; N: String REQUIRED Bad; }", "Unknown parameter: bad"},
        {"{VOMETADATA stored; Ok: Integer; N: Integer external 'x'; }", "Unknown parameter: external"},
        {"{VOMETADATA stored 'X' Ok: Integer; }", "Expected ';'"},
    };
    for (const auto &[text, message] : cases) {
        TVorantCodeMetadataInfo block;
        block.SetName(QStringLiteral("TX"));
        const EVorantCodeError error = BlockErrorOf(block, QString::fromLatin1(text));
        EXPECT_EQ(error.Message(), QString::fromLatin1(message)) << text;
        EXPECT_EQ(error.Severity(), esFatal) << text;
        // The count is 1 when Ok was read before the error and 0 when the class part itself
        // failed. The faulty statement's attribute must not stay behind in either case.
        if (block.AttributeCount() > 0) {
            EXPECT_EQ(block.AttributeCount(), 1) << text;
            EXPECT_EQ(block.Attributes(0)->Name(), QStringLiteral("Ok"));
        }
        // The failed statement must not leave an entry in the metadata either, or the two lists
        // would drift apart.
        EXPECT_EQ(block.Metadata()->AttributeMetadataCount(), block.AttributeCount()) << text;
    }
}

TEST(VorantCodeMetadataTest, ErrorPositionAndSeverityOfABlock)
{
    TVorantCodeReader reader(QStringLiteral("{VOMETADATA stored;\r\n  A: Integer;\r\n  N String; }"));
    TVorantCodeMetadataInfo block;
    try {
        block.Read(reader);
        ADD_FAILURE() << "no error";
    } catch (const EVorantCodeError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Expected ':'"));
        // Lines and columns count from 1, and the position is the start of the unexpected token:
        // on the third line two blanks, N and a blank put String at column 5.
        EXPECT_EQ(error.Position().Line, 3);
        EXPECT_EQ(error.Position().Column, 5);
    }
    EXPECT_EQ(reader.ErrorSeverity(), esWarning);
}

TEST(VorantCodeMetadataTest, TagMustBeFollowedByABlankAndTheBlockClosed)
{
    TVorantCodeMetadataInfo block;
    block.SetName(QStringLiteral("TX"));
    TVorantCodeReader lineBreak(QStringLiteral("{VOMETADATA\r\n stored; }"));
    // Recognising a block is looser than reading it. A line break after the tag is enough for
    // AtInstance, but reading insists on a blank and fails with the tag error.
    EXPECT_TRUE(TVorantCodeObject::AtInstance(&TVorantCodeMetadataInfo::staticMetaObject, lineBreak));
    EXPECT_EQ(BlockErrorOf(block, QStringLiteral("{VOMETADATA\r\n stored; }")).Message(),
              QStringLiteral("Expected '{VOMETADATA ' tag in TX"));

    // Blanks between the brace and the tag are accepted, as the next text shows; this one ends its
    // tag in a small letter.
    TVorantCodeReader other(QStringLiteral("{ VOMETADATa }"));
    EXPECT_FALSE(TVorantCodeObject::AtInstance(&TVorantCodeMetadataInfo::staticMetaObject, other));
    TVorantCodeReader spaced(QStringLiteral("{  VOMETADATA stored; }"));
    EXPECT_TRUE(TVorantCodeObject::AtInstance(&TVorantCodeMetadataInfo::staticMetaObject, spaced));

    EXPECT_EQ(BlockErrorOf(block, QStringLiteral("{VOMETADATA stored; A: Integer;")).Message(),
              QStringLiteral("Expected '}'"));
}

TEST(VorantCodeMetadataTest, ClassPartMayStandAnywhereAndTheLastWins)
{
    auto block = ReadBlock(QStringLiteral("TX"), QStringLiteral("{VOMETADATA A: Integer; STORED 'T1'; B: Boolean; "
                                                                "Embedded; stored; }"));
    // The class part appears three times and the last one decides. It is "stored" with no name, so
    // T1 from the first is not kept and the storage name falls back to X.
    EXPECT_TRUE(block->IsStored());
    EXPECT_EQ(block->AttributeCount(), 2);
    EXPECT_EQ(block->StorageName(), QStringLiteral("X"));
}

TEST(VorantCodeMetadataTest, StorageAndOptionsRoundTrip)
{
    const QString text = QStringLiteral(
        "{VOMETADATA stored 'CUSTOMERS';\r\n"
        "  Name: String(40) stored 'NAME' default 'n' mask 'm' valid 'a..z' width 30 label 'Nome' index unique "
        "required localized usenull;\r\n"
        "  Code: String(10) index 'IX_CODE';\r\n"
        "  Home: Part(TAddress) stored 'HOME' external 'ADDRESSES';\r\n"
        "  Items: Parts(TItem) virtual 'ITEMS' default;\r\n"
        "  Rows: References(TRow) external;\r\n"
        "  Color: Enum(TColor);\r\n"
        "  When: DateTime; }");
    auto block = ReadBlock(QStringLiteral("TCustomer"), text);
    // Attributes are found regardless of case: NAME finds Name here, and "code" finds Code below.
    TVorantCodeAttribute *name = block->FindAttribute(QStringLiteral("NAME"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->IsIndexed());
    // A bare "index" marks the attribute as indexed and leaves the index name empty; a name is
    // kept only when one is quoted after it.
    EXPECT_EQ(name->IndexName(), QString());
    EXPECT_EQ(block->FindAttribute(QStringLiteral("code"))->IndexName(), QStringLiteral("IX_CODE"));
    EXPECT_TRUE(block->FindAttribute(QStringLiteral("Items"))->IsDefault());
    EXPECT_EQ(block->FindAttribute(QStringLiteral("Home"))->ExternalStorageName(), QString());
    EXPECT_EQ(block->FindAttribute(QStringLiteral("nope")), nullptr);

    const QString written = block->AsString();
    auto again = ReadBlock(QStringLiteral("TCustomer"), written);
    EXPECT_EQ(ClassMetadataText(again->Metadata()), ClassMetadataText(block->Metadata()));
    // Writing is stable after one pass: the text read back from a written block is written the
    // same way again.
    EXPECT_EQ(again->AsString(), written);
}

TEST(VorantCodeMetadataTest, QuotedValuesReadBackUnchanged)
{
    TVorantCodeMetadataInfo block;
    block.SetName(QStringLiteral("TYear"));
    TVorantCodeAttribute *year = block.AddAttribute();
    year->SetName(QStringLiteral("Year"));
    year->Metadata()->SetDisplayLabel(QStringLiteral("l'anno"));
    year->Metadata()->SetDefaultValue(QStringLiteral("say \"hi\""));
    const QString written = block.AsString();
    // The writer picks the quote character the value does not contain: double quotes around
    // l'anno, single quotes around the text that holds double quotes.
    EXPECT_TRUE(written.contains(QStringLiteral("label \"l'anno\""))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("default 'say \"hi\"'"))) << written.toStdString();
    auto again = ReadBlock(QStringLiteral("TYear"), written);
    EXPECT_EQ(again->Attributes(0)->Metadata()->DisplayLabel(), QStringLiteral("l'anno"));
    EXPECT_EQ(again->Attributes(0)->Metadata()->DefaultValue(), QStringLiteral("say \"hi\""));

    // A doubled quote is no escape. Both apostrophes stay in the value, so the label is it''s and
    // not it's.
    auto doubled = ReadBlock(QStringLiteral("TX"), QStringLiteral("{VOMETADATA A: String label 'it''s'; }"));
    EXPECT_EQ(doubled->Attributes(0)->Metadata()->DisplayLabel(), QStringLiteral("it''s"));
}

TEST(VorantCodeMetadataTest, ValuesThatCannotReadBackAreRefusedBeforeWriting)
{
    struct TCase
    {
        const char *What;
        std::function<void(TVorantCodeAttribute *)> Spoil;
    };
    // Each entry spoils an otherwise valid attribute in one way. A value with both kinds of quote
    // leaves none to enclose it, a brace would end the block early, and an attribute named Stored
    // would read back as the class part. The others are a name with a blank, a reference without
    // its class, an unknown type, and external storage on a String.
    const TCase cases[] = {
        {"both quotes", [](TVorantCodeAttribute *a) { a->Metadata()->SetDisplayLabel(QStringLiteral("it's \"x\"")); }},
        {"closing brace", [](TVorantCodeAttribute *a) { a->Metadata()->SetEditMask(QStringLiteral("a}b")); }},
        {"name", [](TVorantCodeAttribute *a) { a->SetName(QStringLiteral("Two words")); }},
        {"class part word", [](TVorantCodeAttribute *a) { a->SetName(QStringLiteral("Stored")); }},
        {"object class", [](TVorantCodeAttribute *a) { a->SetAttributeType(atReference); }},
        {"unknown type", [](TVorantCodeAttribute *a) { a->SetAttributeType(atUnknown); }},
        {"external string", [](TVorantCodeAttribute *a) { a->SetStorageKind(skExternal); }},
    };
    for (const TCase &test : cases) {
        TVorantCodeMetadataInfo block;
        block.SetName(QStringLiteral("TCustomer"));
        TVorantCodeAttribute *attribute = block.AddAttribute();
        attribute->SetName(QStringLiteral("Label"));
        test.Spoil(attribute);
        TVorantCodeWriter writer;
        try {
            block.Write(writer);
            ADD_FAILURE() << test.What;
        } catch (const EVorantError &error) {
            EXPECT_TRUE(error.Message().contains(QStringLiteral("TCustomer"))) << test.What;
        }
        // The writer must still be empty, so the whole block has to be checked before the first
        // character goes out. Otherwise a refused block would leave half its text in a unit.
        EXPECT_EQ(writer.Text(), QString()) << test.What;
    }
}

TEST(VorantCodeMetadataTest, AttributeFollowsTheTypeChangeRules)
{
    TVorantCodeMetadataInfo block;
    TVorantCodeAttribute *attribute = block.AddAttribute();
    EXPECT_EQ(attribute->Visibility(), viPublished);
    EXPECT_EQ(attribute->AttributeType(), atString);
    attribute->SetAttributeTypeName(QStringLiteral("parts"));
    EXPECT_EQ(attribute->AttributeType(), atParts);
    // While the visibility has not been set by hand, it follows the type: a container such as
    // Parts becomes public, and the change to a reference below makes it published again.
    EXPECT_EQ(attribute->Visibility(), viPublic);
    EXPECT_TRUE(attribute->IsContainer());
    EXPECT_TRUE(attribute->CanBeExternal());
    attribute->SetAttributeType(atReference);
    EXPECT_EQ(attribute->Visibility(), viPublished);
    EXPECT_TRUE(attribute->IsComplex());
    EXPECT_FALSE(attribute->IsContainer());
    // A visibility set explicitly is kept. The change to References, which would otherwise follow
    // the type, leaves it private.
    attribute->SetVisibility(viPrivate);
    attribute->SetAttributeType(atReferences);
    EXPECT_EQ(attribute->Visibility(), viPrivate);
    EXPECT_EQ(ErrorMessageOf([attribute] { attribute->SetAttributeTypeName(QStringLiteral("Nope")); }),
              QStringLiteral("Tipo non supportato: Nope"));
}

TEST(VorantCodeMetadataTest, RenamingAnAttributeRenamesItsMetadataAndFreeingItTakesItOut)
{
    TVorantCodeMetadataInfo block;
    block.SetName(QStringLiteral("TX"));
    TVorantCodeAttribute *attribute = block.AddAttribute();
    attribute->SetName(QStringLiteral("Old"));
    EXPECT_EQ(block.Metadata()->AttributeMetadatas()->Items(0)->Name(), QStringLiteral("Old"));
    // The name is held in the metadata as well, so a rename must reach both. With no storage name
    // of its own, the attribute also reports the new name there.
    attribute->SetName(QStringLiteral("New"));
    EXPECT_EQ(block.Metadata()->AttributeMetadatas()->Items(0)->Name(), QStringLiteral("New"));
    EXPECT_EQ(attribute->StorageName(), QStringLiteral("New"));
    // Deleting an attribute directly is allowed: it removes itself from the block together with
    // its metadata.
    delete attribute;
    EXPECT_EQ(block.AttributeCount(), 0);
    EXPECT_EQ(block.Metadata()->AttributeMetadataCount(), 0);
}

TEST(VorantCodeMetadataTest, AttributesAreCopiedClonedAndSorted)
{
    auto source = ReadBlock(QStringLiteral("TSource"),
                            QStringLiteral("{VOMETADATA stored; B: Integer required; A: Parts(TItem) default; }"));
    TVorantCodeMetadataInfo target;
    target.SetName(QStringLiteral("TTarget"));
    target.AddAttribute()->SetName(QStringLiteral("Gone"));
    // The copied attributes replace the existing ones, so Gone disappears and the count is 2, not
    // 3.
    target.AssignAttributes(source->AttributeList());
    ASSERT_EQ(target.AttributeCount(), 2);
    EXPECT_EQ(target.Metadata()->AttributeMetadataCount(), 2);
    EXPECT_TRUE(target.FindAttribute(QStringLiteral("B"))->IsRequired());
    EXPECT_TRUE(target.FindAttribute(QStringLiteral("A"))->IsDefault());

    QList<TVorantCodeAttribute *> clones;
    // Clones belong to no block, so nothing else frees them and the caller has to delete them.
    source->CloneAttributes(clones);
    ASSERT_EQ(clones.size(), 2);
    EXPECT_EQ(clones.at(0)->Block(), nullptr);
    EXPECT_EQ(clones.at(1)->ObjectClassName(), QStringLiteral("TItem"));
    qDeleteAll(clones);

    TVorantCodeMetadataInfo copy;
    copy.Assign(source.get());
    EXPECT_EQ(copy.Name(), QStringLiteral("TSource"));
    EXPECT_TRUE(copy.IsStored());
    EXPECT_EQ(ClassMetadataText(copy.Metadata()), ClassMetadataText(source->Metadata()));

    TVorantCodeAttribute *prior = nullptr;
    TVorantCodeAttribute *next = nullptr;
    TVorantCodeAttribute *c = copy.AddAttribute();
    c->SetName(QStringLiteral("C"));
    // Neighbours are judged by name, not by position. The list runs B, A, C, yet the one before C
    // is B, and no name comes after it.
    EXPECT_TRUE(copy.FindNearestAttributes(c, prior, next));
    EXPECT_EQ(prior->Name(), QStringLiteral("B"));
    EXPECT_EQ(next, nullptr);
    copy.Sort();
    EXPECT_EQ(copy.Attributes(0)->Name(), QStringLiteral("A"));

    // Attaching links the metadata of the two blocks: the copy's gets the source's as its parent.
    copy.AttachTo(source.get());
    EXPECT_EQ(copy.Metadata()->Parent(), source->Metadata());
}

TEST(VorantCodeMetadataTest, EveryBlockOfTheGeneratedUnitsRoundTrips)
{
    int blockCount = 0;
    for (const char *unit : {"Shop.pas", "HVOrderRow.pas", "ShopConsts.pas"}) {
        for (const QString &text : BlocksOf(CodeFixtureText(QString::fromLatin1(unit)))) {
            ++blockCount;
            auto block = ReadBlock(QStringLiteral("TGenerated"), text);
            auto again = ReadBlock(QStringLiteral("TGenerated"), block->AsString());
            // The metadata is compared rather than the text, because a unit's own layout need not
            // match the writer's.
            EXPECT_EQ(ClassMetadataText(again->Metadata()), ClassMetadataText(block->Metadata())) << unit;
        }
    }
    // Guards the loop above: if the pattern found no blocks, the loop would pass without checking
    // anything. Adding or removing a block in these fixture units means changing this number.
    EXPECT_EQ(blockCount, 6);

    // Relies on TCustomer's block being the first one in Shop.pas.
    auto customer = ReadBlock(QStringLiteral("TCustomer"), BlocksOf(CodeFixtureText(QStringLiteral("Shop.pas"))).at(0));
    TVorantCodeAttribute *code = customer->FindAttribute(QStringLiteral("Code"));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->AttributeType(), atString);
    EXPECT_EQ(code->Metadata()->Size(), 10);
    EXPECT_TRUE(code->IsRequired());
    EXPECT_EQ(customer->StorageName(), QStringLiteral("CUSTOMERS"));
    EXPECT_EQ(customer->FindAttribute(QStringLiteral("Active"))->Metadata()->DefaultValue(), QStringLiteral("1"));
    EXPECT_EQ(customer->FindAttribute(QStringLiteral("Orders"))->StorageKind(), skVirtual);
}

TEST(VorantCodeMetadataTest, EnumerationWithoutNameWritesTheBareWord)
{
    // An enumeration without a type name is valid and is written without parentheses.
    auto block = ReadBlock(QStringLiteral("TX"), QStringLiteral("{VOMETADATA Kind: Enum; Color: Enum(TColor); }"));
    EXPECT_EQ(block->AsString(), QStringLiteral("{VOMETADATA Kind: Enum;\r\n  Color: Enum(TColor); }"));
}

TEST(VorantCodeMetadataTest, ContainerStatementWithoutSemicolonStopsAtTheBlockEnd)
{
    TVorantCodeMetadataInfo block;
    // With the semicolon missing, the closing brace is taken as the next parameter and reported.
    // Reading must stop there and not run on into the Pascal text behind the block, where the
    // semicolon after TList would otherwise end the statement.
    EXPECT_EQ(BlockErrorOf(block, QStringLiteral("{VOMETADATA Items: Parts(TItem) }\r\n  _Items: TList; end;")).Message(),
              QStringLiteral("Unknown parameter: }"));
}
