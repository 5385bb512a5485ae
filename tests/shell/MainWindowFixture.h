#pragma once

// The main window over the central data module, as the program makes them: the process's
// data module and window, a copy of the demo dictionary (with its application
// configuration "Config" beside it) as the first argument, English as
// the interface language and every error box in the classic form, answered by the test.

#include "FParvixEnt.h"

#include "Dialogs.h"
#include "ProgramTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

class TdmHVWorkbench;
class TDataSet;

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The copy of examples/Demo, with its trailing delimiter.
    QString DemoFolder() const { return Folder.Path() + QStringLiteral("/Demo/"); }
    // A copy of the demo under that name inside the case's folder; answers its path with the
    // trailing delimiter.
    QString CopyDemo(const QString &name) const;
    // Makes the window with the folder as first argument (none for an empty folder), shows
    // it and runs the first idle update.
    TfmParvixEnt &OpenWindow(const QString &firstArgument);

    TTestFolder Folder;
    std::unique_ptr<TdmHVWorkbench> Module;
    std::unique_ptr<TfmParvixEnt> Window;
};

// The values of one field over every record, from the first.
QStringList ColumnOf(TDataSet *dataSet, const char *fieldName);
