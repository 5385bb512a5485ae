// Field types and kinds: the admitted codes and type sets, what a type change clears and
// fills, the refusals of the field's writers, the defaults of a new field and its checks
// before it is stored.

#include "DictFieldTypes.h"
#include "DictModelFixture.h"
#include "TDictField.h"

#include "VorantClasses.h"
#include "VorantElements.h"

#include <functional>
#include <map>

namespace {

class DictFieldTypesTest : public DictModelTest
{
protected:
    void SetUp() override
    {
        SetCurrentLanguage(mlEnglish);
        for (const int code : {1, 2, 3, 6, 7, 8, 13, 17, 28, 29})
            Types[code] = Dictionary.StoredLookup<TDictFieldType>(QString::number(code), QStringLiteral("T"));
        for (const int code : {0, 1, 2})
            Kinds[code] = Dictionary.StoredLookup<TDictFieldKind>(QString::number(code), QStringLiteral("K"));
    }

    TDictFieldType *Type(int code) { return Types[code].Get(); }
    TDictFieldKind *Kind(int code) { return Kinds[code].Get(); }

    TVorantRef<TDictField> NewField(int typeCode)
    {
        auto field = VorantCreate<TDictField>(Dictionary.Connector());
        field->SetFldType(Type(typeCode));
        return field;
    }

    std::map<int, TVorantRef<TDictFieldType>> Types;
    std::map<int, TVorantRef<TDictFieldKind>> Kinds;
};

// Which sets a code is in, one letter per set in the order: HasLength, IsNumericType,
// HasDecimals, HasPrecision, IsTextType, HasDisplayWidth, HasLookupClass, IsObjectType,
// HasDisplayFormat, IsMultiValue, HasCharCase, HasEditMask, IsPicture, IsCurrency,
// IsContainer; "-" where it is not.
struct TTypeSetCase
{
    int Code;
    bool Admitted;
    const char *Sets;
};

constexpr TTypeSetCase TypeSetCases[] = {
    {0, false, "---------------"},  {1, true, "L---TW--F-CE---"},  {2, true, "-N---W---------"},
    {3, true, "-N---W---------"},   {4, false, "-----W---------"}, {7, true, "-ND----------C-"},
    {8, false, "-NDP-----------"},  {9, true, "-----------E---"},  {12, false, "L--------------"},
    {13, true, "L----WL--M-----"}, {17, true, "L---TW------P--"}, {23, false, "----TW--F-C----"},
    {25, true, "-----W---------"},  {28, true, "------LO-------"}, {29, true, "------LO------K"},
    {36, false, "-----------E---"}, {39, true, "----TW--F-C----"}, {40, false, "---------------"},
    {-1, false, "---------------"}, {64, false, "---------------"},
};

} // namespace

TEST(DictFieldTypeSets, CodesAreInExactlyTheirSets)
{
    const std::uint64_t sets[] = {
        DictTypeSet::HasLength,        DictTypeSet::IsNumericType, DictTypeSet::HasDecimals,
        DictTypeSet::HasPrecision,     DictTypeSet::IsTextType,    DictTypeSet::HasDisplayWidth,
        DictTypeSet::HasLookupClass,   DictTypeSet::IsObjectType,  DictTypeSet::HasDisplayFormat,
        DictTypeSet::IsMultiValue,     DictTypeSet::HasCharCase,   DictTypeSet::HasEditMask,
        DictTypeSet::IsPicture,        DictTypeSet::IsCurrency,    DictTypeSet::IsContainer,
    };
    for (const TTypeSetCase &entry : TypeSetCases) {
        SCOPED_TRACE(entry.Code);
        EXPECT_EQ(IsAdmittedFieldType(entry.Code), entry.Admitted);
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(DictCodeInSet(sets[i], entry.Code), entry.Sets[i] != '-') << "set " << i;
    }
    int admitted = 0;
    for (int code = -2; code < 70; ++code)
        admitted += IsAdmittedFieldType(code) ? 1 : 0;
    EXPECT_EQ(admitted, 21);
    EXPECT_TRUE(IsAdmittedFieldKind(0));
    EXPECT_TRUE(IsAdmittedFieldKind(1));
    EXPECT_FALSE(IsAdmittedFieldKind(2));
    EXPECT_FALSE(IsAdmittedFieldKind(-1));
}

TEST_F(DictFieldTypesTest, TypeAndKindNamesForMessages)
{
    EXPECT_EQ(DictFieldTypeName(Type(8)), QStringLiteral("BCD"));
    EXPECT_EQ(DictFieldTypeName(Type(1)), QStringLiteral("String"));
    EXPECT_EQ(DictFieldKindName(Kind(2)), QStringLiteral("Lookup"));
    const auto high = Dictionary.StoredLookup<TDictFieldKind>(QStringLiteral("9"), QStringLiteral("K"));
    EXPECT_EQ(DictFieldKindName(high.Get()), QStringLiteral("9"));
    EXPECT_EQ(DictFieldKindName(nullptr), QStringLiteral("InternalCalc"));
}

TEST_F(DictFieldTypesTest, FieldPredicatesFollowItsOwnTypeCode)
{
    auto field = VorantCreate<TDictField>(Dictionary.Connector());
    field->SetFldType(nullptr);
    EXPECT_FALSE(field->HasLength());
    EXPECT_FALSE(field->HasDisplayWidth());
    field->SetFldType(Type(13));
    EXPECT_TRUE(field->HasLength());
    EXPECT_TRUE(field->IsMultiValue());
    EXPECT_TRUE(field->HasLookupClass());
    EXPECT_FALSE(field->IsTextType());
    field->SetFldType(Type(29));
    EXPECT_TRUE(field->IsContainer());
    EXPECT_FALSE(field->IsVirtualContainer());
    field->SetFldKind(Kind(1));
    EXPECT_TRUE(field->IsVirtualContainer());
}

TEST_F(DictFieldTypesTest, ChangingTheTypeClearsWhatItDoesNotTakeAndFillsDefaults)
{
    struct TCase
    {
        const char *Name;
        int From;
        std::function<void(TDictField *)> Prepare;
        int To;
        int Len, DispWidth, Dec;
    };
    const TCase cases[] = {
        {"character 40 to integer", 1, [](TDictField *f) { f->SetFldLen(40); }, 3, 10, 10, 0},
        {"float to character", 6,
         [](TDictField *f) {
             f->SetFldMinVal(1);
             f->SetFldMaxVal(9);
             f->SetFldDec(3);
         },
         1, 0, 0, 0},
        {"character to picture", 1, [](TDictField *) {}, 17, 100, 100, 0},
        {"integer to currency", 3, [](TDictField *) {}, 7, 0, 0, 2},
        {"float with 4 decimals to currency", 6, [](TDictField *f) { f->SetFldDec(4); }, 7, 0, 0, 4},
        {"character to small integer", 1, [](TDictField *) {}, 2, 3, 3, 0},
    };
    for (const TCase &entry : cases) {
        SCOPED_TRACE(entry.Name);
        auto field = NewField(entry.From);
        entry.Prepare(field.Get());
        field->SetFldType(Type(entry.To));
        EXPECT_EQ(field->FldLen(), entry.Len);
        EXPECT_EQ(field->FldDispWidth(), entry.DispWidth);
        EXPECT_EQ(field->FldDec(), entry.Dec);
        EXPECT_EQ(field->FldMinVal(), 0.0);
        EXPECT_EQ(field->FldMaxVal(), 0.0);
    }
}

TEST_F(DictFieldTypesTest, ReferenceSettingsAreClearedByTypesWithoutAClass)
{
    auto customer = Dictionary.NewTable(QStringLiteral("TCustomer"), QStringLiteral("Customers"));
    customer->Store();
    auto field = NewField(28);
    field->SetFldLkClass(QStringLiteral("TCustomer"));
    field->SetFldContainer(QStringLiteral("Orders"));
    field->SetFldType(Type(29));
    EXPECT_EQ(field->FldLkClass(), QStringLiteral("TCustomer"));
    EXPECT_EQ(field->FldContainer(), QStringLiteral("Orders"));
    field->SetFldType(Type(13));
    EXPECT_EQ(field->FldLkClass(), QStringLiteral("TCustomer"));
    EXPECT_EQ(field->FldContainer(), QString());
    field->SetFldType(Type(1));
    EXPECT_EQ(field->FldLkClass(), QString());
    EXPECT_EQ(field->FldLkTable(), QString());
}

TEST_F(DictFieldTypesTest, RefusedTypesKindsAndSizesChangeNothing)
{
    auto field = NewField(3);
    EXPECT_EQ(MessageOf<EVorantError>([&] { field->SetFldType(Type(8)); }),
              QStringLiteral("Field type BCD is not allowed."));
    EXPECT_EQ(field->FldType(), Type(3));
    field->SetFldKind(Kind(0));
    EXPECT_EQ(MessageOf<EVorantError>([&] { field->SetFldKind(Kind(2)); }),
              QStringLiteral("Field type Lookup is not allowed."));
    EXPECT_EQ(field->FldKind(), Kind(0));
    field->SetFldKind(nullptr);
    EXPECT_EQ(field->FldKind(), nullptr);

    field->SetFldDec(3);
    EXPECT_EQ(field->FldDec(), 0);
    field->SetFldPrcsn(5);
    EXPECT_EQ(field->FldPrcsn(), 0);
    EXPECT_EQ(MessageOf<EVorantError>([&] { field->SetFldDec(-1); }),
              QStringLiteral("Field cannot have less than 0 decimals."));
    EXPECT_EQ(MessageOf<EVorantError>([&] { field->SetFldLen(-1); }),
              QStringLiteral("Field length cannot be less than zero."));
    EXPECT_EQ(MessageOf<EVorantError>([&] { field->SetFldPrcsn(-1); }),
              QStringLiteral("Field precision must bre greater than or equal to zero."));
    EXPECT_EQ(field->FldLen(), 10);
    EXPECT_EQ(field->FldDec(), 0);
}

TEST_F(DictFieldTypesTest, LengthMovesTheDisplayWidthOnlyWhenItChangesToAPositiveValue)
{
    auto field = NewField(1);
    field->SetFldLen(20);
    field->SetFldDispWidth(8);
    field->SetFldLen(20);
    EXPECT_EQ(field->FldDispWidth(), 8);
    field->SetFldLen(0);
    EXPECT_EQ(field->FldDispWidth(), 8);
    field->SetFldLen(12);
    EXPECT_EQ(field->FldDispWidth(), 12);
}

TEST_F(DictFieldTypesTest, ReferencedClassMustExistAndFillsItsTable)
{
    auto customer = Dictionary.NewTable(QStringLiteral("TCustomer"), QStringLiteral("Customers"));
    customer->Store();
    auto field = NewField(13);
    EXPECT_EQ(MessageOf<EDictionaryError>([&] { field->SetFldLkClass(QStringLiteral("TNope")); }),
              QStringLiteral("Error: class \"TNope\" not found in this dictionary"));
    EXPECT_EQ(field->FldLkClass(), QString());
    field->SetFldLkClass(QStringLiteral("TCustomer"));
    EXPECT_EQ(field->FldLkClass(), QStringLiteral("TCustomer"));
    EXPECT_EQ(field->FldLkTable(), QStringLiteral("CUSTOMER"));
    field->SetFldContentType(1);
    EXPECT_EQ(field->FldLkClass(), QString());
    EXPECT_EQ(field->FldLkTable(), QString());
    field->SetFldLkClass(QStringLiteral("TCustomer"));
    field->SetFldLkClass(QString());
    EXPECT_EQ(field->FldLkTable(), QString());
}

TEST_F(DictFieldTypesTest, NewFieldIsCharacterReadWriteAndNeedsALength)
{
    auto table = Dictionary.NewTable(QStringLiteral("TCustomer"), QStringLiteral("Customers"));
    TDictField *field = Dictionary.AddField(table.Get(), QStringLiteral("Name"), QStringLiteral("Nome"));
    EXPECT_EQ(field->FldType(), Type(1));
    EXPECT_EQ(field->FldKind(), Kind(0));
    const QString message = MessageOf<EVorantError>([&] { field->ValidateValues(); });
    EXPECT_TRUE(message.contains(QStringLiteral("Field \"FldLen\" is required!"))) << message.toStdString();
    field->SetFldLen(30);
    EXPECT_EQ(MessageOf<EVorantError>([&] { field->ValidateValues(); }), QStringLiteral("<no error>"));

    field->SetFldType(Type(6));
    EXPECT_TRUE(MessageOf<EVorantError>([&] { field->ValidateValues(); })
                    .contains(QStringLiteral("Field \"FldDec\" is required!")));
    field->SetFldType(Type(7));
    EXPECT_EQ(MessageOf<EVorantError>([&] { field->ValidateValues(); }), QStringLiteral("<no error>"));
}

TEST_F(DictFieldTypesTest, NewFieldWithoutSeededLookupsHasNoTypeOrKind)
{
    Types.clear();
    Kinds.clear();
    TDictionaryFolder empty;
    const auto field = VorantCreate<TDictField>(empty.Connector());
    EXPECT_EQ(field->FldType(), nullptr);
    EXPECT_EQ(field->FldKind(), nullptr);
}

TEST_F(DictFieldTypesTest, AFieldBeingReadTakesItsTypeAndKindFromTheRecordOnly)
{
    // Made to receive a record, a field looks no default up; made by users, it does.
    const TVorantRef<TVorantObject> forReading = VorantAdoptPersistentObject(
        VorantCreateInstance()(&TDictField::staticMetaObject, TInstanceArg(Dictionary.Connector())));
    auto *blank = qobject_cast<TDictField *>(forReading.Get());
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->_FldType->Value(), nullptr);
    EXPECT_EQ(blank->_FldKind->Value(), nullptr);
    EXPECT_EQ(VorantCreate<TDictField>(Dictionary.Connector())->FldType(), Type(1));

    auto table = Dictionary.NewTable(QStringLiteral("TCustomer"), QStringLiteral("Customers"));
    TDictField *name = Dictionary.AddField(table.Get(), QStringLiteral("Name"), QStringLiteral("Nome"));
    name->SetFldLen(30);
    TDictField *price = Dictionary.AddField(table.Get(), QStringLiteral("Price"), QStringLiteral("Prezzo"));
    price->SetFldType(Type(7));
    price->SetFldKind(Kind(1));
    table->Store();

    const auto fresh = Dictionary.FreshConnection();
    const auto read = VorantRetrieve<TDictTable>(QStringLiteral("TCustomer"), false, false, fresh->Connector());
    ASSERT_TRUE(read);
    ASSERT_EQ(read->DictFieldCount(), 2);
    const struct
    {
        int Type, Kind, Length, Decimals;
    } expected[] = {{1, 0, 30, 0}, {7, 1, 0, 2}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        TDictField *field = read->GetDictFields(i);
        EXPECT_EQ(field->FieldTypeOrdinal(), expected[i].Type);
        EXPECT_EQ(field->FieldKindOrdinal(), expected[i].Kind);
        EXPECT_EQ(field->FldLen(), expected[i].Length);
        EXPECT_EQ(field->FldDec(), expected[i].Decimals);
        EXPECT_FALSE(field->IsChanged());
    }
    EXPECT_FALSE(read->IsChanged());
}

TEST_F(DictFieldTypesTest, MultiValueFieldWithoutClassIsNotStored)
{
    auto table = Dictionary.NewTable(QStringLiteral("TCustomer"), QStringLiteral("Customers"));
    TDictField *field = Dictionary.AddField(table.Get(), QStringLiteral("Tags"), QStringLiteral("Etichette"));
    table->Store();
    const QString file = Dictionary.FileOf(QStringLiteral("XMLClasses"), QStringLiteral("TDictTable"),
                                           QStringLiteral("TCustomer"));
    const QByteArray before = Dictionary.ReadFile(file);
    field->SetFldType(Type(13));
    field->SetFldLen(20);
    EXPECT_EQ(MessageOf<EDictionaryError>([&] { field->Store(); }),
              QStringLiteral("Class/Table reference not specified"));
    EXPECT_EQ(Dictionary.ReadFile(file), before);

    field->SetFldLkTable(QStringLiteral("X"));
    field->SetFldContentType(1);
    field->SetFldLkClass(QStringLiteral("TCustomer"));
    field->SetFldLkTable(QStringLiteral("CUSTOMER"));
    field->Store();
    EXPECT_EQ(field->FldLkClass(), QString());
    EXPECT_EQ(field->FldLkTable(), QString());
}

TEST_F(DictFieldTypesTest, StoringFillsTheDisplayWidthExceptForTheId)
{
    auto table = Dictionary.NewTable(QStringLiteral("TCustomer"), QStringLiteral("Customers"));
    TDictField *id = Dictionary.AddField(table.Get(), QStringLiteral("Id"), QStringLiteral("Id"));
    TDictField *code = Dictionary.AddField(table.Get(), QStringLiteral("Code"), QStringLiteral("Codice"));
    table->Store();
    for (TDictField *field : {id, code}) {
        field->SetFldLen(32);
        field->SetFldDispWidth(0);
        field->Store();
    }
    EXPECT_EQ(id->FldDispWidth(), 0);
    EXPECT_EQ(code->FldDispWidth(), 32);
}

TEST_F(DictFieldTypesTest, ReferencesToMissingOrStoredClassesAreStored)
{
    auto embedded = Dictionary.NewTable(QStringLiteral("TAddress"), QStringLiteral("Addresses"));
    embedded->SetTabCache(true);
    embedded->Store();
    auto stored = Dictionary.NewTable(QStringLiteral("TCustomer"), QStringLiteral("Customers"));
    stored->Store();
    auto field = NewField(28);
    field->SetFldLkClass(QStringLiteral("TCustomer"));
    EXPECT_TRUE(field->IsStoredReference());
    field->SetFldLkClass(QStringLiteral("TAddress"));
    EXPECT_FALSE(field->IsStoredReference());
    field->SetFldContainer(QStringLiteral("Addresses"));
    EXPECT_FALSE(field->IsMasterReference());
    field->SetFldLkClass(QStringLiteral("TCustomer"));
    EXPECT_TRUE(field->IsMasterReference());
    auto missing = NewField(28);
    EXPECT_TRUE(missing->IsStoredReference());
    missing->SetFldType(Type(1));
    EXPECT_FALSE(missing->IsStoredReference());
}
