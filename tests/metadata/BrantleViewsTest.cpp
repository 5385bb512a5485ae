/*
 * Tests the catalog that turns YAML files in a metadata folder into views and layouts, and the
 * registries that choose the class for each. The fixture writes files into a temporary-style home
 * folder, then opens the configuration, so a test writes its files first and asks for the catalog
 * afterwards. From there views are reached by name, through the nodes of a tree view, or by
 * handing the catalog a node that names a builder. The plain tests at the side work on layouts,
 * paths, registries and the base builder without any files.
 */
#include "BrantleViews.h"

#include "MetadataTestSupport.h"
#include "ModelsTestSupport.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A view made from the node it is asked with: its name is the node's "Title".
class TBTitleViewBuilder : public TBViewBuilder
{
    QF_CLASS(TBTitleViewBuilder, TBViewBuilder)

public:
    std::unique_ptr<TBView> BuildView(TBViews *views, const QString &persistentName, TQFNode *node) override
    {
        // The base call returns no view but keeps the catalog, name and node, so it has to run
        // before GetString can read "Title" from the node.
        TBViewBuilder::BuildView(views, persistentName, node);
        auto view = std::make_unique<TBView>();
        view->AfterConstruction();
        view->SetPersistentName(GetString(QStringLiteral("Title")));
        return view;
    }
};

// Metadata that is neither a view nor a layout, which gives the registry test a class to be
// refused.
class TFoo : public TBMetadata
{
    QF_CLASS(TFoo, TBMetadata)
};

class ViewsTest : public ModelsTest
{
protected:
    // The name may carry a subfolder: "Layouts/Customer_Form" ends up as
    // Metadata/Views/Layouts/Customer_Form.yaml. The three leading bytes are the UTF-8 byte order
    // mark, so every file read here also checks that the mark is skipped.
    void WriteView(const QString &name, const char *text)
    {
        Home.Write(QStringLiteral("Metadata/Views/") + name + QStringLiteral(".yaml"),
                   QByteArray("\xEF\xBB\xBF") + QByteArray(text));
    }
    TBViews *Views()
    {
        // Called for its effect, before Config is used.
        Models();
        return Config->Views();
    }
};

// Keys repeat and their order counts, since the tests fetch nodes by index. At the top, the folder
// is node 0 and the view is node 1; inside the folder, the view given by name is node 0 and the
// one described inline is node 1.
constexpr char HomeText[] = "Type: Tree\r\n"
                            "DisplayLabel: Start\r\n"
                            "Folder:\r\n"
                            "  DisplayLabel: Sales\r\n"
                            "  IsInitiallyCollapsed: True\r\n"
                            "  View: Customers\r\n"
                            "  View:\r\n"
                            "    ACName: Edit\r\n"
                            "    Controller: Form\r\n"
                            "View: Customers\r\n";

} // namespace

TEST_F(ViewsTest, ConfigurationOpensViewsAndLayoutsFromTheMetadataFolder)
{
    WriteView(QStringLiteral("Customers"), "DisplayLabel: All customers\r\nController: List\r\n");
    WriteView(QStringLiteral("Layouts/Customer_Form"), "Rows: 1\r\n");
    TNotificationLog log;
    Models();
    Config->AttachObserver(&log);
    TBViews *views = Views();
    EXPECT_EQ(views->Path(), Home.Path() + QStringLiteral("/Metadata/Views"));
    EXPECT_EQ(views->Models(), Config->Models());
    EXPECT_TRUE(views->IsOpen());
    EXPECT_TRUE(views->Layouts()->IsOpen());
    EXPECT_EQ(views->ViewCount(), 1);
    EXPECT_EQ(views->Layouts()->LayoutCount(), 1);
    EXPECT_EQ(Config->Views(), views);

    // The file is named Customers, so the lower-case lookup shows that case is ignored, while the
    // URI below keeps the case of the file name.
    TBView *customers = views->ViewByName(QStringLiteral("customers"));
    EXPECT_EQ(customers->ClassType(), TBView::StaticClass()) << "a view without a registered type stays a view";
    EXPECT_EQ(customers->Catalog(), views);
    EXPECT_EQ(customers->GetResourceURI(), QStringLiteral("metadata://View/Customers"));
    EXPECT_EQ(customers->DisplayLabel(), QStringLiteral("All customers"));
    // The file sets no image, so this is the default.
    EXPECT_EQ(customers->ImageName(), QStringLiteral("default_view"));
    EXPECT_EQ(customers->ControllerType(), QStringLiteral("List"));
    EXPECT_EQ(views->Layouts()->LayoutByName(QStringLiteral("Customer_Form"))->Layouts(), views->Layouts());
    EXPECT_EQ(ErrorMessageOf([&] { views->ViewByName(QStringLiteral("Orders")); }),
              QStringLiteral("Object Orders not found."));

    // The configuration passes on what its layouts catalog tells.
    auto layout = std::make_unique<TBLayout>();
    layout->SetPersistentName(QStringLiteral("Order_Grid"));
    views->Layouts()->AddObject(std::move(layout));
    // Stops the test here if nothing was logged, because last() must not be called on an empty
    // list.
    ASSERT_FALSE(log.Contexts.isEmpty());
    EXPECT_TRUE(log.Contexts.last().startsWith(QStringLiteral("ObjectAdded\t")));

    Config->InvalidateCatalogs();
    // Order_Grid was added in memory only. Had the old catalog survived, the count would be 2, not
    // 1.
    EXPECT_EQ(Config->Views()->Layouts()->LayoutCount(), 1) << "opened again from the folder";
    // The log is a local of this test, so it is detached before it goes out of scope.
    Config->DetachObserver(&log);
}

TEST(BrantleViewsTest, LayoutKindsByNameSuffix)
{
    struct TCase
    {
        const char *Name;
        bool Form;
        bool Grid;
    };
    // The underscore belongs to the suffix and case does not matter: "_Form" counts even with
    // nothing before it, whereas "Form" and "CustomerForm" do not.
    constexpr TCase cases[] = {
        {"Customer_Form", true, false},
        {"Customer_form", true, false},
        {"Customer_GRID", false, true},
        {"Form", false, false},
        {"_Form", true, false},
        {"CustomerForm", false, false},
    };
    for (const TCase &row : cases) {
        SCOPED_TRACE(row.Name);
        TBLayout layout;
        layout.SetPersistentName(QString::fromLatin1(row.Name));
        EXPECT_EQ(layout.IsFormLayout(), row.Form);
        EXPECT_EQ(layout.IsGridLayout(), row.Grid);
    }
}

TEST(BrantleViewsTest, LayoutsPathFollowsTheViewsPath)
{
    TBViews views;
    views.SetPath(QStringLiteral("/apps/one/Metadata/Views"));
    EXPECT_EQ(views.Layouts()->Path(), QStringLiteral("/apps/one/Metadata/Views/Layouts"));
    // A second path replaces the derived one, and its trailing slash must not lead to
    // "Views//Layouts".
    views.SetPath(QStringLiteral("/apps/two/Views/"));
    EXPECT_EQ(views.Layouts()->Path(), QStringLiteral("/apps/two/Views/Layouts"));
}

TEST_F(ViewsTest, TreeViewsHoldFoldersViewsAndSettings)
{
    WriteView(QStringLiteral("Home"), HomeText);
    WriteView(QStringLiteral("Customers"), "Controller: List\r\n");
    TBViews *views = Views();
    auto *home = dynamic_cast<TBTreeView *>(views->ViewByName(QStringLiteral("Home")));
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->GetResourceURI(), QStringLiteral("metadata://View/Home"));
    EXPECT_EQ(home->DisplayLabel(), QStringLiteral("Start"));
    // Only the folder and the view count as nodes; the Type and DisplayLabel entries are settings,
    // as the failed cast below confirms for the label.
    EXPECT_EQ(home->TreeViewNodeCount(), 2);
    EXPECT_EQ(dynamic_cast<TBTreeViewNode *>(home->FindChild(QStringLiteral("DisplayLabel"))), nullptr);

    auto *folder = dynamic_cast<TBTreeViewFolder *>(home->GetTreeViewNode(0));
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(folder->IsInitiallyCollapsed());
    EXPECT_EQ(folder->TreeViewNodeCount(), 2) << "two views beside a setting";
    // An index one past the end yields null instead of an error.
    EXPECT_EQ(folder->GetTreeViewNode(2), nullptr);
    EXPECT_EQ(folder->FindView(views), nullptr);

    TBTreeViewNode *named = folder->GetTreeViewNode(0);
    TBView *customers = named->FindView(views);
    EXPECT_EQ(customers, views->ViewByName(QStringLiteral("Customers")));
    // This node has no ACName, so the URI is empty even though a view is passed in.
    EXPECT_EQ(named->GetACURI(customers), QString());

    // A node that describes its view inline gets the same view each time.
    TBTreeViewNode *inline_ = folder->GetTreeViewNode(1);
    TBView *inlineView = inline_->FindView(views);
    ASSERT_NE(inlineView, nullptr);
    EXPECT_EQ(inlineView->ControllerType(), QStringLiteral("Form"));
    EXPECT_EQ(inline_->FindView(views), inlineView);
    EXPECT_EQ(inline_->GetACURI(customers), QStringLiteral("metadata://View/Customers/Edit"));
    EXPECT_EQ(home->GetTreeViewNode(1)->FindView(views), customers);
}

TEST_F(ViewsTest, NodesAskForViewsToBeBuilt)
{
    TBViews *views = Views();
    // The word after "Build" is looked up as a builder class, and no Wizard has been registered.
    TQFNode wizard(QStringLiteral("View"), QStringLiteral("Build Wizard"));
    EXPECT_EQ(ErrorMessageOf([&] { views->ViewByNode(&wizard); }), QStringLiteral("Class Wizard not found."));

    ViewBuilderRegistry()->RegisterClass(QStringLiteral("Titled"), TBTitleViewBuilder::StaticClass());
    // The lower-case "build" is deliberate: the keyword is matched without regard to case.
    TQFNode titled(QStringLiteral("View"), QStringLiteral("build Titled"));
    titled.SetString(QStringLiteral("Title"), QStringLiteral("Made"));
    TBView *built = views->ViewByNode(&titled);
    EXPECT_EQ(built->PersistentName(), QStringLiteral("Made"));
    EXPECT_EQ(built->Catalog(), views);
    EXPECT_EQ(views->ViewCount(), 0) << "a built view is not indexed";
    // The catalog is set on the built view, yet the catalog does not find it by its node either.
    EXPECT_EQ(views->FindNonpersistentObject(&titled), nullptr);

    // "Build" alone is the name of a view.
    TQFNode plain(QStringLiteral("View"), QStringLiteral("Build"));
    EXPECT_EQ(ErrorMessageOf([&] { views->ViewByNode(&plain); }), QStringLiteral("Object View:Build not found."));
    // A null node is reported as an ordinary lookup error, with <nil> in place of the name.
    EXPECT_EQ(ErrorMessageOf([&] { views->ViewByNode(nullptr); }), QStringLiteral("Object <nil> not found."));
}

TEST(BrantleViewsTest, RegistriesTakeOnlyTheirKind)
{
    EXPECT_TRUE(TBViewRegistry::HasInstance());
    EXPECT_EQ(ViewRegistry()->FindClass(QStringLiteral("Tree"), QString()), TBTreeView::StaticClass());
    // The check is on the class, not the Id: each registry accepts only descendants of its own
    // base, so even TBView is refused as a layout below.
    EXPECT_EQ(ErrorMessageOf([] { ViewRegistry()->RegisterClass(QStringLiteral("Foo"), TFoo::StaticClass()); }),
              QStringLiteral("Cannot register class TFoo (Id Foo). Class is not a TBView subclass."));
    EXPECT_EQ(ErrorMessageOf([] { LayoutRegistry()->RegisterClass(QStringLiteral("Foo"), TBView::StaticClass()); }),
              QStringLiteral("Cannot register class TBView (Id Foo). Class is not a TBLayout subclass."));
    // Drops the registry instance, so the checks that use the registries have to come before it.
    BrantleViewsFinalize();
    EXPECT_FALSE(TBViewRegistry::HasInstance());
}

TEST(BrantleViewsTest, BaseBuilderMakesNoView)
{
    TBViews views;
    TBViewBuilder builder;
    TQFNode node(QStringLiteral("View"));
    EXPECT_THROW(builder.BuildView(&views, QString(), &node), EAssertionFailed) << "the views need their models";
    // Declared before the catalog that points to it, so it is destroyed after that catalog.
    TBModels models;
    TBViews withModels(&models);
    // Null is the normal result of the base class. What matters to derived builders is that the
    // three arguments can be read back afterwards, as the next checks show.
    EXPECT_EQ(builder.BuildView(&withModels, QStringLiteral("P"), &node), nullptr);
    EXPECT_EQ(builder.Views(), &withModels);
    EXPECT_EQ(builder.BuildPersistentName(), QStringLiteral("P"));
    EXPECT_EQ(builder.BuildNode(), &node);
}
