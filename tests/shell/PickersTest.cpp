// The pickers over the demo dictionary: the module picker as the data module's hook, the
// table picker's search and its button-edit form, the index-field picker's moves and the
// field picker's selectable fields.

#include "MainWindowFixture.h"

#include "DHVWorkbench.h"
#include "DataSet.h"
#include "DataSource.h"
#include "DictFieldTypes.h"
#include "FDefIndiceEnt.h"
#include "FElencoCampiEnt.h"
#include "FElencoModelliEnt.h"
#include "FElencoTabelleEnt.h"
#include "FormTestSupport.h"
#include "PickerSupport.h"
#include "ZBVorantPresentation.h"
#include "ZBXActnList.h"
#include "ZBXButtons.h"
#include "ZBXCtrls.h"
#include "ZBXDBCtrls.h"
#include "ZBDB.h"
#include "VorantXML.h"
#include "ZBXActnList.h"
#include "ZBXComCtrls.h"
#include "ZBXDBEdits.h"

#include <QListWidget>
#include <QMimeData>
#include <QtTest/QTest>

namespace {

// The value comes from the record the data set stands on at that moment, so the same call before
// and after a search shows whether the cursor moved.
QString Text(TDataSet *dataSet, const char *field)
{
    return dataSet->FieldByName(QLatin1String(field))->AsString();
}

QStringList Items(const QListWidget *list)
{
    QStringList items;
    for (int row = 0; row < list->count(); ++row)
        items.append(list->item(row)->text());
    return items;
}

// Replaces the selection instead of adding to it. A name the list lacks is skipped without a
// failure, so a misspelt one shows only in the list comparisons that follow.
void SelectItems(QListWidget *list, const QStringList &names)
{
    list->clearSelection();
    for (int row = 0; row < list->count(); ++row)
        list->item(row)->setSelected(names.contains(list->item(row)->text()));
}

class PickerTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenWindow(DemoFolder());
        // A fatal failure in SetUp keeps the test body from running, so no test works on a module
        // that is not connected.
        ASSERT_TRUE(Module->Connected());
    }
};

} // namespace

TEST_F(PickerTest, ModulePickerSearchesByNameAndAnswersTheModule)
{
    QString seenCurrent;
    // The answer is registered before the dialog call because that call returns only after the
    // form has closed. The checks inside it are the only chance to look at the live picker.
    AnswerNextModalForm([&seenCurrent](TCustomForm &form) {
        auto &picker = dynamic_cast<TfmElencoModelli &>(form);
        EXPECT_EQ(picker.Caption(), QStringLiteral("Selezione Modulo per la classe"));
        // Read before the searches below move the cursor: the caller's "msa" alone has already led
        // to MSales, whatever the letter case.
        seenCurrent = Text(picker.tbModels, "MODNAME");
        // A description no module has keeps the grid where it is.
        picker.edRicDesc->SetText(QStringLiteral("x"));
        // Both texts now count together: "x" and "msT" match no module, so the cursor stays on
        // MSales. Emptying the description leaves "msT" alone, and the search runs again on that
        // change and reaches MStock.
        picker.edRicNome->SetText(QStringLiteral("msT"));
        EXPECT_EQ(Text(picker.tbModels, "MODNAME"), QStringLiteral("MSales"));
        picker.edRicDesc->SetText(QString());
        EXPECT_EQ(Text(picker.tbModels, "MODNAME"), QStringLiteral("MStock"));
        picker.btSeleziona->Click();
    });
    // The same variable carries the search text in and the chosen name out.
    QString module = QStringLiteral("msa");
    ASSERT_TRUE(FElencoModelliEnt::SelectModuleDialog(module));
    EXPECT_EQ(seenCurrent, QStringLiteral("MSales"));
    EXPECT_EQ(module, QStringLiteral("MStock"));
}

TEST_F(PickerTest, ModulePickerCancelledLeavesTheNameAsItWas)
{
    AnswerNextModalForm([](TCustomForm &form) { dynamic_cast<TfmElencoModelli &>(form).btAnnulla->Click(); });
    // The spelling differs from the dictionary's MSales on purpose: a cancelled picker must not
    // even normalise it.
    QString module = QStringLiteral("MSALES");
    EXPECT_FALSE(FElencoModelliEnt::SelectModuleDialog(module));
    EXPECT_EQ(module, QStringLiteral("MSALES"));
}

TEST_F(PickerTest, SearchRulesTakeTheFirstRuleWhoseTextsAreGiven)
{
    TZBVorantSelector *tables = Module->tbTables;
    Module->SetModuleFilterEnabled(false);
    // A rule holds the index of its first text, the index of its second or -1 for none, and the
    // fields they are matched with. {2, 1, "TABPHNAME;DESCRIPTION"} therefore pairs Texts[2] with
    // the physical name and Texts[1] with the description. Order matters, since the pairs stand
    // before the single texts and would otherwise never be reached.
    const TPickerSearchRule rules[] = {
        {2, 1, "TABPHNAME;DESCRIPTION"}, {0, 1, "TABLGNAME;DESCRIPTION"}, {0, -1, "TABLGNAME"},
        {2, -1, "TABPHNAME"},            {1, -1, "DESCRIPTION"},
    };
    struct TCase
    {
        // Class name, description and physical name, in the order the rule indexes expect.
        QStringList Texts;
        const char *Class;
    };
    // The first two cases have no third text, so they pass over {2, 1} and use {0, 1}. The fourth
    // gives all three: {2, 1} wins with "prod" and "pro", and "tcu" is ignored, which is why the
    // answer is TProduct and not TCustomer. The others fall to the single-text rules, so the six
    // cases together use all five rules.
    const TCase cases[] = {
        {{QStringLiteral("tO"), QStringLiteral("RIGA"), QString()}, "TOrderLine"},
        {{QStringLiteral("to"), QStringLiteral("ordine c"), QString()}, "TOrder"},
        {{QStringLiteral("tcu"), QString(), QString()}, "TCustomer"},
        {{QStringLiteral("tcu"), QStringLiteral("pro"), QStringLiteral("prod")}, "TProduct"},
        {{QString(), QString(), QStringLiteral("zb")}, "TZBVorantObject"},
        {{QString(), QStringLiteral("oggetto"), QString()}, "TZBVorantObject"},
    };
    for (const TCase &c : cases) {
        // Each case starts from the same record, so none can pass on the position the previous one
        // left.
        tables->First();
        EXPECT_TRUE(PickerSearch(tables, rules, c.Texts)) << c.Class;
        EXPECT_EQ(Text(tables, "TABLGNAME"), QLatin1String(c.Class));
    }
    tables->First();
    const QString first = Text(tables, "TABLGNAME");
    // With three empty texts no rule applies; with "nothing" a rule applies but no record matches.
    // Both answer false, and the last check shows that neither moved the cursor.
    EXPECT_FALSE(PickerSearch(tables, rules, {QString(), QString(), QString()}));
    EXPECT_FALSE(PickerSearch(tables, rules, {QStringLiteral("nothing"), QString(), QString()}));
    EXPECT_EQ(Text(tables, "TABLGNAME"), first);
}

TEST_F(PickerTest, TablePickerSearchesClassAndDescriptionAndWritesTheClassIntoTheEdit)
{
    Module->SetModuleFilterEnabled(false);
    // A table of a writable module, that module current as the window's edit guard reads it.
    ASSERT_TRUE(Module->tbTables->Locate(QStringLiteral("TABLGNAME"), QStringLiteral("TCustomer"), {}));
    ASSERT_TRUE(Module->tbModels->Locate(QStringLiteral("MODNAME"), QStringLiteral("MSales"), {}));
    // Repeated so that TCustomer is current whatever the move to MSales did to the tables' cursor.
    ASSERT_TRUE(Module->tbTables->Locate(QStringLiteral("TABLGNAME"), QStringLiteral("TCustomer"), {}));
    // The window is passed as owner and parent, and the test never deletes the edit itself.
    auto *edit = new TZBXDBEdit(Window.get());
    edit->SetParent(Window.get());
    edit->SetDataSource(Module->dsTables);
    edit->SetDataField(QStringLiteral("PARENTCLASSNAME"));
    const QString table = Text(Module->tbTables, "TABLGNAME");
    AnswerNextModalForm([](TCustomForm &form) {
        auto &picker = dynamic_cast<TfmElencoTabelle &>(form);
        EXPECT_EQ(picker.Caption(), QStringLiteral("Elenco Tabelle"));
        // "to" fits both TOrder and TOrderLine; the description "rIGA" is what narrows the search
        // to TOrderLine.
        picker.edRicNomeClasse->SetText(QStringLiteral("to"));
        picker.edRicDesc->SetText(QStringLiteral("rIGA"));
        EXPECT_EQ(Text(picker.tbTables, "TABLGNAME"), QStringLiteral("TOrderLine"));
        picker.btSeleziona->Click();
    });
    ASSERT_TRUE(SelectClassIntoEdit(edit));
    // The choice puts the record in editing and leaves it unposted. The window's tables still
    // stand on TCustomer, although the picker's own search went to TOrderLine.
    EXPECT_EQ(Module->tbTables->State(), dsEdit);
    EXPECT_EQ(Text(Module->tbTables, "TABLGNAME"), table);
    EXPECT_EQ(Text(Module->tbTables, "PARENTCLASSNAME"), QStringLiteral("TOrderLine"));
    // Drops the unposted parent class, so teardown does not meet a data set still in editing.
    Module->tbTables->Cancel();
}

TEST_F(PickerTest, TablePickerAnswersThePhysicalNameAndACancelChangesNothing)
{
    AnswerNextModalForm([](TCustomForm &form) {
        auto &picker = dynamic_cast<TfmElencoTabelle &>(form);
        // The beginning "orderl" is enough to place the picker on ORDERLINE before anything is
        // typed in it.
        EXPECT_EQ(Text(picker.tbTables, "TABPHNAME"), QStringLiteral("ORDERLINE"));
        picker.btSeleziona->Click();
    });
    QString table;
    ASSERT_TRUE(SelectTableName(QStringLiteral("orderl"), table));
    EXPECT_EQ(table, QStringLiteral("ORDERLINE"));
    AnswerNextModalForm([](TCustomForm &form) { dynamic_cast<TfmElencoTabelle &>(form).btAnnulla->Click(); });
    // A start value that no table has, so any write by the cancelled picker would show.
    QString className = QStringLiteral("kept");
    EXPECT_FALSE(SelectClassName(QStringLiteral("TOrder"), className));
    EXPECT_EQ(className, QStringLiteral("kept"));
}

TEST_F(PickerTest, IndexPickerListsUnusedFieldsAndAppendsTheAddedOne)
{
    AnswerNextModalForm([](TCustomForm &form) {
        auto &picker = dynamic_cast<TfmDefIndice &>(form);
        EXPECT_EQ(picker.Caption(), QStringLiteral("Tabella: CUSTOMER"));
        // The available list is the table's fields without those already in the index, here ID and
        // VATNUMBER.
        EXPECT_EQ(Items(picker.lbCampidis), (QStringList{"DX", "CODE", "CITY"}));
        EXPECT_EQ(Items(picker.lbCampiUtil), (QStringList{"ID", "VATNUMBER"}));
        SelectItems(picker.lbCampidis, {QStringLiteral("CITY")});
        // The added field goes after the used ones, which gives the joined result
        // ID;VATNUMBER;CITY.
        picker.AddField->Execute();
        picker.ZBModalResultOK->Execute();
    });
    QString fields;
    // The last argument holds the fields the index has now; the result comes back separately in
    // "fields".
    ASSERT_TRUE(SelectIndexFields(Module->vcDictXML, QStringLiteral("CUSTOMER"), QString(), fields,
                                  QStringLiteral("ID;VATNUMBER")));
    EXPECT_EQ(fields, QStringLiteral("ID;VATNUMBER;CITY"));
}

TEST_F(PickerTest, IndexPickerMovesAndCancel)
{
    // Copied out inside the handler, because the form is not available once the call has returned.
    int resultMode = 0;
    AnswerNextModalForm([&resultMode](TCustomForm &form) {
        auto &picker = dynamic_cast<TfmDefIndice &>(form);
        EXPECT_EQ(Items(picker.lbCampiUtil), (QStringList{"ID", "DX", "CODE"}));
        // Two used fields dropped on the first row end up there in reverse order.
        SelectItems(picker.lbCampiUtil, {QStringLiteral("DX"), QStringLiteral("CODE")});
        // Taking them one at a time to row 0 gives DX, ID, CODE and then CODE, DX, ID.
        picker.DropOn(picker.lbCampiUtil, picker.lbCampiUtil, 0);
        EXPECT_EQ(Items(picker.lbCampiUtil), (QStringList{"CODE", "DX", "ID"}));
        // Dropped below the end: to the end.
        SelectItems(picker.lbCampiUtil, {QStringLiteral("CODE")});
        // Row 3 equals the count of three items, one past the last row.
        picker.DropOn(picker.lbCampiUtil, picker.lbCampiUtil, 3);
        EXPECT_EQ(Items(picker.lbCampiUtil), (QStringList{"DX", "ID", "CODE"}));
        SelectItems(picker.lbCampiUtil, {QStringLiteral("DX"), QStringLiteral("CODE")});
        picker.RemoveField->Execute();
        EXPECT_EQ(Items(picker.lbCampiUtil), (QStringList{"ID"}));
        // Removed fields are appended to what was available, VATNUMBER and CITY, and do not return
        // to their places in the table's order.
        EXPECT_EQ(Items(picker.lbCampidis), (QStringList{"VATNUMBER", "CITY", "DX", "CODE"}));
        picker.ZBModalResultCancel->Execute();
        resultMode = picker.ResultMode;
    });
    QString fields = QStringLiteral("unchanged");
    EXPECT_FALSE(SelectIndexFields(Module->vcDictXML, QStringLiteral("CUSTOMER"), QStringLiteral("TCustomer"),
                                   fields, QStringLiteral("ID;DX;CODE")));
    // 2 is the modal result for cancel. All the moves made in the lists are lost with it, and
    // "fields" keeps its text.
    EXPECT_EQ(resultMode, 2);
    EXPECT_EQ(fields, QStringLiteral("unchanged"));
}

TEST_F(PickerTest, IndexPickerTakesARealDropOnTheUsedList)
{
    AnswerNextModalForm([](TCustomForm &form) {
        auto &picker = dynamic_cast<TfmDefIndice &>(form);
        SelectItems(picker.lbCampidis, {QStringLiteral("CODE")});
        QListWidget *used = picker.lbCampiUtil;
        // The events only point to this data and do not own it, so it has to outlive both.
        QMimeData data;
        data.setText(QStringLiteral("CODE"));
        // The rectangle is in viewport coordinates, which is why the events go to the viewport and
        // not to the list.
        const QPoint onFirst = used->visualItemRect(used->item(0)).center();
        QDragEnterEvent enter(onFirst, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(used->viewport(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(onFirst), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(used->viewport(), &drop);
        // Qt's item views remove the dragged rows themselves after a drag that ends as a move. The
        // field has already left the available list here, so the drop reports a copy.
        EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
        // The pointer is over ID, yet the field coming from the other list lands after it.
        EXPECT_EQ(Items(used), (QStringList{"ID", "CODE"}));
        EXPECT_EQ(Items(picker.lbCampidis), (QStringList{"DX", "VATNUMBER", "CITY"}));
        picker.ZBModalResultOK->Execute();
    });
    QString fields;
    ASSERT_TRUE(SelectIndexFields(Module->vcDictXML, QStringLiteral("CUSTOMER"), QString(), fields,
                                  QStringLiteral("ID")));
    EXPECT_EQ(fields, QStringLiteral("ID;CODE"));
}

TEST_F(PickerTest, IndexPickerOfAnUnknownClassOffersNothing)
{
    AnswerNextModalForm([](TCustomForm &form) {
        auto &picker = dynamic_cast<TfmDefIndice &>(form);
        EXPECT_EQ(picker.lbCampidis->count(), 0);
        // A used field is kept without being looked up in the dictionary, and OK hands it back
        // unchanged.
        EXPECT_EQ(Items(picker.lbCampiUtil), (QStringList{"A"}));
        picker.ZBModalResultOK->Execute();
    });
    QString fields;
    ASSERT_TRUE(SelectIndexFields(Module->vcDictXML, QStringLiteral("NOTABLE"), QString(), fields, QStringLiteral("A")));
    EXPECT_EQ(fields, QStringLiteral("A"));
}

TEST_F(PickerTest, FieldPickerWithoutAContainerStaysOnTheFirstFieldWithSelectDisabled)
{
    auto *edit = new TZBXDBEdit(Window.get());
    edit->SetParent(Window.get());
    // The false result alone would not prove that the picker opened; this flag does.
    bool seen = false;
    AnswerNextModalForm([&seen](TCustomForm &form) {
        auto &picker = dynamic_cast<TfmElencoCampi &>(form);
        seen = true;
        EXPECT_EQ(picker.Caption(), QStringLiteral("Elenco campi della tabella TCustomer"));
        EXPECT_EQ(picker.tbFields->RecNo(), 1);
        EXPECT_FALSE(picker.btSeleziona->Enabled());
        picker.btAnnulla->Click();
    });
    // Only fields of the data set type may be chosen. TCustomer has none, so the cursor rests on
    // record 1 and the button stays disabled.
    EXPECT_FALSE(SelectFieldIntoEdit(Module->vcDictXML, QStringLiteral("TCustomer"), edit,
                                     DictCodeSet({int(ftDataSet)})));
    EXPECT_TRUE(seen);
}

TEST_F(PickerTest, FieldPickerGoesToTheContainerAndWritesItsName)
{
    auto *edit = new TZBXDBEdit(Window.get());
    edit->SetParent(Window.get());
    AnswerNextModalForm([](TCustomForm &form) {
        auto &picker = dynamic_cast<TfmElencoCampi &>(form);
        EXPECT_EQ(Text(picker.tbFields, "FLDPHNAME"), QStringLiteral("LINES"));
        EXPECT_TRUE(picker.btSeleziona->Enabled());
        // The button follows the cursor: off on the first field, on again at the last, which is
        // LINES. The click takes that record.
        picker.tbFields->First();
        EXPECT_FALSE(picker.btSeleziona->Enabled());
        picker.tbFields->Last();
        EXPECT_TRUE(picker.btSeleziona->Enabled());
        picker.btSeleziona->Click();
    });
    ASSERT_TRUE(SelectFieldIntoEdit(Module->vcDictXML, QStringLiteral("TOrder"), edit, DictCodeSet({int(ftDataSet)})));
    // This edit has no data source, so the name arrives directly in its text.
    EXPECT_EQ(edit->Text(), QStringLiteral("LINES"));
}
