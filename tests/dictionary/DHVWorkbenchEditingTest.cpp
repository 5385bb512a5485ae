// Browsing and editing through the central data module: the persistent fields the windows
// bind, the parts that follow the current table, the two list filters, the sort of the
// table list, the defaults of new records, the module a post assigns, what a post or
// delete stores and which of them the main window hears of.

#include "DHVWorkbenchFixture.h"

#include "DictLoading.h"
#include "PvxGlobal.h"
#include "TDictField.h"
#include "TDictIndex.h"
#include "TDictRelation.h"
#include "TDictScript.h"
#include "TDictStoredProc.h"
#include "TDictTrigger.h"
#include "TDictView.h"

#include "CDSTranslator.h"
#include "ClassRegistry.h"
#include "ClientDataSet.h"
#include "DateUtils.h"
#include "FormatSettings.h"
#include "TextFiles.h"
#include "ZBMultiLanguage.h"
#include "ZBVorantPersistence.h"
#include "ZBVorantPresentation.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>

namespace {

// The file is read without text conversion, so line ends stay as they are in the file and two
// results can be compared exactly. A file that cannot be opened gives an empty string, which no
// check for a contained text accepts.
QString FileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Returns null both for an unknown name and for a component that is not a field. Callers that use
// the result directly depend on the name being declared in the module.
TField *FieldComponent(TdmHVWorkbench &module, const char *name)
{
    TComponentCore *component = module.FindComponent(QString::fromLatin1(name));
    return component ? qobject_cast<TField *>(component->ComponentObject()) : nullptr;
}

class WorkbenchEditingTest : public WorkbenchTest
{
protected:
    // The module closes its lists after the case, when the case's counters are gone: the
    // scroll notice and the lists' close hooks that count into them go first.
    static auto HooksDropped(TdmHVWorkbench &module)
    {
        // The guard has to be kept in a local variable of the case, declared after the counters.
        // Locals go in reverse order, so the hooks are then removed while the counters still
        // exist; a guard that is not kept would remove them at once.
        return qScopeGuard([&module] {
            // An empty function takes the notice off; the same is done with the close hook of each
            // part below.
            module.SetNotifyDataSetScroll({});
            for (TZBVorantExposer *part :
                 {module.tbFields, module.tbIndex, module.tbRelations, module.tbTriggers, module.tbLayouts})
                part->BeforeClose = {};
        });
    }
    // Modules Sales (CUSTOMER, ORDER) and Stock (PRODUCT), each table with its parts.
    void StoreSalesAndStock()
    {
        // The tables get the help numbers 1, 2 and 3 in the order customer, order, product. The
        // cases rely on that order when they reach TOrder with Next and TProduct with Last.
        Dictionary.NewModule(QStringLiteral("Sales"))->Store();
        Dictionary.NewModule(QStringLiteral("Stock"))->Store();
        int helpId = 0;
        for (const auto &[className, moduleName] :
             {std::pair{"TCustomer", "Sales"}, std::pair{"TOrder", "Sales"}, std::pair{"TProduct", "Stock"}}) {
            // Adding 1 to the class name skips its leading T, so "TOrder" gives the name "Order".
            auto table = Dictionary.TableWithParts(QLatin1String(className), QLatin1String(className + 1));
            table->SetModuleName(QLatin1String(moduleName));
            table->SetId_help(++helpId);
            table->Store();
        }
    }
    // A view "v", a procedure "p" and a script "SC_" of the module, each named after the
    // module and the suffix.
    void StoreModuleObjects(const QString &moduleName, const QString &suffix = QString(), int helpId = 0)
    {
        auto view = VorantCreate<TDictView>(Dictionary.Connector());
        view->SetViLgName(QStringLiteral("v") + moduleName + suffix);
        view->SetId_Help(helpId);
        auto procedure = VorantCreate<TDictStoredProc>(Dictionary.Connector());
        procedure->SetSpLgName(QStringLiteral("p") + moduleName + suffix);
        procedure->SetId_Help(helpId);
        auto script = VorantCreate<TDictScript>(Dictionary.Connector());
        script->SetScLgName(QStringLiteral("SC_") + moduleName.toUpper() + suffix);
        script->SetId_Help(helpId);
        for (TZBVorantObject *object : {static_cast<TZBVorantObject *>(view.Get()),
                                        static_cast<TZBVorantObject *>(procedure.Get()),
                                        static_cast<TZBVorantObject *>(script.Get())}) {
            // The three classes are filled through their common base, so the module goes in by
            // property name. QObject::setProperty with a name that is not declared would only
            // attach a dynamic property and report nothing loudly, so the spelling matters.
            object->setProperty("ModuleName", moduleName);
            object->SetDescription(moduleName);
            object->Store();
        }
    }
    // Moves the module list to the module of that name.
    void GotoModule(const QString &name)
    {
        // A fatal assertion ends only this helper. The case that called it goes on after a failed
        // search, with the failure recorded and the module list where it was.
        ASSERT_TRUE(Module->tbModels->Locate(QStringLiteral("ModName"), name, {})) << qPrintable(name);
    }
    QString TableFile(const QString &className) const
    {
        // A full path, unlike the relative one that the dictionary's own file reader takes,
        // because FileText opens it directly.
        return Dictionary.Root() + QStringLiteral("XMLClasses/TDictTable.") + className + QStringLiteral(".1.xml");
    }
};

} // namespace

// ---------------------------------------------------------------------------------------
// Persistent fields

TEST_F(WorkbenchEditingTest, PersistentFieldsCarryTheirDeclaredSettings)
{
    // No dictionary is opened: the persistent fields belong to the module and exist with their
    // settings before any list has data.
    TdmHVWorkbench &module = Workbench();
    // A sample of kinds, sizes, captions (typos included), formats and flags that the
    // windows and the translation files rely on; a null label or format is not checked.
    const struct
    {
        const char *DataSet;
        const char *Component;
        const char *FieldName;
        const char *ClassName;
        int Size;
        const char *Label;
        const char *Format;
        bool ReadOnly;
        TAlignment Alignment;
    } samples[] = {
        {"tbTables", "tbTablesId", "Id", "TZBStringField", 32, nullptr, nullptr, false, taLeftJustify},
        {"tbTables", "tbTablesTabLgName", "TabLgName", "TZBStringField", 50, "Nome Classe", nullptr, false,
         taLeftJustify},
        {"tbTables", "tbTablesId_help", "Id_help", "TZBIntegerField", 0, "Indice", "#,##0", false, taLeftJustify},
        {"tbTables", "tbTablesTimRecords", "TimRecords", "TZBMemoField", 0, "Records tabella in memoria", nullptr,
         false, taLeftJustify},
        {"tbTables", "tbTablesUpdateTimeStamp", "UpdateTimeStamp", "TZBDateTimeField", 0, "Revisione",
         "dd/mm/yyyy hh:mm:ss", false, taLeftJustify},
        {"tbFields", "tbFieldsFldNumFld", "FldNumFld", "TZBIntegerField", 0, "Numero Campo", nullptr, true,
         taLeftJustify},
        {"tbFields", "tbFieldsFldMinVal", "FldMinVal", "TZBFloatField", 0, "Valore minimo", "#,##0.00", false,
         taLeftJustify},
        {"tbFields", "tbFieldsFldRqdVal", "FldRqdVal", "TZBBooleanField", 0, "Campo obbligatorio e valorizzato",
         nullptr, false, taCenter},
        {"tbFields", "tbFieldsFldContentType", "FldContentType", "TZBIntegerField", 0, "Tipo di contenuto multiplo",
         "###0", false, taLeftJustify},
        {"tbFields", "tbFieldsFldDflVal", "FldDflVal", "TZBStringField", 60,
         "Valore di default (es. 'PIPPO' o '31/12/2000' o '123,45' o 'F')", nullptr, false, taLeftJustify},
        {"tbFields", "tbFieldsFldKindId", "FldKind.Id", "TZBStringField", 255, "Categoria", nullptr, false,
         taLeftJustify},
        {"tbFields", "tbFieldsFldLkTableRef", "FldLkTableRef", "TZBIntegerField", 0, nullptr, nullptr, true,
         taLeftJustify},
        {"tbIndex", "tbIndexKeyDscndg", "KeyDscndg", "TZBBooleanField", 0, "ordinamento discenente", nullptr, false,
         taLeftJustify},
        {"tbRelations", "tbRelationsRelUpdMode", "RelUpdMode", "TZBStringField", 1, "Aggiornamento in cascata",
         nullptr, false, taLeftJustify},
        {"tbTriggers", "tbTriggersTrgIb", "TrgIb", "TZBMemoField", 0, "Trgigger Firebird", nullptr, false,
         taLeftJustify},
        {"tbTriggers", "tbTriggersUpdateTimeStamp", "UpdateTimeStamp", "TZBDateTimeField", 0, nullptr, "dd/mm/yyyy",
         false, taLeftJustify},
        {"tbTriggers", "tbTriggersPosition", "Position", "TZBIntegerField", 0, "Posizione Trigger", "###0", false,
         taLeftJustify},
        {"tbStoredProc", "tbStoredProcUpdateTimeStamp", "UpdateTimeStamp", "TZBDateTimeField", 0, "Aggiornamento",
         "dd/mm/yyyy", false, taLeftJustify},
        {"tbModels", "tbModelsCompany", "Company", "TZBStringField", 100, "Società", nullptr, false, taLeftJustify},
        {"tbtpScripts", "tbtpScriptsUpdateTimeStamp", "UpdateTimeStamp", "TZBDateTimeField", 0, nullptr, "", false,
         taLeftJustify},
        {"tbScripts", "tbScriptsScriptTypeDescription", "ScriptType.Description", "TZBStringField", 200,
         "Tipo di script", nullptr, false, taLeftJustify},
    };
    for (const auto &sample : samples) {
        SCOPED_TRACE(sample.Component);
        TField *field = FieldComponent(module, sample.Component);
        ASSERT_NE(field, nullptr);
        // The two pointers are compared, so the field must belong to the very list component of
        // the module and not to one that merely has the same name.
        EXPECT_EQ(field->DataSet(), module.FindComponent(QLatin1String(sample.DataSet)));
        EXPECT_EQ(field->FieldName(), QLatin1String(sample.FieldName));
        EXPECT_STREQ(field->metaObject()->className(), sample.ClassName);
        if (sample.Size > 0)
            EXPECT_EQ(field->Size(), sample.Size);
        if (sample.Label)
            EXPECT_EQ(field->DisplayLabel(), QString::fromUtf8(sample.Label));
        // The format is read by property name because the common class TField does not offer it;
        // only some of the derived classes do.
        if (sample.Format)
            EXPECT_EQ(field->property("DisplayFormat").toString(), QLatin1String(sample.Format));
        EXPECT_EQ(field->ReadOnly(), sample.ReadOnly);
        // Only centred or not centred is compared. A number field that is aligned to the right
        // therefore also satisfies a sample that says left.
        EXPECT_EQ(field->Alignment() == taCenter, sample.Alignment == taCenter);
    }
    // Only the five flag columns of the field list are centred.
    QStringList centred;
    // The loop goes over every component of the module, so a field that is centred by mistake
    // shows up even if the samples above do not include it.
    for (int i = 0; i < module.ComponentCount(); ++i)
        if (auto *field = qobject_cast<TField *>(module.Components(i)->ComponentObject()); field && field->Alignment() == taCenter)
            centred << field->Name();
    // The names are sorted because the order in which the module holds its components is not what
    // is tested here. The field order of the table list further down is, so that list is left
    // unsorted.
    centred.sort();
    EXPECT_EQ(centred, QStringList({"tbFieldsFldHidden", "tbFieldsFldLocalized", "tbFieldsFldRdOnly",
                                    "tbFieldsFldRqd", "tbFieldsFldRqdVal"}));
    // The table list's fields in their declared order.
    QStringList tableFields;
    for (int i = 0; i < module.tbTables->Fields().Count(); ++i)
        tableFields << module.tbTables->Fields()[i]->FieldName();
    EXPECT_EQ(tableFields, QStringList({"Id", "Description", "Description2", "TabPhName", "TabLgName", "ParentClassName",
                                        "Id_help", "ModuleName", "TabCache", "TabInMem", "TimRecords", "UpdateTimeStamp",
                                        "Note", "TabReadonly"}));
}

TEST_F(WorkbenchEditingTest, IntegerFieldShowsThousandsInTheUsersFormat)
{
    auto table = Dictionary.NewTable(QStringLiteral("TCustomer"), QStringLiteral("Customer"));
    table->SetId_help(1234);
    table->Store();
    // The format settings are changed before the module is opened and the field is shown. The
    // comma in "#,##0" only marks that thousands are grouped; the character shown comes from these
    // settings, so 1234 reads "1,234" under en_US.
    TFormatSettingsScope american(QLocale(QStringLiteral("en_US")));
    TdmHVWorkbench &module = OpenDictionary();
    EXPECT_EQ(FieldComponent(module, "tbTablesId_help")->DisplayText(), QStringLiteral("1,234"));
}

TEST_F(WorkbenchEditingTest, FieldLabelsComeFromTheModulesTranslationFile)
{
    TTestFolder repository;
    // The final slash is needed, because the path of the translation file is made by simple
    // concatenation.
    const QString root = repository.Path() + QStringLiteral("/TrxRepository/");
    SetupMultiLanguage(root, mlEnglish, true);
    // The engine saves its property list when it ends: it must end while the folder is
    // still there, or the save makes the folder again after the test removed it.
    const auto endEngine = qScopeGuard([] {
        FinalizeMultiLanguage();
        InitializeMultiLanguage();
    });
    RegisterTrxProperty(QStringLiteral("TField"), QStringLiteral("DisplayLabel"), 0);
    // The class registry is shared by the whole program. The case registers TField only if nobody
    // did before, and then also takes it out again, so later cases find the registry as it was.
    const bool registered = !IsClassRegistered(&TField::staticMetaObject);
    if (registered)
        RegisterClass(&TField::staticMetaObject);
    {
        // The translation file is written in a block of its own: it is saved and its translator
        // destroyed before Workbench() is called for the first time below and the labels are
        // needed.
        std::unique_ptr<TCDSTranslator> file(TCDSTranslator::CreateCDSTranslator(
            nullptr, root + QStringLiteral("ENG/Forms/dmHVWorkbench.xml"), mlEnglish));
        file->OpenCDS();
        // An entry is found by component name and property and carries the text declared in the
        // program; the translation is put into the same record by the edit that follows.
        file->AppendProperty(QStringLiteral("tbTablesTabLgName"), QStringLiteral("DisplayLabel"),
                             QStringLiteral("Nome Classe"), QStringLiteral("TZBStringField"));
        file->Edit();
        file->TrxField()->SetAsString(QStringLiteral("Class name"));
        file->Post();
        file->SaveReformatXMLUTF8(true);
    }
    // Both labels are copied before the class is taken out of the registry, so the expectations at
    // the end no longer depend on the registration.
    const QString label = FieldComponent(Workbench(), "tbTablesTabLgName")->DisplayLabel();
    // This field has no entry in the file and must keep its declared label, which shows that the
    // translation touches only what it names.
    const QString untouched = FieldComponent(Workbench(), "tbTablesTabPhName")->DisplayLabel();
    if (registered)
        UnRegisterClass(&TField::staticMetaObject);
    EXPECT_EQ(label, QStringLiteral("Class name"));
    EXPECT_EQ(untouched, QStringLiteral("Nome Fisico Tabella"));
}

// ---------------------------------------------------------------------------------------
// Browsing

TEST_F(WorkbenchEditingTest, TableScrollRebindsTheFivePartsAndNotifies)
{
    StoreSalesAndStock();
    TdmHVWorkbench &module = OpenDictionary();
    QList<TDataSet *> scrolled;
    module.SetNotifyDataSetScroll([&scrolled](TDataSet *dataSet) { scrolled << dataSet; });
    const auto unhook = HooksDropped(module);
    module.tbTables->Next();
    TDictTable *table = module.CurrentTable();
    // The case stops here if the step did not reach TOrder, since the checks below would otherwise
    // compare the parts of another table.
    ASSERT_EQ(table->TabLgName(), QStringLiteral("TOrder"));
    for (TZBVorantExposer *part :
         {module.tbFields, module.tbIndex, module.tbRelations, module.tbTriggers, module.tbLayouts}) {
        // The parts must show the current table object itself; a separate copy would let edits in
        // the part lists miss the table that gets stored.
        EXPECT_EQ(part->Subject(), table) << part->Name().toStdString();
        EXPECT_TRUE(part->Active()) << part->Name().toStdString();
    }
    EXPECT_EQ(ColumnOf(module.tbIndex, QStringLiteral("KeyLgName")), QStringList{QStringLiteral("IX_ORDER")});
    // Only the presence of the table list is checked, because the part lists report their own
    // scrolls through the same notice; their order is the subject of the next case.
    EXPECT_TRUE(scrolled.contains(module.tbTables));
}

TEST_F(WorkbenchEditingTest, TableStepsMoveTheOpenPartListsWithoutClosingThem)
{
    StoreSalesAndStock();
    TdmHVWorkbench &module = OpenDictionary();
    // The order of this list is also the order in which the parts are expected to report their
    // scroll further down.
    const std::initializer_list<TZBVorantExposer *> parts{module.tbFields, module.tbIndex, module.tbRelations,
                                                          module.tbTriggers, module.tbLayouts};
    int closings = 0;
    QHash<TDataSet *, TField *> firstFields;
    for (TZBVorantExposer *part : parts) {
        part->BeforeClose = [&closings](TDataSet *) { ++closings; };
        // A list that is closed and opened again could come back with new field objects. The
        // pointer kept here shows later that windows bound to the fields still hold valid ones.
        firstFields.insert(part, part->Fields()[0]);
    }
    QList<TDataSet *> scrolled;
    module.SetNotifyDataSetScroll([&scrolled](TDataSet *dataSet) { scrolled << dataSet; });
    const auto unhook = HooksDropped(module);

    // The steps go forward, back and to the end, so both directions and a jump over a table are
    // covered. Pointers to the TDataSet methods let one loop body check all three.
    const struct {
        void (TDataSet::*Step)();
        const char *Table;
    } steps[] = {{&TDataSet::Next, "TOrder"}, {&TDataSet::Prior, "TCustomer"}, {&TDataSet::Last, "TProduct"}};
    for (const auto &step : steps) {
        // The notices are collected per step, otherwise the last six of one step could not be told
        // from those of the step before.
        scrolled.clear();
        (module.tbTables->*step.Step)();
        ASSERT_EQ(module.CurrentTable()->TabLgName(), QLatin1String(step.Table));
        // The parts are named after the table without its T: "TOrder" gives ORDER, and so IX_ORDER
        // and TR_ORDER.
        const QString suffix = QString::fromLatin1(step.Table + 1).toUpper();
        // Each list stands on the first of the table's parts, as after an open, and told of it.
        EXPECT_EQ(module.tbIndex->FieldByName(QStringLiteral("KeyLgName"))->AsString(), QStringLiteral("IX_") + suffix);
        EXPECT_EQ(module.tbRelations->RecNo(), 1);
        // At least six notices are required before the last six are cut out below; further ones
        // may come earlier. The five parts report before the table list, so whoever hears of the
        // table scroll finds the parts already in place.
        ASSERT_GE(scrolled.size(), 6) << step.Table;
        EXPECT_EQ(scrolled.mid(scrolled.size() - 6),
                  QList<TDataSet *>({module.tbFields, module.tbIndex, module.tbRelations, module.tbTriggers,
                                     module.tbLayouts, module.tbTables}))
            << step.Table;
        for (TZBVorantExposer *part : parts) {
            EXPECT_EQ(part->Subject(), module.CurrentTable()) << part->Name().toStdString();
            EXPECT_EQ(part->State(), dsBrowse) << part->Name().toStdString();
            EXPECT_EQ(part->Fields()[0], firstFields.value(part)) << part->Name().toStdString();
        }
        EXPECT_EQ(ColumnOf(module.tbTriggers, QStringLiteral("TrgName")), QStringList{QStringLiteral("TR_") + suffix});
    }
    // Three steps and five lists without one closing: the hook counts each close of any part, so a
    // single reopened list would fail here.
    EXPECT_EQ(closings, 0);
}

TEST_F(WorkbenchEditingTest, ATableStepDropsAPartsPendingEditAndReopensTheParts)
{
    StoreSalesAndStock();
    TdmHVWorkbench &module = OpenDictionary();
    int closings = 0;
    // The close is counted on the index list although the pending edit is in the field list. One
    // unfinished edit is enough to send the step down the path that closes and reopens, and that
    // path includes parts that had no edit.
    module.tbIndex->BeforeClose = [&closings](TDataSet *) { ++closings; };
    const auto unhook = HooksDropped(module);
    module.tbFields->Edit();
    module.tbFields->FieldByName(QStringLiteral("FldLgName"))->SetAsString(QStringLiteral("Changed"));

    module.tbTables->Next();

    EXPECT_EQ(closings, 1);
    // The step must not post the edit on its way; the field list comes back in browse state and
    // without the changed name.
    EXPECT_EQ(module.tbFields->State(), dsBrowse);
    EXPECT_EQ(module.tbIndex->FieldByName(QStringLiteral("KeyLgName"))->AsString(), QStringLiteral("IX_ORDER"));
    module.tbTables->Prior();
    EXPECT_EQ(ColumnOf(module.tbFields, QStringLiteral("FldLgName")), QStringList{QStringLiteral("Code")});
    // The name is searched in the table object as well, since the list alone could look restored
    // while the object still carried the change.
    EXPECT_EQ(module.CurrentTable()->FindFieldByLgName(QStringLiteral("Changed")), nullptr);
}

TEST_F(WorkbenchEditingTest, ModuleScrollReopensTheFourLists)
{
    StoreSalesAndStock();
    TdmHVWorkbench &module = OpenDictionary();
    // The hooks are set after the dictionary was opened, so the list holds only what the module
    // step opens, in the order in which it does so.
    QStringList opened;
    for (TDataSet *list : {static_cast<TDataSet *>(module.tbTables), static_cast<TDataSet *>(module.tbStoredProc),
                           static_cast<TDataSet *>(module.tbViews), static_cast<TDataSet *>(module.tbScripts)})
        list->AfterOpen = [&opened](TDataSet *dataSet) { opened << dataSet->Name(); };
    module.tbModels->Next();
    EXPECT_EQ(opened, QStringList({"tbTables", "tbStoredProc", "tbViews", "tbScripts"}));
}

TEST_F(WorkbenchEditingTest, TableFilterIsAWholeNameAndFollowsTheModuleFilter)
{
    StoreSalesAndStock();
    TdmHVWorkbench &module = OpenDictionary();
    // The filter text is in lower case and the physical name in upper case, so the comparison
    // ignores case. The next filter, CUST, is only the beginning of the name and finds nothing.
    module.SetTableFilter(QStringLiteral("customer"));
    EXPECT_EQ(ColumnOf(module.tbTables, QStringLiteral("TabPhName")), QStringList{QStringLiteral("CUSTOMER")});
    module.SetTableFilter(QStringLiteral("CUST"));
    EXPECT_EQ(ColumnOf(module.tbTables, QStringLiteral("TabPhName")), QStringList());

    // Both filters now apply together. CUSTOMER belongs to Sales, so under Stock the list is empty
    // although the name fits, and it comes back when the module changes.
    module.SetTableFilter(QStringLiteral("customer"));
    GotoModule(QStringLiteral("Stock"));
    module.SetModuleFilterEnabled(true);
    EXPECT_EQ(ColumnOf(module.tbTables, QStringLiteral("TabPhName")), QStringList());
    GotoModule(QStringLiteral("Sales"));
    EXPECT_EQ(ColumnOf(module.tbTables, QStringLiteral("TabPhName")), QStringList{QStringLiteral("CUSTOMER")});

    // An empty text lifts the name filter only; the module filter stays on and still limits the
    // list to the two tables of Sales.
    module.SetTableFilter(QString());
    EXPECT_EQ(ColumnOf(module.tbTables, QStringLiteral("TabPhName")), QStringList({"CUSTOMER", "ORDER"}));
    GotoModule(QStringLiteral("Stock"));
    EXPECT_EQ(ColumnOf(module.tbTables, QStringLiteral("TabPhName")), QStringList{QStringLiteral("PRODUCT")});
    module.SetModuleFilterEnabled(false);
    EXPECT_EQ(module.tbTables->RecordCount(), 3);
    // With neither filter in force the list's filtering must be switched off altogether, not
    // merely accept every record.
    EXPECT_FALSE(module.tbTables->Filtered());
}

// A module step reads the records of the module's own tables only: the others are passed
// over on the table itself, with the answer the record filter would give.
TEST_F(WorkbenchEditingTest, AModuleStepReadsNoRecordOfAnotherModulesTable)
{
    StoreSalesAndStock();
    TdmHVWorkbench &module = OpenDictionary();
    module.SetModuleFilterEnabled(true);
    // The module's own handler is kept, because the recording one below calls it for the real
    // answer and it is put back at the end of the case.
    const TFilterRecordEvent filter = module.tbTables->OnFilterRecord;
    QStringList read;
    module.tbTables->OnFilterRecord = [&filter, &read](TDataSet *dataSet, bool &accept) {
        read << dataSet->FieldByName(QStringLiteral("TabPhName"))->AsString();
        filter(dataSet, accept);
    };
    GotoModule(QStringLiteral("Stock"));
    EXPECT_EQ(ColumnOf(module.tbTables, QStringLiteral("TabPhName")), QStringList{QStringLiteral("PRODUCT")});
    // QStringList::filter returns the entries that contain the text. If the result equals the
    // whole list, no record other than PRODUCT's was read.
    EXPECT_EQ(read.filter(QStringLiteral("PRODUCT")), read) << qPrintable(read.join(QLatin1Char(',')));
    read.clear();
    GotoModule(QStringLiteral("Sales"));
    EXPECT_EQ(ColumnOf(module.tbTables, QStringLiteral("TabPhName")), QStringList({"CUSTOMER", "ORDER"}));
    // Coming back to Sales is checked from the other side: the two tables of Sales may be read,
    // PRODUCT may not.
    EXPECT_FALSE(read.contains(QStringLiteral("PRODUCT"))) << qPrintable(read.join(QLatin1Char(',')));
    // The recording handler refers to local variables, so it is replaced before they go out of
    // scope; the module may filter again while it closes.
    module.tbTables->OnFilterRecord = filter;
}

TEST_F(WorkbenchEditingTest, ModuleFilterWithNothingOpenOnlyStoresTheFlag)
{
    TdmHVWorkbench &module = Workbench();
    // The flag is remembered, but the lists must be neither opened nor filtered by it as long as
    // no dictionary is there.
    module.SetModuleFilterEnabled(true);
    EXPECT_TRUE(module.ModuleFilterEnabled());
    EXPECT_FALSE(module.tbTables->Active());
    EXPECT_FALSE(module.tbTables->Filtered());
    EXPECT_FALSE(module.tbScripts->Filtered());
}

TEST_F(WorkbenchEditingTest, SortFieldOrdersTheTableListOrTurnsSortingOff)
{
    // The lower-case letter after the T is deliberate. The sort goes by character code, where B
    // (66) comes before a (97), so sorting by class name turns the order of the two tables round
    // and shows that the sort has taken effect.
    auto alpha = Dictionary.NewTable(QStringLiteral("Talpha"), QStringLiteral("Alpha"));
    alpha->SetId_help(1);
    alpha->Store();
    auto beta = Dictionary.NewTable(QStringLiteral("TBeta"), QStringLiteral("Beta"));
    beta->SetId_help(2);
    beta->Store();
    TdmHVWorkbench &module = OpenDictionary();
    EXPECT_EQ(ColumnOf(module.tbTables, QStringLiteral("TabLgName")), QStringList({"Talpha", "TBeta"}));

    module.SetCurrentTableIndexField(QStringLiteral("TabLgName"));
    // Changing the sort must not leave the list closed.
    EXPECT_TRUE(module.tbTables->Active());
    EXPECT_TRUE(module.tbTables->Sorted());
    EXPECT_EQ(ColumnOf(module.tbTables, QStringLiteral("TabLgName")), QStringList({"TBeta", "Talpha"}));

    // TabCache is a field of the list but not one it can be sorted by, so the sorting is switched
    // off instead of failing, and both records remain.
    module.SetCurrentTableIndexField(QStringLiteral("TabCache"));
    EXPECT_FALSE(module.tbTables->Sorted());
    EXPECT_EQ(module.tbTables->RecordCount(), 2);
}

TEST_F(WorkbenchEditingTest, DefaultClassOrderOfTheSettingsSortsTheTableList)
{
    for (const char *name : {"Talpha", "TBeta"})
        Dictionary.NewTable(QLatin1String(name), QLatin1String(name))->Store();
    // The setting must have its effect with the opening alone; nothing in this case calls
    // SetCurrentTableIndexField.
    TdmHVWorkbench &module = OpenDictionary(
        {QStringLiteral("[SENDRIX]"), QStringLiteral("DEFAULTCLASSORDER=TabLgName")});
    EXPECT_EQ(module.CurrentTableIndexField(), QStringLiteral("TabLgName"));
    EXPECT_EQ(ColumnOf(module.tbTables, QStringLiteral("TabLgName")), QStringList({"TBeta", "Talpha"}));
}

// ---------------------------------------------------------------------------------------
// New records

TEST_F(WorkbenchEditingTest, NewTableFollowsTheHighestHelpId)
{
    auto table = Dictionary.NewTable(QStringLiteral("TCustomer"), QStringLiteral("Customer"));
    table->SetId_help(41);
    table->Store();
    TdmHVWorkbench &module = OpenDictionary();
    // The module finds the highest number in the stored tables, and a new record proposes the next
    // one, 41 + 1 = 42.
    EXPECT_EQ(module.LastTableNumber(), 41);
    module.tbTables->Append();
    EXPECT_EQ(module.tbTables->FieldByName(QStringLiteral("Id_help"))->AsInteger(), 42);
    module.tbTables->Cancel();

    // While Inserting is set the same append proposes 1 instead of 42, so code that sets the flag
    // cannot rely on a number that is free.
    module.Inserting = true;
    module.tbTables->Append();
    EXPECT_EQ(module.tbTables->FieldByName(QStringLiteral("Id_help"))->AsInteger(), 1);
    module.tbTables->Cancel();
}

TEST_F(WorkbenchEditingTest, NewRelationTakesTheLastRelationsHelpId)
{
    auto bare = Dictionary.NewTable(QStringLiteral("TAlpha"), QStringLiteral("Alpha"));
    bare->SetId_help(1);
    bare->Store();
    auto related = Dictionary.NewTable(QStringLiteral("TBeta"), QStringLiteral("Beta"));
    related->SetId_help(2);
    // The two numbers are far apart and neither follows the other, so the 12 expected below can
    // only come from the last relation.
    Dictionary.AddRelation(related.Get(), QStringLiteral("FK_A"), QStringLiteral("ALPHA"))->SetId_Help(7);
    Dictionary.AddRelation(related.Get(), QStringLiteral("FK_B"), QStringLiteral("ALPHA"))->SetId_Help(12);
    related->Store();
    TdmHVWorkbench &module = OpenDictionary();

    module.tbRelations->Append();
    // TAlpha has no relation to take a number from, and the new record gets 0.
    EXPECT_EQ(module.tbRelations->FieldByName(QStringLiteral("Id_Help"))->AsInteger(), 0);
    module.tbRelations->Cancel();
    module.tbTables->Next();
    ASSERT_EQ(module.tbRelations->RecordCount(), 2);
    // The cursor is put on the first relation, with number 7, to show that the last relation
    // counts and not the current one. The number is taken as it is, without adding 1.
    module.tbRelations->First();
    module.tbRelations->Append();
    EXPECT_EQ(module.tbRelations->FieldByName(QStringLiteral("Id_Help"))->AsInteger(), 12);
    module.tbRelations->Cancel();
}

TEST_F(WorkbenchEditingTest, NewLayoutIsAStandardListLayoutOfTheMap)
{
    Dictionary.NewTable(QStringLiteral("TCustomer"), QStringLiteral("Customer"))->Store();
    TdmHVWorkbench &module = OpenDictionary();
    module.tbLayouts->Append();
    EXPECT_EQ(module.tbLayouts->FieldByName(QStringLiteral("LayStdType"))->AsString(), QStringLiteral("L"));
    EXPECT_EQ(module.tbLayouts->FieldByName(QStringLiteral("LayObject"))->AsString(), QStringLiteral("M"));
    // Both questions are asked while the new record is not yet posted, so they answer from the
    // value of the record under edit.
    EXPECT_TRUE(module.isLayoutObjectMappa());
    EXPECT_FALSE(module.isLayoutObjectElenco());
    module.tbLayouts->Cancel();
}

// ---------------------------------------------------------------------------------------
// Module assignment before a post

TEST_F(WorkbenchEditingTest, EmptyModuleTakesTheCurrentModuleWhileTheModuleFilterIsOn)
{
    StoreSalesAndStock();
    TdmHVWorkbench &module = OpenDictionary();
    int asked = 0;
    // The picker counts that it was called and then refuses. If the module asked in spite of the
    // filter, both the count and the empty module would show it.
    SetSelectModuleDialog([&asked](QString &) { return ++asked, false; });
    // The module is chosen before the filter is switched on, since it is the current module that
    // an empty one is filled with.
    GotoModule(QStringLiteral("Stock"));
    module.SetModuleFilterEnabled(true);
    module.tbViews->Append();
    module.tbViews->FieldByName(QStringLiteral("ViLgName"))->SetAsString(QStringLiteral("vStock"));
    module.tbViews->FieldByName(QStringLiteral("Description"))->SetAsString(QStringLiteral("Stock"));
    module.tbViews->Post();
    EXPECT_EQ(asked, 0);
    // The comparison is made in upper case, so it does not depend on the spelling in which the
    // view keeps its module.
    EXPECT_EQ(module.CurrentView()->ModuleName().toUpper(), QStringLiteral("STOCK"));
}

TEST_F(WorkbenchEditingTest, EmptyModuleIsAskedOfThePickerWhileTheModuleFilterIsOff)
{
    StoreSalesAndStock();
    TdmHVWorkbench &module = OpenDictionary();
    QString proposed;
    bool confirm = true;
    // The name is passed by reference: it comes in as a proposal and goes out as the choice, and
    // the result tells whether the user confirmed. The case changes confirm between the posts to
    // play both users.
    SetSelectModuleDialog([&](QString &name) {
        proposed = name;
        if (confirm)
            name = QStringLiteral("Stock");
        return confirm;
    });
    const auto appendView = [&module](const QString &name) {
        module.tbViews->Append();
        module.tbViews->FieldByName(QStringLiteral("ViLgName"))->SetAsString(name);
        module.tbViews->FieldByName(QStringLiteral("Description"))->SetAsString(name);
    };
    appendView(QStringLiteral("vFirst"));
    module.tbViews->Post();
    // The proposal is the current module, Sales, while the picker answers Stock; the next line
    // shows that the choice wins over the proposal.
    EXPECT_EQ(proposed, QStringLiteral("Sales"));
    EXPECT_EQ(module.CurrentView()->ModuleName().toUpper(), QStringLiteral("STOCK"));

    // A cancel leaves the module empty for the post to go on with.
    confirm = false;
    // Cleared so that the check below proves the picker was called again and does not just see the
    // name of the first call.
    proposed.clear();
    appendView(QStringLiteral("vSecond"));
    module.tbViews->Post();
    EXPECT_EQ(proposed, QStringLiteral("Sales"));
    EXPECT_EQ(module.CurrentView()->ViLgName().toUpper(), QStringLiteral("VSECOND"));
    // The refused picker leaves "Sales" in its parameter. The module must stay empty all the same,
    // so the name counts only together with a confirmation.
    EXPECT_EQ(module.CurrentView()->ModuleName(), QString());

    // A module already given is kept without asking; the new view then goes again.
    proposed.clear();
    appendView(QStringLiteral("vThird"));
    module.tbViews->FieldByName(QStringLiteral("ModuleName"))->SetAsString(QStringLiteral("Sales"));
    // The handler is called directly instead of through Post. The record thus stays in insert
    // state after the check, and the Cancel below can take it away.
    module.tbViewsBeforePost(module.tbViews);
    EXPECT_EQ(proposed, QString());
    module.tbViews->Cancel();
    EXPECT_EQ(module.tbViews->State(), dsBrowse);
    EXPECT_FALSE(module.tbViews->Locate(QStringLiteral("ViLgName"), QStringLiteral("vThird"), loCaseInsensitive));
    // The cancel removes only the view being inserted; the one posted before it, without a module,
    // is still there.
    EXPECT_TRUE(module.tbViews->Locate(QStringLiteral("ViLgName"), QStringLiteral("vSecond"), loCaseInsensitive));
}

// ---------------------------------------------------------------------------------------
// Posting and deleting

TEST_F(WorkbenchEditingTest, PostedTableWritesItsFileAndNotifiesThePost)
{
    StoreSalesAndStock();
    TdmHVWorkbench &module = OpenDictionary();
    QList<TDataSet *> posted;
    module.SetNotifyDataSetPost([&posted](TDataSet *dataSet) { posted << dataSet; });
    module.tbTables->Edit();
    module.tbTables->FieldByName(QStringLiteral("Description"))->SetAsString(QStringLiteral("Clienti del mese"));
    module.tbTables->Post();
    EXPECT_TRUE(FileText(TableFile(QStringLiteral("TCustomer"))).contains(QStringLiteral("Clienti del mese")));
    // One post gives exactly one notice. The comparison with a whole list would also catch a
    // notice for the part lists.
    EXPECT_EQ(posted, QList<TDataSet *>{module.tbTables});

    module.tbFields->Edit();
    // The object is fetched after Edit, so kind and type are set on the one that the edit is
    // about. They are references to lookup objects and are set on it directly, while the length
    // and the description go through the list's fields.
    auto *field = qobject_cast<TDictField *>(module.tbFields->CurrentObject());
    ASSERT_NE(field, nullptr);
    field->SetFldKind(VorantRetrieve<TDictFieldKind>(QStringLiteral("0"), false, false, module.vcDictXML).Get());
    field->SetFldType(VorantRetrieve<TDictFieldType>(QStringLiteral("1"), false, false, module.vcDictXML).Get());
    module.tbFields->FieldByName(QStringLiteral("FldLen"))->SetAsInteger(10);
    module.tbFields->FieldByName(QStringLiteral("Description"))->SetAsString(QStringLiteral("Codice cliente"));
    module.tbFields->Post();
    // A field has no file of its own: posting it rewrites the file of the table it belongs to.
    EXPECT_TRUE(FileText(TableFile(QStringLiteral("TCustomer"))).contains(QStringLiteral("Codice cliente")));
    module.tbViews->Append();
    module.tbViews->FieldByName(QStringLiteral("ViLgName"))->SetAsString(QStringLiteral("vNotified"));
    module.tbViews->FieldByName(QStringLiteral("Description"))->SetAsString(QStringLiteral("Notified"));
    module.tbViews->FieldByName(QStringLiteral("ModuleName"))->SetAsString(QStringLiteral("Sales"));
    module.tbViews->Post();
    // The list of notices is unchanged from the first check, so neither the post of the field nor
    // that of the view was reported.
    EXPECT_EQ(posted, QList<TDataSet *>{module.tbTables});
}

TEST_F(WorkbenchEditingTest, DeletedFieldRewritesTheTableAndTheCursorReturns)
{
    auto table = Dictionary.NewTable(QStringLiteral("TCustomer"), QStringLiteral("Customer"));
    for (int number = 1; number <= 6; ++number)
        Dictionary.AddField(table.Get(), QStringLiteral("Field%1").arg(number), QStringLiteral("Campo"));
    table->Store();
    TdmHVWorkbench &module = OpenDictionary();
    ASSERT_EQ(module.tbFields->RecordCount(), 6);
    module.tbFields->First();
    module.tbFields->Next();
    ASSERT_EQ(module.tbFields->FieldByName(QStringLiteral("FldLgName"))->AsString(), QStringLiteral("Field2"));
    // The number of the field on which the cursor shall stand after the delete. The record deleted
    // is Field2, so without it the cursor would have no reason to be on number 5.
    module.LastFldNumFld = 5;
    module.tbFields->Delete();
    // The number is used up by one delete; left in place, it would pull the cursor away after the
    // next one as well.
    EXPECT_EQ(module.LastFldNumFld, 0);
    EXPECT_EQ(module.tbFields->FieldByName(QStringLiteral("FldNumFld"))->AsInteger(), 5);
    EXPECT_FALSE(FileText(TableFile(QStringLiteral("TCustomer"))).contains(QStringLiteral("Field2")));
    // The check for Field3 shows that the file exists and was read. The absence of Field2 alone
    // would also hold for the empty text that FileText gives for a file it cannot open.
    EXPECT_TRUE(FileText(TableFile(QStringLiteral("TCustomer"))).contains(QStringLiteral("Field3")));
}

TEST_F(WorkbenchEditingTest, DeleteNotifiesOnlyForTablesAndScripts)
{
    StoreSalesAndStock();
    auto view = VorantCreate<TDictView>(Dictionary.Connector());
    view->SetViLgName(QStringLiteral("vSales"));
    view->SetModuleName(QStringLiteral("Sales"));
    view->Store();
    auto script = VorantCreate<TDictScript>(Dictionary.Connector());
    script->SetScLgName(QStringLiteral("SC_SETUP"));
    script->SetModuleName(QStringLiteral("Sales"));
    script->Store();
    TdmHVWorkbench &module = OpenDictionary();
    QList<TDataSet *> deleted;
    module.SetNotifyDataSetDelete([&deleted](TDataSet *dataSet) { deleted << dataSet; });
    module.tbViews->Delete();
    module.tbIndex->Delete();
    // A view and an index are deleted first, and the list is checked before anything else, so a
    // notice from these two cannot be mistaken for one of the later deletes.
    EXPECT_TRUE(deleted.isEmpty());
    module.tbScripts->Delete();
    module.tbTables->Last();
    module.tbTables->Delete();
    // The notices come in the order of the deletes and name the list, not the deleted record.
    EXPECT_EQ(deleted, (QList<TDataSet *>{module.tbScripts, module.tbTables}));
}

// ---------------------------------------------------------------------------------------
// Further operations

TEST_F(WorkbenchEditingTest, NewAutomaticKindEmptiesTheTriggersTableAndFieldSilently)
{
    StoreSalesAndStock();
    TdmHVWorkbench &module = OpenDictionary();
    TField *table = module.tbTriggers->FieldByName(QStringLiteral("TrgStLgTab"));
    TField *field = module.tbTriggers->FieldByName(QStringLiteral("TrgStFld"));
    module.tbTriggers->Edit();
    // Both fields are given values first, so that the empty strings expected below are a result of
    // the handler and not the state they were in.
    table->SetAsString(QStringLiteral("TCustomer"));
    field->SetAsString(QStringLiteral("Code"));
    QStringList changes;
    // The change hooks are set only after the case has filled the fields, so they can record
    // nothing but changes made by the handler.
    table->OnChange = [&changes](TField *sender) { changes << sender->FieldName(); };
    field->OnChange = [&changes](TField *sender) { changes << sender->FieldName(); };
    module.tbTriggersFldChange(module.tbTriggers->FieldByName(QStringLiteral("TrgAuto.Id")));
    EXPECT_EQ(table->AsString(), QString());
    EXPECT_EQ(field->AsString(), QString());
    // The two fields were emptied without their change events. With the events, clearing one would
    // start the reactions meant for a user's own input.
    EXPECT_EQ(changes, QStringList());
    module.tbTriggers->Cancel();
}

TEST_F(WorkbenchEditingTest, FlagTextsAreTheTranslatedYesAndNo)
{
    // The language is set before the module is made, and the texts Yes and No below depend on it.
    SetCurrentLanguage(mlEnglish);
    TdmHVWorkbench &module = Workbench();
    // A small data set in memory is enough here: the handler is called with a field and does not
    // ask from which list it comes.
    TClientDataSet flags;
    flags.FieldDefs().Add(QStringLiteral("FLAG"), ftString, 1, false);
    flags.CreateDataSet();
    TField *flag = flags.FieldByName(QStringLiteral("FLAG"));
    flag->OnGetText = [&module](TField *sender, QString &text, bool displayText) {
        module.FLAGGetText(sender, text, displayText);
    };
    const struct
    {
        const char *Value;
        const char *Display;
    } samples[] = {{"T", "Yes"}, {"F", "No"}, {"X", "X"}};
    for (const auto &sample : samples) {
        flags.Append();
        flag->SetAsString(QLatin1String(sample.Value));
        flags.Post();
        // Only the text for display is translated. The text for editing stays the stored letter,
        // so an edit does not write "Yes" into a column of one character. A value that is neither
        // T nor F, such as X, is shown as it is.
        EXPECT_EQ(flag->DisplayText(), QLatin1String(sample.Display)) << sample.Value;
        EXPECT_EQ(flag->Text(), QLatin1String(sample.Value)) << sample.Value;
    }
    // These words stay Italian although the language is English, so this function is no substitute
    // for the translated text above.
    EXPECT_EQ(TdmHVWorkbench::DecodeTrueFalse(true), QStringLiteral("Sì"));
    EXPECT_EQ(TdmHVWorkbench::DecodeTrueFalse(false), QStringLiteral("No"));
}

TEST_F(WorkbenchEditingTest, TableGroupAndControlsOfTheLists)
{
    TdmHVWorkbench &module = Workbench();
    for (TDataSet *dataSet : {static_cast<TDataSet *>(module.tbTables), static_cast<TDataSet *>(module.tbFields),
                              static_cast<TDataSet *>(module.tbLayouts)})
        EXPECT_TRUE(module.isTableGroupDataSet(dataSet));
    // The null pointer is among the samples because the question may be asked without a current
    // list; the answer is false.
    for (TDataSet *dataSet : {static_cast<TDataSet *>(module.tbModels), static_cast<TDataSet *>(module.tbScripts),
                              static_cast<TDataSet *>(nullptr)})
        EXPECT_FALSE(module.isTableGroupDataSet(dataSet));
    module.FullDisableControls();
    EXPECT_TRUE(module.tbTables->ControlsDisabled());
    EXPECT_TRUE(module.tbFields->ControlsDisabled());
    // The layouts are part of the table group and still not covered by FullDisableControls, so
    // code that changes them in bulk has to disable their controls itself.
    EXPECT_FALSE(module.tbLayouts->ControlsDisabled());
    module.FullEnableControls();
    EXPECT_FALSE(module.tbTables->ControlsDisabled());
    EXPECT_TRUE(module.isXMLRepositoryEmpty());
    EXPECT_FALSE(module.isUpdatesPending());
}

// ---------------------------------------------------------------------------------------
// Posts that change nothing

namespace {

// A clock later than any stamp the builders wrote, put back when the case ends.
class TLaterClock
{
public:
    // The date lies far ahead, so a stamp renewed while this object lives differs from one written
    // before, however fast the case runs.
    TLaterClock() { SetZBVorantClock([] { return EncodeDate(2099, 12, 31); }); }
    ~TLaterClock() { SetZBVorantClock({}); }
    // Copying is ruled out because the destructor of a copy would put the clock back while the
    // first object is still in use.
    TLaterClock(const TLaterClock &) = delete;
    TLaterClock &operator=(const TLaterClock &) = delete;
};

} // namespace

TEST_F(WorkbenchEditingTest, AnUnchangedPostOfAPartTheProgramMaintainsLeavesTheTableFileAsItWas)
{
    // The automatic trigger takes its text from the template files of the dictionary folder.
    SeedDictionaryLookups(Dictionary.Connector());
    // The templates are looked up in this global folder. It is set, and the files are written,
    // before the trigger gets its automatic kind, since the trigger's text is made at that moment.
    PvxGlobals().DictionaryFolder = Dictionary.Root();
    ASSERT_TRUE(QDir().mkpath(Dictionary.Root() + QStringLiteral("Templates")));
    WriteFileBytes(Dictionary.Root() + QStringLiteral("Templates/TSQLFirebird_AutoClassFields_Template.txt"),
                   "ACTIVE BEFORE INSERT OR UPDATE <POSITION>\r\nAS\r\nBEGIN\r\n<BODY>END");
    WriteFileBytes(Dictionary.Root() + QStringLiteral("Templates/TSQLFirebird_AutoClassField.txt"),
                   "  IF (NEW.<FIELD_ID> IS NULL) THEN\r\n    NEW.<FIELD_CLASS> = NULL;\r\n");
    auto country = Dictionary.NewTable(QStringLiteral("TCountry"), QStringLiteral("Country"));
    country->SetTabPhName(QStringLiteral("COUNTRY"));
    Dictionary.AddField(country.Get(), QStringLiteral("Id"), QStringLiteral("Codice"));
    // The country gets number 2 and the customer 1, so TCustomer is the first record of the list
    // and the current table after the opening, as asserted below.
    country->SetId_help(2);
    country->Store();
    auto table = Dictionary.NewTable(QStringLiteral("TCustomer"), QStringLiteral("Customer"));
    table->SetId_help(1);
    Dictionary.AddField(table.Get(), QStringLiteral("Id"), QStringLiteral("Codice"));
    Dictionary.AddField(table.Get(), QStringLiteral("Nation"), QStringLiteral("Nazione"));
    // An optional stored reference: the automatic class trigger has a text for it.
    TDictField *reference = Dictionary.AddField(table.Get(), QStringLiteral("Country"), QStringLiteral("Paese"));
    const auto referenceType = VorantRetrieve<TDictFieldType>(QStringLiteral("28"), false, false, Dictionary.Connector());
    const auto plainKind = VorantRetrieve<TDictFieldKind>(QStringLiteral("0"), false, false, Dictionary.Connector());
    reference->SetFldType(referenceType.Get());
    reference->SetFldKind(plainKind.Get());
    reference->SetFldLkClass(QStringLiteral("TCountry"));
    TDictIndex *primary = Dictionary.AddIndex(table.Get(), QStringLiteral("IX_CUSTOMER"), QStringLiteral("ID"));
    primary->SetKeyPrimary(true);
    primary->SetDescription(QStringLiteral("Chiave"));
    TDictRelation *relation = Dictionary.AddRelation(table.Get(), QStringLiteral("FK_CUSTOMER"), QString());
    relation->SetDescription(QStringLiteral("Nazione"));
    relation->SetRelLookTab(QStringLiteral("COUNTRY"));
    // The relation leads from NATION to the ID of COUNTRY. Its table, columns and description are
    // filled in, so the post of the relation list has a complete record to work on.
    relation->SetRelLgTFlds(QStringLiteral("NATION"));
    relation->SetRelLkTFlds(QStringLiteral("ID"));
    TDictTrigger *trigger = Dictionary.AddTrigger(table.Get(), QStringLiteral("TR_CUSTOMER"), QString());
    trigger->SetDescription(QStringLiteral("Classe"));
    const auto automaticClass =
        VorantRetrieve<TDictTriggerType>(QStringLiteral("ACF"), false, false, Dictionary.Connector());
    trigger->SetTrgAuto(automaticClass.Get());
    // In the template NEW.<FIELD_CLASS> becomes NEW.COUNTRYCLASS for the field Country. The text
    // must be there before the table is stored; with an empty one, the comparison of the trigger's
    // posts would prove little.
    ASSERT_TRUE(trigger->TrgIb().contains(QStringLiteral("NEW.COUNTRYCLASS"))) << trigger->TrgIb().toStdString();
    table->Store();
    TdmHVWorkbench &module = OpenDictionary();
    ASSERT_EQ(module.CurrentTable()->TabLgName(), QStringLiteral("TCustomer"));
    // Edit followed by Post without an assignment is the smallest edit a user can make, by opening
    // a record and confirming it.
    const auto post = [](TDataSet *parts) {
        parts->First();
        parts->Edit();
        parts->Post();
    };
    for (TDataSet *parts : {static_cast<TDataSet *>(module.tbIndex), static_cast<TDataSet *>(module.tbRelations),
                            static_cast<TDataSet *>(module.tbTriggers)}) {
        SCOPED_TRACE(parts->Name().toStdString());
        // An empty list would make the post insert a record or fail, and neither would be an
        // unchanged post.
        ASSERT_GT(parts->RecordCount(), 0);
        // The first post writes the file as the program keeps it; the next, later and
        // changing nothing, must leave it byte for byte.
        post(parts);
        // The state after the first post is the reference, not the file made by the builders,
        // whose form may differ from what the module writes.
        const QString written = FileText(TableFile(QStringLiteral("TCustomer")));
        // The clock is moved only after the first post and goes back at the end of each round, so
        // each of the three lists is tested with one normal and one later post.
        const TLaterClock later;
        post(parts);
        EXPECT_EQ(FileText(TableFile(QStringLiteral("TCustomer"))), written);
    }
}

TEST_F(WorkbenchEditingTest, AnUnchangedPostKeepsAViewProcedureOrScriptInItsPlace)
{
    StoreSalesAndStock();
    // The objects get the suffixes 1 to 3 and the same figures as help numbers, so each list has a
    // clear order in which a moved record would show.
    for (int i = 1; i <= 3; ++i)
        StoreModuleObjects(QStringLiteral("Sales"), QString::number(i), i);
    TdmHVWorkbench &module = OpenDictionary();
    const struct
    {
        TDataSet *List;
        const char *NameField;
    } lists[] = {{module.tbViews, "ViLgName"}, {module.tbStoredProc, "SpLgName"}, {module.tbScripts, "ScLgName"}};
    for (const auto &list : lists) {
        SCOPED_TRACE(list.NameField);
        // The order is read from the list itself and not written down here, as the case is about
        // keeping the place and not about which order is right.
        const QStringList order = ColumnOf(list.List, QLatin1String(list.NameField));
        ASSERT_EQ(order.size(), 3);
        list.List->First();
        list.List->Edit();
        list.List->Post();
        // The first record is the one posted. The cursor must still be on it, and the next line
        // checks that the rest of the list has not shifted around it.
        EXPECT_EQ(list.List->FieldByName(QLatin1String(list.NameField))->AsString(), order.first());
        EXPECT_EQ(ColumnOf(list.List, QLatin1String(list.NameField)), order);
    }
}

// ---------------------------------------------------------------------------------------
// Behaviours the other cases pass by

TEST_F(WorkbenchEditingTest, TheTableListSortsByTimeStampOldestFirst)
{
    // The tables are stored in the order middle, old, new, which is not the order of their dates,
    // so an unsorted list cannot pass by chance.
    for (const auto &[className, day] : {std::pair{"TMiddle", 15}, std::pair{"TOld", 1}, std::pair{"TNew", 28}}) {
        Dictionary.NewTable(QLatin1String(className), QLatin1String(className + 1))->Store();
        // The table's writer leaves no stamp: the file is given one as another program wrote it.
        const QString file = Dictionary.Root() + QStringLiteral("XMLClasses/TDictTable.%1.1.xml").arg(QLatin1String(className));
        QString text = FileText(file);
        // The pattern also accepts an element without content, which is what the table's writer
        // leaves.
        const QRegularExpression stamp(QStringLiteral("<UpdateTimeStamp>[^<]*</UpdateTimeStamp>"));
        ASSERT_TRUE(text.contains(stamp)) << text.toStdString();
        // The day is padded to two digits: day 1 gives 20240301, followed below by the time part.
        // The files are changed before the dictionary is opened, so the list reads the new stamps.
        const QString date = QStringLiteral("202403") + QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'));
        text.replace(stamp, QStringLiteral("<UpdateTimeStamp>") + date + QStringLiteral("120000000</UpdateTimeStamp>"));
        WriteFileBytes(file, text.toUtf8());
    }
    TdmHVWorkbench &module = OpenDictionary();
    module.SetCurrentTableIndexField(QStringLiteral("UpdateTimeStamp"));
    EXPECT_EQ(ColumnOf(module.tbTables, QStringLiteral("TabLgName")), QStringList({"TOld", "TMiddle", "TNew"}));
}

TEST_F(WorkbenchEditingTest, ADeletedLayoutReturnsTheCursorToTheNamedLayoutOnce)
{
    auto table = Dictionary.NewTable(QStringLiteral("TCustomer"), QStringLiteral("Customer"));
    for (const char *name : {"First", "Second", "Third"})
        Dictionary.AddLayout(table.Get(), QLatin1String(name), QStringLiteral("Code=1"));
    table->Store();
    TdmHVWorkbench &module = OpenDictionary();
    ASSERT_EQ(module.tbLayouts->RecordCount(), 3);
    module.tbLayouts->First();
    // The target is neither the deleted layout nor the one after it, so a cursor that simply moves
    // on to Second would fail the check.
    module.LastLayLgName = QStringLiteral("Third");
    module.tbLayouts->Delete();
    // The name is cleared by the delete that used it, which is what makes the return happen only
    // once.
    EXPECT_EQ(module.LastLayLgName, QString());
    EXPECT_EQ(module.tbLayouts->FieldByName(QStringLiteral("LayLgName"))->AsString(), QStringLiteral("Third"));
    // The next delete has no name to return to: the cursor stays where the delete left it.
    module.tbLayouts->First();
    module.tbLayouts->Delete();
    EXPECT_EQ(module.tbLayouts->FieldByName(QStringLiteral("LayLgName"))->AsString(), QStringLiteral("Third"));
    EXPECT_FALSE(FileText(TableFile(QStringLiteral("TCustomer"))).contains(QStringLiteral("Second")));
}

TEST_F(WorkbenchEditingTest, TheModuleFilterShowsOnlyTheCurrentModulesProceduresViewsAndScripts)
{
    StoreSalesAndStock();
    for (const char *moduleName : {"Sales", "Stock"})
        StoreModuleObjects(QLatin1String(moduleName));
    TdmHVWorkbench &module = OpenDictionary();
    // The module is chosen before the filter is set, so switching the filter on is by itself
    // enough to narrow the three lists.
    GotoModule(QStringLiteral("Stock"));
    module.SetModuleFilterEnabled(true);
    EXPECT_EQ(ColumnOf(module.tbStoredProc, QStringLiteral("SpLgName")), QStringList({"pStock"}));
    EXPECT_EQ(ColumnOf(module.tbViews, QStringLiteral("ViLgName")), QStringList({"vStock"}));
    EXPECT_EQ(ColumnOf(module.tbScripts, QStringLiteral("ScLgName")), QStringList({"SC_STOCK"}));
    module.SetModuleFilterEnabled(false);
    // With the filter off the procedures of both modules are back, which shows that the filter hid
    // the others and did not remove them.
    EXPECT_EQ(ColumnOf(module.tbStoredProc, QStringLiteral("SpLgName")).size(), 2);
}
