#pragma once

// The model generator's fixture: a dictionary folder with the field-type look-ups, a project
// folder for the model files, and the metadata framework and settings started per case.

#include "BrantleConfig.h"
#include "BrantleModelsDriver.h"
#include "DictionaryFolder.h"
#include "StringList.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QMap>
#include <QStringList>

class TBModels;
class TBConfig;

class ModelGeneratorTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A field of the type code (a stored look-up), its column the name in capitals, its
    // captions the description in both languages.
    TDictField *Field(TDictTable *table, const QString &name, int typeCode, int length = 0);
    // A stored reference (28) or a container (29) to the class.
    TDictField *Reference(TDictTable *table, const QString &name, const QString &className, int typeCode = 28);
    TVorantRef<TDictTable> Table(const QString &className, const QString &physicalName, const QString &description);
    // A module listing the classes by id, in order, stored.
    void Module(const QString &name, const QStringList &classIds);

    // TCustomer/CUSTOMER with Name String(40); TOrder/ORDERS with a reference to the
    // customer, a Code String(10) with a 60-character hint and the default "007", and the
    // container Rows of TOrderRow/ORDERROW, whose Order refers back to it. Module "Sales".
    void SalesDictionary();

    // One run over the project folder; the log and its counters are kept.
    bool Run(const TZBProgressEvent &progress = {});
    QString ModelsFolder() const { return Project.Path() + QStringLiteral("/Metadata/Models/"); }
    QByteArray ModelBytes(const QString &name) const;
    // The catalog of the project folder as the framework reads it.
    TBModels *ReadModels();
    // Every file of the models folder with its bytes.
    QMap<QString, QByteArray> ModelFiles() const;
    // Sets every model file's modification time an hour back, so a rewrite shows.
    void AgeModelFiles() const;
    QMap<QString, QDateTime> ModelTimes() const;
    QByteArray Fixture(const QString &name) const;

    TDictionaryFolder Dictionary;
    TTestFolder Project;
    TStringList Log;
    int Errors = 0;
    int Warnings = 0;
    int FilesWritten = 0;
    std::unique_ptr<TBConfig> Config;
    TVorantRef<TDictTable> Customer;
    TVorantRef<TDictTable> Order;
    TVorantRef<TDictTable> OrderRow;
};
