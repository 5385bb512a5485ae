// The user guide of an application: its menu read from the configuration repository beside
// the dictionary folder, a page per function, field topics, the tables no menu reaches, and
// the entries it passes over named in its log.

#include "DVorantHelpFunzioniEnt.h"

#include "DictionaryFolder.h"
#include "ExchangeTestSupport.h"
#include "HVModel.h"
#include "HVWorkBenchHelpGen.h"
#include "PvxGlobal.h"
#include "RtfTestSupport.h"
#include "TextFiles.h"
#include "VorantExposer.h"
#include "VorantXML.h"
#include "VorantXMLFiles.h"
#include "ZBHelpScribble.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

constexpr int ContainerType = 29;

// Fixture with two repositories: Dictionary holds the tables and Config holds the functions and
// menu items. A test fills both, calls Create, then reads the result from Project (topics and
// contents lines) and from the log of Guide. Topic numbers follow from the table's help number:
// number * 10000 is the table's topic, and adding the field's one-based position gives the field's
// topic, so table 12 has 120000 and its first field 120001.
class UserGuideTest : public ExchangeTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first and its tear-down last. The help generator is finalized and
        // initialized before the prefix and the user-guide switch are set, so both settings land
        // on a freshly initialized generator.
        ExchangeTest::SetUp();
        PvxGlobalInitialize();
        PvxGlobals().NAME = QStringLiteral("Demo");
        HVWorkBenchHelpGenFinalize();
        HVWorkBenchHelpGenInitialize();
        // The prefix goes in front of the topic number in contents links and topic contexts, so
        // topic 1000 is expected as "Scribble1000".
        SetHelpContextPrefix(QStringLiteral("Scribble"));
        SetHelpForUserGuide(true);
        HelpProjectInit(Project);
        ConfigFiles.SetRootFolder(ConfigFolder());
        Config.SetConnection(&ConfigFiles);
    }

    void TearDown() override
    {
        // The same cache is handed to each run of a test, so its objects are freed here, once the
        // last run is over. The generator is then initialized again, so the prefix and the
        // user-guide switch of this test are not left behind for the next one.
        FreeDictionaryObjects(Cache);
        HelpProjectDone(Project);
        HVWorkBenchHelpGenFinalize();
        HVWorkBenchHelpGenInitialize();
        PvxGlobalFinalize();
        ExchangeTest::TearDown();
    }

    // The ".." is appended directly, so the root must end with a separator: "/a/dict/" becomes
    // "/a/dict/../Config", which cleanPath folds to "/a/Config". The guide is given only the
    // dictionary's root and has to find this sibling folder by itself.
    QString ConfigFolder() const { return QDir::cleanPath(Dictionary.Root() + QStringLiteral("../Config")); }

    // A stored table with its help number, described alike in both languages.
    TVorantRef<TDictTable> Table(const QString &name, int helpId, const QString &description)
    {
        // The caller adds its fields to the returned table and then calls Store(), which is what
        // brings the fields and the help number into the repository the guide reads.
        TVorantRef<TDictTable> table = Dictionary.NewTable(name, description);
        table->SetDescription2(description);
        table->SetId_help(helpId);
        return table;
    }

    // Needs TextType, so Dictionary6 must have run before. The edit caption starts out equal to
    // the description; a test that must tell the two apart sets another caption afterwards.
    TDictField *Field(TDictTable *table, const QString &name, const QString &description)
    {
        TDictField *field = Dictionary.AddField(table, name, description);
        field->SetDescription2(description);
        field->SetFldEditCap(description);
        field->_FldType->SetValue(TextType.Get());
        return field;
    }

    // A container of the detail table's objects, as a stored file holds it.
    TDictField *Container(TDictTable *table, const QString &name, const QString &detailPhysicalName,
                          const QString &detailClass)
    {
        // Starts as a plain text field and then has its type replaced. The detail table is named
        // twice, by physical name and by class; the guide reports a table it cannot find by the
        // physical name.
        TDictField *field = Field(table, name, name);
        field->_FldType->SetValue(ContainerKind.Get());
        field->_FldLkTable->SetValue(detailPhysicalName);
        field->_FldLkClass->SetValue(detailClass);
        return field;
    }

    // Six tables: customers (referring to countries), orders and invoices (each with a
    // container of order rows), and the framework's root table.
    void Dictionary6()
    {
        // Both field types have to exist before the first table is built, because Field and
        // Container link to them.
        TextType = Dictionary.StoredLookup<TDictFieldType>(QStringLiteral("1"), QStringLiteral("Character"));
        ContainerKind = Dictionary.StoredLookup<TDictFieldType>(QStringLiteral("29"), QStringLiteral("Parts"));
        // The countries are reached only through the customer's reference, never by a menu
        // function or a container. That makes this the table for the "no menu reaches it" case,
        // with topic 7 * 10000 = 70000.
        const auto country = Table(QStringLiteral("TCountry"), 7, QStringLiteral("Countries"));
        Field(country.Get(), QStringLiteral("Code"), QStringLiteral("Code"));
        country->Store();
        const auto customer = Table(QStringLiteral("TCustomer"), 12, QStringLiteral("Customers"));
        // First field of table 12, so its topic is 120001. Each property set below leads to one
        // row in the field's description, and the caption "Name" differs from the description
        // "Customer name" so that tests can see which of the two is printed where.
        TDictField *name = Field(customer.Get(), QStringLiteral("Name"), QStringLiteral("Customer name"));
        name->SetFldEditCap(QStringLiteral("Name"));
        name->_FldLen->SetValue(30);
        name->SetFldRqd(true);
        name->_FldLocalized->SetValue(true);
        name->_FldDflVal->SetValue(QStringLiteral("X"));
        name->_FldMinVal->SetValue(1.0);
        name->_FldMaxVal->SetValue(99.5);
        // The reference is what yields the "Is a reference to another element" row, with a link to
        // topic 70000.
        TDictField *countryField = Field(customer.Get(), QStringLiteral("Country"), QStringLiteral("Country"));
        countryField->_FldLkTable->SetValue(QStringLiteral("COUNTRY"));
        countryField->_FldLkClass->SetValue(QStringLiteral("TCountry"));
        // Third field of the table: 120003 would be its topic if hidden fields had one.
        Field(customer.Get(), QStringLiteral("Secret"), QStringLiteral("Secret"))->SetFldHidden(true);
        customer->Store();
        const auto row = Table(QStringLiteral("TOrderRow"), 21, QStringLiteral("Order rows"));
        Field(row.Get(), QStringLiteral("Qty"), QStringLiteral("Quantity"));
        row->Store();
        const auto order = Table(QStringLiteral("TOrder"), 20, QStringLiteral("Orders"));
        Field(order.Get(), QStringLiteral("Number"), QStringLiteral("Number"));
        // Second field of the order, at index 1. Tests rely on that position, both for the absent
        // topic 200002 and for GetDictFields(1).
        Container(order.Get(), QStringLiteral("Rows"), QStringLiteral("ORDERROW"), QStringLiteral("TOrderRow"));
        order->Store();
        const auto invoice = Table(QStringLiteral("TInvoice"), 30, QStringLiteral("Invoices"));
        Field(invoice.Get(), QStringLiteral("Total"), QStringLiteral("Total"));
        Container(invoice.Get(), QStringLiteral("Rows"), QStringLiteral("ORDERROW"), QStringLiteral("TOrderRow"));
        invoice->Store();
        // Would have topic 500000. The tests expect none, although no menu reaches this table
        // either.
        const auto root = Table(QStringLiteral("TZBVorantObject"), 50, QStringLiteral("Root object"));
        root->SetTabPhName(QStringLiteral("zbvo"));
        root->Store();
    }

    // A help context of 0 means the function has none of its own, and its entry leads to a page
    // made from its table. Another value, such as 5000, becomes the link target and no page is
    // made. The class may carry the "THV" prefix: THVCustomer ends up on the page of TCustomer.
    TVorantRef<THVFunction> Function(const QString &id, const QString &className, int helpContext = 0)
    {
        auto function = VorantCreate<THVFunction>(&Config);
        function->SetId(id);
        function->SetDescription(id);
        function->SetVOClassName(className);
        function->SetHelpContext(helpContext);
        auto page = VorantCreate<THVFuncFilter>(&Config);
        page->SetDescription(QStringLiteral("All"));
        // Detach gives the page over to the function. The page also puts a FilterPages element
        // into the stored file, and one test uses its closing tag as the place to insert further
        // XML.
        function->AddFilterPage(page.Detach());
        function->Store();
        return function;
    }

    // A root index of 0 is used for entries that belong under a parent, a positive one for
    // top-level menus, where it sets their order. Without a function the item is a separator or a
    // sub-menu. Sub-items are built and stored before the parent that lists them.
    TVorantRef<THVMenuItem> Item(const QString &id, const QString &description, int rootIndex, TFunction *function,
                                 std::initializer_list<THVMenuItem *> subItems = {})
    {
        auto item = VorantCreate<THVMenuItem>(&Config);
        item->SetId(id);
        item->SetDescription(description);
        item->SetRootIndex(rootIndex);
        if (function != nullptr)
            item->SetID_Function(function);
        for (THVMenuItem *sub : subItems)
            item->AddSubItem(sub);
        item->Store();
        return item;
    }

    // "Archives" (RootIndex 2, stored first): Customers, a separator, and the sub-menu
    // "More" with Invoices (help context 5000). "Sales" (RootIndex 1): Users (a framework
    // window), Orders, Customer list.
    void Menu()
    {
        const auto customers = Function(QStringLiteral("FCUST"), QStringLiteral("THVCustomer"));
        const auto customerList = Function(QStringLiteral("FCUSTLIST"), QStringLiteral("TCustomer"));
        const auto orders = Function(QStringLiteral("FORDER"), QStringLiteral("TOrder"));
        const auto invoices = Function(QStringLiteral("FINV"), QStringLiteral("TInvoice"), 5000);
        // The dictionary has no table for THVUser, so this entry is passed over and logged in each
        // run with the full menu.
        const auto users = Function(QStringLiteral("FUSERS"), QStringLiteral("THVUser"));
        const auto customerItem = Item(QStringLiteral("S1"), QStringLiteral("Customers"), 0, customers.Get());
        const auto separator = Item(QStringLiteral("S2"), QStringLiteral("-"), 0, nullptr);
        const auto invoiceItem = Item(QStringLiteral("S3"), QStringLiteral("Invoices"), 0, invoices.Get());
        const auto more = Item(QStringLiteral("S4"), QStringLiteral("More"), 0, nullptr, {invoiceItem.Get()});
        const auto userItem = Item(QStringLiteral("S5"), QStringLiteral("Users"), 0, users.Get());
        const auto orderItem = Item(QStringLiteral("S6"), QStringLiteral("Orders"), 0, orders.Get());
        const auto listItem = Item(QStringLiteral("S7"), QStringLiteral("Customer list"), 0, customerList.Get());
        // Archives is stored first and its id also sorts first, yet it has the higher root index.
        // A guide that kept the repository's order would therefore put it before Sales, and the
        // tests would notice.
        Item(QStringLiteral("A1"), QStringLiteral("Archives"), 2, nullptr,
             {customerItem.Get(), separator.Get(), more.Get()});
        Item(QStringLiteral("B1"), QStringLiteral("Sales"), 1, nullptr, {userItem.Get(), orderItem.Get(), listItem.Get()});
        // The guide reads the same files through a connection of its own, and EditConfigFile
        // changes them directly, so this one is closed first. A test that stores more entries
        // later must disconnect again.
        Config.Disconnect();
    }

    // Functions name their tables only by class name, as text. Menu and dictionary therefore meet
    // for the first time when Create runs, which is where a class without a table shows up.
    void Fixture()
    {
        Dictionary6();
        Menu();
    }

    // Answers false when the progress callback stopped the run; errors such as a missing folder
    // come out as exceptions instead. The id is the number of the root topic. Output goes into
    // Project as it stands, so a test that runs twice resets Project in between.
    bool Create(const TZBProgressEvent &progress = {}, int id = 1000)
    {
        return Guide.CreaHelpMenu(Cache, Dictionary.Connector(), Dictionary.Root(), id, QStringLiteral("Demo"), Project,
                                  progress);
    }

    QStringList Rows(int id)
    {
        QStringList rows;
        HelpTopicRows(id, Project, rows);
        return rows;
    }

    // Gives one entry per topic, with repeated numbers kept, so that count() can show that a page
    // was written exactly once.
    QStringList TopicIds() const
    {
        QStringList ids;
        for (const THelpTopic &topic : Project.Topics)
            ids << QString::number(topic.ID);
        return ids;
    }

    // Replaces a text in a stored file of the configuration repository.
    void EditConfigFile(const QString &relativePath, const QString &before, const QString &after)
    {
        // Call this only after Config has been disconnected. Every occurrence of the text is
        // replaced, so choose one that is specific enough. The ASSERT stops a test from passing on
        // an unchanged file, but it leaves only this helper: the calling test goes on and is
        // reported as failed.
        const QString path = ConfigFolder() + QLatin1Char('/') + relativePath;
        QString text = QString::fromUtf8(ReadFileBytes(path));
        ASSERT_TRUE(text.contains(before)) << text.toStdString();
        WriteFileBytes(path, text.replace(before, after).toUtf8());
    }

    TDictionaryFolder Dictionary;
    // Members are destroyed in reverse order, so this accessor outlives Config, which holds a
    // pointer to it from SetUp on.
    TXMLFilesAccessor ConfigFiles;
    TVorantXMLConnector Config;
    // Both type references stay empty until Dictionary6 fills them.
    TVorantRef<TDictFieldType> TextType;
    TVorantRef<TDictFieldType> ContainerKind;
    TDictObjectList Cache;
    TdmVorantHelpFunzioni Guide;
    THelpPrjOptions Project;
};

// Index of the first row that contains the text, case-sensitively, or -1. Tests use the -1 to show
// that something is absent, and compare indexes to check the order of rows.
int IndexOfRowWith(const QStringList &rows, const QString &text)
{
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).contains(text))
            return i;
    }
    return -1;
}

} // namespace

TEST_F(UserGuideTest, TheModuleOwnsItsRepositoryComponentsAsSet)
{
    EXPECT_EQ(Guide.XMLfa()->Name(), QStringLiteral("XMLfa"));
    EXPECT_EQ(Guide.XMLfa()->RootFolder(), QStringLiteral("\\"));
    EXPECT_EQ(Guide.XMLConn()->Name(), QStringLiteral("XMLConn"));
    EXPECT_EQ(Guide.voslMenu()->Name(), QStringLiteral("voslMenu"));
    EXPECT_EQ(Guide.voslMenu()->Command()->Text().trimmed(), QStringLiteral("SELECT * FROM THVMenuItem"));
    EXPECT_EQ(Guide.voslMenu()->Connector(), Guide.XMLConn());
    EXPECT_TRUE(Guide.voslMenu()->Sorted());
    EXPECT_EQ(Guide.FindComponent(QStringLiteral("voslMenu")), Guide.voslMenu());

    auto first = VorantCreate<THVMenuItem>(&Config);
    auto second = VorantCreate<THVMenuItem>(&Config);
    first->SetRootIndex(1);
    second->SetRootIndex(2);
    const struct
    {
        THVMenuItem *A;
        THVMenuItem *B;
        int Expected;
    } cases[] = {{first.Get(), second.Get(), -1}, {second.Get(), first.Get(), 1}, {first.Get(), first.Get(), 0}};
    for (const auto &c : cases) {
        // 99 is none of the expected answers, so a comparison that left the variable untouched
        // would fail the check.
        int compare = 99;
        Guide.voslMenuCompare(nullptr, c.A, c.B, compare);
        EXPECT_EQ(compare, c.Expected);
    }
}

TEST_F(UserGuideTest, ContentsBeginWithTheDictionaryAndTheMenuHeadingWhateverTheRootId)
{
    Fixture();
    for (int id : {1000, 2000}) {
        SCOPED_TRACE(id);
        // Without this reset the second round would find the contents lines and topics of the
        // first.
        HelpProjectDone(Project);
        HelpProjectInit(Project);
        ASSERT_TRUE(Create({}, id));
        ASSERT_GE(Project.Context_Lines.size(), 2);
        EXPECT_EQ(Project.Context_Lines.at(0), QStringLiteral("1 Demo"));
        // The link in this heading stays at Scribble1000 even in the round with id 2000, while the
        // root topic itself is stored under the number passed in, with the context Scribble2000.
        EXPECT_EQ(Project.Context_Lines.at(1), QStringLiteral("2  List of menu items in \"Demo\":=Scribble1000"));
        const THelpTopic *root = HelpTopicFind(id, Project);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->Title, QStringLiteral("MENU"));
        EXPECT_EQ(root->Keywords, QStringLiteral("Demo;Struttura del men\u00f9 pricipale"));
        EXPECT_EQ(root->Context, QStringLiteral("Scribble") + QString::number(id));
    }
}

TEST_F(UserGuideTest, RootItemsComeInRootIndexOrderAndSubItemsOnlyUnderTheirParent)
{
    Fixture();
    ASSERT_TRUE(Create());
    // The leading number is the level: 1 the application, 2 a root menu, 3 and 4 the entries below
    // it. Two entries leave no line: Users, whose class has no table, and the separator. Orders
    // links to 20 * 10000, both customer entries to 12 * 10000, and Invoices to its own context
    // 5000.
    const QStringList expected{
        QStringLiteral("1 Demo"),
        QStringLiteral("2  List of menu items in \"Demo\":=Scribble1000"),
        QStringLiteral("2 Sales"),
        QStringLiteral("3 Orders=Scribble200000"),
        QStringLiteral("3 Customer list=Scribble120000"),
        QStringLiteral("2 Archives"),
        QStringLiteral("3 Customers=Scribble120000"),
        QStringLiteral("3 More"),
        QStringLiteral("4 Invoices=Scribble5000"),
    };
    EXPECT_EQ(Project.Context_Lines, expected);
    // The root topic's page has to show the menus in the same order as the contents.
    const QStringList rows = Rows(1000);
    const int sales = IndexOfRowWith(rows, QStringLiteral("List of menu items in \"Sales\":"));
    const int archives = IndexOfRowWith(rows, QStringLiteral("List of menu items in \"Archives\":"));
    ASSERT_GE(sales, 0);
    EXPECT_GT(archives, sales);
    // A sub-item with a help context of its own: a linked row one level in, no page.
    EXPECT_TRUE(rows.contains(QStringLiteral("\\par    - \\plain\\f1\\fs16\\cf6\\strike Invoices\\plain\\plain\\f1\\fs16"
                                             "\\cf1 \\{linkID=5000\\}")))
        << rows.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("\\par  - \\plain\\f1\\fs16\\cf6\\strike Orders\\plain\\plain\\f1\\fs16"
                                             "\\cf1 \\{linkID=200000\\}")));
    // The link to 5000 is written all the same; only the topic is not produced here.
    EXPECT_EQ(HelpTopicFind(5000, Project), nullptr);
}

TEST_F(UserGuideTest, EqualRootIndexesKeepTheRepositoryOrder)
{
    Dictionary6();
    const auto orders = Function(QStringLiteral("FORDER"), QStringLiteral("TOrder"));
    const auto sub = Item(QStringLiteral("S1"), QStringLiteral("Orders"), 0, orders.Get());
    // The three menus are stored as C1, A1, B1 and share one root index, so the comparison answers
    // 0 for each pair. The expected order A1, B1, C1 is therefore the one the repository delivers,
    // not the order of storing, and the sort must leave ties alone.
    for (const char *id : {"C1", "A1", "B1"})
        Item(QLatin1String(id), QLatin1String(id), 3, nullptr, {sub.Get()});
    Config.Disconnect();
    ASSERT_TRUE(Create());
    // The first two lines, application and menu heading, are the same for each menu and are
    // skipped.
    EXPECT_EQ(Project.Context_Lines.mid(2),
              QStringList({"2 A1", "3 Orders=Scribble200000", "2 B1", "3 Orders=Scribble200000", "2 C1",
                           "3 Orders=Scribble200000"}));
}

TEST_F(UserGuideTest, OneTablePageServesEveryFunctionOnItAndEveryPageReachingIt)
{
    Fixture();
    ASSERT_TRUE(Create());
    // Customers twice, the order rows from orders and invoices: one page each.
    EXPECT_EQ(TopicIds().count(QStringLiteral("120000")), 1);
    EXPECT_EQ(TopicIds().count(QStringLiteral("210000")), 1);
    const THelpTopic *customers = HelpTopicFind(120000, Project);
    ASSERT_NE(customers, nullptr);
    EXPECT_EQ(customers->Title, QStringLiteral("Customers"));
    EXPECT_EQ(customers->Keywords, QStringLiteral("Customers"));
    const QStringList rows = Rows(120000);
    EXPECT_EQ(rows.at(2), QStringLiteral("\\deflang1040\\pard\\plain\\f1\\fs16\\cf1\\{bmct TObject.gif\\}"
                                         "\\plain\\f1\\fs28\\cf2\\b\\tab Customers"));
    // The first menu to reach the table names it.
    EXPECT_EQ(rows.at(3), QStringLiteral("\\par \\plain\\f1\\fs24\\b\\i Menu: Sales\\plain\\f3\\fs20\\cf1 \\{keepn\\}"));
    // Sales has root index 1 and comes first, so its "Customer list" creates the page. "Customers"
    // under Archives finds the page present and changes nothing, although it stands on the same
    // table.
    const THelpTopic *rowsPage = HelpTopicFind(210000, Project);
    ASSERT_NE(rowsPage, nullptr);
    EXPECT_EQ(rowsPage->Title, QStringLiteral("Order rows"));
    // The order page lists its detail.
    const QStringList order = Rows(200000);
    EXPECT_GE(IndexOfRowWith(order, QStringLiteral(" List of details:")), 0);
    // The heading carries the container's own caption "Rows", not the description "Order rows" of
    // the detail table.
    EXPECT_GE(IndexOfRowWith(order, QStringLiteral("\\deflang1040\\pard\\plain\\f1\\fs24\\b\\i Rows")), 0);
}

TEST_F(UserGuideTest, AFunctionWithItsOwnHelpContextGetsNoPageButItsFieldsAndDetailsDo)
{
    Fixture();
    ASSERT_TRUE(Create());
    EXPECT_EQ(HelpTopicFind(5000, Project), nullptr);
    // Its table counts as reached by no page: it gets the model's topic.
    const THelpTopic *invoices = HelpTopicFind(300000, Project);
    ASSERT_NE(invoices, nullptr);
    // The "CLASS/TABLE_" title tells the model's topic from a function page, whose title would be
    // the table's description, "Invoices".
    EXPECT_EQ(invoices->Title, QStringLiteral("CLASS/TABLE_TInvoice"));
    // The invoice total's topic (field 1 of table 30) and the order rows' page.
    EXPECT_NE(HelpTopicFind(300001, Project), nullptr);
    // The order rows are also reached from the orders page, so this page exists with or without
    // the invoices.
    EXPECT_NE(HelpTopicFind(210000, Project), nullptr);
    EXPECT_TRUE(Project.Context_Lines.contains(QStringLiteral("4 Invoices=Scribble5000")));
}

TEST_F(UserGuideTest, TablesNoMenuReachesGetTheModelTopicWithoutRevisionAndTheRootTableNone)
{
    Fixture();
    ASSERT_TRUE(Create());
    const THelpTopic *countries = HelpTopicFind(70000, Project);
    ASSERT_NE(countries, nullptr);
    EXPECT_EQ(countries->Title, QStringLiteral("CLASS/TABLE_TCountry"));
    // The model's topic can carry a row with the revision date; the user guide has to leave it
    // out.
    for (const QString &row : countries->Rows)
        EXPECT_FALSE(row.contains(QStringLiteral("Last date revision"))) << row.toStdString();
    EXPECT_EQ(HelpTopicFind(500000, Project), nullptr);
    // No other topic in the whole project carries a revision row either.
    for (const THelpTopic &topic : Project.Topics)
        EXPECT_LT(IndexOfRowWith(topic.Rows, QStringLiteral("Last date revision")), 0) << topic.ID;
}

TEST_F(UserGuideTest, FieldTopicsDescribeEachShownFieldInTheUsersWords)
{
    Fixture();
    ASSERT_TRUE(Create());
    const THelpTopic *name = HelpTopicFind(120001, Project);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Title, QStringLiteral("TCustomer_Name"));
    // Edit caption first, then description.
    EXPECT_EQ(name->Keywords, QStringLiteral("Name;Customer name"));
    // Hidden fields and containers get none.
    EXPECT_EQ(HelpTopicFind(120003, Project), nullptr);
    EXPECT_EQ(HelpTopicFind(200002, Project), nullptr);
    // The tab stops and text style that open each property row.
    const QString tabs = FieldTabs() + QStringLiteral("\\plain\\f1\\fs16");
    // The complete topic, row by row: font and colour tables, heading, type, link back to the
    // table's page, the five properties in fixed order, blank rows and the closing row. The
    // numbers come from Dictionary6: length 30, preset "X", range 1 to 99.5.
    const QStringList expected{
        RtfFontTable(),
        RtfColorTable(),
        QStringLiteral("\\deflang1040\\pard\\plain\\f1\\fs28\\cf2\\b Field: Customer name"),
        QStringLiteral("\\par \\plain\\f1\\fs24\\b\\i of type Character\\plain\\f3\\fs20\\cf1 \\{keepn\\}"),
        QStringLiteral("\\par \\plain\\f1\\fs20\\cf9\\b Belongs to: \\plain\\f1\\fs20\\cf9\\b\\cf6\\strike Customers"
                       "\\plain\\plain\\f1\\fs20\\cf9\\b\\cf1 \\{linkID=120000\\}"),
        QStringLiteral("\\par "),
        QStringLiteral("\\par ") + tabs + QStringLiteral(" May not be longer than 30 characters"),
        QStringLiteral("\\par ") + tabs + QStringLiteral(" Is always required"),
        QStringLiteral("\\par ") + tabs + QStringLiteral(" Is a localized field"),
        QStringLiteral("\\par ") + tabs + QStringLiteral(" The field is preset with the value \"X\""),
        QStringLiteral("\\par ") + tabs + QStringLiteral(" Allowed values between 1 and 99.5"),
        QStringLiteral("\\par "),
        QStringLiteral("\\par "),
        RtfTextStyle() + QStringLiteral("\\par  }"),
    };
    EXPECT_EQ(name->Rows, expected);
    // On the page: the edit caption, then the description, then the same rows.
    const QStringList page = Rows(120000);
    const int caption = page.indexOf(QStringLiteral("\\deflang1040\\pard\\plain\\f1\\fs24\\b\\i Name"));
    // Must be above 0, not just found, because the row before it is read next.
    ASSERT_GT(caption, 0);
    EXPECT_EQ(page.at(caption - 1), QStringLiteral("\\par "));
    EXPECT_EQ(page.at(caption + 1), QStringLiteral("\\par \\deflang1040\\pard\\plain\\f1\\fs18\\b Customer name"));
    // Entries 6 to 12 of the topic are the five property rows and two blank ones. On the page they
    // start two rows after the caption, behind the description.
    EXPECT_EQ(page.mid(caption + 2, 7), expected.mid(6, 7));
    // A reference leads to its table's topic.
    const int reference = IndexOfRowWith(page, QStringLiteral(" Is a reference to another element: "));
    ASSERT_GE(reference, 0);
    EXPECT_TRUE(page.at(reference).contains(QStringLiteral("\\cf6\\strike  Go\\plain\\plain\\f1\\fs16\\cf1 \\{linkID=70000\\}")))
        << page.at(reference).toStdString();
}

TEST_F(UserGuideTest, AFunctionThatCannotBeReadIsLoggedAndItsSiblingsStillGetTheirPages)
{
    Fixture();
    // Inserts a DetailPages block with a THVFuncDetails object right behind the filter pages. The
    // file stays well-formed XML, but the function can no longer be read, and the log entry names
    // that class.
    EditConfigFile(QStringLiteral("HVFUNCTION/THVFunction.FORDER.1.xml"), QStringLiteral("</FilterPages>"),
                   QStringLiteral("</FilterPages>\r\n  <DetailPages>\r\n    <THVFuncDetails>\r\n"
                                  "      <Description>Rows</Description>\r\n    </THVFuncDetails>\r\n  </DetailPages>"));
    ASSERT_TRUE(Create());
    // No page: the orders table gets the model's topic as one no menu reaches.
    ASSERT_NE(HelpTopicFind(200000, Project), nullptr);
    EXPECT_EQ(HelpTopicFind(200000, Project)->Title, QStringLiteral("CLASS/TABLE_TOrder"));
    // The failed entry also disappears from the contents, while "Customer list", which follows it
    // in the same menu, keeps its line.
    EXPECT_EQ(IndexOfRowWith(Project.Context_Lines, QStringLiteral("Orders")), -1);
    EXPECT_NE(HelpTopicFind(120000, Project), nullptr);
    EXPECT_TRUE(Project.Context_Lines.contains(QStringLiteral("3 Customer list=Scribble120000")));
    const QStringList log = Guide.LogResult().ToStringList();
    // The log also holds the entry for Users, so the lines are narrowed to the one menu item
    // first.
    const QStringList orders = log.filter(QStringLiteral("Creating Help for menu item \"Orders\": "));
    ASSERT_EQ(orders.size(), 1) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(orders.first().startsWith(QStringLiteral("Creating Help for menu item \"Orders\": ")));
    EXPECT_TRUE(orders.first().contains(QStringLiteral("THVFuncDetails"))) << orders.first().toStdString();
}

TEST_F(UserGuideTest, AFunctionOnAClassOutsideTheDictionaryIsLoggedAndTheLevelGoesOn)
{
    Fixture();
    ASSERT_TRUE(Create());
    EXPECT_EQ(Guide.LogResult().ToStringList(),
              QStringList({"Creating Help for menu item \"Users\": Table THVUser not found during help generation."}));
    // Orders comes after Users in the same menu.
    EXPECT_NE(HelpTopicFind(200000, Project), nullptr);
    // A second run starts with an empty log.
    Guide.LogResult().Add(QStringLiteral("stale"));
    HelpProjectDone(Project);
    HelpProjectInit(Project);
    ASSERT_TRUE(Create());
    EXPECT_EQ(Guide.LogResult().Count(), 1);
    EXPECT_NE(HelpTopicFind(200000, Project), nullptr);
}

TEST_F(UserGuideTest, ANestedSubMenuWithoutFunctionListsItsEntriesAndASeparatorNothing)
{
    Fixture();
    ASSERT_TRUE(Create());
    const int more = int(Project.Context_Lines.indexOf(QStringLiteral("3 More")));
    ASSERT_GE(more, 0);
    // value() gives an empty string past the end of the list, so a missing entry fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(Project.Context_Lines.value(more + 1), QStringLiteral("4 Invoices=Scribble5000"));
    // A separator that got a line would show up as a level followed by its caption, such as "3 -".
    for (const QString &line : Project.Context_Lines)
        EXPECT_FALSE(line.endsWith(QStringLiteral(" -"))) << line.toStdString();
}

TEST_F(UserGuideTest, WithoutAConfigurationFolderTheRunFailsAndTheProjectStaysAsItWas)
{
    Dictionary6();
    QDir(ConfigFolder()).removeRecursively();
    // This line shows that a run failing at the start neither clears nor extends the contents
    // already there.
    Project.Context_Lines.append(QStringLiteral("1 Kept"));
    try {
        Create();
        FAIL() << "no error";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("File \"%1\" not found").arg(ConfigFolder()));
    }
    EXPECT_EQ(Project.Context_Lines, QStringList({"1 Kept"}));
    EXPECT_TRUE(Project.Topics.empty());
    // Trying to open the repository must not create the missing folder.
    EXPECT_FALSE(QDir(ConfigFolder()).exists());
    EXPECT_FALSE(Guide.XMLConn()->Connected());
}

TEST_F(UserGuideTest, AConfigurationFolderInAnotherCaseIsFound)
{
    Fixture();
    // The guide looks for "Config" beside the dictionary; on a case-sensitive file system it has
    // to match "config" as well.
    ASSERT_TRUE(QDir().rename(ConfigFolder(), Dictionary.Root() + QStringLiteral("../config")));
    ASSERT_TRUE(Create());
    EXPECT_NE(HelpTopicFind(200000, Project), nullptr);
}

TEST_F(UserGuideTest, AContainerNamingAMissingTableEndsTheRunAndTheRepositoryIsClosed)
{
    Fixture();
    TVorantRef<TDictTable> order = VorantRetrieve<TDictTable>(QStringLiteral("TOrder"), false, false, Dictionary.Connector());
    ASSERT_TRUE(order);
    // Index 1 is the Rows container; no table has the physical name ORDROWS. Unlike a function on
    // an unknown class, which is only logged, this error leaves CreaHelpMenu as an exception.
    order->GetDictFields(1)->_FldLkTable->SetValue(QStringLiteral("ORDROWS"));
    order->Store();
    try {
        Create();
        FAIL() << "no error";
    } catch (const EDictionaryError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Table ORDROWS not found during help generation."));
    }
    // The exception must not leave the menu list or its connection open. The root topic is missing
    // after such a run, although other output may already be in the project.
    EXPECT_FALSE(Guide.XMLConn()->Connected());
    EXPECT_FALSE(Guide.voslMenu()->Active());
    EXPECT_EQ(HelpTopicFind(1000, Project), nullptr);
}

TEST_F(UserGuideTest, AProgressAnsweringFalseStopsTheRunWithoutTheRootTopic)
{
    Fixture();
    // The two stops lie in different phases: the handling of help numbers and the walk through the
    // menu.
    const struct
    {
        const char *StopAt;
    } cases[] = {{"reassign Help ID"}, {"Creating Help for menu item \"Orders\""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.StopAt);
        HelpProjectDone(Project);
        HelpProjectInit(Project);
        QStringList reported;
        const bool done = Create([&](const QString &operation, int step) {
            EXPECT_EQ(step, 1);
            reported << operation;
            // Answers false at the first operation that starts with the chosen text. The check on
            // the last reported text below then shows that the run reported nothing more after
            // that answer.
            return !operation.startsWith(QLatin1String(c.StopAt));
        });
        EXPECT_FALSE(done);
        EXPECT_EQ(HelpTopicFind(1000, Project), nullptr);
        EXPECT_FALSE(Guide.XMLConn()->Connected());
        EXPECT_FALSE(Guide.voslMenu()->Active());
        EXPECT_TRUE(reported.last().startsWith(QLatin1String(c.StopAt)));
    }
}

TEST_F(UserGuideTest, TopicsStayValidRtfWhateverTheMenuAndTheDictionaryHold)
{
    Dictionary6();
    TVorantRef<TDictTable> order = VorantRetrieve<TDictTable>(QStringLiteral("TOrder"), false, false, Dictionary.Connector());
    // Braces and backslashes are control characters in RTF, and an unescaped closing brace would
    // end a group too early. The line break and the accented letter need a translation of their
    // own. The test places such text in a note, a preset value, a table description and menu
    // captions.
    order->GetDictFields(0)->SetNote(QStringLiteral("closes } here\r\nand 2 lines"));
    order->GetDictFields(0)->_FldDflVal->SetValue(QStringLiteral("{x}"));
    order->SetDescription2(QStringLiteral("Ordini {2024} \\ citt\u00e0"));
    order->Store();
    const auto orders = Function(QStringLiteral("FORDER"), QStringLiteral("TOrder"));
    const auto sub = Item(QStringLiteral("S1"), QStringLiteral("Ordini {2024} \\ citt\u00e0"), 0, orders.Get());
    Item(QStringLiteral("A1"), QStringLiteral("Ordini {2024} \\ citt\u00e0"), 1, nullptr, {sub.Get()});
    Config.Disconnect();
    ASSERT_TRUE(Create());
    ASSERT_FALSE(Project.Topics.empty());
    for (const THelpTopic &topic : Project.Topics) {
        const TRtfCheck check = CheckRtf(topic.Rows);
        EXPECT_EQ(check.Error, QString()) << topic.ID << "\n" << topic.Rows.join(QLatin1Char('\n')).toStdString();
    }
    // The text read back from the RTF must equal the original, so escaping may neither drop
    // characters nor leave extra ones.
    EXPECT_TRUE(CheckRtf(Rows(1000)).Text.contains(QStringLiteral("Ordini {2024} \\ citt\u00e0")));
    EXPECT_TRUE(CheckRtf(Rows(200000)).Text.contains(QStringLiteral("closes } here")));
}

TEST_F(UserGuideTest, PredefinedValuesOfAFunctionPageUseEveryFieldAndWideColumns)
{
    Dictionary6();
    TVorantRef<TDictTable> country =
        VorantRetrieve<TDictTable>(QStringLiteral("TCountry"), false, false, Dictionary.Connector());
    country->GetDictFields(0)->_FldLen->SetValue(8);
    // A second field, so that the table has two columns, and one whose name is longer than its
    // length.
    TDictField *stamp = Field(country.Get(), QStringLiteral("UpdateTimeStamp"), QStringLiteral("Changed"));
    stamp->_FldLen->SetValue(3);
    country->SetTabInMem(true);
    // One record, with its values separated by "|" in field order: "IT" for Code, "2024" for
    // UpdateTimeStamp.
    country->SetTimRecords(QStringLiteral("IT|2024"));
    country->Store();
    const auto function = Function(QStringLiteral("FCOUNTRY"), QStringLiteral("TCountry"));
    const auto sub = Item(QStringLiteral("S1"), QStringLiteral("Countries"), 0, function.Get());
    Item(QStringLiteral("A1"), QStringLiteral("Tables"), 1, nullptr, {sub.Get()});
    Config.Disconnect();
    ASSERT_TRUE(Create());
    const QStringList rows = Rows(70000);
    const int note = IndexOfRowWith(rows, QStringLiteral(" Fixed values (cannot be changed)"));
    ASSERT_GE(note, 0);
    // "Code" is shorter than its length 8; "UpdateTimeStamp" is longer than its 3.
    const QString tabs = QStringLiteral("\\pard\\tx1360\\tx3910");
    EXPECT_TRUE(rows.contains(QStringLiteral("\\par ") + tabs + RtfLabelStyle() + QStringLiteral(" Code\\tab UpdateTimeStamp\\tab ")))
        << rows.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("\\par ") + tabs + RtfTextStyle() + QStringLiteral(" IT\\tab 2024\\tab ")));
}

TEST_F(UserGuideTest, AFirstLevelEntryWithAHelpContextLinksItFromTheMenu)
{
    Dictionary6();
    // The same case as Invoices in the full menu, but one level higher, directly below a root
    // menu.
    const auto orders = Function(QStringLiteral("FORDER"), QStringLiteral("TOrder"), 5000);
    const auto sub = Item(QStringLiteral("S1"), QStringLiteral("Orders"), 0, orders.Get());
    Item(QStringLiteral("A1"), QStringLiteral("Sales"), 1, nullptr, {sub.Get()});
    Config.Disconnect();
    ASSERT_TRUE(Create());
    EXPECT_EQ(Project.Context_Lines.mid(2), QStringList({"2 Sales", "3 Orders=Scribble5000"}));
    EXPECT_TRUE(Rows(1000).contains(QStringLiteral("\\par  - \\plain\\f1\\fs16\\cf6\\strike Orders\\plain\\plain\\f1\\fs16"
                                                   "\\cf1 \\{linkID=5000\\}")));
    EXPECT_EQ(HelpTopicFind(5000, Project), nullptr);
    // The page is replaced by the link, yet the table's field topics and the page of its detail
    // rows are still written.
    EXPECT_NE(HelpTopicFind(200001, Project), nullptr);
    EXPECT_EQ(HelpTopicFind(210000, Project)->Title, QStringLiteral("Order rows"));
}

TEST_F(UserGuideTest, AMenuItemWhoseFunctionHoldsAnotherClassIsLogged)
{
    Fixture();
    const auto function = Function(QStringLiteral("FTOOLS"), QStringLiteral("TOrder"));
    Item(QStringLiteral("C1"), QStringLiteral("Tools"), 3, function.Get());
    Config.Disconnect();
    // Opening and closing tag are changed in two steps to keep the XML well-formed. The id then
    // points to S1, a menu item that exists, so the reference finds an object, but one of the
    // wrong class.
    EditConfigFile(QStringLiteral("MENUITEM/THVMenuItem.C1.1.xml"), QStringLiteral("<THVFunction>"),
                   QStringLiteral("<THVMenuItem>"));
    EditConfigFile(QStringLiteral("MENUITEM/THVMenuItem.C1.1.xml"), QStringLiteral("</THVFunction>"),
                   QStringLiteral("</THVMenuItem>"));
    EditConfigFile(QStringLiteral("MENUITEM/THVMenuItem.C1.1.xml"), QStringLiteral("<Id>FTOOLS</Id>"),
                   QStringLiteral("<Id>S1</Id>"));
    // The same change on the sub-item Orders, to compare a broken root menu with a broken entry
    // below one.
    EditConfigFile(QStringLiteral("MENUITEM/THVMenuItem.S6.1.xml"), QStringLiteral("<THVFunction>"),
                   QStringLiteral("<THVMenuItem>"));
    EditConfigFile(QStringLiteral("MENUITEM/THVMenuItem.S6.1.xml"), QStringLiteral("</THVFunction>"),
                   QStringLiteral("</THVMenuItem>"));
    EditConfigFile(QStringLiteral("MENUITEM/THVMenuItem.S6.1.xml"), QStringLiteral("<Id>FORDER</Id>"),
                   QStringLiteral("<Id>S1</Id>"));
    ASSERT_TRUE(Create());
    const QStringList log = Guide.LogResult().ToStringList();
    // A menu whose own record cannot be shown is passed over and named; a sub-item is named
    // once, where its parent reaches it.
    EXPECT_EQ(log, QStringList({"Creating Help for menu item \"Users\": Table THVUser not found during help generation.",
                                "Creating Help for menu item \"Orders\": Invalid class typecast",
                                "Creating Help for menu item \"Tools\": Errore di lettura del valore del campo "
                                "'ID_Function.ActiveDetailPage': Invalid class typecast"}));
    EXPECT_FALSE(Project.Context_Lines.contains(QStringLiteral("2 Tools")));
    EXPECT_TRUE(Project.Context_Lines.contains(QStringLiteral("3 Customer list=Scribble120000")));
}
