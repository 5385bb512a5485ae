#pragma once

// A case of the whole program: a temporary program folder ("<case>/bin/", so the
// translation repository is a copy of the seeded one in "<case>/TrxRepository/" and the
// trigger templates are in "<case>/Templates/"), a per-user config folder of its own, a copy
// of a dictionary folder as the first argument, and the program's body run with its real
// start-up and message loop. Nothing of the program is replaced but the desktop's "open"
// (recorded) and the file dialogs (answered by the case or failing it).

#include "ModalDriver.h"
#include "ProgramTestSupport.h"
#include "TestSupport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

class TCustomForm;
class TfmParvixEnt;

class E2ETest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString ProgramFolder() const { return Folder.Path() + QStringLiteral("/bin/"); }
    QString Repository() const { return Folder.Path() + QStringLiteral("/TrxRepository/"); }
    // A copy of the folder under that name inside the case's folder, with a trailing "/".
    QString CopyDictionary(const QString &from, const QString &name) const;
    // Runs the program on the folder. The script runs once the message loop runs and ends by
    // closing the main window; answers the body's exit code, -1 when it had to be stopped.
    int RunProgram(const QString &folder, const std::function<void()> &script);

    // The main window once its first update has opened the dictionary folder.
    TfmParvixEnt &OpenedMainWindow();
    // Clicks the menu of the main menu bar, then its item, both by component name.
    void ClickMenuItem(const QString &menuName, const QString &itemName);
    // Clicks a tool button of the form, by component name, once its command is enabled.
    void ClickToolButton(TCustomForm &form, const QString &buttonName);
    // Clicks the grid's row whose column of the field shows the text; the dataset must then
    // stand on that record.
    void ClickGridRow(TCustomForm &form, const QString &gridName, const QString &fieldName, const QString &text);
    // Clicks the main window's side-bar item of the view.
    void ClickView(int view);
    // Clicks the tab of the page, by component name, on its page control.
    void ClickTab(TCustomForm &form, const QString &pageName);
    // Clicks the edit, by component name, and types the text into it.
    void TypeInto(TCustomForm &form, const QString &editName, const QString &text);
    // Opens the combo box, by component name, and clicks the item showing the text.
    void PickInCombo(TCustomForm &form, const QString &comboName, const QString &text);
    // On the demo's TProduct, the string field PriceNote (PRICE_NOTE, 40 characters) inserted
    // and posted through the fields page's edit controls; the modules view shows afterwards.
    void AddPriceNote(TfmParvixEnt &window);
    // The captions of the main menu's titles, in order.
    QStringList MenuTitles() const;
    // Closes the main window through its "Esci" item of the file menu.
    void CloseThroughEsci();

    // ---- The structure manager
    // Opens it from its item of the operations menu; the action runs in its loop and ends
    // by closing it.
    void InStructureManager(const std::function<void(TCustomForm &Form)> &action);
    // Clicks the connection, answers the login OK and connects.
    void ConnectTo(TCustomForm &form, const QString &connection);
    // The settings' default filters the main window by module, and the manager then works
    // on the current module only: a user who wants the whole database unticks the filter.
    void WholeDatabase(TCustomForm &form);

    TTestFolder Folder;
    TModalDriver Driver;
    // The files the program asked the desktop to open.
    QStringList Opened;

private:
    int RunMessageLoop(const std::function<void()> &script);

    QByteArray m_savedConfigDir;
};

// The file's text; empty when it cannot be read.
QString FileText(const QString &fileName);
