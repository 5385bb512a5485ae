/*
 * Checks the Pascal unit text that a class and its attributes generate: metadata blocks,
 * declarations, accessor methods, settings lines and method bodies. A test adds attributes to the
 * fixture's class, changes them through setters, and then asks either the attribute or the whole
 * class for its text. Since that text reflects the setters called so far, properties have to be
 * set before the text is requested. Most expectations compare exact strings, so spacing,
 * indentation and line ends in the output count as behaviour.
 */
#include "UnitMakerTestSupport.h"

#include "VorantCodeMetadata.h"
#include "VorantMetadataQuoting.h"

#include "FormatSettings.h"

#include <QLocale>


// The persistence framework names its attribute types alike: these are the maker's.
using VT = TVOAttributeType;

namespace {

// Expectations that span several lines have to spell the line break this way. A bare line feed
// would not match the generated text.
const QString CRLF = QStringLiteral("\r\n");

// A maker in master mode with one class TOrder, stored in ORDERS.
class AttributeText : public UnitMakerTest
{
protected:
    // The test framework builds a new fixture for each test, so every test starts with a class
    // that has no attributes and positions count from 0.
    void SetUp() override
    {
        UnitMakerTest::SetUp();
        m_maker.SetChildPrefix(QStringLiteral("HV"));
        m_class = AddClass(m_maker, QStringLiteral("TOrder"), QStringLiteral("ORDERS"));
    }
    // Storage and size may be left out by tests that look only at methods, properties or names and
    // never compare a stored clause.
    TZBVOAttribute *Add(const QString &name, TVOAttributeType type, const QString &storage = QString(), int size = 0)
    {
        return AddAttribute(*m_class, name, type, storage, size);
    }
    // One entry is not always one line: entry 0 is the class header, while entry 1 can hold a
    // whole metadata block with line breaks inside it.
    QStringList Declaration() const { return m_class->GetDeclaration(); }
    // Joining the entries lets a single contains() match a fragment that runs across several of
    // them.
    QString Implementation() const { return m_class->GetImplementation().join(CRLF); }

    TZBUnitMaker m_maker;
    TZBVOClass *m_class = nullptr;
};

} // namespace

// Size 50 and display size 30 differ on purpose, so a mix-up between String(50) and width 30 would
// show.
TEST_F(AttributeText, MetadataAndFieldOfAStoredString)
{
    TZBVOAttribute *description = Add(QStringLiteral("Description"), VT::atString, QStringLiteral("DESCRIPTION"), 50);
    description->SetAttributeDisplaySize(30);
    description->SetAttributeRequired(true);
    EXPECT_EQ(description->GetMetadata(QString()), QStringLiteral("Description: String(50) stored 'DESCRIPTION' width 30 required;"));
    EXPECT_EQ(description->GetFieldDeclaration(), QStringLiteral("_Description: TZBVorantString;"));
    EXPECT_EQ(description->DisplayName(), description->GetMetadata(QString()));
}

// The prefix passed to GetMetadata goes in after the leading T, so TItem becomes THVItem, while
// the framework's TZBSelectObject stays as it is. Quotes depend on the value: a plain x or one
// with an apostrophe is put in double quotes, and one that holds double quotes is put in
// apostrophes. The size is printed for strings only, so the 4 of Qty does not appear.
TEST_F(AttributeText, MetadataTable)
{
    struct Case
    {
        const char *Name;
        TVOAttributeType Type;
        int Size;
        const char *Reference;
        const char *Mask;
        const char *Default;
        bool GetOnly;
        const char *Expected;
    };
    const Case cases[] = {
        {"Qty", VT::atInteger, 4, "", "", "", false, "Qty: Integer stored 'QTY';"},
        {"Items", VT::atParts, 0, "TItem", "", "", false, "Items: Parts(THVItem) stored 'ITEMS';"},
        {"Owner", VT::atReference, 0, "TZBSelectObject", "", "", false, "Owner: Reference(TZBSelectObject) stored 'OWNER';"},
        {"Code", VT::atString, 5, "", "a'b", "", false, "Code: String(5) stored 'CODE' mask \"a'b\";"},
        {"Code", VT::atString, 5, "", "", "say \"hi\"", false, "Code: String(5) stored 'CODE' default 'say \"hi\"';"},
        {"Code", VT::atString, 5, "", "", "x", false, "Code: String(5) stored 'CODE' default \"x\";"},
        {"Lines", VT::atReferences, 0, "TLine", "", "", true, "Lines: References(THVLine) virtual 'LINE;ORDER_CLASS;ORDER_ID';"},
    };
    for (const Case &entry : cases) {
        // The attributes pile up in one class, three of them named Code. That does no harm here
        // because each is checked through its own pointer.
        TZBVOAttribute *attribute = Add(QLatin1String(entry.Name), entry.Type, QString::fromLatin1(entry.Name).toUpper(), entry.Size);
        // The setters run for every row, even with empty text, so this also proves that an empty
        // mask or default adds no clause.
        attribute->SetReferenceClass(QLatin1String(entry.Reference));
        attribute->SetAttributeEditMask(QLatin1String(entry.Mask));
        attribute->SetAttributeDefValue(QLatin1String(entry.Default));
        attribute->SetAttributeGetOnly(entry.GetOnly);
        // Only the Lines row prints these two. Its virtual clause joins the container with the
        // master field extended by CLASS and ID, giving LINE;ORDER_CLASS;ORDER_ID in place of the
        // storage name LINES.
        attribute->SetAttributeContainer(QStringLiteral("LINE"));
        attribute->SetAttributeMasterField(QStringLiteral("ORDER_"));
        EXPECT_EQ(attribute->GetMetadata(QStringLiteral("HV")), QLatin1String(entry.Expected)) << entry.Expected;
    }
}

// A round trip: the text written by the generator goes through the metadata parser, which must
// return the values without their quotes. Writer and parser have to change together, or units
// already generated would read back differently.
TEST_F(AttributeText, QuotedMetadataValuesReadBack)
{
    TZBVOAttribute *code = Add(QStringLiteral("Code"), VT::atString, QStringLiteral("CODE"), 5);
    code->SetAttributeEditMask(QStringLiteral("a'b"));
    code->SetAttributeValidChars(QStringLiteral("x'y"));
    code->SetAttributeDefValue(QStringLiteral("say \"hi\""));
    const QString block = QStringLiteral("{VOMETADATA stored 'ORDERS'; ") + code->GetMetadata(QString()) + QStringLiteral(" }");
    TVorantCodeMetadataInfo info;
    info.SetName(QStringLiteral("TOrder"));
    info.SetAsString(block);
    // Stops the test here if the count is wrong, because the next line reads index 0.
    ASSERT_EQ(info.AttributeCount(), 1);
    const TVorantCodeAttribute *attribute = info.Attributes(0);
    EXPECT_EQ(attribute->Metadata()->EditMask(), QStringLiteral("a'b"));
    EXPECT_EQ(attribute->Metadata()->ValidCharsString(), QStringLiteral("x'y"));
    EXPECT_EQ(attribute->Metadata()->DefaultValue(), QStringLiteral("say \"hi\""));
}

// A value is written between one kind of quote, so it may contain either kind but not both. A
// closing brace is refused because it would end the Pascal comment that holds the metadata.
TEST_F(AttributeText, WritableMetadataValues)
{
    EXPECT_TRUE(IsWritableMetadataValue(QStringLiteral("a'b")));
    EXPECT_TRUE(IsWritableMetadataValue(QStringLiteral("a\"b")));
    EXPECT_FALSE(IsWritableMetadataValue(QStringLiteral("a'b\"c")));
    EXPECT_FALSE(IsWritableMetadataValue(QStringLiteral("a}b")));
}

TEST_F(AttributeText, AttributeNamesMustBeUsableIdentifiers)
{
    Add(QStringLiteral("Code"), VT::atString);
    const TZBVOAttributes &attributes = *m_class->AttributeList();
    EXPECT_TRUE(attributes.IsAcceptableName(QStringLiteral("Descr")));
    EXPECT_TRUE(attributes.IsAcceptableName(QStringLiteral("_Note2")));
    // Covers Pascal words in any letter case, a leading digit, a blank, a letter outside ASCII and
    // the empty name. The last entry, code, fails because it differs only in case from the Code
    // added above.
    for (const char *name : {"Type", "type", "BEGIN", "End", "Self", "string", "property", "2x", "a b", "Città", "", "code"})
        EXPECT_FALSE(attributes.IsAcceptableName(QString::fromUtf8(name))) << name;
}

// The second argument of GetMethod selects the form: false gives the declaration, true gives the
// body, where the name is qualified with TOrder and the virtual directive is dropped.
TEST_F(AttributeText, ContainerMethodsAndProperties)
{
    TZBVOAttribute *items = Add(QStringLiteral("Items"), VT::atParts);
    items->SetReferenceClass(QStringLiteral("TItem"));
    EXPECT_EQ(items->GetMethod(amIndexOfMethod, false), QStringLiteral("function IndexOfItems(Items: TItem): Integer;"));
    EXPECT_EQ(items->GetMethod(amAddMethod, false), QStringLiteral("function AddItems(Items: TItem): Integer; virtual;"));
    EXPECT_EQ(items->GetMethod(amRemoveMethod, false), QStringLiteral("function RemoveItems(Value : TItem): Integer; virtual;"));
    EXPECT_EQ(items->GetMethod(amReadMethod, false), QStringLiteral("function GetItems(Index: Integer): TItem; virtual;"));
    EXPECT_EQ(items->GetMethod(amWriteMethod, false),
              QStringLiteral("procedure SetItems(Index: Integer; Value: TItem); virtual;"));
    EXPECT_EQ(items->GetMethod(amInsertMethod, true),
              QStringLiteral("procedure TOrder.InsertItems(Index: Integer; Items: TItem);") + CRLF + QStringLiteral("begin") + CRLF +
                  QStringLiteral("  _Items.Insert(Index, Items);") + CRLF + QStringLiteral("end;"));
    EXPECT_EQ(items->GetProperty(), QStringLiteral("property Items [Index: Integer]: TItem read GetItems write SetItems;"));
    EXPECT_EQ(items->GetCountProperty(), QStringLiteral("property ItemsCount: Integer read GetItemsCount;"));
    const QStringList declaration = Declaration();
    EXPECT_TRUE(declaration.contains(QStringLiteral("    function IndexOfItems(Items: TItem): Integer;")));
    // The count getter must come straight after the item getter. If the item getter were missing,
    // indexOf would give -1 and the comparison would fall on entry 0, the class header, and fail.
    EXPECT_EQ(declaration.at(declaration.indexOf(QStringLiteral("    function GetItems(Index: Integer): TItem; virtual;")) + 1),
              QStringLiteral("    function GetItemsCount: Integer;"));
}

// Both attributes name a master attribute, but only the references one counts as a detail.
TEST_F(AttributeText, PartsGetNoDetailReferenceLine)
{
    TZBVOAttribute *items = Add(QStringLiteral("Items"), VT::atParts);
    items->SetReferenceClass(QStringLiteral("TItem"));
    items->SetAttributeMasterAttr(QStringLiteral("Order"));
    items->SetAttributeContainer(QStringLiteral("ITEM"));
    TZBVOAttribute *rows = Add(QStringLiteral("Rows"), VT::atReferences);
    rows->SetReferenceClass(QStringLiteral("TRow"));
    rows->SetAttributeMasterAttr(QStringLiteral("Order"));
    rows->SetAttributeContainer(QStringLiteral("ROW"));
    EXPECT_EQ(m_class->AttributeList()->AttributeDetailsCount(), 1);
    // Details are numbered among themselves, so Rows is 0 here although it is the second
    // attribute. The check for "1 : Result := _Rows;" below uses its position in the full
    // attribute list.
    EXPECT_EQ(m_class->AttributeList()->GetDetailReferences(),
              QStringLiteral("    0 : begin References := _Rows; MasterAttribName := 'Order' end;") + CRLF);
    const QString text = Implementation();
    EXPECT_TRUE(text.contains(QStringLiteral("class function TOrder.DetailReferencesCount: integer;") + CRLF +
                              QStringLiteral("begin") + CRLF + QStringLiteral("  Result := 1") + CRLF + QStringLiteral("end;")));
    EXPECT_TRUE(text.contains(QStringLiteral("    1 : Result := _Rows;")));
    EXPECT_TRUE(text.contains(QStringLiteral("  DisposeReferences(_Items);")));
}

TEST_F(AttributeText, BoundsUseAPointWhateverTheLocale)
{
    TZBVOAttribute *qty = Add(QStringLiteral("Qty"), VT::atFloat, QStringLiteral("QTY"));
    qty->SetAttributeMaxValue(2.5);
    QString lines;
    {
        // The inner block limits the Italian settings to the one call that generates the text.
        const TFormatSettingsScope italian(QLocale(QLocale::Italian, QLocale::Italy));
        // Without a decimal comma actually in force, the check for 2.5 would pass and prove
        // nothing.
        ASSERT_EQ(FormatSettings().DecimalSeparator, QLatin1Char(','));
        lines = qty->GetSettingsLines();
    }
    // Setting just the maximum still writes both bounds, with 0 as the minimum.
    EXPECT_TRUE(lines.contains(QStringLiteral("  _Qty.MinValue := 0;") + CRLF + QStringLiteral("  _Qty.MaxValue := 2.5;") + CRLF));
}

TEST_F(AttributeText, IDSizeOnlyForAnUnusualWidth)
{
    for (const int width : {38, 32}) {
        // Emptied on each pass so that Id is the only attribute when its width is judged.
        m_class->AttributeList()->Clear();
        Add(QStringLiteral("Id"), VT::atString, QStringLiteral("ID"), width)->SetAttributeDisplaySize(width);
        const QString text = Implementation();
        EXPECT_EQ(text.contains(QStringLiteral("class function TOrder.GetIDSize : integer;") + CRLF + QStringLiteral("begin") + CRLF +
                                QStringLiteral("  Result := 38;")),
                  width == 38);
        // The bare name catches a GetIDSize written in any other form for width 32, which the
        // longer text above would miss.
        EXPECT_EQ(text.contains(QStringLiteral("GetIDSize")), width == 38);
    }
}

// An empty base class counts as a framework root, so the class also gets its own CheckValues.
TEST_F(AttributeText, EmptyBaseClassDeclaresTheFrameworkObject)
{
    m_class->SetBaseClass(QString());
    Add(QStringLiteral("Code"), VT::atString, QStringLiteral("CODE"), 5);
    EXPECT_EQ(Declaration().first(), QStringLiteral("  TOrder = class(TZBVorantObject)"));
    EXPECT_TRUE(Implementation().contains(QStringLiteral("procedure TOrder.CheckValues( ErrorList : TStringList );")));
}

TEST_F(AttributeText, CheckValuesOnlyOverTheFrameworkRoots)
{
    Add(QStringLiteral("Code"), VT::atString, QStringLiteral("CODE"), 5);
    m_class->SetBaseClass(QStringLiteral("TZBSelectObject"));
    EXPECT_TRUE(Implementation().contains(QStringLiteral("CheckValues")));
    // Only the base class changes between the two checks, so the loss of CheckValues can come from
    // nothing else.
    m_class->SetBaseClass(QStringLiteral("THVBase"));
    EXPECT_FALSE(Implementation().contains(QStringLiteral("CheckValues")));
}

// An inherited attribute has its field and access code in the ancestor, so the class writes no
// metadata, creation or lookup for it. Position and display size are still set, while the required
// flag is set here and yet yields no line.
TEST_F(AttributeText, InheritedAttributesGetSettingsButNoOwnMembers)
{
    TZBVOAttribute *code = Add(QStringLiteral("Code"), VT::atString, QStringLiteral("CODE"), 5);
    code->SetAttributeInherited(true);
    code->SetAttributeRequired(true);
    code->SetAttributeDisplaySize(5);
    EXPECT_EQ(code->GetMetadata(QString()), QString());
    const QString text = Implementation();
    EXPECT_FALSE(text.contains(QStringLiteral("BeforeCreateAttributes")));
    EXPECT_FALSE(text.contains(QStringLiteral("GetAttribute")));
    EXPECT_TRUE(text.contains(QStringLiteral("  _Code.Position := 0;") + CRLF + QStringLiteral("  _Code.DisplaySize := 5;")));
    EXPECT_FALSE(text.contains(QStringLiteral(".Required")));
}

// The accessors of an inherited attribute are overrides, and their inherited calls must be built
// from the attribute's own name. The setter wraps the value in brackets before passing it up, so
// abc goes on as [abc].
TEST_F(AttributeText, InheritedMultiLanguageSetterCallsItsOwnInheritedSetter)
{
    TZBVOAttribute *name = Add(QStringLiteral("Name"), VT::atString, QStringLiteral("NAME"), 40);
    name->SetAttributeInherited(true);
    name->SetAttributeTranslate(atMasterField);
    EXPECT_EQ(name->GetMethod(amWriteMethod, false), QStringLiteral("procedure SetName(const Value: string); override;"));
    const QString body = name->GetMethod(amWriteMethod, true);
    EXPECT_TRUE(body.contains(QStringLiteral("    inherited SetName(Format('[%s]',[Value]));")));
    EXPECT_FALSE(body.contains(QStringLiteral("SetDescription")));
    EXPECT_TRUE(name->GetMethod(amReadMethod, true).contains(QStringLiteral("    Result := inherited GetName;")));
}

TEST_F(AttributeText, TranslationAttributeLinesFollowItsLanguage)
{
    TZBVOAttribute *copy = Add(QStringLiteral("ENG_Descr"), VT::atString, QStringLiteral("ENG_DESCR"), 60);
    copy->SetAttributeTranslate(atTranslateField);
    copy->SetAttributeTrxLang(mlEnglish);
    copy->SetAttributeHidden(true);
    // Compares the complete text, so an extra line would fail too. The owner _Descr appears
    // although no Descr attribute was added, which means it is derived from the translation
    // attribute itself.
    EXPECT_EQ(copy->GetSettingsLines(),
              QStringLiteral("  _ENG_Descr.Position := 0;") + CRLF + QStringLiteral("  _ENG_Descr.Visible := False;") + CRLF +
                  QStringLiteral("  _ENG_Descr.IsTranslation := True;") + CRLF +
                  QStringLiteral("  _ENG_Descr.OwnerMultiLangAttr := _Descr;") + CRLF +
                  QStringLiteral("  _Descr.MultiLangTrxAttributes[mlEnglish] := _ENG_Descr;") + CRLF);
    // The generated setter copies the value to the main attribute only when English is the
    // database language and the two values differ.
    EXPECT_TRUE(copy->GetMethod(amWriteMethod, true)
                    .contains(QStringLiteral("  if (VODbLanguage = mlEnglish) and (_Descr.Value <> Value) then") + CRLF +
                              QStringLiteral("    _Descr.Value := Value;")));
    EXPECT_EQ(copy->GetValidationLine(), QString());
}

// Only the description is stored. The edit and title captions fall back to it in the constants,
// but isDescAvailable reports just the stored one.
TEST_F(AttributeText, CaptionsFallBackButOnlyStoredOnesAreOffered)
{
    TZBVOAttribute *note = Add(QStringLiteral("Note"), VT::atMemo, QStringLiteral("NOTE"));
    note->SetAttributeDesc(QStringLiteral("Note"));
    const QList<TVOCaptionLine> lines = m_class->CaptionLines(false);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.at(1).Line, QStringLiteral("ORDER_NOTE = 'Note';"));
    EXPECT_EQ(lines.at(2).Line, QStringLiteral("ORDER_NOTE_EDIT = 'Note';"));
    EXPECT_EQ(lines.at(3).Line, QStringLiteral("ORDER_NOTE_TITLE = 'Note';"));
    EXPECT_TRUE(note->isDescAvailable(dpDisplayLabel));
    EXPECT_FALSE(note->isDescAvailable(dpEditCaption));
    EXPECT_FALSE(note->isDescAvailable(dpColumnTitle));
    const QString text = Implementation();
    // With no stored edit caption there are no branches to write, and the lone semicolon that
    // remains is an empty statement in Pascal.
    EXPECT_TRUE(text.contains(QStringLiteral("  Result := inherited GetEditCaption(PropertyName);") + CRLF + QStringLiteral(";")));
    EXPECT_TRUE(text.contains(QStringLiteral("  if SameText(PropertyName, 'Note') then") + CRLF +
                              QStringLiteral("    Result := ORDER_NOTE;")));
}

// The class's own context answers the empty property name and opens the chain. Its line has no
// semicolon because Pascal allows none before else; the last branch carries it. Name has no
// context and therefore gets no branch.
TEST_F(AttributeText, HelpContextChainListsOnlyAttributesWithOne)
{
    m_class->SetHelpContext(50000);
    Add(QStringLiteral("Code"), VT::atString, QStringLiteral("CODE"), 5)->SetAttributeHelpContext(50001);
    Add(QStringLiteral("Name"), VT::atString, QStringLiteral("NAME"), 5);
    EXPECT_TRUE(Implementation().contains(
        QStringLiteral("  Result := inherited GetPropHelpContext(PropertyName);") + CRLF + QStringLiteral("  if PropertyName = '' then ") +
        CRLF + QStringLiteral("    Result := 50000") + CRLF + QStringLiteral("  else if SameText(PropertyName, 'Code') then") + CRLF +
        QStringLiteral("    Result := 50001;") + CRLF + QStringLiteral("end;")));
}

TEST_F(AttributeText, MetadataBlockPutsTheFirstAttributeOnTheTagLine)
{
    Add(QStringLiteral("Code"), VT::atString, QStringLiteral("CODE"), 5);
    Add(QStringLiteral("Name"), VT::atString, QStringLiteral("NAME"), 9);
    EXPECT_EQ(Declaration().at(1), QStringLiteral("  {VOMETADATA stored 'ORDERS';") + CRLF +
                                       QStringLiteral("    Code: String(5) stored 'CODE';") + CRLF +
                                       QStringLiteral("    Name: String(9) stored 'NAME'; }"));
    // Without a storage name there is no stored clause to open the block, so the first attribute
    // moves up beside the tag.
    m_class->SetStorageName(QString());
    EXPECT_EQ(Declaration().at(1), QStringLiteral("  {VOMETADATA Code: String(5) stored 'CODE';") + CRLF +
                                       QStringLiteral("    Name: String(9) stored 'NAME'; }"));
}

// The storage name follows a rename only while it equals the attribute name: Code stored as Code
// becomes Key stored as Key. Once it is set to KEY_COL, renaming to Other leaves it alone, so an
// existing column mapping is kept.
TEST_F(AttributeText, RenamingCarriesAFollowingStorageName)
{
    TZBVOAttribute *code = Add(QStringLiteral("Code"), VT::atString, QStringLiteral("Code"));
    code->SetAttributeName(QStringLiteral("Key"));
    EXPECT_EQ(code->StorageName(), QStringLiteral("Key"));
    code->SetStorageName(QStringLiteral("KEY_COL"));
    code->SetAttributeName(QStringLiteral("Other"));
    EXPECT_EQ(code->StorageName(), QStringLiteral("KEY_COL"));
}
