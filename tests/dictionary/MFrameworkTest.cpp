// The framework classes: attribute objects and their settings, captions, help contexts,
// master-detail links, typed references and list accessors.

#include "MFrameworkFixtures.h"

#include "ApplicationErrors.h"
#include "ClassRegistry.h"
#include "TestSupport.h"
#include "VorantPersistence.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// dynamic_cast gives null for a null attribute as well as for one that is not a TZBVorantSettings,
// so the caller needs only one null check before it reads the settings.
TZBVorantSettings *SettingsOf(TVorantAttribute *attribute)
{
    return dynamic_cast<TZBVorantSettings *>(attribute);
}

// A new object of each framework class, in memory.
std::vector<TVorantRef<TFrameworkObject>> OneOfEachClass(TVorantConnector *connector)
{
    std::vector<TVorantRef<TFrameworkObject>> objects;
    // The list is kept by hand: a framework class that is not added here is passed over by both
    // table tests. TLanguage and TFuncDetails stand here under their plain names because, as the
    // registration test shows, no THVLanguage or THVFuncDetails is registered.
    for (TClass aClass : {&THVFunction::staticMetaObject, &THVMenuItem::staticMetaObject,
                          &THVProfile::staticMetaObject, &THVUser::staticMetaObject, &TLanguage::staticMetaObject,
                          &THVAccessRole::staticMetaObject, &THVAccessPrivilege::staticMetaObject,
                          &THVFuncFilter::staticMetaObject, &THVFuncRole::staticMetaObject,
                          &TFuncDetails::staticMetaObject}) {
        TVorantObject *made = TVorantObject::Create(aClass, connector);
        // The class is chosen at run time, so Create returns the general TVorantObject and the
        // cast narrows it to the type that offers FrameworkClass(). Adopt wraps the raw pointer,
        // so the vector's references hold the objects for as long as the vector lives.
        objects.push_back(TVorantRef<TFrameworkObject>::Adopt(dynamic_cast<TFrameworkObject *>(made)));
    }
    return objects;
}

TVorantAttributeType ModelTypeOf(TFrameworkAttributeKind kind)
{
    // Id and Inherited have no entry, and at() throws std::out_of_range for them instead of
    // inventing a default. Only rows of a listed kind may be passed in, and a new kind needs its
    // entry here before a table can use it.
    static const std::map<TFrameworkAttributeKind, TVorantAttributeType> types{
        {TFrameworkAttributeKind::String, atString},       {TFrameworkAttributeKind::Memo, atMemo},
        {TFrameworkAttributeKind::Integer, atInteger},     {TFrameworkAttributeKind::Boolean, atBoolean},
        {TFrameworkAttributeKind::DateTime, atDateTime},   {TFrameworkAttributeKind::Blob, atBlob},
        {TFrameworkAttributeKind::Reference, atReference}, {TFrameworkAttributeKind::References, atReferences},
        {TFrameworkAttributeKind::Parts, atParts}};
    return types.at(kind);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Attribute objects

TEST_F(FrameworkTest, AttributeObjectsTakeTheirTablesSettings)
{
    // The range-for keeps the returned vector alive until the loop ends, so the references and the
    // attribute pointers taken from their objects stay valid throughout.
    for (const TVorantRef<TFrameworkObject> &object : OneOfEachClass(&Connector)) {
        const TFrameworkClass &info = object->FrameworkClass();
        SCOPED_TRACE(object->ClassName().toStdString());
        for (const TFrameworkAttribute &row : info.Attributes) {
            // Id rows are not looked up as attribute objects. Inherited rows are, so their
            // position, width and visibility are compared as well.
            if (row.Kind == TFrameworkAttributeKind::Id)
                continue;
            SCOPED_TRACE(row.Name);
            TVorantAttribute *attribute = object->AttributeByName(QLatin1String(row.Name));
            TZBVorantSettings *settings = SettingsOf(attribute);
            // A failed ASSERT leaves the whole test, which keeps the null pointer from being used
            // below. The two SCOPED_TRACE lines then tell which class and which attribute stopped
            // it.
            ASSERT_NE(settings, nullptr);
            EXPECT_EQ(settings->Position(), row.Position);
            // A row with width 0 sets no expectation here, so whatever width the attribute object
            // reports is accepted.
            if (row.DisplaySize > 0) {
                EXPECT_EQ(settings->DisplaySize(), row.DisplaySize);
            }
            EXPECT_EQ(settings->Visible(), !row.Hidden);
            // The product's user also requires its last name.
            if (row.Kind != TFrameworkAttributeKind::Inherited && QLatin1String(row.Name) != QLatin1String("LastName")) {
                // Inherited rows are left out too, so a Required flag in such a row has no effect
                // on this test.
                EXPECT_EQ(settings->Required(), row.Required);
            }
            if (IsOwnFrameworkAttribute(row)) {
                // The name is asked for in capitals, AccessRole as ACCESSROLE, and must lead to
                // the very same object. This checks that GetAttribute ignores case and agrees with
                // AttributeByName.
                EXPECT_EQ(object->GetAttribute(QString::fromLatin1(row.Name).toUpper()), attribute);
            }
        }
    }
}

TEST_F(FrameworkTest, AttributeTablesAgreeWithTheModel)
{
    for (const TVorantRef<TFrameworkObject> &object : OneOfEachClass(&Connector)) {
        const TFrameworkClass &info = object->FrameworkClass();
        SCOPED_TRACE(info.ClassName);
        TVorantClassMetadata *metadata = VorantGetClassMetadata(QLatin1String(info.ClassName));
        // Counts the rows that the class declares itself, for the comparison with the size of the
        // model after the loop.
        int own = 0;
        for (const TFrameworkAttribute &row : info.Attributes) {
            if (!IsOwnFrameworkAttribute(row))
                continue;
            SCOPED_TRACE(row.Name);
            ++own;
            const TVorantAttributeMetadata *attribute = metadata->AttributeMetadatas()->Find(QLatin1String(row.Name));
            ASSERT_NE(attribute, nullptr);
            EXPECT_EQ(attribute->AttributeType(), ModelTypeOf(row.Kind));
            EXPECT_EQ(attribute->IsRequired(), row.Required);
            // Unlike the settings test above, this compares the width even when the row says 0, so
            // the model must then say 0 too.
            EXPECT_EQ(attribute->DisplayWidth(), row.DisplaySize);
            // Positions 1 and 2 are taken by the description and the time stamp, and a class's own
            // attributes start at 3, while the model counts its own from 0. A row at position 3
            // therefore has index 0, and one at position 31 has index 28.
            EXPECT_EQ(attribute->Index(), row.Position - 3);
        }
        // The loop shows that each own row is found in the model; equal counts close the other
        // direction. An attribute added to the model without a table row would pass the loop and
        // fail here.
        EXPECT_EQ(metadata->AttributeMetadatas()->Count(), own);
    }
}

TEST_F(FrameworkTest, TimeStampIsSecondAndHiddenAsAreTheSystemFlags)
{
    auto function = VorantCreate<THVFunction>(&Connector);
    EXPECT_EQ(function->_UpdateTimeStamp->Position(), 2);
    EXPECT_EQ(function->_UpdateTimeStamp->DisplaySize(), 19);
    EXPECT_FALSE(function->_UpdateTimeStamp->Visible());
    EXPECT_EQ(function->_Description->Position(), 1);
    EXPECT_EQ(function->_Description->DisplaySize(), 100);
    // The same position gives the help context 10032 in HelpContextsFollowThePositions, so moving
    // this attribute changes both expectations.
    EXPECT_EQ(function->_ActiveDetailPage->Position(), 31);
    auto item = VorantCreate<THVMenuItem>(&Connector);
    EXPECT_FALSE(item->_User->Visible());
    EXPECT_TRUE(item->_ID_Function->Visible());
    auto user = VorantCreate<THVUser>(&Connector);
    EXPECT_FALSE(user->_System->Visible());
    // The width of the description belongs to the class: 40 for a user against 100 for a function.
    EXPECT_EQ(user->_Description->DisplaySize(), 40);
    auto privilege = VorantCreate<THVAccessPrivilege>(&Connector);
    EXPECT_FALSE(privilege->_AccessRole->Visible());
    // Hidden and required are independent settings: this reference is not shown, yet it must have
    // a value.
    EXPECT_TRUE(privilege->_AccessRole->Required());
}

// ---------------------------------------------------------------------------------------
// Texts

TEST_F(FrameworkTest, HelpContextsFollowThePositions)
{
    struct TCase
    {
        TClass Class;
        const char *Name;
        int Expected;
    };
    // The context is the number of the class plus the position plus one: Description at position 1
    // gives 10000 + 1 + 1 = 10002, and ActiveDetailPage at 31 gives 10032. An empty name gives the
    // class number alone, and a name the class does not have gives 0. Case is ignored, and
    // TFunction answers like THVFunction.
    const TCase cases[] = {
        {&THVFunction::staticMetaObject, "", 10000},
        {&THVFunction::staticMetaObject, "iD", 10001},
        {&THVFunction::staticMetaObject, "Description", 10002},
        {&THVFunction::staticMetaObject, "UpdateTimeStamp", 10003},
        {&THVFunction::staticMetaObject, "ExtendedDescription", 10004},
        {&THVFunction::staticMetaObject, "DetailPages", 10031},
        {&THVFunction::staticMetaObject, "ActiveDetailPage", 10032},
        {&TFunction::staticMetaObject, "activedetailpage", 10032},
        {&THVMenuItem::staticMetaObject, "Parameters", 30012},
        {&THVMenuItem::staticMetaObject, "", 30000},
        {&THVAccessPrivilege::staticMetaObject, "AccessRole", 150007},
        {&TFuncDetails::staticMetaObject, "", 160000},
        {&THVFunction::staticMetaObject, "NoSuchProperty", 0},
        {&THVUser::staticMetaObject, "SubItems", 0},
    };
    for (const TCase &item : cases)
        EXPECT_EQ(ZBVorantClassMethods().GetPropHelpContext(item.Class, QLatin1String(item.Name)), item.Expected)
            << item.Class->className() << "." << item.Name;
}

TEST_F(FrameworkTest, CaptionsAreTheClassesFixedTexts)
{
    // Each property has three texts that may differ: GrantModes is "Grant Modes" as label and edit
    // caption, but "Modes" as column title.
    struct TCase
    {
        TClass Class;
        const char *Name;
        const char *Label;
        const char *EditCaption;
        const char *ColumnTitle;
    };
    // The texts are compared character by character, with Italian and English side by side, so a
    // changed caption has to be changed here as well. The lower-case "description" shows that case
    // is ignored in the name, and the last row that an unknown name gives three empty texts
    // instead of an error.
    const TCase cases[] = {
        {&THVFunction::staticMetaObject, "VOClassName", "VorantObject class to manage", "VorantObject class",
         "VorantObject class"},
        {&THVFunction::staticMetaObject, "PermanentWhereCond", "Global permanent filter", "Permament filter",
         "Permanent filter"},
        {&THVFunction::staticMetaObject, "Id", "Function Id", "Function Id", "Function Id"},
        {&THVFunction::staticMetaObject, "description", "Function description", "Description", "Description"},
        {&THVAccessPrivilege::staticMetaObject, "GrantModes", "Grant Modes", "Grant Modes", "Modes"},
        {&THVAccessPrivilege::staticMetaObject, "AccessDenied", "Access Denied", "Access Denied", "Denied"},
        {&THVMenuItem::staticMetaObject, "Id", "ID", "Codice", "Codice"},
        {&THVMenuItem::staticMetaObject, "TreeHide", "Hidden in then treeview of menu windows", "Hidden in treeview",
         "Hidden in treeview"},
        {&THVUser::staticMetaObject, "Photo", "Foto del profilo", "Foto del profilo", "Foto del profilo"},
        {&THVUser::staticMetaObject, "UpdateTimeStamp", "Update TimeStamp", "Update TimeStamp", "Update TimeStamp"},
        {&THVUser::staticMetaObject, "Nope", "", "", ""},
    };
    TZBVorantClassMethods &methods = ZBVorantClassMethods();
    for (const TCase &item : cases) {
        SCOPED_TRACE(std::string(item.Class->className()) + "." + item.Name);
        const QString name = QLatin1String(item.Name);
        EXPECT_EQ(methods.GetDisplayLabel(item.Class, name), QLatin1String(item.Label));
        EXPECT_EQ(methods.GetEditCaption(item.Class, name), QLatin1String(item.EditCaption));
        EXPECT_EQ(methods.GetColumnTitle(item.Class, name), QLatin1String(item.ColumnTitle));
    }
    // Fixed texts: they stay the same in Italian.
    SetCurrentLanguage(mlItalian);
    EXPECT_EQ(methods.GetDisplayLabel(&THVFunction::staticMetaObject, QStringLiteral("ImageIndex")),
              QStringLiteral("Image index"));
    EXPECT_EQ(methods.GetClassDescription(&THVUser::staticMetaObject), QStringLiteral("Users list"));
    // The description is also available for the plain TFuncFilter, although only THVFuncFilter is
    // registered.
    EXPECT_EQ(methods.GetClassDescription(&TFuncFilter::staticMetaObject), QStringLiteral("Filters options for function"));
}

TEST_F(FrameworkTest, IdSizesOfTheClasses)
{
    TZBVorantClassMethods &methods = ZBVorantClassMethods();
    // The sizes are asked of the class, so no object has to be created first, and 0 is an expected
    // answer.
    EXPECT_EQ(methods.GetIDSize(&TLanguage::staticMetaObject), 2);
    EXPECT_EQ(methods.GetIDSize(&THVAccessPrivilege::staticMetaObject), 0);
    EXPECT_EQ(methods.GetIDSize(&THVFunction::staticMetaObject), 32);
}

// ---------------------------------------------------------------------------------------
// Links

TEST_F(FrameworkTest, ContainersAndMasterDetailLinks)
{
    TZBVorantClassMethods &methods = ZBVorantClassMethods();
    // Containers and detail references are counted separately: a function has three containers and
    // no detail reference, whereas the access role's list of privileges counts as a detail
    // reference.
    EXPECT_EQ(methods.ContainerCount(&THVFunction::staticMetaObject), 3);
    EXPECT_EQ(methods.ContainerCount(&THVMenuItem::staticMetaObject), 1);
    EXPECT_EQ(methods.ContainerCount(&THVUser::staticMetaObject), 0);
    EXPECT_EQ(methods.DetailReferencesCount(&THVAccessRole::staticMetaObject), 1);
    EXPECT_EQ(methods.DetailReferencesCount(&THVFunction::staticMetaObject), 0);
    EXPECT_EQ(methods.ReferenceToMasterCount(&THVAccessPrivilege::staticMetaObject), 1);

    auto function = VorantCreate<THVFunction>(&Connector);
    EXPECT_EQ(function->GetDetailContainer(0), function->_FilterPages);
    EXPECT_EQ(function->GetDetailContainer(2), function->_DetailPages);
    // With three containers the valid indexes are 0 to 2. An index just past the end or below zero
    // gives null, whereas GetSubItems raises an error for a bad index.
    EXPECT_EQ(function->GetDetailContainer(3), nullptr);
    EXPECT_EQ(function->GetDetailContainer(-1), nullptr);

    // Both strings start non-empty, so a call that writes nothing cannot pass for one that found
    // or cleared the names.
    QString className = QStringLiteral("x");
    QString attributeName = QStringLiteral("x");
    methods.GetReferenceToMasterName(&THVAccessPrivilege::staticMetaObject, 0, className, attributeName);
    EXPECT_EQ(className, QStringLiteral("THVAccessRole"));
    EXPECT_EQ(attributeName, QStringLiteral("AccessRole"));
    // The privilege has a single master, so index 1 is out of range. The strings still hold the
    // names from the call before, and the call must empty them rather than leave them as they are.
    methods.GetReferenceToMasterName(&THVAccessPrivilege::staticMetaObject, 1, className, attributeName);
    EXPECT_TRUE(className.isEmpty());
    EXPECT_TRUE(attributeName.isEmpty());

    auto privilege = VorantCreate<THVAccessPrivilege>(&Connector);
    TZBVorantReference *master = nullptr;
    QString containerName;
    // The link is read from both ends. The detail gives its own reference object and the name of
    // the master's list; the role below gives its list object and the name of the detail's
    // reference. The names must match crosswise, AccessPrivileges against AccessRole.
    privilege->GetReferenceToMaster(0, master, containerName);
    EXPECT_EQ(master, privilege->_AccessRole);
    EXPECT_EQ(containerName, QStringLiteral("AccessPrivileges"));
    auto role = VorantCreate<THVAccessRole>(&Connector);
    TZBVorantReferences *references = nullptr;
    QString masterAttribName;
    role->GetDetailReference(0, references, masterAttribName);
    EXPECT_EQ(references, role->_AccessPrivileges);
    EXPECT_EQ(masterAttribName, QStringLiteral("AccessRole"));
}

TEST_F(FrameworkTest, ListAccessorsActOnTheirContainer)
{
    auto item = VorantCreate<THVMenuItem>(&Connector);
    auto first = VorantCreate<THVMenuItem>(&Connector);
    first->SetId(QStringLiteral("a"));
    auto second = VorantCreate<THVMenuItem>(&Connector);
    second->SetId(QStringLiteral("b"));
    EXPECT_EQ(item->AddSubItem(first.Get()), 0);
    // Inserting at 0 moves the first item to index 1, so the order becomes b, a.
    item->InsertSubItem(0, second.Get());
    ASSERT_EQ(item->SubItemsCount(), 2);
    EXPECT_EQ(item->GetSubItems(0), second.Get());
    EXPECT_EQ(item->GetSubItems(1), first.Get());
    // With two items, index 2 is the first one past the end, and the error text quotes the index
    // that was asked for.
    EXPECT_EQ(ErrorMessageOf([&] { item->GetSubItems(item->SubItemsCount()); }),
              QStringLiteral("Indice fuori dai limiti (2)"));
    auto absent = VorantCreate<THVMenuItem>(&Connector);
    // Removing returns the index the item had, or -1 when it is not in the list, and the list
    // stays unchanged in that case.
    EXPECT_EQ(item->RemoveSubItem(absent.Get()), -1);
    EXPECT_EQ(item->RemoveSubItem(second.Get()), 0);
    // After b has gone, a has moved up to index 0, so this empties the list.
    item->DeleteSubItem(0);
    EXPECT_EQ(item->SubItemsCount(), 0);

    auto function = VorantCreate<THVFunction>(&Connector);
    auto page = VorantCreate<THVFuncFilter>(&Connector);
    // Detach gives up the local hold on the page as it is handed to the function, unlike the
    // sub-items above, which are passed with Get() and stay held by their variables. From here on
    // the page is reached through the function.
    EXPECT_EQ(function->AddFilterPage(page.Detach()), 0);
    EXPECT_EQ(function->FilterPagesCount(), 1);
    EXPECT_EQ(function->GetFilterPages(0)->ClassName(), QStringLiteral("THVFuncFilter"));
    function->ClearFilterPages();
    EXPECT_EQ(function->FilterPagesCount(), 0);
}

TEST_F(FrameworkTest, AnEmptyReferenceReadsNone)
{
    auto item = VorantCreate<THVMenuItem>(&Connector);
    EXPECT_EQ(item->GetID_Function(), nullptr);
    // The Qt property must give the same null as the typed getter, under the plain type TFunction.
    EXPECT_EQ(item->property("ID_Function").value<TFunction *>(), nullptr);
}

// ---------------------------------------------------------------------------------------
// Registration

TEST(FrameworkRegistration, TheEightProductClassesAreRegisteredInOrder)
{
    QList<TClass> classes;
    // Gathers the registered classes that belong under TZBVorantObject. The filter below keeps the
    // product's THV names and leaves their order alone, so the comparison checks the order of
    // registration as well as the names.
    VorantGetClasses(&classes, &TZBVorantObject::staticMetaObject);
    QStringList names;
    for (TClass aClass : classes) {
        if (QByteArray(aClass->className()).startsWith("THV"))
            names << QString::fromLatin1(aClass->className());
    }
    EXPECT_EQ(names, QStringList({"THVAccessPrivilege", "THVAccessRole", "THVProfile", "THVUser", "THVMenuItem",
                                  "THVFunction", "THVFuncFilter", "THVFuncRole"}));
    // The plain framework classes must not be found by name, nor THV names for the language and
    // the function details, which have no product class.
    for (const char *name : {"TFunction", "TMenuItem", "TProfile", "TUser", "TLanguage", "TAccessRole",
                             "TAccessPrivilege", "TFuncFilter", "TFuncRole", "TFuncDetails", "THVLanguage",
                             "THVFuncDetails"})
        EXPECT_EQ(VorantFindClass(QLatin1String(name)), nullptr) << name;
    // The prefix has no leading T: it goes in after it, so TUser becomes THVUser.
    EXPECT_EQ(VOClassPrefix(), QStringLiteral("HV"));
}
