// The main window's generator and tool commands over a copy of the demo dictionary: the
// confirmation, the progress window, the generator log and what every run gives back.

#include "CommandsFixture.h"

#include "ActnList.h"
#include "ComCtrls.h"
#include "DHVWorkbench.h"
#include "DataSet.h"
#include "ExceptionGuard.h"
#include "ClientDataSet.h"
#include "FLogResult.h"
#include "XlsxSheetLoader.h"
#include "ZBExportExcel.h"
#include "FRichEditor.h"
#include "FZBSelectOptions.h"
#include "FParvixEntCommands.h"

#include "ZBXComCtrls.h"
#include "FProgressForm.h"
#include "FileDialogs.h"
#include "FormTestSupport.h"
#include "Generators.h"
#include "Metadata.h"
#include "ProgressBar.h"
#include "RichEdit.h"
#include "StdActns.h"
#include "StdCtrls.h"
#include "TextFiles.h"
#include "PvxGlobal.h"
#include "TDictModule.h"
#include "VOUnitsDriver.h"
#include "ZBVorantPresentation.h"
#include "ZBXButtons.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

namespace {

// Lists matching files in the folder and all its subfolders. The sorting makes two lists
// comparable, since the iterator promises no order. A folder that doesn't exist gives an empty
// list.
QStringList FilesUnder(const QString &folder, const QString &pattern)
{
    QStringList files;
    QDirIterator it(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

TEST_F(CommandsTest, UnitGenerationAnsweredNoWritesNothing)
{
    TfmParvixEnt &window = OpenWindow(DemoFolder());
    // Taken before the command, so units the demo may already hold don't count as written.
    const QStringList before = FilesUnder(DemoFolder(), QStringLiteral("*.pas"));
    TSeenBox seen;
    // Queued before Run, because the confirmation is modal and Run comes back only once it is
    // answered.
    AnswerMessageBox(mbNo, &seen);
    Run("VOGenerate");
    EXPECT_EQ(seen.Text, QStringLiteral("Confirm operation: VorantObjects sources generation?"));
    EXPECT_EQ(FilesUnder(DemoFolder(), QStringLiteral("*.pas")), before);
    EXPECT_FALSE(dmHVWorkbench->Computing);
    EXPECT_TRUE(window.sb->Visible());
}

TEST_F(CommandsTest, UnitGenerationWritesEachModuleUnitAndGivesTheListsBack)
{
    TfmParvixEnt &window = OpenWindow(DemoFolder());
    TdmHVWorkbench &module = *dmHVWorkbench;
    // Leaves a state the run has to disturb and restore: a filter on one table and the module list
    // at its end.
    module.tbTables->Last();
    const QString filter = module.tbTables->FieldByName(QStringLiteral("TABPHNAME"))->AsString();
    module.SetTableFilter(filter);
    module.tbModels->Last();
    QStringList expected;
    // Walks every module to work out the unit path the driver would use, so the expectation
    // follows the demo's contents instead of a fixed list.
    for (module.tbModels->First(); !module.tbModels->Eof(); module.tbModels->Next()) {
        auto *dictModule = qobject_cast<TDictModule *>(module.tbModels->CurrentObject());
        ASSERT_NE(dictModule, nullptr);
        expected << TVOUnitsDriver::ModuleUnitFileName(module.DictionaryDir(), dictModule->SourcePath(),
                                                        dictModule->ModName());
    }
    // The walk ended past the last record. Standing on the last one again gives the later Bof
    // check its meaning: only the run can have moved the list to its start.
    module.tbModels->Last();
    ASSERT_FALSE(expected.isEmpty());
    // The demo's modules keep their units in a folder beside the dictionary.
    QStringList unitFolders;
    for (const QString &unit : expected) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(unit).absolutePath()));
        unitFolders << QFileInfo(unit).absolutePath();
    }
    unitFolders.removeDuplicates();
    // Lists the folders anew on each call, so the same lambda serves for the state before and
    // after the run.
    const auto unitFiles = [&unitFolders] {
        QStringList files;
        for (const QString &folder : std::as_const(unitFolders))
            files << FilesUnder(folder, QStringLiteral("*.pas"));
        return files;
    };
    // With no unit there at the start, the number of files found afterwards equals the number
    // written, which the log line is compared with.
    ASSERT_EQ(unitFiles(), QStringList());

    // A clean run's log only tells how many files it wrote.
    TSeenLog log;
    AnswerMessageBox(mbYes);
    AnswerLogViewer(log);
    Run("VOGenerate");

    for (const QString &unit : expected)
        EXPECT_TRUE(QFileInfo::exists(unit)) << unit.toStdString();
    EXPECT_EQ(log.Lines, QStringList{QStringLiteral("VorantObjects sources generation: files written: %1")
                                         .arg(unitFiles().size())});
    // The filter from before the run is back and active, while the module list stands at its first
    // record, not at the one it was left on.
    EXPECT_EQ(module.TableFilter(), filter);
    EXPECT_TRUE(module.tbTables->Filtered());
    EXPECT_FALSE(module.Computing);
    EXPECT_TRUE(window.sb->Visible());
    EXPECT_TRUE(module.tbModels->Bof());
    EXPECT_FALSE(module.tbModels->ControlsDisabled());
    EXPECT_FALSE(Progress->isVisible());
}

TEST_F(CommandsTest, AStopShowsTheLogFirstThenTheStopMessageWithEverythingGivenBack)
{
    TfmParvixEnt &window = OpenWindow(DemoFolder());
    TdmHVWorkbench &module = *dmHVWorkbench;
    module.tbModels->Last();
    bool computingDuringRun = false;
    bool barHiddenDuringRun = false;
    // Both the log reader and the error form append to this list, so it records which of them
    // appeared first.
    QStringList order;
    QStringList lines;
    // The three answers are queued in the order the forms are due: confirmation, log, error
    // message.
    AnswerMessageBox(mbYes);
    ReadNextLog(nullptr, &lines, &order);
    TSeenBox error;
    AnswerNextModalForm([&](TCustomForm &form) {
        order << QStringLiteral("error");
        error.Text = dynamic_cast<TMessageForm &>(form).MessageLabel()->text();
        dynamic_cast<TMessageForm &>(form).Button(mbOK)->Click();
    });
    // Guarded turns the error that leaves RunGenerator into the message form answered above.
    // Without it the exception would leave the case, as the next case expects it to.
    Guarded([&] {
        RunGenerator(window, QStringLiteral("Gen"), 4, [&](const TZBProgressEvent &progress) {
            // The state is copied while the generator runs, because it is restored by the time the
            // checks below are reached.
            computingDuringRun = module.Computing;
            barHiddenDuringRun = !window.sb->Visible();
            module.LogResult().Add(QStringLiteral("first table done"));
            // Escape reaches the progress window before the step is reported, so the stop is
            // already requested when progress is called.
            QTest::keyClick(Progress.get(), Qt::Key_Escape);
            return progress(QStringLiteral("T1"), 1);
        });
    });
    EXPECT_TRUE(computingDuringRun);
    EXPECT_TRUE(barHiddenDuringRun);
    EXPECT_EQ(order, (QStringList{QStringLiteral("log"), QStringLiteral("error")}));
    // What was logged before the stop is still shown, so a stopped run doesn't lose its messages.
    EXPECT_EQ(lines, QStringList{QStringLiteral("first table done")});
    EXPECT_TRUE(error.Text.contains(QStringLiteral("Operation aborted by the user"))) << error.Text.toStdString();
    EXPECT_FALSE(module.Computing);
    EXPECT_TRUE(window.sb->Visible());
    EXPECT_TRUE(module.tbModels->Bof());
}

TEST_F(CommandsTest, AFailingGeneratorStillGivesTheListsBack)
{
    TfmParvixEnt &window = OpenWindow(DemoFolder());
    TdmHVWorkbench &module = *dmHVWorkbench;
    module.tbTables->First();
    const QString filter = module.tbTables->FieldByName(QStringLiteral("TABPHNAME"))->AsString();
    module.SetTableFilter(filter);
    // Starts with a text no run would set: if the generator were never called, the check for an
    // empty filter would fail instead of passing by chance.
    QString filterDuringRun = QStringLiteral("unset");
    AnswerMessageBox(mbYes);
    EXPECT_THROW(RunGenerator(window, QStringLiteral("Gen"), 1,
                              [&](const TZBProgressEvent &) -> bool {
                                  filterDuringRun = module.TableFilter();
                                  throw Exception(QStringLiteral("disk full"));
                              }),
                 Exception);
    // The filter is lifted for the run, so a generator sees all tables, and it is back afterwards
    // even though the run threw.
    EXPECT_EQ(filterDuringRun, QString());
    EXPECT_EQ(module.TableFilter(), filter);
    EXPECT_FALSE(module.Computing);
    EXPECT_TRUE(window.sb->Visible());
}

// Giving the lists back can fail too (a module's scroll that throws): after a clean run that
// error reaches the caller, after a failed run the run's own error does; the program goes on
// either way with the lists usable.
TEST_F(CommandsTest, AnErrorGivingTheListsBackIsReportedAndNeverEndsTheProgram)
{
    TfmParvixEnt &window = OpenWindow(DemoFolder());
    TdmHVWorkbench &module = *dmHVWorkbench;
    // The real handler is saved, as the loop replaces it with one that throws and must be able to
    // put it back.
    const TDataSetNotifyEvent scrolled = module.tbModels->AfterScroll;
    for (const bool runFails : {false, true}) {
        // Away from the first record, so that returning to the start really scrolls and calls the
        // throwing handler. This happens before that handler is set.
        module.tbModels->Last();
        module.tbModels->AfterScroll = [](TDataSet *) { throw Exception(QStringLiteral("scroll refused")); };
        AnswerMessageBox(mbYes);
        QString message;
        try {
            RunGenerator(window, QStringLiteral("Gen"), 1, [runFails](const TZBProgressEvent &) -> bool {
                if (runFails)
                    throw Exception(QStringLiteral("disk full"));
                return true;
            });
        } catch (const Exception &error) {
            message = error.Message();
        }
        // Put back before any check or the next pass, whose Last would otherwise throw outside the
        // try.
        module.tbModels->AfterScroll = scrolled;
        EXPECT_EQ(message, runFails ? QStringLiteral("disk full") : QStringLiteral("scroll refused"));
        EXPECT_FALSE(module.Computing) << runFails;
        EXPECT_TRUE(window.sb->Visible()) << runFails;
        EXPECT_FALSE(module.tbModels->ControlsDisabled()) << runFails;
    }
}

TEST_F(CommandsTest, ModelGenerationCountsTwoStepsPerModuleAndWritesUnderTheHomeFolder)
{
    OpenWindow(DemoFolder());
    TdmHVWorkbench &module = *dmHVWorkbench;
    const QString home = DemoFolder() + QStringLiteral("Models/");
    // The home folder lies inside the demo copy, so the models are written there and can be listed
    // below.
    PvxGlobals().HOMEFOLDER = home;
    AnswerMessageBox(mbYes);
    QString defaultDir;
    QStringList lines;
    ReadNextLog(&defaultDir, &lines);
    Run("AddUpdateBrantlePrj");
    EXPECT_FALSE(lines.isEmpty());
    // The log viewer starts in the dictionary folder, although the models go to the home folder.
    EXPECT_EQ(defaultDir, DemoFolder());
    // The bar keeps its maximum after the run, so it can be read here: three modules, for example,
    // would give 6.
    EXPECT_EQ(Progress->pb->Max(), 2 * module.tbModels->RecordCount());
    EXPECT_FALSE(FilesUnder(home, QStringLiteral("*")).isEmpty());
}

TEST_F(CommandsTest, ViewLogIsOffForAnEmptyLogAndShowsTheLastLog)
{
    TfmParvixEnt &window = OpenWindow(DemoFolder());
    TCustomAction *viewLog = window.Action(QStringLiteral("ViewLog"));
    dmHVWorkbench->LogResult().Clear();
    // The enabled state is worked out by the update and not by the change to the log, so each
    // change needs one before the check.
    Application->UpdateActions();
    EXPECT_FALSE(viewLog->Enabled());
    dmHVWorkbench->LogResult().Add(QStringLiteral("Error: class X"));
    Application->UpdateActions();
    EXPECT_TRUE(viewLog->Enabled());
    QStringList lines;
    QString defaultDir;
    ReadNextLog(&defaultDir, &lines);
    Run("ViewLog");
    EXPECT_EQ(lines, QStringList{QStringLiteral("Error: class X")});
    EXPECT_EQ(defaultDir, DemoFolder());
}

TEST_F(CommandsTest, ContainersToVirtualAnsweredNoChangesNothing)
{
    OpenWindow(DemoFolder());
    const QStringList files = FilesUnder(DemoFolder() + QStringLiteral("XMLClasses"), QStringLiteral("*"));
    // Runs parallel to the file list: entry i holds the bytes of file i, which the loop after the
    // command relies on.
    QList<QByteArray> before;
    for (const QString &file : files) {
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        before << in.readAll();
    }
    TSeenBox seen;
    AnswerMessageBox(mbNo, &seen);
    Run("acUpdateVirtualContainers");
    EXPECT_EQ(seen.Text, QStringLiteral("Update all contrainer attributes to virtual (read-only)"));
    for (int i = 0; i < files.size(); ++i) {
        QFile in(files[i]);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), before[i]) << files[i].toStdString();
    }
}

TEST_F(CommandsTest, ContainersToVirtualCountsTheTables)
{
    OpenWindow(DemoFolder());
    AnswerMessageBox(mbYes);
    Run("acUpdateVirtualContainers");
    // One step per table, unlike the model generation with its two per module.
    EXPECT_EQ(Progress->pb->Max(), dmHVWorkbench->tbTables->RecordCount());
    EXPECT_FALSE(Progress->isVisible());
}

TEST_F(CommandsTest, ACancelledModulePickerImportsNothing)
{
    OpenWindow(DemoFolder());
    SetSelectModuleDialog([](QString &) { return false; });
    // The handler is called by hand instead of through Execute, so the dialog's settings can be
    // read without a dialog opening.
    auto *import = qobject_cast<TFileOpen *>(Window->Action(QStringLiteral("acImportClass")));
    ASSERT_NE(import, nullptr);
    import->BeforeExecute(import);
    EXPECT_TRUE(import->Dialog()->Options() & ofAllowMultiSelect);
    EXPECT_EQ(import->Dialog()->Filter(), QStringLiteral("XML files (*.xml)|*.xml"));
    SetSelectModuleDialog({});
}

// The product class of the demo as another repository's supplier class.
QString WriteSupplierClassFile(const QString &demoFolder, const QString &target)
{
    QString text = QString::fromUtf8(ReadFileBytes(demoFolder + QStringLiteral("XMLClasses/TDictTable.TProduct.1.xml")));
    // The replacement is case-sensitive, so the mixed-case and the upper-case spelling each need a
    // pass. The second also turns "TPRODUCT" into "TSUPPLIER".
    text.replace(QStringLiteral("TProduct"), QStringLiteral("TSupplier"));
    text.replace(QStringLiteral("PRODUCT"), QStringLiteral("SUPPLIER"));
    WriteFileBytes(target, text.toUtf8());
    return target;
}

TEST_F(CommandsTest, TheClassImportTakesTheChosenFilesThatStillExistIntoThePickedModule)
{
    OpenWindow(DemoFolder());
    const QString existing = WriteSupplierClassFile(DemoFolder(), Folder.Path() + QStringLiteral("/TSupplier.xml"));
    const QString deleted = Folder.Path() + QStringLiteral("/TGone.xml");
    // The same bytes as the first file: its absence is then the only reason for leaving it out.
    WriteFileBytes(deleted, ReadFileBytes(existing));
    // The second file goes between the choice and the accept.
    SetFileDialogExecutor([&](const TFileDialogRequest &) {
        QFile::remove(deleted);
        TFileDialogAnswer answer;
        answer.Accepted = true;
        answer.Files = {existing, deleted};
        return answer;
    });
    QString offered;
    // The picker receives the proposed module by reference. The stub notes the proposal, then
    // overwrites it with its own choice and accepts.
    SetSelectModuleDialog([&offered](QString &moduleName) {
        offered = moduleName;
        moduleName = QStringLiteral("MStock");
        return true;
    });
    // The first record is made current, so the module the picker should propose is known.
    dmHVWorkbench->tbModels->First();
    const QString current = dmHVWorkbench->tbModels->FieldByName(QStringLiteral("MODNAME"))->AsString();
    QString text;
    AnswerNextModalForm([&](TCustomForm &form) {
        auto &box = dynamic_cast<TMessageForm &>(form);
        text = box.MessageLabel()->text();
        box.Button(mbOK)->Click();
    });
    Run("acImportClass");
    SetFileDialogExecutor({});
    SetSelectModuleDialog({});
    EXPECT_EQ(offered, current);
    // The classic box heads its text with the title, the application's.
    EXPECT_TRUE(text.startsWith(Application->Title().toUpper())) << text.toStdString();
    // The box shows each line break as one.
    const QString summary = QStringLiteral("Classes succesfully imported: \r\n") + existing;
    // The replacement changes its string in place, so it works on a copy of the constant. The
    // check starts at a line break, which proves that the summary begins its own line and nothing
    // follows the one imported file.
    EXPECT_TRUE(text.endsWith(QLatin1Char('\n') + QString(summary).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))))
        << text.toStdString();
    EXPECT_FALSE(text.contains(deleted));
    const QStringList stored = FilesUnder(DemoFolder(), QStringLiteral("TDictTable.TSupplier.*"));
    // Exactly one stored file, so the import neither repeated the class nor took the deleted file
    // for a second one.
    ASSERT_EQ(stored.size(), 1);
    // The picker answered "MStock", but the module name is stored in upper case.
    EXPECT_TRUE(ReadFileBytes(stored.at(0)).contains("<ModuleName>MSTOCK</ModuleName>"));
}

TEST_F(CommandsTest, ACancelledModulePickerAfterTheChoiceImportsNothingAndSaysNothing)
{
    OpenWindow(DemoFolder());
    const QString file = WriteSupplierClassFile(DemoFolder(), Folder.Path() + QStringLiteral("/TSupplier.xml"));
    SetFileDialogExecutor([&](const TFileDialogRequest &) {
        TFileDialogAnswer answer;
        answer.Accepted = true;
        answer.Files = {file};
        return answer;
    });
    // Counts the picker's calls: without it, a command that stopped before asking would also
    // import nothing and pass.
    int asked = 0;
    SetSelectModuleDialog([&asked](QString &) {
        ++asked;
        return false;
    });
    Run("acImportClass");
    SetFileDialogExecutor({});
    SetSelectModuleDialog({});
    EXPECT_EQ(asked, 1);
    // The class must be absent both from the open tables list and from the files on disk.
    EXPECT_FALSE(ColumnOf(dmHVWorkbench->tbTables, "TABLGNAME").contains(QStringLiteral("TSupplier")));
    EXPECT_TRUE(FilesUnder(DemoFolder(), QStringLiteral("TDictTable.TSupplier.*")).isEmpty());
}

TEST_F(CommandsTest, TheCommandsFollowTheirEnablingRules)
{
    OpenWindow(DemoFolder());
    // Refreshes the action before reading it, as the view and the list change between the checks
    // without a general update.
    const auto enabled = [this](const char *name) {
        TCustomAction *action = Window->Action(QLatin1String(name));
        action->Update();
        return action->Enabled();
    };
    // Print depends on the view in use: it is off among the modules and on among the tables, while
    // the other two commands are on in the module view too.
    Window->IconView->SetItemIndex(TfmParvixEnt::vwModules);
    EXPECT_FALSE(enabled("Print"));
    EXPECT_TRUE(enabled("DBStruct"));
    EXPECT_TRUE(enabled("acDbManager"));
    Window->IconView->SetItemIndex(TfmParvixEnt::vwTables);
    EXPECT_TRUE(enabled("Print"));
    // A closed tables list is not browsing.
    dmHVWorkbench->tbTables->Close();
    EXPECT_FALSE(enabled("Print"));
    EXPECT_FALSE(enabled("DBStruct"));
    EXPECT_FALSE(enabled("acUpdateVirtualContainers"));
    // The database manager works without the tables list, so closing it makes no difference.
    EXPECT_TRUE(enabled("acDbManager"));
    // Opened again, so the window goes down with its list as it was.
    dmHVWorkbench->tbTables->Open();
}

TEST_F(CommandsTest, TablePrintShowsTheTopicInAnUnmodifiedRichEditor)
{
    OpenWindow(DemoFolder());
    Window->IconView->SetItemIndex(TfmParvixEnt::vwTables);
    TdmHVWorkbench &module = *dmHVWorkbench;
    module.tbTables->First();
    const QString className = module.tbTables->FieldByName(QStringLiteral("TABLGNAME"))->AsString();
    // The options form comes first and the editor second, so their answers are queued in that
    // order.
    AnswerNextModalForm([](TCustomForm &form) { dynamic_cast<TfmSelectOption &>(form).SetModalResult(mrOk); });
    QString fileName;
    QString text;
    // Starts as true, so the final check passes only if the editor was really read and reported no
    // change.
    bool modified = true;
    AnswerNextModalForm([&](TCustomForm &form) {
        auto &editor = dynamic_cast<TfmRichEditor &>(form);
        fileName = editor.FileName();
        text = editor.Editor->toPlainText();
        modified = editor.Modified();
        editor.SetModalResult(mrCancel);
    });
    Run("Print");
    EXPECT_EQ(fileName, className + QStringLiteral(".rtf"));
    EXPECT_TRUE(text.contains(className)) << text.toStdString();
    EXPECT_FALSE(modified);
    // The name with .rtf is only a proposal: closing the editor with cancel leaves no such file on
    // disk.
    EXPECT_TRUE(FilesUnder(Folder.Path(), QStringLiteral("*.rtf")).isEmpty());
}

TEST_F(CommandsTest, ACancelledPrintChoiceDoesNothing)
{
    OpenWindow(DemoFolder());
    Window->IconView->SetItemIndex(TfmParvixEnt::vwTables);
    // Taken after the window is open and the view chosen, so only what Print itself does to the
    // folder can make a difference.
    const TFolderSnapshot before = SnapshotOf(DemoFolder());
    QStringList shown;
    const auto answer = [&shown](TCustomForm &form) {
        shown << QString::fromLatin1(form.metaObject()->className());
        form.SetModalResult(mrCancel);
    };
    // Queued twice although one form is expected: an editor opened in spite of the cancel would be
    // answered and noted instead of blocking the case.
    AnswerNextModalForm(answer);
    AnswerNextModalForm(answer);
    Run("Print");
    // Drops the answer left unused, which could otherwise be given to some later form.
    DiscardModalAnswers();
    EXPECT_EQ(shown, QStringList{QStringLiteral("TfmSelectOption")}) << "no editor after the cancelled choice";
    EXPECT_EQ(dmHVWorkbench->tbTables->State(), dsBrowse);
    EXPECT_TRUE(SnapshotOf(DemoFolder()) == before) << "no table stored";
}

TEST_F(CommandsTest, TheExcelExportWritesOneRowPerTableInTheDictionaryFolder)
{
    OpenWindow(DemoFolder());
    auto *excel = qobject_cast<TFileSaveAs *>(Window->Action(QStringLiteral("acExportExcel")));
    ASSERT_NE(excel, nullptr);
    // Called by hand, as no dialog is run: it sets the folder and the proposed name checked below.
    excel->BeforeExecute(excel);
    EXPECT_EQ(excel->Dialog()->InitialDir(), DemoFolder());
    EXPECT_EQ(excel->Dialog()->FileName(), QStringLiteral("HVWorkbenchClasses.xlsx"));
    const QString target = DemoFolder() + QStringLiteral("HVWorkbenchClasses.xlsx");
    // The proposal is a bare file name. The full path stands in for what a dialog would return, so
    // OnAccept writes into the demo copy.
    excel->Dialog()->SetFileName(target);
    excel->OnAccept(excel);
    TClientDataSet sheet;
    // The sheet name comes from a fresh exporter, so the case doesn't depend on its wording.
    LoadXlsxSheet(target, TZBDatasetToExcel().ExcelSheetName(), sheet);
    const QStringList classes = ColumnOf(dmHVWorkbench->tbTables, "TABLGNAME");
    // Lists compare entry by entry, so the rows must match the tables in number and in order.
    EXPECT_EQ(ColumnOf(&sheet, "TabLgName"), classes);
}

TEST(HelpProjectName, TakesTheSettingsFileNameWithTheProjectExtension)
{
    struct TCase
    {
        const char *Folder;
        const char *FileName;
        const char *Expected;
    };
    // Only the last extension of the file name is replaced: "Guide.v2.chm" keeps ".v2". A name
    // without one gets .hsc added, and the dot in the folder "a.b" must not be taken for the start
    // of an extension.
    for (const TCase &item : {TCase{"/tmp/a.b/Dict/", "ModelHelp.chm", "/tmp/a.b/Dict/ModelHelp.hsc"},
                              TCase{"/tmp/a.b/Dict/", "ApplicationHelp", "/tmp/a.b/Dict/ApplicationHelp.hsc"},
                              TCase{"/d/", "Guide.v2.chm", "/d/Guide.v2.hsc"}}) {
        EXPECT_EQ(HelpProjectOutputName(QLatin1String(item.Folder), QLatin1String(item.FileName)),
                  QLatin1String(item.Expected));
    }
}

} // namespace
