// The embedded model's entries of the framework classes and of the classes without code.

#include "MFrameworkFixtures.h"

#include "VorantMetadata.h"
#include "VorantPersistence.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The embedded model as the program carries it, read into a model of its own.
std::unique_ptr<TVorantModel> EmbeddedModel()
{
    // A separate model keeps these tests apart from the global one, which FrameworkTest extends
    // with four classes for the length of each of its tests. The class and attribute counts below
    // would change with such additions.
    auto model = std::make_unique<TVorantModel>();
    // The ":/" prefix is a path into Qt's resource system, so the model is read from the program
    // itself and not from disk.
    model->LoadFromFile(QStringLiteral(":/VorantObjects.Model"), sfBinary);
    return model;
}

// One row of the expected model: where to find an attribute and the settings it must have. The
// members are plain pointers and values so that the table can be constexpr.
struct TExpectedAttribute
{
    // The T class that declares the attribute. The THV classes listed in the counts below add none
    // of their own, so they have no rows here.
    const char *ClassName;
    const char *Name;
    TVorantAttributeType Type;
    // The length of a string attribute; the other types have 0.
    int Size;
    // Empty for TFunction's DetailPages and for the attributes of TFuncFilter, TFuncRole and
    // TFuncDetails.
    const char *StorageName;
    bool IsRequired;
    // Independent of Size: WhereCondDesc has size 100 but width 50. References and parts have 0.
    int DisplayWidth;
    // Kept as text whatever the type, for example "1" for the integer Copies and "False" for the
    // boolean UseSourceData.
    const char *DefaultValue;
    // Filled for references and parts only, and there it names the THV class, not its T parent.
    const char *ObjectClassName;
    // True only for TUser's CreationDate. LockExpiration has the same type and mask but not this
    // setting.
    bool UseNull;
    // Stands for the one edit mask used in these rows; the test turns it into the mask text, or
    // into an empty text when false.
    bool DateTimeMask;
};

// Grouped by class, 97 rows in all. The rows of a class must agree in number with its entry in
// FrameworkClassCounts, and the types with the totals by type in the last test. A new attribute
// therefore needs a row here, a higher class count, a higher type count and new totals.
constexpr TExpectedAttribute ExpectedAttributes[] = {
    {"TFunction", "ExtendedDescription", atMemo, 0, "DXEXT", false, 200, "", "", false, false},
    {"TFunction", "FormClass", atString, 50, "FORMCLASS", false, 50, "", "", false, false},
    {"TFunction", "EditFormClass", atString, 50, "EDITFORMCLASS", false, 50, "", "", false, false},
    {"TFunction", "InsertFormClass", atString, 50, "INSERTFORMCLASS", false, 50, "", "", false, false},
    {"TFunction", "VOClassName", atString, 50, "CLASS_VO", false, 50, "", "", false, false},
    {"TFunction", "FirstAction", atString, 40, "FIRSTACTION", false, 40, "", "", false, false},
    {"TFunction", "CustomParameters", atMemo, 0, "CUSTOMPARAMETERS", false, 100, "", "", false, false},
    {"TFunction", "Flag_Menu", atBoolean, 0, "FLAGMENU", true, 5, "", "", false, false},
    {"TFunction", "ImageIndex", atInteger, 0, "IMAGEINDEX", true, 10, "0", "", false, false},
    {"TFunction", "WhereCond", atMemo, 0, "WHERECOND", false, 100, "", "", false, false},
    {"TFunction", "WhereCondDesc", atString, 100, "WHERECONDDESC", false, 50, "", "", false, false},
    {"TFunction", "OrderBy", atString, 250, "ORDERBY", false, 100, "", "", false, false},
    {"TFunction", "RefreshFields", atMemo, 0, "REFRESHFIELDS", false, 40, "", "", false, false},
    {"TFunction", "PermanentWhereCond", atBoolean, 0, "PERMANENTWHERE", false, 5, "", "", false, false},
    {"TFunction", "ConfigMode", atBoolean, 0, "CONFIGMODE", false, 5, "", "", false, false},
    {"TFunction", "ModalForm", atBoolean, 0, "MODALFORM", false, 5, "", "", false, false},
    {"TFunction", "ModalEdit", atBoolean, 0, "MODALEDIT", false, 5, "", "", false, false},
    {"TFunction", "ModalInsert", atBoolean, 0, "MODALINSERT", false, 5, "", "", false, false},
    {"TFunction", "ActiveFilterPage", atInteger, 0, "ACTIVEFILTERPAGE", false, 3, "", "", false, false},
    {"TFunction", "ActiveRole", atInteger, 0, "ACTIVEROLE", false, 3, "", "", false, false},
    {"TFunction", "ReferenceStopLevel", atInteger, 0, "REFSTOPLEVEL", false, 3, "1", "", false, false},
    {"TFunction", "AllDetailFields", atBoolean, 0, "ALLDETAILFIELDS", false, 5, "", "", false, false},
    {"TFunction", "LargeTable", atBoolean, 0, "LARGETABLE", false, 5, "", "", false, false},
    {"TFunction", "FilterPages", atParts, 0, "FILTERPAGES", false, 0, "", "THVFuncFilter", false, false},
    {"TFunction", "Roles", atParts, 0, "ROLES", false, 0, "", "THVFuncRole", false, false},
    {"TFunction", "HelpContext", atInteger, 0, "HELPCONTEXT", false, 10, "", "", false, false},
    {"TFunction", "RequestedLoadMode", atString, 15, "REQLOADMODE", false, 15, "", "", false, false},
    {"TFunction", "DetailPages", atParts, 0, "", false, 0, "", "THVFuncDetails", false, false},
    {"TFunction", "ActiveDetailPage", atInteger, 0, "ACTIVEDETAILPAGE", false, 3, "", "", false, false},
    {"TMenuItem", "RootIndex", atInteger, 0, "ROOTINDEX", false, 10, "", "", false, false},
    {"TMenuItem", "Hint", atString, 200, "HINT", false, 200, "", "", false, false},
    {"TMenuItem", "ShortCut", atString, 20, "SHORTCUT", false, 20, "", "", false, false},
    {"TMenuItem", "User", atReference, 0, "USER", false, 0, "", "THVUser", false, false},
    {"TMenuItem", "ID_Function", atReference, 0, "IDFUNCTION", false, 0, "", "THVFunction", false, false},
    {"TMenuItem", "SubItems", atReferences, 0, "SUBITEMS", false, 0, "", "THVMenuItem", false, false},
    {"TMenuItem", "Favorites", atBoolean, 0, "FAVORITES", true, 5, "", "", false, false},
    {"TMenuItem", "TreeHide", atBoolean, 0, "TREEHIDE", false, 5, "", "", false, false},
    {"TMenuItem", "Parameters", atBoolean, 0, "PARAMETERS", false, 5, "", "", false, false},
    {"TProfile", "ExtendedDescription", atMemo, 0, "DXEXT", false, 50, "", "", false, false},
    {"TProfile", "AccessRoles", atReferences, 0, "ACCESSROLES", false, 0, "", "THVAccessRole", false, false},
    {"TUser", "Password", atString, 40, "PASSWD", false, 40, "", "", false, false},
    {"TUser", "Profile", atReference, 0, "PROFILE", true, 0, "", "THVProfile", false, false},
    {"TUser", "Language", atReference, 0, "LANGUAGE", false, 0, "", "THVLanguage", false, false},
    {"TUser", "Administrator", atBoolean, 0, "ADMINISTRATOR", false, 5, "", "", false, false},
    {"TUser", "System", atBoolean, 0, "IS_SYSTEM", false, 5, "", "", false, false},
    {"TUser", "LastName", atString, 40, "LAST_NAME", false, 40, "", "", false, false},
    {"TUser", "FirstName", atString, 40, "FIRST_NAME", false, 40, "", "", false, false},
    {"TUser", "Email", atString, 100, "EMAIL_ADDRESS", false, 50, "", "", false, false},
    {"TUser", "PhoneNumber", atString, 15, "PHONE_NUMBER", false, 15, "", "", false, false},
    {"TUser", "AccessDenied", atBoolean, 0, "ACCESS_DENIED", false, 5, "", "", false, false},
    {"TUser", "MustChangePassword", atBoolean, 0, "MUST_CHANGE_PASSWORD", false, 5, "", "", false, false},
    {"TUser", "PrivacyConfirm", atBoolean, 0, "PRIVACY_CONFIRM", false, 5, "", "", false, false},
    {"TUser", "CreationDate", atDateTime, 0, "CREATION_DATE", false, 19, "", "", true, true},
    {"TUser", "IPAddress", atString, 50, "IP_ADDRESS", false, 50, "", "", false, false},
    {"TUser", "Photo", atBlob, 0, "PHOTO", false, 100, "", "", false, false},
    {"TUser", "FiscalId", atString, 50, "FISCAL_ID", false, 50, "", "", false, false},
    {"TLanguage", "SeqNumber", atInteger, 0, "SEQ_NUMBER", false, 10, "", "", false, false},
    {"TAccessRole", "AccessPrivileges", atReferences, 0, "ACCESSPRIVILEGES", false, 0, "", "THVAccessPrivilege", false, false},
    {"TAccessPrivilege", "ResourceURI", atString, 500, "RESOURCEURI", true, 200, "", "", false, false},
    {"TAccessPrivilege", "GrantModes", atString, 20, "GRANTMODES", true, 20, "", "", false, false},
    {"TAccessPrivilege", "AccessDenied", atBoolean, 0, "ACCESSDENIED", false, 5, "", "", false, false},
    {"TAccessPrivilege", "AccessRole", atReference, 0, "ACCESSROLE", true, 0, "", "THVAccessRole", false, false},
    {"TFuncFilter", "FilterDescription", atString, 40, "", false, 40, "", "", false, false},
    {"TFuncFilter", "FilterExpression", atString, 2048, "", false, 2048, "", "", false, false},
    {"TFuncFilter", "ImageIndex", atInteger, 0, "", false, 3, "", "", false, false},
    {"TFuncRole", "FilterExpression", atString, 2048, "", false, 2048, "", "", false, false},
    {"TFuncRole", "ImageIndex", atInteger, 0, "", false, 3, "", "", false, false},
    {"TFuncDetails", "Containers", atString, 2048, "", false, 2048, "", "", false, false},
    {"TFuncDetails", "ImageIndex", atInteger, 0, "", false, 3, "", "", false, false},
    {"TDocReport", "Filename", atString, 50, "FILENAME", true, 50, "", "", false, false},
    {"TDocReport", "DocumentType", atReference, 0, "DOCTYPE", true, 0, "", "THVDocReportType", false, false},
    {"TDocReport", "Copies", atInteger, 0, "COPIES", true, 3, "1", "", false, false},
    {"TDocReport", "Editable", atBoolean, 0, "EDITABLE", true, 5, "", "", false, false},
    {"TDocReport", "OwnerClass", atString, 50, "OWNERCLASS", true, 50, "", "", false, false},
    {"TDocReport", "Num_records", atInteger, 0, "NUMRECORDS", false, 10, "1", "", false, false},
    {"TDocReport", "UserFields", atMemo, 0, "USERFIELDS", false, 200, "", "", false, false},
    {"TDocReport", "MaxReferenceStopLevel", atInteger, 0, "MAXREFSTOPLVL", false, 3, "", "", false, false},
    {"TDocReport", "Notes", atMemo, 0, "NOTES", false, 200, "", "", false, false},
    {"TDocReport", "PageFormat", atString, 15, "PAGEFORMAT", false, 15, "A4", "", false, false},
    {"TDocReport", "Landscape", atBoolean, 0, "LANDSCAPE", false, 5, "", "", false, false},
    {"TDocReport", "UseSourceData", atBoolean, 0, "USESOURCE", true, 5, "False", "", false, false},
    {"TIdGenerator", "GeneratedId", atInteger, 0, "GENERATEDID", false, 10, "", "", false, false},
    {"TIdGenerator", "Chars_Num", atInteger, 0, "CHARSNUM", true, 3, "", "", false, false},
    {"TExportData", "ExportClassName", atString, 50, "EXPORTCLASS", false, 50, "", "", false, false},
    {"TDocReportType", "File_ext", atString, 10, "FILEEXT", true, 10, "", "", false, false},
    {"TDocReportType", "Template_ext", atString, 10, "TEMPLATEEXT", false, 10, "", "", false, false},
    {"TDocReportType", "ProducerClass", atString, 50, "PRODUCERCLASS", false, 50, "", "", false, false},
    {"TZBObjectLocker", "LockedClassName", atString, 32, "LOCKEDCLASS", true, 32, "", "", false, false},
    {"TZBObjectLocker", "LockedIdValue", atString, 32, "LOCKEDID", true, 32, "", "", false, false},
    {"TZBObjectLocker", "OwnerUserName", atReference, 0, "OWNER_USER_NAME", true, 0, "", "THVUser", false, false},
    {"TZBObjectLocker", "LockExpiration", atDateTime, 0, "LOCK_EXPIRATION", true, 19, "", "", false, true},
    {"TZBObjectLocker", "ExclusiveLock", atBoolean, 0, "EXCLUSIVE_LOCK", true, 5, "", "", false, false},
    {"TProfun", "VOClassName", atString, 50, "VOCLASS", false, 50, "", "", false, false},
    {"TProfun", "ProfileId", atReference, 0, "PROFILEID", false, 0, "", "THVProfile", false, false},
    {"TProfun", "AccessDenied", atBoolean, 0, "ACCESSDENIED", false, 5, "", "", false, false},
    {"TProfun", "Permissions", atString, 20, "PERMISSIONS", false, 20, "", "", false, false},
    {"TProfun", "PermissionsDesc", atMemo, 0, "DXPERMISSIONS", false, 0, "", "", false, false},
};

// The classes these tests own, with their attribute counts in the model.
constexpr std::pair<const char *, int> FrameworkClassCounts[] = {
    {"TFunction", 29}, {"TDocReport", 12},     {"TMenuItem", 9},  {"TProfile", 2},        {"TIdGenerator", 2},
    {"TUser", 16},     {"TExportData", 1},     {"TDocReportType", 3}, {"TFuncFilter", 3}, {"TFuncRole", 2},
    {"TLanguage", 1},  {"TAccessRole", 1},     {"TAccessPrivilege", 4}, {"TFuncDetails", 2}, {"TZBObjectLocker", 5},
    {"TProfun", 5},    {"THVMenuItem", 0},     {"THVFunction", 0}, {"THVFuncFilter", 0}, {"THVFuncRole", 0},
};

// Splits the model's classes into the framework's own and the others. The match is exact and
// respects case, so a class left out of the table is counted among the others and shifts the
// totals by type.
bool IsFrameworkModelClass(const QString &name)
{
    for (const auto &[className, count] : FrameworkClassCounts) {
        if (name == QLatin1String(className))
            return true;
    }
    return false;
}

} // namespace

// Looks up each row by class and attribute name and compares its settings one by one. It runs from
// the table to the model, so an attribute the model has in excess goes unnoticed here; the class
// counts of the next test catch that.
TEST(MFrameworkModel, EveryFrameworkAttributeHasTheSettingsOfItsClass)
{
    const auto model = EmbeddedModel();
    int checked = 0;
    for (const TExpectedAttribute &expected : ExpectedAttributes) {
        // Adds a label such as "TUser.Email" to failures inside this pass, which would otherwise
        // all point at the same lines.
        SCOPED_TRACE(std::string(expected.ClassName) + "." + expected.Name);
        TVorantClassMetadata *classMetadata = model->ClassMetadatas()->Find(QLatin1String(expected.ClassName));
        // The lookups use ASSERT because the pointers are dereferenced next. The settings use
        // EXPECT, so one wrong value does not hide the rest.
        ASSERT_NE(classMetadata, nullptr);
        const TVorantAttributeMetadata *attribute =
            classMetadata->AttributeMetadatas()->Find(QLatin1String(expected.Name));
        ASSERT_NE(attribute, nullptr);
        EXPECT_EQ(attribute->AttributeType(), expected.Type);
        EXPECT_EQ(attribute->Size(), expected.Size);
        // An empty literal matches a null QString as well as an empty one, since Qt compares the
        // two as equal.
        EXPECT_EQ(attribute->StorageName(), QLatin1String(expected.StorageName));
        EXPECT_EQ(attribute->IsRequired(), expected.IsRequired);
        EXPECT_EQ(attribute->DisplayWidth(), expected.DisplayWidth);
        EXPECT_EQ(attribute->DefaultValue(), QLatin1String(expected.DefaultValue));
        EXPECT_EQ(attribute->ObjectClassName(), QLatin1String(expected.ObjectClassName));
        EXPECT_EQ(attribute->UseNull(), expected.UseNull);
        EXPECT_EQ(attribute->EditMask(), expected.DateTimeMask ? QStringLiteral("!99/99/9999 99:99;1; ") : QString());
        // These two settings are false for each of the 97 attributes, so they are checked here and
        // have no column in the table.
        EXPECT_FALSE(attribute->IsIndexed());
        EXPECT_FALSE(attribute->IsUnique());
        ++checked;
    }
    // Guards the table itself: a row dropped by mistake would otherwise pass in silence.
    EXPECT_EQ(checked, 97);
}

// Checks the model from the other side, by counting. Class by class, then by type, the numbers
// must add up, so an attribute that is added, lost or changed in type shows even without a row in
// ExpectedAttributes.
TEST(MFrameworkModel, ClassCountsAndTotalsOfTheFrameworkClasses)
{
    const auto model = EmbeddedModel();
    TVorantClassMetadatas *classes = model->ClassMetadatas();
    // The 20 classes of FrameworkClassCounts are part of the 39, which leaves 19 others.
    EXPECT_EQ(classes->Count(), 39);
    for (const auto &[className, count] : FrameworkClassCounts) {
        TVorantClassMetadata *metadata = classes->Find(QLatin1String(className));
        ASSERT_NE(metadata, nullptr) << className;
        EXPECT_EQ(metadata->AttributeMetadatas()->Count(), count) << className;
    }

    // By type: the framework classes' own, and the whole model as the sum of the base
    // class's, the framework's and the dictionary classes'.
    std::map<TVorantAttributeType, int> framework;
    // A type gets an entry in these maps only when it is first counted. Map equality compares keys
    // too, so an unexpected type fails the comparison just as a wrong number does.
    std::map<TVorantAttributeType, int> others;
    int total = 0;
    int othersTotal = 0;
    // Walks each attribute once and books it under one of the two groups. The name decides by
    // class, so the attributes of one class never end up in different groups.
    for (int i = 0; i < classes->Count(); ++i) {
        TVorantClassMetadata *metadata = classes->Items(i);
        TVorantAttributeMetadatas *attributes = metadata->AttributeMetadatas();
        for (int j = 0; j < attributes->Count(); ++j) {
            ++total;
            if (IsFrameworkModelClass(metadata->Name())) {
                ++framework[attributes->Items(j)->AttributeType()];
            } else {
                ++others[attributes->Items(j)->AttributeType()];
                ++othersTotal;
            }
        }
    }
    // The numbers add up to the table's 97 rows: 34 + 22 + 8 + 16 + 8 + 3 + 2 + 3 + 1. There is no
    // entry for atFloat, because no framework attribute has that type.
    const std::map<TVorantAttributeType, int> expected{
        {atString, 34}, {atBoolean, 22}, {atMemo, 8},      {atInteger, 16}, {atReference, 8},
        {atParts, 3},   {atDateTime, 2}, {atReferences, 3}, {atBlob, 1}};
    EXPECT_EQ(framework, expected);
    // Ties the separately kept counters together: what is not booked as other must be exactly the
    // framework's 97.
    EXPECT_EQ(total, 97 + othersTotal);
    // The base class's two are among the others; once the dictionary classes carry theirs,
    // the whole model is exact.
    EXPECT_GE(others[atString], 1);
    // The index operator would add a zero entry for a type not seen, but the check would then
    // already have failed.
    EXPECT_GE(others[atDateTime], 1);
    // With only the base class's two attributes among the others, the whole-model totals cannot
    // hold yet, so they are skipped. A third one is enough to demand them in full.
    if (othersTotal > 2) {
        // Starts from a copy of the framework's counts and adds the others type by type. A type
        // found only among the others, such as atFloat, gets its entry through the index operator,
        // starting at 0.
        std::map<TVorantAttributeType, int> all = framework;
        for (const auto &[type, count] : others)
            all[type] += count;
        // Less the framework's share, this leaves 126 attributes for the other classes, among them
        // 87 - 34 = 53 strings and 3 - 2 = 1 date. The three atReferences and the one atBlob are
        // the framework's alone.
        const std::map<TVorantAttributeType, int> whole{
            {atString, 87},    {atBoolean, 39}, {atMemo, 34},   {atInteger, 33},    {atReference, 12},
            {atParts, 9},      {atDateTime, 3}, {atReferences, 3}, {atFloat, 2},    {atBlob, 1}};
        // 223 is the sum of the map above, so a change to one number there has to be matched here.
        EXPECT_EQ(total, 223);
        EXPECT_EQ(all, whole);
    }
}
