// The main window's guards and reactions over the demo dictionary: read-only modules,
// deleting fields, the grids locked while editing, the grids' clicks, the name edits' keys,
// reconnecting, repairing a module and the controls that follow the current field.

#include "MainWindowFixture.h"

#include "ActnList.h"
#include "DBGrids.h"
#include "DBLookup.h"
#include "DHVWorkbench.h"
#include "DataSet.h"
#include "ExceptionGuard.h"
#include "FParvixEntEditing.h"
#include "FParvixEntPages.h"
#include "FormTestSupport.h"
#include "PvxGlobal.h"
#include "TDictField.h"
#include "TDictModule.h"
#include "TreeView.h"
#include "ZBVorantExplorer.h"
#include "ZBVorantPresentation.h"
#include "ZBXButtons.h"
#include "ZBDB.h"
#include "ZBXComCtrls.h"
#include "ZBXDBCtrls.h"
#include "ZBXDBEdits.h"
#include "ZBXButtonEdit.h"
#include "ZBXCurrencyEdit.h"

#include <QDirIterator>
#include <QFile>
#include <QTest>

namespace {

// A file that cannot be opened yields an empty array, the same as an empty file. A check that some
// text is absent therefore needs a second check that other text is present.
QByteArray BytesOf(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file under the folder with its bytes.
QMap<QString, QByteArray> Snapshot(const QString &folder)
{
    // The map keeps its keys sorted, so two snapshots compare equal whatever order the iterator
    // walks the folder in. A file added, removed or changed makes them differ.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = it.next();
        files.insert(name, BytesOf(name));
    }
    return files;
}

// Adds the line to the section "SENDRIX" of the folder's settings.
void AddSetting(const QString &folder, const QByteArray &line)
{
    // The name is appended as it is, so the folder must end with a separator.
    QFile file(folder + QStringLiteral("HVWorkbench.ini"));
    // A fatal assertion returns from this helper only. The failure is recorded, but the calling
    // test goes on.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    // The line goes directly under the section header. The file is read and written without text
    // translation, so the header is matched with its CRLF. If it is not there in that form, the
    // replace changes nothing.
    text.replace("[SENDRIX]\r\n", "[SENDRIX]\r\n" + line + "\r\n");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

template <typename T>
T *Named(const TComponentCore *owner, const char *name)
{
    return NamedComponent<T>(owner, QLatin1String(name));
}

TControl *ControlNamed(const TComponentCore *owner, const char *name)
{
    return NamedControl(owner, QLatin1String(name));
}

// The texts a grid shows in its first column, row by row.
QStringList FirstColumnOf(const TDBGrid *grid)
{
    // Reads the grid's own model rather than its dataset, so a blank or surplus row in the grid
    // turns up here. Comparing the result with RecordsOf shows whether the grid and the dataset
    // agree.
    QStringList texts;
    const QAbstractItemModel *model = grid->GridModel();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->data(model->index(row, 0)).toString();
    return texts;
}

// The values of a grid's first column over the records its dataset yields.
QStringList RecordsOf(TDBGrid *grid)
{
    // The grid needs at least one column. The Latin-1 temporary lives until the end of the full
    // expression, so the pointer stays valid for the whole call to ColumnOf.
    return ColumnOf(grid->DataSource()->DataSet(), grid->Columns()[0]->FieldName().toLatin1().constData());
}

class MainWindowEditingTest : public MainWindowTest
{
protected:
    // The window on the demo, in the tables view on the class.
    TfmParvixEnt &OpenOnClass(const QString &className)
    {
        // The tables view is chosen before the jump. The jump is checked with EXPECT because a
        // fatal assertion cannot be used in a function that returns a value, so after a failed
        // jump the test still runs on.
        TfmParvixEnt &window = OpenWindow(DemoFolder());
        window.IconView->SetItemIndex(TfmParvixEnt::vwTables);
        EXPECT_TRUE(Module->JumpToClass(className));
        return window;
    }
};

} // namespace

TEST_F(MainWindowEditingTest, TheModuleTreeShowsTheCurrentModulesObjects)
{
    TfmParvixEnt &window = OpenWindow(DemoFolder());
    auto *tree = Named<TZBVorantExplorer>(&window, "veDictClassList");
    ASSERT_TRUE(tree);
    TDictModule *module = Module->CurrentModule();
    ASSERT_TRUE(module);
    ASSERT_TRUE(tree->RootObject());
    QTreeWidget *view = tree->TreeView();
    ASSERT_EQ(view->topLevelItemCount(), 1);
    EXPECT_EQ(view->topLevelItem(0)->text(0), QStringLiteral("Objects of current module"));
    // Opens the root node only, without its descendants, before its children are counted. The cast
    // relies on the tree's items being TTreeNode objects.
    static_cast<TTreeNode *>(view->topLevelItem(0))->Expand(false);
    EXPECT_EQ(view->topLevelItem(0)->childCount(), module->DictClassListCount());
}

// Checks the refusal from four sides: the dataset's state, the message, the grid and the files on
// disk.
TEST_F(MainWindowEditingTest, EditingATableOfAReadOnlyModuleIsRefusedBeforeAnythingChanges)
{
    // The setting has to be in the file before the window is opened on the folder.
    AddSetting(DemoFolder(), "READONLYMODULES=MStock");
    TfmParvixEnt &window = OpenOnClass(QStringLiteral("TProduct"));
    ASSERT_EQ(Module->tbModels->FieldByName(QStringLiteral("MODNAME"))->AsString(), QStringLiteral("MStock"));
    // Taken after the window is open, so that anything written while opening does not count as a
    // change made by the refused edit.
    const auto before = Snapshot(DemoFolder());
    TSeenBox seen;
    // The answer is set up before the edit, because the box comes up while Edit is still running
    // and would otherwise wait for a user.
    AnswerMessageBox(mbOK, &seen);
    Guarded([this] { Module->tbTables->Edit(); });
    EXPECT_EQ(Module->tbTables->State(), dsBrowse);
    EXPECT_TRUE(seen.Text.contains(
        QStringLiteral("Operation not allowed. The module \"MStock\" is marked as ReadOnly.")))
        << seen.Text.toStdString();
    // A grid left disabled would mean that the locking done for an edit had started before the
    // refusal.
    EXPECT_TRUE(window.Grid("dgTables")->Enabled());
    EXPECT_EQ(Snapshot(DemoFolder()), before);
}

// The demo keeps MFramework read-only: a class of it, and a field of such a class, are
// refused with the class's module named, and a class of another module is edited, whichever
// row the modules page shows.
TEST_F(MainWindowEditingTest, TheGuardTestsTheEditedClasssOwnModuleWhateverModuleRowIsCurrent)
{
    OpenWindow(DemoFolder());
    // Every class stays listed whichever module is current.
    Module->SetModuleFilterEnabled(false);
    // One class from each module. With three current modules and two datasets this makes 18
    // rounds, and the 6 on the MFramework class must be refused.
    const struct
    {
        const char *ClassName;
        const char *ModuleName;
    } classes[] = {{"TZBVorantObject", "MFramework"}, {"TCustomer", "MSales"}, {"TProduct", "MStock"}};
    const QStringList modules = ColumnOf(Module->tbModels, "MODNAME");
    // Fixes the number of rounds, so the loops below cannot pass by running over an empty list.
    ASSERT_EQ(modules.size(), 3);
    for (const auto &c : classes) {
        const QString moduleName = QLatin1String(c.ModuleName);
        const bool readOnly = IsReadOnlyModule(moduleName);
        // Ties the expectation to the demo's settings: if another module became read-only, this
        // would fail before the edits are judged.
        EXPECT_EQ(readOnly, moduleName == QLatin1String("MFramework"));
        for (const QString &current : modules) {
            // The casts give both entries the common type TDataSet *, which the braced list needs
            // to deduce its element type.
            for (TDataSet *dataSet : {static_cast<TDataSet *>(Module->tbTables), static_cast<TDataSet *>(Module->tbFields)}) {
                const std::string where = std::string(c.ClassName) + " with " + current.toStdString() + " current, "
                                          + (dataSet == Module->tbTables ? "class" : "field");
                // The module row first: choosing it moves the class list to its start.
                ASSERT_TRUE(Module->tbModels->Locate(QStringLiteral("MODNAME"), current, {})) << where;
                // With the filter off, the class is found even when it belongs to a module other
                // than the current one. The field round then edits whichever field of this class
                // is current.
                ASSERT_TRUE(Module->tbTables->Locate(QStringLiteral("TABLGNAME"), QLatin1String(c.ClassName), {}))
                    << where;
                ASSERT_EQ(Module->tbTables->FieldByName(QStringLiteral("TABLGNAME"))->AsString(),
                          QLatin1String(c.ClassName)) << where;
                TSeenBox seen;
                // An answer is prepared only for the rounds in which a box is expected.
                if (readOnly)
                    AnswerMessageBox(mbOK, &seen);
                Guarded([dataSet] { dataSet->Edit(); });
                EXPECT_EQ(dataSet->State(), readOnly ? dsBrowse : dsEdit) << where;
                if (readOnly)
                    EXPECT_TRUE(seen.Text.contains(QStringLiteral("The module \"%1\"").arg(moduleName)))
                        << where << ": " << seen.Text.toStdString();
                // Ends an edit that was let through, so the next round starts from browse state
                // and nothing is stored. Testing the state rather than readOnly also covers an
                // edit that was wrongly allowed.
                if (dataSet->State() != dsBrowse)
                    dataSet->Cancel();
            }
        }
    }
}

// The type box of every field of the demo names the field's stored type: Currency for a
// price, never the list's first item.
TEST_F(MainWindowEditingTest, TheTypeBoxShowsEveryFieldsStoredType)
{
    TfmParvixEnt &window = OpenWindow(DemoFolder());
    window.IconView->SetItemIndex(TfmParvixEnt::vwTables);
    auto *box = Named<TDBLookupComboBox>(&window, "cbFldType");
    ASSERT_TRUE(box);
    // Every class of every module.
    Module->SetModuleFilterEnabled(false);
    int fields = 0;
    TDataSet *tables = Module->tbTables;
    // Moving to another class changes the list of fields, so the inner loop starts again from
    // First for each class.
    for (tables->First(); !tables->Eof(); tables->Next()) {
        for (Module->tbFields->First(); !Module->tbFields->Eof(); Module->tbFields->Next()) {
            TDictField *field = CurrentDictField();
            ASSERT_TRUE(field);
            const QString where = tables->FieldByName(QStringLiteral("TABLGNAME"))->AsString() + QLatin1Char('.')
                                  + field->FldLgName();
            // Fatal, because the next line dereferences the type.
            ASSERT_TRUE(field->FldType()) << where.toStdString();
            EXPECT_EQ(box->Text(), field->FldType()->GetDescription()) << where.toStdString();
            ++fields;
        }
    }
    // Guards against loops that ran over few or no fields and so proved nothing.
    EXPECT_GT(fields, 10);
    // A fixed case beside the general one: above, the box is compared with the field's own type,
    // here with a literal text.
    ASSERT_TRUE(Module->JumpToClass(QStringLiteral("TProduct")));
    ASSERT_TRUE(Module->tbFields->Locate(QStringLiteral("FldLgName"), QStringLiteral("UnitPrice"), {}));
    EXPECT_EQ(box->Text(), QStringLiteral("Currency"));
}

TEST_F(MainWindowEditingTest, AnInheritedFieldIsNotDeletedAndNothingIsAsked)
{
    OpenOnClass(QStringLiteral("TProduct"));
    TDataSet *fields = Module->tbFields;
    // The first field of TProduct is an inherited one; the assertion below makes sure the demo
    // still has it that way.
    fields->First();
    ASSERT_TRUE(CurrentDictField()->FldInherited());
    const int count = fields->RecordCount();
    TSeenBox seen;
    // OK is the answer to a plain message. The text is checked as well, since a confirmation box
    // would also leave a trace in seen.
    AnswerMessageBox(mbOK, &seen);
    Guarded([fields] { fields->Delete(); });
    EXPECT_TRUE(seen.Text.endsWith(QStringLiteral("Inherited fields cannot be deleted."))) << seen.Text.toStdString();
    // The count shows that the field stayed; the message alone would not prove that the deletion
    // was stopped.
    EXPECT_EQ(fields->RecordCount(), count);
}

TEST_F(MainWindowEditingTest, DeletingAnotherFieldAsksAndNoKeepsIt)
{
    OpenOnClass(QStringLiteral("TProduct"));
    TDataSet *fields = Module->tbFields;
    // The last field of TProduct is its own, not inherited, so the deletion gets as far as the
    // question.
    fields->Last();
    ASSERT_FALSE(CurrentDictField()->FldInherited());
    const QString name = CurrentDictField()->FldLgName();
    const int count = fields->RecordCount();
    TSeenBox seen;
    AnswerMessageBox(mbNo, &seen);
    Guarded([fields] { fields->Delete(); });
    EXPECT_TRUE(seen.Text.contains(QStringLiteral("Confirm deletion? "))) << seen.Text.toStdString();
    // After No, the count and the current field must both be as before, so the question may not
    // move the cursor either.
    EXPECT_EQ(fields->RecordCount(), count);
    EXPECT_EQ(CurrentDictField()->FldLgName(), name);
}

TEST_F(MainWindowEditingTest, EditingAFieldLocksTheOtherGridsAndTheSideBarUntilThePost)
{
    TfmParvixEnt &window = OpenOnClass(QStringLiteral("TProduct"));
    // The fields grid is in the list too, although it shows the record being edited. The modules
    // grid is left out on purpose and is checked separately to stay enabled.
    const char *locked[] = {"dgTables", "dgFields", "dgIndex", "dgLayouts", "dgRelations",
                            "dgTriggers", "dgStoredProc", "dgViews", "dgScripts"};
    // Moves to a field of the class's own, since the first ones are inherited.
    Module->tbFields->Last();
    Module->tbFields->Edit();
    for (const char *grid : locked)
        EXPECT_FALSE(window.Grid(QLatin1String(grid))->Enabled()) << grid;
    EXPECT_TRUE(window.Grid(QStringLiteral("dgModels"))->Enabled());
    EXPECT_FALSE(window.IconView->Enabled());
    // Posting must release every grid locked above, so the same list is walked again with the
    // opposite expectation.
    Module->tbFields->Post();
    for (const char *grid : locked)
        EXPECT_TRUE(window.Grid(QLatin1String(grid))->Enabled()) << grid;
    EXPECT_TRUE(window.IconView->Enabled());
}

TEST_F(MainWindowEditingTest, ADoubleClickOnAGridEditsItsRecord)
{
    TfmParvixEnt &window = OpenOnClass(QStringLiteral("TProduct"));
    ASSERT_TRUE(ShowActive(window));
    TZBXDbGrid *grid = window.Grid(QStringLiteral("dgTables"));
    grid->SetFocus();
    // Calls the grid's handler directly with the grid as sender, so the test depends neither on
    // mouse timing nor on the position of a row.
    grid->OnDblClick(grid);
    EXPECT_EQ(Module->tbTables->State(), dsEdit);
    // Leaves the dataset in browse state, so no edit is open when the window is torn down.
    Module->tbTables->Cancel();
}

// A user clicking a row expects its record to become current, on every grid of the window.
TEST_F(MainWindowEditingTest, AClickOnAGridRowMakesItsRecordCurrent)
{
    struct TCase
    {
        TfmParvixEnt::TView View;
        const char *Grid;
        const char *Field;
    };
    TfmParvixEnt &window = OpenWindow(DemoFolder());
    ASSERT_TRUE(ShowActive(window));
    for (const TCase tc : {TCase{TfmParvixEnt::vwModules, "dgModels", "MODNAME"},
                           TCase{TfmParvixEnt::vwTables, "dgTables", "TabLgName"}}) {
        // The page is chosen first, because a grid on a hidden page has no laid-out cells to
        // click.
        window.IconView->SetItemIndex(tc.View);
        // Every table, not only the current module's.
        Module->SetModuleFilterEnabled(false);
        QCoreApplication::processEvents();
        TZBXDbGrid *grid = window.Grid(QLatin1String(tc.Grid));
        TDataSet *dataSet = grid->DataSource()->DataSet();
        const QStringList names = ColumnOf(dataSet, tc.Field);
        // With a single row the first and the last would be the same, and the click would have
        // nothing to change.
        ASSERT_GE(names.size(), 2) << tc.Grid << ": " << names.join(' ').toStdString();
        // Puts the cursor on the first record, so only the click can bring it to the last one. The
        // events are then processed to let the grid catch up before its cell is measured.
        dataSet->First();
        QCoreApplication::processEvents();
        const int last = names.size() - 1;
        const QRect cell = grid->visualRect(grid->GridModel()->index(last, 1));
        ASSERT_FALSE(cell.isEmpty()) << tc.Grid;
        // The click goes to the viewport, because visualRect gives viewport coordinates and an
        // item view takes its mouse input there.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(grid->currentIndex().row(), last) << tc.Grid;
        // Grid rows count from 0 and record numbers from 1: with three modules the clicked row is
        // 2 and RecNo must be 3.
        EXPECT_EQ(dataSet->RecNo(), last + 1) << tc.Grid;
        EXPECT_EQ(dataSet->FieldByName(QLatin1String(tc.Field))->AsString(), names[last]) << tc.Grid;
    }
}

TEST_F(MainWindowEditingTest, ATitleClickOnTheTablesGridSortsByThatColumn)
{
    TfmParvixEnt &window = OpenOnClass(QStringLiteral("TProduct"));
    TZBXDbGrid *grid = window.Grid(QStringLiteral("dgTables"));
    TColumn *column = grid->ColumnByFieldName(QStringLiteral("TabPhName"));
    ASSERT_TRUE(column);
    // Calls the title handler directly. The first click on a column not yet sorted by must give
    // ascending order.
    grid->OnTitleClick(column);
    EXPECT_EQ(Module->CurrentTableIndexField(), QStringLiteral("TabPhName"));
    EXPECT_EQ(grid->SortOrderOf(column->Field()), soAscending);
    TColumn *other = grid->ColumnByFieldName(QStringLiteral("TabLgName"));
    ASSERT_TRUE(other);
    // Only the clicked column may carry the sort mark, so the logical name's column has to show
    // none.
    EXPECT_EQ(grid->SortOrderOf(other->Field()), soNone);
}

TEST_F(MainWindowEditingTest, ABlankTypedIntoANameEditIsSwallowed)
{
    TfmParvixEnt &window = OpenOnClass(QStringLiteral("TProduct"));
    ASSERT_TRUE(ShowActive(window));
    auto *name = Named<TZBXDBEdit>(&window, "deTabLgName");
    auto *description = Named<TZBXDBEdit>(&window, "deTabDesc");
    ASSERT_TRUE(name && description);
    Module->tbTables->Edit();
    name->setFocus();
    // Puts the caret at the end without selecting, so the typed letters follow the old name
    // instead of replacing it.
    name->end(false);
    QTest::keyClicks(name, QStringLiteral("a b"));
    // Only the blank is dropped: "a b" typed after "TProduct" gives "TProductab", so the letter
    // after the blank still arrives.
    EXPECT_EQ(name->text(), QStringLiteral("TProductab"));
    description->setFocus();
    description->clear();
    // The counter-check: the same keys in the description keep their blank, so the filter belongs
    // to the name edit and not to every edit.
    QTest::keyClicks(description, QStringLiteral("a b"));
    EXPECT_EQ(description->text(), QStringLiteral("a b"));
    Module->tbTables->Cancel();
}

TEST_F(MainWindowEditingTest, PhysicalNamesAreTypedInUpperCaseWhileTheSettingAsks)
{
    AddSetting(DemoFolder(), "STORAGEUPPERCASE=1");
    TfmParvixEnt &window = OpenOnClass(QStringLiteral("TProduct"));
    // Makes sure the setting was read; otherwise a failure below could not be told from a broken
    // key handler.
    ASSERT_TRUE(PvxGlobals().STORAGEUPPERCASE);
    ASSERT_TRUE(ShowActive(window));
    auto *physical = Named<TZBXDBEdit>(&window, "deTabPhName");
    Module->tbTables->Edit();
    physical->setFocus();
    physical->clear();
    // Typed key by key rather than set as text, since the conversion under test concerns typing.
    QTest::keyClicks(physical, QStringLiteral("ab"));
    EXPECT_EQ(physical->text(), QStringLiteral("AB"));
    Module->tbTables->Cancel();
}

TEST_F(MainWindowEditingTest, ReconnectListsATableAddedOnDisk)
{
    TfmParvixEnt &window = OpenWindow(DemoFolder());
    QByteArray widget = BytesOf(DemoFolder() + QStringLiteral("XMLClasses/TDictTable.TProduct.1.xml"));
    // The replace is case-sensitive, so the logical and the physical name each need their own
    // call.
    widget.replace("TProduct", "TWidget").replace("PRODUCT", "WIDGET");
    QFile file(DemoFolder() + QStringLiteral("XMLClasses/TDictTable.TWidget.1.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(widget);
    // Closed before reconnecting, so the whole content is on disk when the folder is read again.
    file.close();
    const qsizetype cached = Module->DictCacheList().size();
    window.Reconnect();
    // Exactly one more: a reload that kept the old entries beside the new ones, or lost some,
    // would give another number.
    EXPECT_EQ(Module->DictCacheList().size(), cached + 1);
    // With the filter off, the new class is listed whichever module is current after reconnecting.
    Module->SetModuleFilterEnabled(false);
    EXPECT_TRUE(ColumnOf(Module->tbTables, "TabLgName").contains(QStringLiteral("TWidget")));
    EXPECT_EQ(window.DictionaryDir(), DemoFolder());
}

TEST_F(MainWindowEditingTest, RepairDropsTheEntryOfAGoneObjectAndStoresTheModule)
{
    TfmParvixEnt &window = OpenWindow(DemoFolder());
    const QString moduleFile = DemoFolder() + QStringLiteral("XMLModules/TDictModule.MSTOCK.1.xml");
    // Without this entry at the start, its absence at the end would prove nothing.
    ASSERT_TRUE(BytesOf(moduleFile).contains("<Id>TProduct</Id>"));
    ASSERT_TRUE(QFile::remove(DemoFolder() + QStringLiteral("XMLClasses/TDictTable.TProduct.1.xml")));
    // Reloads the dictionary after the class file is gone, which leaves the module with an entry
    // that points to no object.
    window.Reconnect();
    ASSERT_TRUE(Module->tbModels->Locate(QStringLiteral("MODNAME"), QStringLiteral("MStock"), {}));
    Named<TZBXButton>(&window, "btRiparaModulo")->Click();
    EXPECT_FALSE(BytesOf(moduleFile).contains("<Id>TProduct</Id>"));
    // An unreadable file would also pass the check above, as BytesOf returns nothing for it. This
    // line shows that the module was stored and still has its name.
    EXPECT_TRUE(BytesOf(moduleFile).contains("<ModName>MStock</ModName>"));
}

TEST_F(MainWindowEditingTest, TheFieldControlsFollowTheCurrentFieldsTypeAndInheritance)
{
    TfmParvixEnt &window = OpenOnClass(QStringLiteral("TProduct"));
    TDataSet *fields = Module->tbFields;
    struct Expectation
    {
        const char *Control;
        // A pointer to a member function lets each row carry the question that decides its
        // control; it is called on the current field in the loop.
        bool (TDictField::*Allowed)();
    };
    // Pairs each control with the type property that opens it. A new control bound to the type can
    // be covered by adding a row.
    const Expectation typeBound[] = {
        {"deFldLen", &TDictField::HasLength},          {"deFldDspFmt", &TDictField::HasDisplayFormat},
        {"deFldEdtMask", &TDictField::HasEditMask},    {"deFldMinVal", &TDictField::IsNumericType},
        {"deFldLkClass", &TDictField::HasLookupClass}, {"deFldContainer", &TDictField::IsObjectType},
    };
    int inheritedSeen = 0;
    int ownSeen = 0;
    for (fields->First(); !fields->Eof(); fields->Next()) {
        TDictField *field = CurrentDictField();
        ASSERT_TRUE(field);
        const bool own = !field->FldInherited();
        (own ? ownSeen : inheritedSeen)++;
        const std::string at = field->FldLgName().toStdString();
        EXPECT_EQ(ControlNamed(&window, "deFldLgName")->Enabled(), own) << at;
        EXPECT_EQ(ControlNamed(&window, "deFldPhName")->Enabled(), own) << at;
        EXPECT_EQ(ControlNamed(&window, "cbFldType")->Enabled(), own) << at;
        for (const Expectation &e : typeBound) {
            // A name the window has no control for is skipped without a failure.
            if (TControl *control = ControlNamed(&window, e.Control)) {
                // Both conditions must hold: an inherited field keeps these controls disabled even
                // when its type would allow them.
                EXPECT_EQ(control->Enabled(), own && (field->*e.Allowed)()) << at << " " << e.Control;
            }
        }
        EXPECT_EQ(ControlNamed(&window, "rgFldContentType")->Visible(), own && field->IsMultiValue()) << at;
        // Unlike the content type above, this depends on the type alone, so it also shows for
        // inherited fields.
        EXPECT_EQ(ControlNamed(&window, "rgFldCharCase")->Visible(), field->HasCharCase()) << at;
        // Inheritance plays no part here either, but the field named Id is excluded even when it
        // is of a text type.
        EXPECT_EQ(ControlNamed(&window, "cbFldLocalized")->Enabled(),
                  field->IsTextType() && field->FldLgName() != QLatin1String("Id"))
            << at;
    }
    // Both kinds of field must have come up, or half of the expectations above were never tested.
    EXPECT_GT(inheritedSeen, 0);
    EXPECT_GT(ownSeen, 0);
    EXPECT_FALSE(ControlNamed(&window, "cbFldNoSerialize")->Visible());
}

TEST_F(MainWindowEditingTest, ThePagesBindTheirControlsToTheirDataSources)
{
    TfmParvixEnt &window = OpenOnClass(QStringLiteral("TProduct"));
    auto *className = Named<TZBXDBEdit>(&window, "deTabLgName");
    EXPECT_EQ(className->DataSource(), Module->dsTables);
    EXPECT_EQ(className->text(), QStringLiteral("TProduct"));
    EXPECT_EQ(Named<TZBXDBEdit>(&window, "deFldLgName")->DataSource(), Module->dsFields);
    auto *type = Named<TZBXDBLookupComboBox>(&window, "cbFldType");
    // The list source supplies the types to choose from, and is separate from the data source that
    // holds the field being edited.
    EXPECT_EQ(type->ListSource(), Module->dsTbType);
    EXPECT_EQ(window.dtTabella->DataSource(), Module->dsTables);
    EXPECT_EQ(window.dtTabella->Caption(), QStringLiteral("TProduct"));
    auto *cache = Named<TZBXDBCheckBox>(&window, "cbTabCache");
    // The check box stores letters, so a changed pair would no longer match the values in the
    // records.
    EXPECT_EQ(cache->ValueChecked(), QStringLiteral("T"));
    EXPECT_EQ(cache->ValueUnchecked(), QStringLiteral("F"));
    TControl *body = ControlNamed(&window, "meTrgIB");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->Font().Name(), QStringLiteral("Consolas"));
    auto *companies = Named<TZBXDBComboBox>(&window, "cbCompany");
    // Items hold the shown names and Values the stored codes, matched by position, so index 0 of
    // both must describe the same company.
    EXPECT_EQ(companies->Values().Count(), 1);
    EXPECT_EQ(companies->Items().Strings(0), QStringLiteral("Demo S.r.l."));
    EXPECT_EQ(companies->Values().Strings(0), QStringLiteral("DEMO"));
}

TEST_F(MainWindowEditingTest, NumbersUseCurrencyEditsAndReferencesButtonEdits)
{
    TfmParvixEnt &window = OpenOnClass(QStringLiteral("TProduct"));
    // The lookup itself is the check: an edit of another kind under the same name must not be
    // found as this type.
    for (const char *name : {"deIDHelp", "deFldLen", "deFldNumFld", "deProcIDHelp", "deScriptIDHelp"})
        EXPECT_TRUE(Named<TZBXDBCurrencyEdit>(&window, name)) << name;
    for (const char *name : {"deParentClass", "deFldLkClass", "deFldContainer", "deFldLkTable", "deRelLookTab",
                             "deScriptObject"})
        EXPECT_TRUE(Named<TZBXDBButtonEdit>(&window, name)) << name;
    auto *parent = Named<TZBXDBButtonEdit>(&window, "deParentClass");
    EXPECT_EQ(parent->DataSource(), Module->dsTables);
    EXPECT_EQ(parent->text(), QStringLiteral("TZBVorantObject"));
    EXPECT_FALSE(Named<TZBXDBButtonEdit>(&window, "deFldLkTable")->Enabled());
}

TEST_F(MainWindowEditingTest, EditingFromTheGridMovesTheFocusToThePagesFirstEditor)
{
    TfmParvixEnt &window = OpenOnClass(QStringLiteral("TProduct"));
    ASSERT_TRUE(ShowActive(window));
    // Starts with the focus on the grid, so finding it in the editor afterwards can only come from
    // the edit.
    window.Grid(QStringLiteral("dgTables"))->SetFocus();
    Module->tbTables->Edit();
    auto *edit = Named<TZBXDBCurrencyEdit>(&window, "deIDHelp");
    EXPECT_TRUE(edit->hasFocus());
    Module->tbTables->Cancel();
}

TEST_F(MainWindowEditingTest, TheUpdateShowsTheTitleFieldOnTheTablePagesAndOpensThePathsWhileAModuleIsEdited)
{
    TfmParvixEnt &window = OpenWindow(DemoFolder());
    EXPECT_FALSE(window.dtTabella->Visible());
    EXPECT_FALSE(ControlNamed(&window, "deSourcePath")->Enabled());
    ASSERT_TRUE(Module->tbModels->Locate(QStringLiteral("MODNAME"), QStringLiteral("MSales"), {}));
    Module->tbModels->Edit();
    // Run by hand, so the controls are brought up to date at a known moment instead of whenever
    // the application is idle.
    Application->UpdateActions();
    EXPECT_TRUE(ControlNamed(&window, "deSourcePath")->Enabled());
    EXPECT_TRUE(ControlNamed(&window, "deRepositoryPath")->Enabled());
    // The edit ends before the view changes, so the next update must both show the title field and
    // close the paths again.
    Module->tbModels->Cancel();
    window.IconView->SetItemIndex(TfmParvixEnt::vwTables);
    Application->UpdateActions();
    EXPECT_TRUE(window.dtTabella->Visible());
    EXPECT_FALSE(ControlNamed(&window, "deSourcePath")->Enabled());
    EXPECT_TRUE(window.Action(QStringLiteral("Esci"))->Enabled());
}

// The lists behind these grids hold every module's objects and count them all; the module
// filter lets through the current module's only, and a grid shows those and no blank rows.
TEST_F(MainWindowEditingTest, WithTheModuleFilterEachGridShowsTheCurrentModulesRowsAndNoOther)
{
    TfmParvixEnt &window = OpenWindow(DemoFolder());
    Module->SetModuleFilterEnabled(true);
    const QStringList modules = ColumnOf(Module->tbModels, "MODNAME");
    ASSERT_EQ(modules.size(), 3);
    // Sums over all modules and grids, because a single grid may have nothing to refuse for one
    // module.
    int refused = 0;
    for (const QString &moduleName : modules) {
        ASSERT_TRUE(Module->tbModels->Locate(QStringLiteral("MODNAME"), moduleName, {})) << moduleName.toStdString();
        QCoreApplication::processEvents();
        for (const char *name : {"dgTables", "dgStoredProc", "dgViews", "dgScripts"}) {
            const std::string where = moduleName.toStdString() + ", " + name;
            TZBXDbGrid *grid = window.Grid(QLatin1String(name));
            ASSERT_TRUE(grid && grid->Columns().Count() > 0) << where;
            TDataSet *dataSet = grid->DataSource()->DataSet();
            // Letter case is ignored when the owner is compared with the current module.
            for (const QString &owner : ColumnOf(dataSet, "ModuleName"))
                EXPECT_EQ(owner.toUpper(), moduleName.toUpper()) << where;
            const QStringList records = RecordsOf(grid);
            // RecordCount counts the whole list, while records has only what passed the filter: 5
            // counted and 2 listed would add 3.
            refused += dataSet->RecordCount() - int(records.size());
            // Goes back to the start after the walks over the dataset, so the current row checked
            // below is known.
            dataSet->First();
            EXPECT_EQ(FirstColumnOf(grid), records) << where;
            // An empty grid has no valid current index, and its row is then -1; otherwise the
            // first record must be the current row.
            EXPECT_EQ(grid->currentIndex().row(), records.isEmpty() ? -1 : 0) << where;
        }
    }
    EXPECT_GT(refused, 0) << "the lists must count objects the filter refuses";
}

// A new class sits in the list from the insert on, where the list's order puts it; the
// grid shows it in one row, the current one, besides the module's classes.
TEST_F(MainWindowEditingTest, AClassBeingAddedShowsInOneMoreRowOfTheFilteredGrid)
{
    TfmParvixEnt &window = OpenOnClass(QStringLiteral("TProduct"));
    Module->SetModuleFilterEnabled(true);
    QCoreApplication::processEvents();
    TZBXDbGrid *grid = window.Grid(QStringLiteral("dgTables"));
    TDataSet *tables = Module->tbTables;
    const QStringList classes = RecordsOf(grid);
    ASSERT_FALSE(classes.isEmpty());
    // Both ways of adding are tried, since the place of the new row must not matter to the rest of
    // the grid.
    for (const bool append : {false, true}) {
        const std::string where = append ? "append" : "insert";
        tables->First();
        append ? tables->Append() : tables->Insert();
        QCoreApplication::processEvents();
        EXPECT_EQ(tables->State(), dsInsert) << where << ": showing the new class must not post it";
        QStringList shown = FirstColumnOf(grid);
        // Fatal, because the lines below index into this list.
        ASSERT_EQ(shown.size(), classes.size() + 1) << where << ": " << shown.join('|').toStdString();
        // The new row's place depends on the list's order, so it is taken from the grid's current
        // row and not assumed.
        const int newRow = grid->currentIndex().row();
        ASSERT_TRUE(newRow >= 0 && newRow < shown.size()) << where;
        EXPECT_EQ(shown[newRow], tables->FieldByName(grid->Columns()[0]->FieldName())->AsString()) << where;
        // Without the new row the list must equal the earlier one: a new row at 1 in A, new, B
        // leaves A, B.
        shown.removeAt(newRow);
        EXPECT_EQ(shown, classes) << where;
        // Cancelling must take the row away again, which also restores the starting point for the
        // second round.
        tables->Cancel();
        QCoreApplication::processEvents();
        EXPECT_EQ(FirstColumnOf(grid), classes) << where;
    }
}
