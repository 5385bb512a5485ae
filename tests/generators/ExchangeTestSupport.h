#pragma once

// Datasets, files and language shared by the exporter, importer, report and help tests.

#include "ClientDataSet.h"
#include "TestSupport.h"
#include "ZBMultiLanguage.h"

#include <gtest/gtest.h>

#include <memory>

struct TFieldSpec
{
    const char *Name;
    TFieldType Type;
    int Size = 0;
};

// A client dataset with the fields, open and empty.
std::unique_ptr<TClientDataSet> NewDataSet(std::initializer_list<TFieldSpec> fields);
// The keys of a unit's translation file in the repository, in file order, after the unit has
// registered its messages under English in update mode.
QStringList RegisteredMessageKeys(const QString &repository, const QString &unitName);
// The folder's file names, hidden ones included.
QStringList FolderEntries(const QString &folder);

// The bytes of a package entry as the unzip program reads them; empty when it is missing.
QByteArray UnzippedEntry(const QString &package, const QString &entry);
// What xmllint says of the file (empty when it is well-formed); "no xmllint" without one.
QString XmllintErrors(const QString &file);
// What xmllint reads at the XPath expression of the file (a string or a number), as another
// program would get it.
QString XmllintValue(const QString &file, const QString &xpath);

// English messages and a temporary folder for every test of the fixture.
class ExchangeTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    TTestFolder m_folder;

private:
    TAppLanguage m_language = mlItalian;
    bool m_ownsEngine = false;
};
