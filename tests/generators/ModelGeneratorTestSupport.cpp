/*
 * Builds small dictionaries for the model generator, runs it and reads back what it wrote. SetUp
 * stores the look-ups that Field() later fetches by type code; Table(), Field() and Reference()
 * shape tables that the caller must store, and SalesDictionary() combines them with Module().
 * Run() then writes into the Project folder, where other methods take the files' bytes and times
 * or load the catalog. Tables and catalog are held in members, so TearDown can release them before
 * it finalizes the metadata and the globals.
 */
#include "ModelGeneratorTestSupport.h"

#include "BrantleConfig.h"
#include "BrantleModels.h"
#include "Metadata.h"
#include "PvxGlobal.h"
#include "TDictModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void ModelGeneratorTest::SetUp()
{
    PvxGlobalInitialize();
    MetadataInitialize();
    PvxGlobals().FOREIGNKEYFORMAT = QStringLiteral("%s_%s");
    PvxGlobals().DETAILFOREIGNKEYFORMAT = QStringLiteral("%s_%s");
    // Only the first entry spells out std::pair; it fixes the list's type for the others. Field()
    // finds its type among these five codes.
    for (const auto &[code, caption] : {std::pair{"1", "String"}, {"3", "Integer"}, {"9", "Date"},
                                        {"28", "Reference"}, {"29", "Container"}})
        Dictionary.StoredLookup<TDictFieldType>(QString::fromLatin1(code), QString::fromLatin1(caption));
    Dictionary.StoredLookup<TDictFieldKind>(QStringLiteral("0"), QStringLiteral("Data"));
}

void ModelGeneratorTest::TearDown()
{
    Customer = nullptr;
    Order = nullptr;
    OrderRow = nullptr;
    // The catalog goes before the home path it was made with is cleared.
    Config.reset();
    TBConfig::SetAppHomePath(QString());
    MetadataFinalize();
    PvxGlobalFinalize();
}

TDictField *ModelGeneratorTest::Field(TDictTable *table, const QString &name, int typeCode, int length)
{
    // Drops the class's leading T: Name in TCustomer gives "Name of the customer".
    const QString description = name + QStringLiteral(" of the ") + table->TabLgName().mid(1).toLower();
    TDictField *field = Dictionary.AddField(table, name, description);
    const auto type = VorantRetrieve<TDictFieldType>(QString::number(typeCode), false, false, Dictionary.Connector());
    field->SetFldType(type.Get());
    // Length 0 means none was given and leaves the field's own.
    if (length > 0)
        field->SetFldLen(length);
    field->SetFldEditCap(name);
    field->SetFldColTit(name);
    field->SetDescription2(description);
    field->SetFldEditCap2(name);
    field->SetFldColTit2(name);
    return field;
}

TDictField *ModelGeneratorTest::Reference(TDictTable *table, const QString &name, const QString &className,
                                          int typeCode)
{
    TDictField *field = Field(table, name, typeCode);
    field->SetFldLkClass(className);
    return field;
}

TVorantRef<TDictTable> ModelGeneratorTest::Table(const QString &className, const QString &physicalName,
                                                 const QString &description)
{
    TVorantRef<TDictTable> table = Dictionary.NewTable(className, description);
    table->SetTabPhName(physicalName);
    table->SetDescription2(description);
    return table;
}

void ModelGeneratorTest::Module(const QString &name, const QStringList &classIds)
{
    TVorantRef<TDictModule> module = Dictionary.NewModule(name);
    for (const QString &id : classIds) {
        TVorantRef<TDictObjectIdentifier> item = VorantCreate<TDictObjectIdentifier>(Dictionary.Connector());
        item->SetDescription(QStringLiteral("TDictTable"));
        item->SetId(id);
        // Detach gives up this reference's hold, so the item passes to the module.
        module->AddDictClassItem(item.Detach());
    }
    module->Store();
}

void ModelGeneratorTest::SalesDictionary()
{
    Customer = Table(QStringLiteral("TCustomer"), QStringLiteral("CUSTOMER"), QStringLiteral("Customers"));
    Field(Customer.Get(), QStringLiteral("Name"), 1, 40);
    Customer->Store();

    Order = Table(QStringLiteral("TOrder"), QStringLiteral("ORDERS"), QStringLiteral("Orders"));
    Reference(Order.Get(), QStringLiteral("Customer"), QStringLiteral("TCustomer"));
    TDictField *code = Field(Order.Get(), QStringLiteral("Code"), 1, 10);
    // Replaces the first description only; the second still reads "Code of the order".
    code->SetDescription(QStringLiteral("The code under which the order is known to all of the firm.."));
    // The leading zeros are lost if the default is ever treated as a number.
    code->SetFldDflVal(QStringLiteral("007"));
    Order->Store();

    OrderRow = Table(QStringLiteral("TOrderRow"), QStringLiteral("ORDERROW"), QStringLiteral("Order rows"));
    TDictField *back = Reference(OrderRow.Get(), QStringLiteral("Order"), QStringLiteral("TOrder"));
    back->SetFldContainer(QStringLiteral("ROWS"));
    Field(OrderRow.Get(), QStringLiteral("Quantity"), 3);
    OrderRow->Store();

    // Order and row name each other, so TOrder is stored without its container first and again
    // once TOrderRow is stored.
    Reference(Order.Get(), QStringLiteral("Rows"), QStringLiteral("TOrderRow"), 29);
    Order->Store();
    Module(QStringLiteral("Sales"), {QStringLiteral("TCustomer"), QStringLiteral("TOrder"), QStringLiteral("TOrderRow")});
}

bool ModelGeneratorTest::Run(const TZBProgressEvent &progress)
{
    return GeneraModelsBrantle(Dictionary.Connector(), progress, Project.Path(), {Log, Errors, Warnings, FilesWritten});
}

QByteArray ModelGeneratorTest::ModelBytes(const QString &name) const
{
    // A missing file gives empty bytes, just as an empty one does.
    QFile file(ModelsFolder() + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TBModels *ModelGeneratorTest::ReadModels()
{
    // The path must be set before Create(). The models come from Config, so the pointer must not
    // be kept past TearDown or another ReadModels().
    TBConfig::SetAppHomePath(Project.Path());
    Config = TBConfig::Create();
    return Config->Models();
}

QMap<QString, QByteArray> ModelGeneratorTest::ModelFiles() const
{
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(ModelsFolder()).entryList(QDir::Files))
        files.insert(name, ModelBytes(name));
    return files;
}

void ModelGeneratorTest::AgeModelFiles() const
{
    const QDateTime past = QDateTime::currentDateTime().addSecs(-3600);
    for (const QString &name : QDir(ModelsFolder()).entryList(QDir::Files)) {
        // Setting the time needs an open file, and ReadWrite, unlike WriteOnly, keeps its
        // contents.
        QFile file(ModelsFolder() + name);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(past, QFileDevice::FileModificationTime));
    }
}

QMap<QString, QDateTime> ModelGeneratorTest::ModelTimes() const
{
    QMap<QString, QDateTime> times;
    for (const QString &name : QDir(ModelsFolder()).entryList(QDir::Files))
        times.insert(name, QFileInfo(ModelsFolder() + name).lastModified());
    return times;
}

QByteArray ModelGeneratorTest::Fixture(const QString &name) const
{
    QFile file(QStringLiteral(HV_TEST_FIXTURES "/generators/models/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
