// The model generation run over a dictionary: the files of the first and second pass, a
// second run that changes nothing, a changed caption that touches one file, skipped details
// in the log, stops, refused project folders and a refused plan that leaves every file.

#include "ModelGeneratorTestSupport.h"

#include "BrantleConfig.h"
#include "BrantleModelFields.h"
#include "BrantleModels.h"
#include "BrantleTypes.h"
#include "QFDataTypes.h"
#include "DictFieldTypes.h"
#include "DictModel.h"
#include "PvxGlobal.h"
#include "PvxGlobalMessages.h"
#include "BrantleModelActions.h"
#include "TDictModule.h"
#include "Format.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

using ModelsDriverTest = ModelGeneratorTest;

// Copies the log into a list that can be searched, compared as a whole and joined for a failure
// message.
QStringList LogLines(const TStringList &log)
{
    QStringList lines;
    for (int i = 0; i < log.Count(); ++i)
        lines << log.Strings(i);
    return lines;
}

// Lines about a part of a model are indented by two blanks, so the prefix is compared after
// trimming: "  Modifying field Customer.Name." does start with "Modifying". An empty log gives
// false.
bool AnyLineStartsWith(const QStringList &lines, const QString &prefix)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const QString &line) { return line.trimmed().startsWith(prefix); });
}

} // namespace

TEST_F(ModelsDriverTest, TheFirstRunWritesEveryModelAsItsGoldenFile)
{
    SalesDictionary();
    ASSERT_TRUE(Run());
    // The map keeps its keys sorted, so the expected list has to be in alphabetical order,
    // whatever order the models are written in.
    EXPECT_EQ(ModelFiles().keys(), (QStringList{QStringLiteral("Customer.yaml"), QStringLiteral("Order.yaml"),
                                                QStringLiteral("OrderRow.yaml")}));
    for (const QString &name : ModelFiles().keys())
        EXPECT_EQ(QString::fromUtf8(ModelBytes(name)), QString::fromUtf8(Fixture(name))) << name.toStdString();
    EXPECT_EQ(Errors, 0);
    EXPECT_EQ(Warnings, 0);
    // Order is saved by both passes, its details by the second: still one file.
    EXPECT_EQ(FilesWritten, 3);
}

TEST_F(ModelsDriverTest, TheFirstPassPlansNoDetailsTheSecondAddsNoModelAndATableListedTwiceIsPlannedOnce)
{
    SalesDictionary();
    // Lists the same class twice, to show that the plan is made per table and not per entry of the
    // module.
    Module(QStringLiteral("Twice"), {QStringLiteral("TCustomer"), QStringLiteral("TCustomer")});
    TBModels *models = ReadModels();
    TModelCreator creator;
    const auto twice = VorantRetrieve<TDictModule>(QStringLiteral("Twice"), false, false, Dictionary.Connector());
    ASSERT_TRUE(twice);
    const auto sales = VorantRetrieve<TDictModule>(QStringLiteral("Sales"), false, false, Dictionary.Connector());
    ASSERT_TRUE(sales);

    // The last argument chooses the pass: false plans new models with their fields, true plans the
    // details of models that exist.
    const TModelUpdateOptions first = InitModelUpdateOptions(Dictionary.Connector(), false);
    EXPECT_EQ(creator.CreateModelUpdateList(Dictionary.Connector(), models, first, twice.Get())->Count(), 1);
    // Made from the same models object as the plan before. Customer is planned again, which shows
    // that making a plan adds nothing to the models; that takes running its actions.
    const auto plan = creator.CreateModelUpdateList(Dictionary.Connector(), models, first, sales.Get());
    ASSERT_EQ(plan->Count(), 3);
    for (int i = 0; i < plan->Count(); ++i) {
        TModelUpdateAction *action = plan->Items(i);
        EXPECT_NE(dynamic_cast<TAddModel *>(action), nullptr);
        // The order's container must not appear among the sub-actions yet: its detail model may
        // still be missing while the first pass is being planned.
        for (int s = 0; s < action->SubActions().Count(); ++s)
            EXPECT_EQ(dynamic_cast<TAddDetailReference *>(action->SubActions().Items(s)), nullptr);
    }
    EXPECT_EQ(plan->Items(1)->AsString(), QStringLiteral("Order"));
    EXPECT_EQ(plan->Items(1)->ImageIndex(), 5);

    // No plan was carried out, so the project is still without models. The second pass finds
    // nothing to extend and must not make up for the first by adding models itself.
    const TModelUpdateOptions second = InitModelUpdateOptions(Dictionary.Connector(), true);
    EXPECT_EQ(creator.CreateModelUpdateList(Dictionary.Connector(), models, second, sales.Get())->Count(), 0);
}

TEST_F(ModelsDriverTest, TheSecondPassTurnsTheContainerIntoADetailReference)
{
    SalesDictionary();
    ASSERT_TRUE(Run());
    // Read back from the files of the project, so what is checked went through saving and loading.
    TBModel *order = ReadModels()->ModelByName(QStringLiteral("Order"));
    ASSERT_EQ(order->DetailReferenceCount(), 1);
    TBModelDetailReference *rows = order->GetDetailReference(0);
    EXPECT_EQ(rows->DetailReferenceName(), QStringLiteral("OrderRows"));
    EXPECT_EQ(rows->DetailModelName(), QStringLiteral("OrderRow"));
    // Names the field of OrderRow that points back to the order; without such a field a detail
    // could not be tied to its master.
    EXPECT_EQ(rows->GetString(QStringLiteral("ReferenceField")), QStringLiteral("Order"));
    TBModelField *customer = order->FieldByName(QStringLiteral("Customer"));
    EXPECT_EQ(customer->AsString(), QStringLiteral("Reference(Customer)"));
    EXPECT_EQ(customer->GetString(QStringLiteral("PhysicalName")), QStringLiteral("ORDERS_CUSTOMER"));
    EXPECT_EQ(customer->GetDBColumnNames(), (QStringList{QStringLiteral("CUSTOMERCLASS"), QStringLiteral("CUSTOMERID")}));
    EXPECT_EQ(customer->GetString(QStringLiteral("AutoAddFields/Id")), QStringLiteral("Customer_Id"));
    // The log holds the lines of both passes: the reference field is added in the first, while the
    // second finds Order in place, reports it as modified and adds the detail.
    const QStringList lines = LogLines(Log);
    EXPECT_TRUE(lines.contains(QStringLiteral("Modifying model Order.")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  Adding detail reference OrderRows to Model Order.")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  Adding reference field Customer to Model Order.")));
}

TEST_F(ModelsDriverTest, TheForeignKeyFormatNamesTheReferenceColumn)
{
    // Set before the run, since the column names are worked out during it. The table and field
    // parts fill the two places: ORDERS and CUSTOMER give FK_ORDERS_CUSTOMER.
    PvxGlobals().FOREIGNKEYFORMAT = QStringLiteral("FK_%s_%s");
    SalesDictionary();
    ASSERT_TRUE(Run());
    TBModel *order = ReadModels()->ModelByName(QStringLiteral("Order"));
    EXPECT_EQ(order->FieldByName(QStringLiteral("Customer"))->GetString(QStringLiteral("PhysicalName")),
              QStringLiteral("FK_ORDERS_CUSTOMER"));
}

// Applying a plan that matches would change nothing, so an unchanged dictionary rewrites
// nothing, not even a file the framework would write back otherwise.
TEST_F(ModelsDriverTest, ASecondRunChangesNoFileAndAChangedCaptionOnlyItsModel)
{
    SalesDictionary();
    // A model that no table of the dictionary stands behind. Its byte order mark and trailing
    // comment make it easy to see if the file were written again from the loaded model instead of
    // being left alone.
    const QByteArray handWritten = "\xEF\xBB\xBFModelName: Note\r\nFields:\r\n  Text: String(80)\r\n# kept by hand\r\n";
    Project.Write(QStringLiteral("Metadata/Models/Note.yaml"), handWritten);
    ASSERT_TRUE(Run());
    const QMap<QString, QByteArray> files = ModelFiles();
    ASSERT_EQ(files.size(), 4);
    // The times are read after the ageing, so a later write shows as a different time even when it
    // puts back the very same bytes.
    AgeModelFiles();
    const QMap<QString, QDateTime> times = ModelTimes();

    ASSERT_TRUE(Run());
    EXPECT_EQ(ModelFiles(), files);
    EXPECT_EQ(ModelTimes(), times);
    // The counter covers the last run alone: the run before did write files.
    EXPECT_EQ(FilesWritten, 0);
    EXPECT_EQ(ModelBytes(QStringLiteral("Note.yaml")), handWritten);
    const QStringList lines = LogLines(Log);
    EXPECT_FALSE(AnyLineStartsWith(lines, QStringLiteral("Adding"))) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(AnyLineStartsWith(lines, QStringLiteral("Modifying"))) << lines.join(QLatin1Char('\n')).toStdString();

    // The caption has to be stored to reach the next run, which reads its tables through the
    // connector.
    Customer->GetDictFields(0)->SetFldEditCap(QStringLiteral("Customer name"));
    Customer->Store();
    ASSERT_TRUE(Run());
    // The whole log is compared, so the two lines also show that the second pass had nothing to
    // report and that the other models were passed over.
    EXPECT_EQ(LogLines(Log), (QStringList{QStringLiteral("Modifying model Customer."),
                                          QStringLiteral("  Modifying field Customer.Name.")}));
    EXPECT_EQ(FilesWritten, 1);
    const QMap<QString, QByteArray> after = ModelFiles();
    const QMap<QString, QDateTime> afterTimes = ModelTimes();
    for (const QString &name : files.keys()) {
        // The one flag serves both comparisons and works both ways: Customer.yaml must differ in
        // bytes and time, and the other files in neither.
        const bool changed = name == QStringLiteral("Customer.yaml");
        EXPECT_EQ(after.value(name) != files.value(name), changed) << name.toStdString();
        EXPECT_EQ(afterTimes.value(name) != times.value(name), changed) << name.toStdString();
    }
    EXPECT_TRUE(after.value(QStringLiteral("Customer.yaml")).contains("DisplayLabel: Customer name"));
}

TEST_F(ModelsDriverTest, AContainerOfAnEmbeddedClassIsLoggedAsAWarningAndSkipped)
{
    auto line = Table(QStringLiteral("TInvoiceLine"), QStringLiteral("INVOICELINE"), QStringLiteral("Lines"));
    // Makes the class an embedded one. It is listed in the module below like any other, yet gets
    // no model file.
    line->SetTabCache(true);
    Field(line.Get(), QStringLiteral("Amount"), 3);
    line->Store();
    auto invoice = Table(QStringLiteral("TInvoice"), QStringLiteral("INVOICE"), QStringLiteral("Invoices"));
    // Type 29 makes the field a container, which the second pass would turn into a detail
    // reference if the class had a model.
    Reference(invoice.Get(), QStringLiteral("Lines"), QStringLiteral("TInvoiceLine"), 29);
    invoice->Store();
    Module(QStringLiteral("Billing"), {QStringLiteral("TInvoice"), QStringLiteral("TInvoiceLine")});

    QByteArray afterFirstPass;
    QDateTime firstPassTime;
    int calls = 0;
    // The callback runs as a pass begins. With one module the second call falls between the
    // passes: what the first wrote is on disk and the second has not started, so this is the
    // moment to keep the bytes and age the files.
    ASSERT_TRUE(Run([&](const QString &, int) {
        if (++calls == 2) {
            afterFirstPass = ModelBytes(QStringLiteral("Invoice.yaml"));
            AgeModelFiles();
            firstPassTime = ModelTimes().value(QStringLiteral("Invoice.yaml"));
        }
        return true;
    }));
    EXPECT_EQ(ModelFiles().keys(), QStringList{QStringLiteral("Invoice.yaml")});
    EXPECT_FALSE(afterFirstPass.isEmpty());
    // The container was the only thing left for the second pass. Once it is skipped there is no
    // change to save, so neither bytes nor time may move.
    EXPECT_EQ(ModelBytes(QStringLiteral("Invoice.yaml")), afterFirstPass);
    EXPECT_EQ(ModelTimes().value(QStringLiteral("Invoice.yaml")), firstPassTime);
    const QStringList lines = LogLines(Log);
    EXPECT_TRUE(lines.contains(QStringLiteral("  Couldn't find model for table TInvoiceLine. Skipping...")))
        << lines.join(QLatin1Char('\n')).toStdString();
    // A skipped detail counts as a warning and not as an error, and the run still returns true.
    EXPECT_EQ(Warnings, 1);
    EXPECT_EQ(Errors, 0);
}

// A reference to a class without storage has no model behind it, and a detail whose model
// has no reference back cannot be filled: both are left out with a warning, and every
// model of the project loads and resolves in the framework.
TEST_F(ModelsDriverTest, VirtualReferencesAndDetailsWithoutTheirFieldAreLeftOutAndTheProjectLoads)
{
    auto line = Table(QStringLiteral("TInvoiceLine"), QStringLiteral("INVOICELINE"), QStringLiteral("Lines"));
    line->SetTabCache(true);
    Field(line.Get(), QStringLiteral("Amount"), 3);
    line->Store();
    // This table has a model of its own but no reference to the invoice, unlike the embedded one
    // above, so it fails as a detail for a different reason.
    auto note = Table(QStringLiteral("TNote"), QStringLiteral("NOTE"), QStringLiteral("Notes"));
    Field(note.Get(), QStringLiteral("Text"), 1, 40);
    note->Store();
    auto invoice = Table(QStringLiteral("TInvoice"), QStringLiteral("INVOICE"), QStringLiteral("Invoices"));
    Field(invoice.Get(), QStringLiteral("Number"), 3);
    // The same class name is used without a type code here, which makes a plain reference; the
    // next line passes 29 for a container.
    Reference(invoice.Get(), QStringLiteral("LastLine"), QStringLiteral("TInvoiceLine"));
    Reference(invoice.Get(), QStringLiteral("Notes"), QStringLiteral("TNote"), 29);
    invoice->Store();
    Module(QStringLiteral("Billing"), {QStringLiteral("TInvoice"), QStringLiteral("TInvoiceLine"), QStringLiteral("TNote")});
    ASSERT_TRUE(Run()) << LogLines(Log).join(QLatin1Char('\n')).toStdString();

    const QStringList lines = LogLines(Log);
    // Whole lines are compared, indentation included: the message about the reference has none,
    // the one about the detail has two blanks.
    EXPECT_TRUE(lines.contains(
        QStringLiteral("Reference field LastLine refers to class TInvoiceLine, which has no model. Skipping...")))
        << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.contains(
        QStringLiteral("  Couldn't find a reference field in detail model Note for foreign key Notes. Skipping...")))
        << lines.join(QLatin1Char('\n')).toStdString();
    TBModels *models = ReadModels();
    TBModel *model = models->ModelByName(QStringLiteral("Invoice"));
    ASSERT_NE(model, nullptr);
    for (int i = 0; i < model->FieldCount(); ++i)
        EXPECT_NE(model->GetField(i)->FieldName(), QStringLiteral("LastLine"));
    EXPECT_EQ(model->DetailReferenceCount(), 0);
    // Loading a file does not yet prove that its types and links hold. Asking for the data type of
    // each field makes the framework resolve it, which throws if it cannot.
    for (const QString &name : {QStringLiteral("Invoice"), QStringLiteral("Note")}) {
        TBModel *loaded = models->ModelByName(name);
        ASSERT_NE(loaded, nullptr) << name.toStdString();
        for (int i = 0; i < loaded->FieldCount(); ++i)
            EXPECT_NO_THROW(loaded->GetField(i)->GetDataType()) << loaded->GetField(i)->AsString().toStdString();
        for (int i = 0; i < loaded->DetailReferenceCount(); ++i) {
            EXPECT_NE(loaded->GetDetailReference(i)->DetailModel(), nullptr);
            EXPECT_NE(loaded->GetDetailReference(i)->ReferenceField(), nullptr);
        }
    }
}

TEST_F(ModelsDriverTest, AStopInTheFirstPassWritesNothingAndInTheSecondKeepsTheFirst)
{
    SalesDictionary();
    QStringList operations;
    // Returning false stops the run. The check on the step and the single recorded operation show
    // that the callback is not asked again after that.
    EXPECT_FALSE(Run([&](const QString &operation, int step) {
        EXPECT_EQ(step, 1);
        operations << operation;
        return false;
    }));
    EXPECT_EQ(operations, QStringList{Format(PvxGlobal::MSG_PROGRESS_CREAZIONE(), {QStringLiteral("Sales")})});
    EXPECT_TRUE(ModelFiles().isEmpty());
    EXPECT_EQ(FilesWritten, 0);

    operations.clear();
    // The list has one entry at the first call, so 1 < 2 lets the first pass run; at the second
    // call it has two and the run stops before any detail is written.
    EXPECT_FALSE(Run([&](const QString &operation, int) {
        operations << operation;
        return operations.size() < 2;
    }));
    EXPECT_EQ(operations.last(), Format(PvxGlobal::MSG_PROGRESS_DETTAGLI(), {QStringLiteral("Sales")}));
    EXPECT_EQ(ModelFiles().size(), 3);
    EXPECT_EQ(FilesWritten, 3);
    // The stop leaves a project that can be loaded: the models are there with their fields, and
    // the order simply has no details yet.
    EXPECT_EQ(ReadModels()->ModelByName(QStringLiteral("Order"))->DetailReferenceCount(), 0);
}

TEST_F(ModelsDriverTest, AProjectFolderNotSetOrNotAbsoluteIsRefusedBeforeAnythingIsWritten)
{
    SalesDictionary();
    // An empty or relative folder could end up below the program's folder or the current
    // directory, so both places are checked. The first may have held a Metadata folder before the
    // test, which is why its state is noted and compared instead of being expected to be absent.
    const QString programMetadata = QCoreApplication::applicationDirPath() + QStringLiteral("/Metadata");
    const bool programHadMetadata = QFileInfo::exists(programMetadata);
    // A mark in the log: a count that stays at 1 shows that the refusal comes before the log is
    // cleared or written to.
    Log.Add(QStringLiteral("from before"));
    // Not set, relative, and made of blanks: all three are refused, and the message quotes the
    // folder just as it was passed.
    for (const QString &folder : {QString(), QStringLiteral("models"), QStringLiteral("  ")}) {
        bool raised = false;
        try {
            GeneraModelsBrantle(Dictionary.Connector(), {}, folder, {Log, Errors, Warnings, FilesWritten});
        } catch (const EDictionaryError &error) {
            raised = true;
            EXPECT_EQ(error.Message(), Format(PvxGlobal::ERR_HOMEFOLDER_NON_VALIDO(), {folder}));
        }
        EXPECT_TRUE(raised) << folder.toStdString();
    }
    EXPECT_EQ(Log.Count(), 1);
    EXPECT_EQ(QFileInfo::exists(programMetadata), programHadMetadata);
    EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + QStringLiteral("/models")));
    EXPECT_TRUE(ModelFiles().isEmpty());

    // Written with backslashes, the folder is the same.
    QString backslashed = Project.Path();
    backslashed.replace(QLatin1Char('/'), QLatin1Char('\\'));
    ASSERT_TRUE(GeneraModelsBrantle(Dictionary.Connector(), {}, backslashed, {Log, Errors, Warnings, FilesWritten}));
    EXPECT_EQ(ModelFiles().size(), 3);
}

TEST_F(ModelsDriverTest, AFieldInTheWayOfAReferenceStopsThePassAndLeavesEveryFile)
{
    SalesDictionary();
    // CustomerText occupies the column ORDERS_CUSTOMER, which the dictionary's reference to the
    // customer needs, but it is a plain String. The generator can neither turn it into a reference
    // nor add a second field on the same column.
    const QByteArray order = "\xEF\xBB\xBFModelName: Order\r\nPhysicalName: ORDERS\r\nFields:\r\n"
                             "  CustomerText: String(10)\r\n    PhysicalName: ORDERS_CUSTOMER\r\n";
    Project.Write(QStringLiteral("Metadata/Models/Order.yaml"), order);
    bool raised = false;
    try {
        // The refusal leaves the run as an exception and not as a false result, which is kept for
        // a stop by the callback.
        Run();
    } catch (const EBError &error) {
        raised = true;
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Field CustomerText (ORDERS.ORDERS_CUSTOMER) is not a reference field."));
    }
    EXPECT_TRUE(raised);
    // Customer has no conflict of its own, yet its file is missing too: one refused field holds
    // back the whole pass, not just its own model.
    EXPECT_EQ(ModelFiles().keys(), QStringList{QStringLiteral("Order.yaml")});
    EXPECT_EQ(ModelBytes(QStringLiteral("Order.yaml")), order);
}

// A model is modified for its fields only; then "class" and "id" are its keys and no other
// field is.
TEST_F(ModelsDriverTest, KeysFollowClassAndIdWhileAChangedTableDescriptionAloneChangesNothing)
{
    SalesDictionary();
    // The keys are set the wrong way round on purpose: Name is a key, Id is not, and Class is
    // missing altogether.
    const QByteArray customer = "\xEF\xBB\xBFModelName: Customer\r\nPhysicalName: CUSTOMER\r\nFields:\r\n"
                                "  Id: Integer not null\r\n    PhysicalName: ID\r\n"
                                "  Name: String(40) primary key\r\n    PhysicalName: NAME\r\n";
    Project.Write(QStringLiteral("Metadata/Models/Customer.yaml"), customer);
    ASSERT_TRUE(Run());
    TBModel *model = ReadModels()->ModelByName(QStringLiteral("Customer"));
    // Id gains the key and keeps its "not null", Name loses the key and keeps its size, and Class
    // is added as a key from the start.
    EXPECT_EQ(model->FieldByName(QStringLiteral("Id"))->AsString(), QStringLiteral("Integer not null primary key"));
    EXPECT_EQ(model->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("String(40)"));
    EXPECT_EQ(model->FieldByName(QStringLiteral("Class"))->AsString(),
              QStringLiteral("String(32) not null primary key"));
    const QStringList lines = LogLines(Log);
    EXPECT_TRUE(lines.contains(QStringLiteral("Modifying model Customer.")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  Adding field Class to Model Customer.")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  Modifying field Customer.Name.")));
    Config.reset();

    const QMap<QString, QByteArray> files = ModelFiles();
    // The description belongs to the table and not to a field. A model that exists is compared by
    // its fields, so this change gives the plan nothing to do.
    Customer->SetDescription(QStringLiteral("Clients"));
    Customer->Store();
    ASSERT_TRUE(Run());
    EXPECT_EQ(ModelFiles(), files);
    EXPECT_FALSE(AnyLineStartsWith(LogLines(Log), QStringLiteral("Modifying")));
}

TEST_F(ModelsDriverTest, AFieldOfEveryDictionaryTypeLoadsWithATypeTheFrameworkKnows)
{
    const auto table = Table(QStringLiteral("TAllTypes"), QStringLiteral("ALLTYPES"), QStringLiteral("All types"));
    QMap<QString, int> codes;
    for (int code = 0; code < 64; ++code) {
        // References, containers and multi-value look-ups need another class; the sales
        // dictionary's cases cover them.
        if (!DictCodeInSet(DictTypeSet::Admitted, code) || code == 13 || code == 28 || code == 29)
            continue;
        const QString name = QStringLiteral("F%1").arg(code);
        // The dictionary may already hold a record for this type; one is stored just for the codes
        // that have none.
        if (!VorantRetrieve<TDictFieldType>(QString::number(code), false, false, Dictionary.Connector()))
            Dictionary.StoredLookup<TDictFieldType>(QString::number(code), name);
        // Types that take a length get 20, the others 0. The code is part of the field name, so
        // F39 can be looked up below as the field of type 39.
        Field(table.Get(), name, code, DictCodeInSet(DictTypeSet::HasLength, code) ? 20 : 0);
        codes.insert(name, code);
    }
    table->Store();
    // The table is stored first, and the module then refers to it by its id.
    Module(QStringLiteral("All"), {table->Id()});
    ASSERT_TRUE(Run()) << LogLines(Log).join(QLatin1Char('\n')).toStdString();

    TBModel *model = ReadModels()->ModelByName(QStringLiteral("AllTypes"));
    ASSERT_NE(model, nullptr);
    for (auto it = codes.cbegin(); it != codes.cend(); ++it) {
        TBModelField *field = model->FieldByName(it.key());
        ASSERT_NE(field, nullptr) << it.key().toStdString();
        // Starts as null, so a call that throws also fails the check below, which names the code.
        TQFDataType *dataType = nullptr;
        EXPECT_NO_THROW(dataType = field->GetDataType()) << it.value() << " " << field->AsString().toStdString();
        EXPECT_NE(dataType, nullptr) << it.value();
    }
    // Type 39 keeps a name of its own in the definition, but the framework handles it with the
    // same class as a memo.
    EXPECT_TRUE(model->FieldByName(QStringLiteral("F39"))->AsString().startsWith(QStringLiteral("WideMemo")));
    EXPECT_EQ(model->FieldByName(QStringLiteral("F39"))->GetDataType()->ClassType(), TQFMemoDataType::StaticClass());
}
