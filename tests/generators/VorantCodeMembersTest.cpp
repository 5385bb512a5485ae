/*
 * Checks how the members of a Pascal class body are parsed and written back: properties, fields,
 * method headers and the list that holds them. Most tests pass source text in through SetAsString
 * or a reader, look at the parsed parts, then compare the text that AsString or a writer returns.
 * That text is rebuilt from the parsed parts, so an expected result can differ from its input in
 * spacing, capitals and dropped clauses. The remaining tests cover copying a header, sorting a
 * list and looking up attributes in a change record.
 */
#include "VorantCodeMembers.h"
#include "VorantCodeMetadata.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The members read from a class body's text.
std::unique_ptr<TVorantCodeMembers> ReadMembers(const QString &text)
{
    auto members = std::make_unique<TVorantCodeMembers>();
    members->SetAsString(text);
    return members;
}

} // namespace

TEST(VorantCodeMembersTest, PropertyRoundTrips)
{
    TVorantCodeProperty property;
    // The input already has the spacing the writer uses, so the last check can compare against the
    // same string.
    const QString text = QStringLiteral("property Name: string read GetName write SetName;");
    property.SetAsString(text);
    EXPECT_EQ(property.Name(), QStringLiteral("Name"));
    EXPECT_EQ(property.TypeName(), QStringLiteral("string"));
    EXPECT_EQ(property.GetterName(), QStringLiteral("GetName"));
    EXPECT_EQ(property.SetterName(), QStringLiteral("SetName"));
    EXPECT_FALSE(property.ReadOnly());
    EXPECT_FALSE(property.IsDefault());
    EXPECT_EQ(property.AsString(), text);
}

TEST(VorantCodeMembersTest, ArrayDefaultPropertyConsumesItsSemicolon)
{
    // The trailing x shows where reading stops. The "default;" after the first semicolon still
    // belongs to the property, so both semicolons must be consumed before x is the next token.
    TVorantCodeReader reader(QStringLiteral("property Items[I: Integer] : TItem read GetItem; default; x"));
    TVorantCodeProperty property;
    property.Read(reader);
    EXPECT_TRUE(property.IsArray());
    EXPECT_TRUE(property.IsDefault());
    EXPECT_EQ(property.TypeName(), QString());
    EXPECT_EQ(property.GetterName(), QStringLiteral("GetItem"));
    EXPECT_TRUE(property.ReadOnly());
    EXPECT_EQ(reader.ReadToken(), QStringLiteral("x"));
    EXPECT_EQ(property.AsString(), QStringLiteral("property Items[Index: Integer]:  read GetItem;"));
}

TEST(VorantCodeMembersTest, PropertyClausesAreReadAndOnlyAccessorsWritten)
{
    TVorantCodeProperty property;
    // Here "default 0" stands before the semicolon and is a default value. It does not make this
    // the default property, unlike the bare "default;" that follows an array property.
    property.SetAsString(
        QStringLiteral("property Count : Integer index 3 read GetCount stored False default 0; x"));
    EXPECT_EQ(property.TypeName(), QStringLiteral("Integer"));
    EXPECT_EQ(property.Stored(), QStringLiteral("False"));
    EXPECT_EQ(property.DefaultValue(), QStringLiteral("0"));
    EXPECT_FALSE(property.IsDefault());
    // The index, stored and default clauses are parsed but left out of the text; name, type and
    // accessors remain.
    EXPECT_EQ(property.AsString(), QStringLiteral("property Count: Integer read GetCount;"));
    EXPECT_EQ(property.AttributeType(), atInteger);

    // A type name that is no basic type, such as a class name, falls back to atString.
    TVorantCodeProperty classTyped;
    classTyped.SetTypeName(QStringLiteral("TCustomer"));
    EXPECT_EQ(classTyped.AttributeType(), atString);
}

TEST(VorantCodeMembersTest, FieldOfSeveralNamesKeepsTheFirstWithoutType)
{
    // A and B share one declaration and yield one member, named A, with an empty type. Reading
    // then goes on at C, so the count is 2 and not 3.
    auto members = ReadMembers(QStringLiteral("A, B: Integer;\r\n  C: string;"));
    ASSERT_EQ(members->Count(), 2);
    auto *first = qobject_cast<TVorantCodeField *>(members->Items(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name(), QStringLiteral("A"));
    EXPECT_EQ(first->TypeName(), QString());
    EXPECT_EQ(members->Items(1)->Name(), QStringLiteral("C"));
    // The text has no visibility keyword, and a member read that way is private.
    EXPECT_EQ(members->Items(0)->Visibility(), viPrivate);
}

TEST(VorantCodeMembersTest, ClassFunctionHeaderReadsAndWritesBack)
{
    TVorantCodeMethod method;
    // Each directive follows its own semicolon, so the header runs on past the result type. The
    // word "end" is no directive and stops it.
    method.SetAsString(QStringLiteral(
        "class function TFoo.Bar(const A: Integer; var B: string): Boolean; virtual; abstract; end"));
    const TVorantCodePrototype *header = method.Prototype();
    EXPECT_EQ(header->Options(), TVorantCodeProcOptions(poClass));
    EXPECT_EQ(method.Name(), QStringLiteral("TFoo.Bar"));
    // Parameters() is called through a cast because header points to const; the test only reads
    // from the list.
    ASSERT_EQ(const_cast<TVorantCodePrototype *>(header)->Parameters()->Count(), 2);
    TVorantCodeParameters *parameters = const_cast<TVorantCodePrototype *>(header)->Parameters();
    EXPECT_EQ(parameters->Items(0)->Name(), QStringLiteral("A"));
    EXPECT_EQ(parameters->Items(0)->Options(), TVorantCodeParameterOptions(poConst));
    EXPECT_EQ(parameters->Items(1)->TypeName(), QStringLiteral("string"));
    EXPECT_EQ(parameters->Items(1)->Options(), TVorantCodeParameterOptions(poVar));
    EXPECT_EQ(header->ResultTypeName(), QStringLiteral("Boolean"));
    EXPECT_EQ(header->Flags(), TVorantCodeProcFlags(pfVirtual | pfAbstract));
    // Directives are written with a capital whatever the input had: "virtual" becomes "Virtual".
    EXPECT_EQ(method.AsString(), QStringLiteral("class function TFoo.Bar(const A: Integer; var B: string): Boolean; "
                                                "Virtual; Abstract;"));
}

TEST(VorantCodeMembersTest, HeaderKindsAndMessageClauses)
{
    struct TCase
    {
        const char *Text;
        const char *Written;
    };
    // Each pair gives an input and its rebuilt text. The message clause, the parameter default "=
    // 1.5" and empty parentheses disappear, the blank before a colon goes, and "override" gets its
    // capital.
    const TCase cases[] = {
        {"constructor Create(AOwner: TComponent); override;", "constructor Create(AOwner: TComponent); Override;"},
        {"destructor Destroy; override;", "destructor Destroy; Override;"},
        {"procedure WMPaint(var Msg: TMessage); message WM_PAINT;", "procedure WMPaint(var Msg: TMessage);"},
        {"function Count : Integer;", "function Count: Integer;"},
        {"procedure Go(out X: Integer; Y: Double = 1.5);", "procedure Go(out X: Integer; Y: Double);"},
        {"procedure Empty();", "procedure Empty;"},
    };
    for (const TCase &test : cases) {
        TVorantCodeMethod method;
        method.SetAsString(QString::fromLatin1(test.Text));
        EXPECT_EQ(method.AsString(), QString::fromLatin1(test.Written)) << test.Text;
    }
    TVorantCodePrototype wrong;
    EXPECT_EQ(ErrorMessageOf([&wrong] { wrong.SetAsString(QStringLiteral("property X;")); }),
              QStringLiteral("Expected 'procedure'"));
}

TEST(VorantCodeMembersTest, HeaderCopyLeavesTheDirectivesBehind)
{
    TVorantCodePrototype source;
    source.SetAsString(QStringLiteral("class function TFoo.Bar(A: Integer): string; virtual;"));
    TVorantCodePrototype copy;
    copy.SetAsString(QStringLiteral("procedure Old(X, Y: Integer); override;"));
    // Assign takes over the kind, name, parameters and result but not the directives. The source
    // is virtual and the target override, so the copy ends as the source's header with Override.
    copy.Assign(&source);
    EXPECT_EQ(copy.Name(), QStringLiteral("TFoo.Bar"));
    EXPECT_EQ(copy.Flags(), TVorantCodeProcFlags(pfOverride));
    EXPECT_EQ(copy.AsString(), QStringLiteral("class function TFoo.Bar(A: Integer): string; Override;"));

    TVorantCodeMethod method;
    method.SetName(QStringLiteral("Bar"));
    TVorantCodeWriter writer;
    // With a method passed in, its name is written in place of the header's own: "Bar" instead of
    // "TFoo.Bar". The header itself keeps its name, as the last check shows.
    source.Write(writer, &method);
    EXPECT_EQ(writer.Text(), QStringLiteral("class function Bar(A: Integer): string; Virtual;"));
    EXPECT_EQ(source.Name(), QStringLiteral("TFoo.Bar"));
}

TEST(VorantCodeMembersTest, MemberListReadsEveryKindAndSkipsAttributeLines)
{
    auto members = ReadMembers(QStringLiteral("    _Name: TZBVorantString;\r\n"
                                              "    [NeonInclude]\r\n"
                                              "    function GetName: string; virtual;\r\n"
                                              "    property Name: string read GetName;\r\n"
                                              "  end;"));
    // The bracketed attribute line counts as a member of its own, at index 1, and "end" closes the
    // list without being added.
    ASSERT_EQ(members->Count(), 4);
    EXPECT_NE(qobject_cast<TVorantCodeField *>(members->Items(0)), nullptr);
    EXPECT_NE(qobject_cast<TVorantCodeMemberRttiAttribute *>(members->Items(1)), nullptr);
    EXPECT_NE(qobject_cast<TVorantCodeMethod *>(members->Items(2)), nullptr);
    EXPECT_NE(qobject_cast<TVorantCodeProperty *>(members->Items(3)), nullptr);

    TVorantCodeWriter writer;
    // The margin indents each line by four blanks, the first included. The attribute line is
    // skipped and no line break follows the last member.
    writer.SetMargin(4);
    members->Write(writer);
    EXPECT_EQ(writer.Text(), QStringLiteral("    _Name: TZBVorantString;\r\n"
                                            "    function GetName: string; Virtual;\r\n"
                                            "    property Name: string read GetName;"));
}

TEST(VorantCodeMembersTest, MembersOrderFieldsMethodsProperties)
{
    auto members = ReadMembers(QStringLiteral("property B: Integer read GetB;\r\n"
                                              "procedure Zed;\r\n"
                                              "_Z: Integer;\r\n"
                                              "property A: Integer read GetA;\r\n"
                                              "function Alpha: Integer;\r\n"
                                              "_A: Integer;\r\n"));
    // Items 2, 1 and 0 are the field _Z, the method Zed and the property B. A negative result puts
    // the first argument earlier, so the kind outranks the name.
    EXPECT_LT(CompareMembers(members->Items(2), members->Items(1)), 0);
    EXPECT_LT(CompareMembers(members->Items(1), members->Items(0)), 0);
    // Sorting goes by kind first and by name within a kind, which is why the property A comes
    // after the method Zed.
    members->Sort();
    QStringList names;
    for (int i = 0; i < members->Count(); ++i)
        names << members->Items(i)->Name();
    EXPECT_EQ(names, (QStringList{"_A", "_Z", "Alpha", "Zed", "A", "B"}));
}

TEST(VorantCodeMembersTest, ChangeInfoKnowsNewAndRenamedAttributes)
{
    TVorantCodeClassChangeInfo info;
    TVorantCodeMetadataInfo block;
    TVorantCodeAttribute *added = block.AddAttribute();
    TVorantCodeAttribute *renamed = block.AddAttribute();
    info.NewAttributes << added;
    // A changed attribute is stored as a pair of its former name and the attribute itself.
    info.ChangedAttributes << qMakePair(QStringLiteral("OldName"), renamed);
    // Starts with a value that neither outcome leaves in place: a hit fills in the old name and a
    // miss clears it.
    QString oldName = QStringLiteral("x");
    EXPECT_TRUE(info.IsNewAttribute(added));
    EXPECT_FALSE(info.IsNewAttribute(renamed));
    EXPECT_TRUE(info.IsChangedAttribute(renamed, oldName));
    EXPECT_EQ(oldName, QStringLiteral("OldName"));
    EXPECT_FALSE(info.IsChangedAttribute(added, oldName));
    EXPECT_EQ(oldName, QString());
}
