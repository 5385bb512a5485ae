// An application's configuration repository read as the user-guide generator reads it:
// menu items with their sub-items and the functions they start.

#include "MFrameworkFixtures.h"

#include "ApplicationErrors.h"
#include "TextFiles.h"
#include "VorantCommand.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Every test on this fixture starts from the same small repository: menu item M1 holds sub-item M2
// and starts function F1, which has one filter page. The base fixture's constructor runs first, so
// the model entries, folders and connector are ready when the objects are created here.
class ConfigRepositoryTest : public FrameworkTest
{
protected:
    ConfigRepositoryTest()
    {
        // The function and the sub-item are stored before the root, so M1's file is written when
        // the objects it refers to already have files of their own.
        auto function = VorantCreate<THVFunction>(&Connector);
        function->SetId(QStringLiteral("F1"));
        function->SetDescription(QStringLiteral("Customers"));
        function->SetVOClassName(QStringLiteral("TCustomer"));
        function->SetHelpContext(1234);
        function->SetImageIndex(3);
        auto page = VorantCreate<THVFuncFilter>(&Connector);
        page->SetDescription(QStringLiteral("Active"));
        page->SetFilterExpression(QStringLiteral("Active = 1"));
        // Detach hands the page over to the function. This has to come before Store, because pages
        // are written inside the function's own file, under FilterPages.
        function->AddFilterPage(page.Detach());
        function->Store();
        auto sub = VorantCreate<THVMenuItem>(&Connector);
        sub->SetId(QStringLiteral("M2"));
        sub->SetDescription(QStringLiteral("Archives"));
        sub->Store();
        auto root = VorantCreate<THVMenuItem>(&Connector);
        root->SetId(QStringLiteral("M1"));
        root->SetDescription(QStringLiteral("Main"));
        root->SetRootIndex(1);
        root->SetID_Function(function.Get());
        root->AddSubItem(sub.Get());
        root->Store();
    }

    // The ids of a query's objects on the connector.
    static QStringList Ids(TVorantQuery &query)
    {
        // The ids keep the query's order, so comparing the list also checks the sort order.
        // Precondition: each object in the query is a TVorantObject.
        QStringList ids;
        for (int i = 0; i < query.ObjectCount(); ++i)
            ids << qobject_cast<TVorantObject *>(query.Objects(i))->Id();
        return ids;
    }

    // Replaces a text in a stored file.
    void EditFile(const QString &relativePath, const QString &before, const QString &after)
    {
        const QString path = ConfigFile(relativePath);
        QString text = QString::fromUtf8(ReadFileBytes(path));
        // A failed ASSERT in a helper returns from the helper only; the calling test is marked as
        // failed but runs on. The check keeps an edit that matches nothing from passing unnoticed.
        ASSERT_TRUE(text.contains(before)) << text.toStdString();
        // QString::replace changes every occurrence, not just the first. Folder.Write takes a path
        // below the test folder, hence the "Config/" prefix that ConfigFile adds for reading.
        Folder.Write(QStringLiteral("Config/") + relativePath, text.replace(before, after).toUtf8());
    }
};

} // namespace

TEST_F(ConfigRepositoryTest, MenuItemsAndTheirFunctionsReadBackFromTheirFiles)
{
    // The paths are compared in canonical form because one may be reached through ".." and still
    // name the same folder.
    EXPECT_EQ(QFileInfo(ConfigRepositoryFolder(DictionaryFolder())).canonicalFilePath(),
              QFileInfo(Folder.Path() + QStringLiteral("/Config")).canonicalFilePath());
    EXPECT_TRUE(QFileInfo::exists(ConfigFile(QStringLiteral("MENUITEM/THVMenuItem.M1.1.xml"))));
    EXPECT_TRUE(QFileInfo::exists(ConfigFile(QStringLiteral("HVFUNCTION/THVFunction.F1.1.xml"))));
    // The reference is written under a tag named after the function's class. The invalid cast test
    // rewrites exactly this tag.
    const QString menuText = QString::fromUtf8(Folder.Read(QStringLiteral("Config/MENUITEM/THVMenuItem.M1.1.xml")));
    EXPECT_TRUE(menuText.contains(QStringLiteral("<THVFunction>"))) << menuText.toStdString();

    // A fresh connector has an empty cache, so the values below come from the files and not from
    // the objects the constructor made.
    TXMLFilesAccessor accessor;
    const auto connector = FreshConnector(accessor);
    std::unique_ptr<TVorantQuery> query(connector->CreateQuery());
    query->SetCommand(QStringLiteral("SELECT * FROM THVMenuItem"));
    query->Open();
    // M2 was stored first, yet M1 is expected first although the command has no ORDER BY.
    EXPECT_EQ(Ids(*query), QStringList({"M1", "M2"}));
    auto *root = qobject_cast<THVMenuItem *>(query->Objects(0));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetRootIndex(), 1);
    EXPECT_EQ(root->GetDescription(), QStringLiteral("Main"));
    ASSERT_EQ(root->SubItemsCount(), 1);
    // This compares pointers: the sub-item must be the very object the query lists second, one
    // instance per stored object on a connector.
    EXPECT_EQ(root->GetSubItems(0), query->Objects(1));
    TFunction *function = root->GetID_Function();
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function->ClassName(), QStringLiteral("THVFunction"));
    EXPECT_EQ(function->GetVOClassName(), QStringLiteral("TCustomer"));
    EXPECT_EQ(function->GetHelpContext(), 1234);
    ASSERT_EQ(function->FilterPagesCount(), 1);
    EXPECT_EQ(function->GetFilterPages(0)->GetFilterExpression(), QStringLiteral("Active = 1"));
}

// The reference to F1 becomes a reference to M2, tag and id alike. M2 does exist in the
// repository, so what fails is the class of the object and not the lookup.
TEST_F(ConfigRepositoryTest, AFunctionReferenceHoldingAnotherClassFailsAsAnInvalidCast)
{
    EditFile(QStringLiteral("MENUITEM/THVMenuItem.M1.1.xml"), QStringLiteral("<THVFunction>"),
             QStringLiteral("<THVMenuItem>"));
    EditFile(QStringLiteral("MENUITEM/THVMenuItem.M1.1.xml"), QStringLiteral("</THVFunction>"),
             QStringLiteral("</THVMenuItem>"));
    EditFile(QStringLiteral("MENUITEM/THVMenuItem.M1.1.xml"), QStringLiteral("<Id>F1</Id>"),
             QStringLiteral("<Id>M2</Id>"));
    TXMLFilesAccessor accessor;
    const auto connector = FreshConnector(accessor);
    // Retrieving M1 must still succeed, since the wrong class only shows when the reference is
    // followed.
    auto root = VorantRetrieve<THVMenuItem>(QStringLiteral("M1"), false, false, connector.get());
    ASSERT_TRUE(root);
    try {
        // FAIL is reached only if the getter returns normally. The catch is used in place of
        // EXPECT_THROW so that the message can be checked too.
        root->GetID_Function();
        FAIL() << "no error";
    } catch (const EInvalidCast &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Invalid class typecast"));
    }
}

// The edit adds a DetailPages section whose class has no registered code, so loading the function
// fails. The expected text is built from ConfigRoot and not ConfigFile, because the message
// repeats the path as the accessor was given it, with the "/../" part.
TEST_F(ConfigRepositoryTest, AFunctionWithDetailPagesIsRefusedAndLeavesNothingCached)
{
    EditFile(QStringLiteral("HVFUNCTION/THVFunction.F1.1.xml"), QStringLiteral("</FilterPages>"),
             QStringLiteral("</FilterPages>\r\n  <DetailPages>\r\n    <THVFuncDetails>\r\n"
                            "      <Description>Orders</Description>\r\n    </THVFuncDetails>\r\n  </DetailPages>"));
    TXMLFilesAccessor accessor;
    const auto connector = FreshConnector(accessor);
    // The store names the object, its file and the class it does not know.
    const QString expected = QStringLiteral("Errore nel recupero dell'oggetto THVFunction('F1'): \"Errore nel "
                                            "caricamento del file \"%1\": Class THVFuncDetails not found\"")
                                 .arg(ConfigRoot() + QStringLiteral("/HVFUNCTION/THVFunction.F1.1.xml"));
    // The second attempt must fail exactly like the first. Had the first left a half-read F1 in
    // the cache, the second could return it without an error; the object count of 0 checks the
    // same thing directly.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_EQ(ErrorMessageOf([&] { VorantRetrieve<THVFunction>(QStringLiteral("F1"), false, false, connector.get()); }),
                  expected);
        EXPECT_EQ(connector->ObjectCount(), 0);
    }
    // The menu item that starts it still reads; the function is what fails.
    auto root = VorantRetrieve<THVMenuItem>(QStringLiteral("M1"), false, false, connector.get());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->SubItemsCount(), 1);
    // The function is read only when the getter follows the reference, so the same error appears
    // here and not when M1 was retrieved.
    EXPECT_EQ(ErrorMessageOf([&] { root->GetID_Function(); }), expected);
}

// This test uses the base fixture, whose "Config" folder is still empty, and writes its one object
// into "config" instead.
TEST_F(FrameworkTest, ARepositoryCopiedWithAnotherCaseIsFoundFromTheDictionaryFolder)
{
    TXMLFilesAccessor writer;
    writer.SetRootFolder(Folder.Path() + QStringLiteral("/config"));
    TVorantXMLConnector writing;
    writing.SetConnection(&writer);
    auto item = VorantCreate<THVMenuItem>(&writing);
    item->SetId(QStringLiteral("M9"));
    item->SetDescription(QStringLiteral("Lower-case folder"));
    item->Store();
    // QDir::rmdir removes only an empty folder. Where the file system ignores case, both names
    // mean the folder that now holds M9, and it stays.
    QDir(Folder.Path()).rmdir(QStringLiteral("Config"));

    const QString found = ConfigRepositoryFolder(DictionaryFolder());
    EXPECT_EQ(QFileInfo(found).canonicalFilePath(), QFileInfo(Folder.Path() + QStringLiteral("/config")).canonicalFilePath());
    // The fixture's accessor still points at "Config" and is moved to the folder found. The
    // fixture's connector has read nothing so far, so M9 must come from disk.
    Accessor.SetRootFolder(found);
    std::unique_ptr<TVorantQuery> query(Connector.CreateQuery());
    query->SetCommand(QStringLiteral("SELECT * FROM THVMenuItem"));
    query->Open();
    ASSERT_EQ(query->ObjectCount(), 1);
    EXPECT_EQ(qobject_cast<TVorantObject *>(query->Objects(0))->Id(), QStringLiteral("M9"));
}
