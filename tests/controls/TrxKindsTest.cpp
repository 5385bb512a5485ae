// The translation kinds of the windows' properties, read and written through the
// translator of the windows on a component that publishes one property of each class.

#include "ZBMultiLanguageVCL.h"

#include "ActnMan.h"
#include "CDSTrxPropList.h"
#include "CategoryButtons.h"
#include "DBGrids.h"
#include "Fields.h"
#include "FormTranslatorVCL.h"
#include "ListColumns.h"
#include "StatusPanels.h"
#include "StdCtrls.h"
#include "TestSupport.h"
#include "WinXCtrls.h"
#include "ZBMultiLanguage.h"

#include <QMenuBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Publishes one property of each kind's class, and some of the wrong classes.
class TKindsHolder : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(QStringList Items MEMBER Items)
    Q_PROPERTY(TLabel *Label READ Label)
    Q_PROPERTY(TListColumns *Columns READ Columns)
    Q_PROPERTY(TStatusPanels *Panels READ Panels)
    Q_PROPERTY(TActionBars *ActionBars READ ActionBars)
    Q_PROPERTY(TActionBars *ToolBars READ ToolBars)
    Q_PROPERTY(TButtonCategories *Categories READ Categories)
    Q_PROPERTY(TToggleSwitchStateCaptions *StateCaptions READ StateCaptions)
    Q_PROPERTY(TListColumns *NoColumns READ NoColumns)

public:
    // Fills each property with texts the tests know. The ampersands are deliberate test data:
    // "&File" is read back as "File", "Dat&a" as "Data", and the doubled one in "&&Tools" as a
    // single "&Tools".
    TKindsHolder()
    {
        Caption = QStringLiteral("Title");
        Items = {QStringLiteral("One"), QStringLiteral("Two")};
        m_label->SetCaption(QStringLiteral("Label text"));
        for (const char *caption : {"Name", "Value"})
            m_columns.Add()->SetCaption(QLatin1String(caption));
        for (const char *text : {"Ready", "Row 1"})
            m_panels.Add()->SetText(QLatin1String(text));
        // The menu bar is the second bar: the first is a tool bar.
        m_manager.ActionBars()->Add()->SetActionBar(m_toolBar.get());
        TActionBarItem *menu = m_manager.ActionBars()->Add();
        menu->SetActionBar(m_menuBar.get());
        for (const char *caption : {"&File", "&Edit", "&Help"})
            menu->Items()->Add()->SetCaption(QLatin1String(caption));
        // This manager gets a tool bar and no menu bar, so ToolBars has the right class for kind 6
        // but nothing that kind can read or write.
        m_toolManager.ActionBars()->Add()->SetActionBar(m_otherToolBar.get());
        m_toolManager.ActionBars()->Items(0)->Items()->Add()->SetCaption(QStringLiteral("&Tool"));
        m_categories.Add()->SetCaption(QStringLiteral("&&Tools"));
        m_categories.Add()->SetCaption(QStringLiteral("Dat&a"));
    }

    // Caption and Items are plain members that the property system reads and writes directly, so a
    // test sees a written text here without any setter in between.
    QString Caption;
    QStringList Items;
    TLabel *Label() { return m_label.get(); }
    TListColumns *Columns() { return &m_columns; }
    TStatusPanels *Panels() { return &m_panels; }
    TActionBars *ActionBars() { return m_manager.ActionBars(); }
    TActionBars *ToolBars() { return m_toolManager.ActionBars(); }
    TButtonCategories *Categories() { return &m_categories; }
    TToggleSwitchStateCaptions *StateCaptions() { return &m_stateCaptions; }
    // A property of the right class without an object behind it: kind 3 must neither read nor
    // write through the null pointer.
    TListColumns *NoColumns() { return nullptr; }
    TActionMainMenuBar *MenuBar() { return m_menuBar.get(); }

private:
    std::unique_ptr<TLabel> m_label = std::make_unique<TLabel>();
    TListColumns m_columns;
    TStatusPanels m_panels;
    // The bars are declared before the managers and so destroyed after them; the raw pointers
    // given to SetActionBar stay valid as long as the managers live.
    std::unique_ptr<TActionMainMenuBar> m_menuBar = std::make_unique<TActionMainMenuBar>();
    std::unique_ptr<TActionToolBar> m_toolBar = std::make_unique<TActionToolBar>();
    std::unique_ptr<TActionToolBar> m_otherToolBar = std::make_unique<TActionToolBar>();
    TActionManager m_manager;
    TActionManager m_toolManager;
    TButtonCategories m_categories;
    TToggleSwitchStateCaptions m_stateCaptions;
};

// The test framework builds a new fixture for each test, so the holder, the grid and the folder
// start fresh and a text written by one test is not seen by the next.
class TrxKindsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeMultiLanguage();
        SetupMultiLanguage(m_folder.Path() + QStringLiteral("/TrxRepository/"), mlEnglish, true);
        InitializeMultiLanguageVCL();
    }
    void TearDown() override { FinalizeMultiLanguage(); }

    // Stands the property list on a row of that kind, as the translator's walk does.
    void OnKind(int kind)
    {
        // The name carries the kind, "Kind131" for 131, so the search below cannot stop on the row
        // of another kind. Asking for the same kind again registers the same name again, and the
        // first match is taken.
        const QString propertyName = QStringLiteral("Kind%1").arg(kind);
        RegisterTrxProperty(QStringLiteral("TComponent"), propertyName, kind);
        TCDSTrxPropList *list = TrxPropList();
        // The list may still be open from an earlier call of the same test, as the loops over
        // several kinds make many.
        if (!list->Active())
            list->OpenCDS();
        // Returning from inside the loop leaves the list on the row found. That position is the
        // result: Get and Set pass the translator no kind, so it has to come from the current row.
        for (list->First(); !list->Eof(); list->Next()) {
            if (list->FieldPropertyName()->AsString() == propertyName)
                return;
        }
        // FAIL leaves only this function, which must return void for it. Get and Set still go on
        // to the translator, with the test already marked as failed.
        FAIL() << "no row of kind " << kind;
    }

    // Returns the translator's own answer and leaves its text in the parameter. Without a
    // component the holder is read; kind 5 passes a grid instead.
    bool Get(int kind, const char *propertyName, QString &text, QObject *component = nullptr)
    {
        OnKind(kind);
        return m_translator.GetPropertyText(component ? component : &m_holder, QLatin1String(propertyName), text);
    }
    // Nothing comes back from a write, so the tests read the component afterwards to see what
    // changed.
    void Set(int kind, const char *propertyName, const QString &text, QObject *component = nullptr)
    {
        OnKind(kind);
        m_translator.SetPropertyText(component ? component : &m_holder, QLatin1String(propertyName), text);
    }
    // A grid's column titles are its kind-5 "Columns".
    TDBGrid *GridOfTwoColumns()
    {
        // Each call adds two more columns to the same grid, so a test calls this once and keeps
        // the pointer.
        for (const char *caption : {"Code", "Description"})
            m_grid.Columns().Add()->Title().SetCaption(QLatin1String(caption));
        return &m_grid;
    }

    TTestFolder m_folder;
    TKindsHolder m_holder;
    TDBGrid m_grid;
    TCDSTranslatorVCL m_translator;
};

// The collections and the string list end every line with a line break, the last one too, while
// the two state captions are only separated by one. For kind 6 the texts come from the menu bar's
// items, not from the tool bar before it.
TEST_F(TrxKindsTest, ReadsEachKind)
{
    const struct
    {
        int Kind;
        const char *Property;
        const char *Text;
    } cases[] = {
        {0, "Caption", "Title"},
        {1, "Items", "One\r\nTwo\r\n"},
        {2, "Label", "Label text"},
        {3, "Columns", "Name\r\nValue\r\n"},
        {4, "Panels", "Ready\r\nRow 1\r\n"},
        {6, "ActionBars", "File\r\nEdit\r\nHelp\r\n"},
        {8, "Categories", "&Tools\r\nData\r\n"},
        {9, "StateCaptions", "On\r\nOff"},
        // Only the low 7 bits are the kind.
        {131, "Columns", "Name\r\nValue\r\n"},
    };
    for (const auto &c : cases) {
        // A text that is already there must be replaced; a read that left it alone would fail the
        // comparison below.
        QString text = QStringLiteral("stale");
        EXPECT_TRUE(Get(c.Kind, c.Property, text)) << c.Kind;
        EXPECT_EQ(text, QString::fromLatin1(c.Text)) << c.Kind;
    }
    // Kind 5 stands outside the table because its property belongs to a grid and not to the
    // holder.
    QString titles;
    EXPECT_TRUE(Get(5, "Columns", titles, GridOfTwoColumns()));
    EXPECT_EQ(titles, QStringLiteral("Code\r\nDescription\r\n"));
}

// The cases mix kinds that have no access at all (7 and 10, even on a valid property), a class
// that does not fit the kind, a null object, a name that does not exist, and action bars without a
// menu bar.
TEST_F(TrxKindsTest, PropertiesOfAnotherClassOrKindsWithoutAccessGiveNoText)
{
    const struct
    {
        int Kind;
        const char *Property;
    } cases[] = {
        {7, "Columns"},   {10, "Columns"},      {3, "Items"},     {3, "Panels"},      {3, "NoColumns"},
        {3, "Missing"},   {6, "ToolBars"},      {6, "Columns"},   {2, "Caption"},     {9, "Categories"},
        {0, "Columns"},   {1, "Caption"},       {5, "Columns"},   {8, "Columns"},     {4, "Label"},
    };
    for (const auto &c : cases) {
        QString text = QStringLiteral("stale");
        EXPECT_FALSE(Get(c.Kind, c.Property, text)) << c.Kind << " " << c.Property;
        // Returning false is not enough: the old text must be cleared, so a caller that ignores
        // the result does not take it for a translation.
        EXPECT_TRUE(text.isEmpty()) << c.Kind << " " << c.Property;
    }
}

// Line n goes to item n. Items beyond the last line keep their text and lines beyond the last item
// are dropped, so a write never changes the number of items. Only the string list of kind 1 takes
// over the number of lines.
TEST_F(TrxKindsTest, WritesLineByLine)
{
    Set(3, "Columns", QStringLiteral("X"));
    EXPECT_EQ(m_holder.Columns()->Items(0)->Caption(), QStringLiteral("X"));
    EXPECT_EQ(m_holder.Columns()->Items(1)->Caption(), QStringLiteral("Value"));
    // 131 is 128 + 3 and writes as kind 3. Three lines meet two columns: "A" and "B" are set, "C"
    // is dropped and the count stays 2.
    Set(131, "Columns", QStringLiteral("A\r\nB\r\nC\r\n"));
    EXPECT_EQ(m_holder.Columns()->Items(0)->Caption(), QStringLiteral("A"));
    EXPECT_EQ(m_holder.Columns()->Items(1)->Caption(), QStringLiteral("B"));
    EXPECT_EQ(m_holder.Columns()->Count(), 2);

    Set(4, "Panels", QStringLiteral("Pronto"));
    EXPECT_EQ(m_holder.Panels()->Items(0)->Text(), QStringLiteral("Pronto"));
    EXPECT_EQ(m_holder.Panels()->Items(1)->Text(), QStringLiteral("Row 1"));
    TDBGrid *grid = GridOfTwoColumns();
    Set(5, "Columns", QStringLiteral("Codice"), grid);
    EXPECT_EQ(grid->Columns().Items(0)->Title().Caption(), QStringLiteral("Codice"));
    EXPECT_EQ(grid->Columns().Items(1)->Title().Caption(), QStringLiteral("Description"));
    // A lone carriage return separates lines just as the pair does.
    Set(8, "Categories", QStringLiteral("Strumenti\rDati"));
    EXPECT_EQ(m_holder.Categories()->Items(0)->Caption(), QStringLiteral("Strumenti"));
    EXPECT_EQ(m_holder.Categories()->Items(1)->Caption(), QStringLiteral("Dati"));
    Set(2, "Label", QStringLiteral("Etichetta"));
    EXPECT_EQ(m_holder.Label()->Caption(), QStringLiteral("Etichetta"));
    Set(0, "Caption", QStringLiteral("Titolo"));
    EXPECT_EQ(m_holder.Caption, QStringLiteral("Titolo"));
    // A list of strings is replaced whole.
    Set(1, "Items", QStringLiteral("Uno\r\nDue\r\nTre"));
    EXPECT_EQ(m_holder.Items, QStringList({QStringLiteral("Uno"), QStringLiteral("Due"), QStringLiteral("Tre")}));
}

// Unlike the other collections, a menu bar with fewer lines than items does not keep the rest: "A"
// and "B" fill the first two of the three items and the third ends up empty. The lone line feed
// separates lines here.
TEST_F(TrxKindsTest, AMenuBarWritesEveryItem)
{
    Set(6, "ActionBars", QStringLiteral("A\nB"));
    TActionClients *items = m_holder.ActionBars()->Items(1)->Items();
    EXPECT_EQ(items->Items(0)->Caption(), QStringLiteral("A"));
    EXPECT_EQ(items->Items(1)->Caption(), QStringLiteral("B"));
    EXPECT_EQ(items->Items(2)->Caption(), QString());
    // The menu bar shows the new captions.
    const QList<QAction *> menus = m_holder.MenuBar()->MenuBar()->actions();
    // The item with the empty caption still has its action, hence three. The check also guards the
    // indexing below.
    ASSERT_EQ(menus.size(), 3);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("A"));
    EXPECT_EQ(menus[1]->text(), QStringLiteral("B"));

    // Without a menu bar nothing is written.
    Set(6, "ToolBars", QStringLiteral("X"));
    EXPECT_EQ(m_holder.ToolBars()->Items(0)->Items()->Items(0)->Caption(), QStringLiteral("&Tool"));
}

// One line changes the first caption only and leaves "Off" as it was; of three lines the third has
// no caption to go to and is ignored.
TEST_F(TrxKindsTest, StateCaptionsTakeOnlyTheLinesThatExist)
{
    Set(9, "StateCaptions", QStringLiteral("Yes"));
    EXPECT_EQ(m_holder.StateCaptions()->CaptionOn(), QStringLiteral("Yes"));
    EXPECT_EQ(m_holder.StateCaptions()->CaptionOff(), QStringLiteral("Off"));
    Set(9, "StateCaptions", QStringLiteral("Si\r\nNo\r\nForse"));
    EXPECT_EQ(m_holder.StateCaptions()->CaptionOn(), QStringLiteral("Si"));
    EXPECT_EQ(m_holder.StateCaptions()->CaptionOff(), QStringLiteral("No"));
}

TEST_F(TrxKindsTest, KindsWithoutAccessWriteNothing)
{
    // 127 is the highest kind the low 7 bits can hold. Each kind is tried on a collection and on a
    // plain string, so a fallback to either way of writing would show.
    for (int kind : {7, 10, 127}) {
        Set(kind, "Columns", QStringLiteral("Z"));
        Set(kind, "Caption", QStringLiteral("Z"));
    }
    // Kind 3 is valid, but the first property is a string list and the second returns null; both
    // writes must pass without effect.
    Set(3, "Items", QStringLiteral("Z"));
    Set(3, "NoColumns", QStringLiteral("Z"));
    EXPECT_EQ(m_holder.Columns()->Items(0)->Caption(), QStringLiteral("Name"));
    EXPECT_EQ(m_holder.Caption, QStringLiteral("Title"));
    EXPECT_EQ(m_holder.Items, QStringList({QStringLiteral("One"), QStringLiteral("Two")}));
}

} // namespace

#include "TrxKindsTest.moc"
