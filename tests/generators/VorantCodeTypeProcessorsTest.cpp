/*
 * Checks how the type word of an attribute statement, such as String or Parts, selects a processor
 * and how its arguments and following words end up in the attribute's metadata. The table tests
 * call the lookup functions directly. The others use a fixture that feeds a whole statement to a
 * new attribute of one shared block and then inspects the metadata or the error message. Since
 * gtest builds a new fixture for each test, attributes do not carry over from one test to the
 * next.
 */
#include "VorantCodeMetadata.h"
#include "VorantCodeTypeProcessors.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Reads one attribute statement into a block of class TTest.
class TypeWordTest : public ::testing::Test
{
protected:
    TypeWordTest() { m_block.SetName(QStringLiteral("TTest")); }

    TVorantAttributeMetadata *Read(const QString &statement)
    {
        // Each call adds a further attribute to the block, so earlier results stay available for
        // comparison. Parsing happens in SetAsString, which raises on a malformed statement before
        // any metadata is returned.
        TVorantCodeAttribute *attribute = m_block.AddAttribute();
        attribute->SetAsString(statement);
        return attribute->Metadata();
    }

    QString ErrorOf(const QString &statement)
    {
        return ErrorMessageOf([this, &statement] { Read(statement); });
    }

    TVorantCodeMetadataInfo m_block;
};

} // namespace

TEST(VorantCodeTypeTablesTest, PropertyTypesBothWays)
{
    // The two directions are not inverses: atMemo gives string, but string gives atString.
    EXPECT_EQ(PropTypeNameOf(atMemo), QStringLiteral("string"));
    // A reference has no fixed property type, so the name is empty. In the other direction, class
    // names and the empty name give atUnknown.
    EXPECT_EQ(PropTypeNameOf(atReference), QString());
    EXPECT_EQ(PropTypeNameOf(atDate), QStringLiteral("TDate"));
    EXPECT_EQ(PropTypeNameOf(atFloat), QStringLiteral("Double"));
    EXPECT_EQ(AttributeTypeOfTypeName(QStringLiteral("tdatetime")), atDateTime);
    EXPECT_EQ(AttributeTypeOfTypeName(QStringLiteral("TDATETIME")), atDateTime);
    EXPECT_EQ(AttributeTypeOfTypeName(QStringLiteral("STRING")), atString);
    EXPECT_EQ(AttributeTypeOfTypeName(QStringLiteral("TCustomer")), atUnknown);
    EXPECT_EQ(AttributeTypeOfTypeName(QString()), atUnknown);
}

TEST(VorantCodeTypeTablesTest, TypeWordsFindTheirProcessorInAnyCase)
{
    EXPECT_NE(FindTypeProcessor(QStringLiteral("references")), nullptr);
    // The same pointer for both spellings shows that a type word has one processor, whatever its
    // case.
    EXPECT_EQ(FindTypeProcessor(QStringLiteral("REFERENCES")), FindTypeProcessor(QStringLiteral("References")));
    // dynamic_cast turns a null pointer into null, so this also fails when the word is not found
    // at all.
    EXPECT_NE(dynamic_cast<TContainerTypeProcessor *>(FindTypeProcessor(QStringLiteral("Parts"))), nullptr);
    EXPECT_NE(dynamic_cast<TPartTypeProcessor *>(FindTypeProcessor(QStringLiteral("part"))), nullptr);
    EXPECT_EQ(FindTypeProcessor(QStringLiteral("Strng")), nullptr);
    EXPECT_EQ(FindTypeProcessor(QStringLiteral("Unknown")), nullptr);
}

TEST_F(TypeWordTest, ArgumentsSetSizeMaskClassAndEnumeration)
{
    EXPECT_EQ(Read(QStringLiteral("A: String(30);"))->Size(), 30);
    // A missing argument is no error for String or Enum and leaves the size at 0 or the name
    // empty.
    EXPECT_EQ(Read(QStringLiteral("B: String;"))->Size(), 0);
    EXPECT_EQ(Read(QStringLiteral("C: Memo(2000);"))->AttributeType(), atMemo);
    EXPECT_EQ(Read(QStringLiteral("D: Reference(TCustomer);"))->ObjectClassName(), QStringLiteral("TCustomer"));
    // A second argument is accepted here, but only the first becomes the enumeration name.
    EXPECT_EQ(Read(QStringLiteral("E: Enum(TColor, TOther);"))->EnumName(), QStringLiteral("TColor"));
    EXPECT_EQ(Read(QStringLiteral("F: Enum;"))->EnumName(), QString());
    EXPECT_EQ(Read(QStringLiteral("G: DateTime(dd);"))->EditMask(), QStringLiteral("dd"));
    // Empty parentheses have the same effect as an empty mask.
    EXPECT_EQ(Read(QStringLiteral("H: DateTime();"))->EditMask(), QString());
    EXPECT_EQ(Read(QStringLiteral("I: date;"))->AttributeType(), atDate);
}

TEST_F(TypeWordTest, ArgumentErrors)
{
    // Reference and Parts insist on an argument list, while Integer accepts no argument. The
    // parenthesis has to follow the type word directly: after the blank in String (30) it is read
    // as the next word of the statement and rejected as an unknown parameter. An empty first
    // argument, as in String(,), is not treated as a missing size but fails as a non-integer.
    const std::pair<const char *, const char *> cases[] = {
        {"A: String(a);", "Expected size as integer"},
        {"A: String(1,2);", "Too many arguments"},
        {"A: Integer(1);", "Too many arguments"},
        {"A: Reference;", "Expected '('"},
        {"A: Parts ;", "Expected '('"},
        {"A: Reference(1x);", "Expected class name"},
        {"A: Reference(TA, TB);", "Too many arguments"},
        {"A: Enum(1);", "Too many arguments"},
        {"A: String (30);", "Unknown parameter: ("},
        {"A: String(,);", "Expected size as integer"},
    };
    for (const auto &[statement, message] : cases)
        EXPECT_EQ(ErrorOf(QString::fromLatin1(statement)), QString::fromLatin1(message)) << statement;
}

TEST_F(TypeWordTest, ContainerStorageWords)
{
    TVorantAttributeMetadata *items = Read(QStringLiteral("Items: Parts(TItem) default external 'X';"));
    EXPECT_TRUE(items->IsDefault());
    EXPECT_EQ(items->StorageKind(), skExternal);
    EXPECT_EQ(items->ExternalStorageName(), QStringLiteral("X"));

    // The quoted text behind virtual goes into the same field as the one behind external, while
    // stored sets the separate storage name.
    TVorantAttributeMetadata *rows = Read(QStringLiteral("Rows: References(TRow) virtual 'R;C;I' stored 'ROWS';"));
    EXPECT_EQ(rows->StorageKind(), skVirtual);
    EXPECT_EQ(rows->ExternalStorageName(), QStringLiteral("R;C;I"));
    EXPECT_EQ(rows->StorageName(), QStringLiteral("ROWS"));

    TVorantAttributeMetadata *loose = Read(QStringLiteral("Loose: Parts(TItem) external whatever;"));
    // Only a quoted string counts as the external name; a bare word is passed over without an
    // error and the name stays empty.
    EXPECT_EQ(loose->ExternalStorageName(), QString());
}

TEST_F(TypeWordTest, PartStorageWords)
{
    TVorantAttributeMetadata *part = Read(QStringLiteral("P: Part(TP) external;"));
    EXPECT_EQ(part->StorageKind(), skExternal);
    EXPECT_EQ(part->ExternalStorageName(), QString());

    TVorantAttributeMetadata *stored = Read(QStringLiteral("Q: Part(TP) stored 'QS' virtual default;"));
    EXPECT_EQ(stored->StorageKind(), skVirtual);
    EXPECT_EQ(stored->StorageName(), QStringLiteral("QS"));
    // A part accepts the word default without an error, but it has no effect, unlike for the
    // containers above.
    EXPECT_FALSE(stored->IsDefault());
}

TEST_F(TypeWordTest, StatementWordsBehindAContainerAreApplied)
{
    // default belongs to the container's own words, required to those shared by attribute
    // statements. Both have to take effect, so the words left over by the type processor must
    // still be applied.
    TVorantAttributeMetadata *items = Read(QStringLiteral("Items: Parts(TItem) default required;"));
    EXPECT_TRUE(items->IsDefault());
    EXPECT_TRUE(items->IsRequired());

    TVorantAttributeMetadata *part =
        Read(QStringLiteral("Home: Part(TAddress) label 'Casa' width 12 index 'IX' unique localized usenull "
                            "mask 'm' valid 'a..z';"));
    EXPECT_EQ(part->DisplayLabel(), QStringLiteral("Casa"));
    EXPECT_EQ(part->DisplayWidth(), 12);
    // The index word sets two things at once, the indexed state and the name given behind it.
    EXPECT_TRUE(part->IsIndexed());
    EXPECT_EQ(part->IndexName(), QStringLiteral("IX"));
    EXPECT_TRUE(part->IsUnique());
    EXPECT_TRUE(part->IsLocalized());
    EXPECT_TRUE(part->UseNull());
    EXPECT_EQ(part->EditMask(), QStringLiteral("m"));
    EXPECT_EQ(part->ValidCharsString(), QStringLiteral("a..z"));
}
