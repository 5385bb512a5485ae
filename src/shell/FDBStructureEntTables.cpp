// The structure window's commands on the tables of the page "Strutture dati": empty or
// drop the current table, move its rows to and from a client-dataset XML file, and import
// the structure of the selected tables into the dictionary.

#include "FDBStructureEnt.h"

#include "ExtCtrls.h"
#include "FLogResult.h"
#include "FParvixEnt.h"
#include "FProgressForm.h"
#include "FZBSelectOptions.h"
#include "FileDialogs.h"
#include "Forms.h"
#include "PlacedControl.h"
#include "PvxGlobalMessages.h"
#include "StdCtrls.h"
#include "ZBFDMetadata.h"
#include "ZBXDBCtrls.h"
#include "ZBXMessage.h"

#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>

#include <algorithm>

namespace {

// The module the imported table structures go to.
const QString ImportModule = QStringLiteral("MDictionary");

void ReconnectMainWindow()
{
    if (fmParvixEnt)
        fmParvixEnt->Reconnect();
}

} // namespace

// ---- The import mode

bool SelectImportMode(TZBAppendMode &Mode, const TFont *Font)
{
    const QString options = QStringList{PvxGlobal::IMPORT_DATA_IF_EMPTY(), PvxGlobal::APPEND_DATA(),
                                        PvxGlobal::REPLACE_DATA()}
                                .join(QLatin1Char('\n'));
    const int chosen = SelectOption(options, Font, true, PvxGlobal::IMPORT_MODE_TITLE(), 0, 0);
    static constexpr TZBAppendMode Modes[] = {amAppendIfEmpty, amAppend, amReplace};
    if (chosen < 0 || chosen > 2)
        return false;
    Mode = Modes[chosen];
    return true;
}

bool TfmDBStructureEnt::ChooseImportMode(TZBAppendMode &Mode)
{
    return ImportModeChooser ? ImportModeChooser(Mode) : SelectImportMode(Mode, &Font());
}

// ---- One table

QString TfmDBStructureEnt::CurrentTableName() const
{
    TDataSet *tables = dmHVDbManager->tbTabelle;
    if (!tables->Active() || tables->IsEmpty())
        return QString();
    return tables->FieldByName(QStringLiteral("TABLE_NAME"))->AsString();
}

void TfmDBStructureEnt::EmptyTable()
{
    const QString table = CurrentTableName();
    if (table.isEmpty())
        return;
    ConfirmWarningOrAbortFmt(PvxGlobal::CONFERMA_OP(), {FormatOperationText(PvxGlobal::SVUOTAMENTO_TABELLA(), table)});
    dmHVDbManager->EmptySQLTable(table);
    // Emptying closed the data table: the page shows the table again, now without rows.
    ShowCurrentTableData();
}

void TfmDBStructureEnt::DeleteTable()
{
    const QString table = CurrentTableName();
    if (table.isEmpty())
        return;
    ConfirmWarningOrAbortFmt(PvxGlobal::CONFERMA_OP(), {FormatOperationText(PvxGlobal::ELMINAZIONE_TABELLA(), table)});
    dmHVDbManager->DeleteSQLTable(table, OperationArgs().ExecuteImmediate);
    dmHVDbManager->ReopenMetadata();
    ApplyConnectedState();
    ShowCurrentTableData();
}

void TfmDBStructureEnt::ExportTable()
{
    const QString table = CurrentTableName();
    if (table.isEmpty())
        return;
    QDir().mkpath(DataPumpPath());
    sdXML->SetInitialDir(DataPumpPath());
    sdXML->SetFileName(table);
    if (!sdXML->Execute())
        return;
    const QString file = sdXML->FileName();
    {
        TScreenCursorGuard busy;
        dmHVDbManager->ExportToClientDataSet(table, file);
    }
    ShowInfoMessageFmt(PvxGlobal::ESPORTAZIONE_CDS_OK(), {file});
}

void TfmDBStructureEnt::ImportTable()
{
    TZBAppendMode mode = amAppendIfEmpty;
    if (!ChooseImportMode(mode))
        return;
    QDir().mkpath(DataPumpPath());
    odXML->SetInitialDir(DataPumpPath());
    odXML->SetFileName(CurrentTableName() + QStringLiteral(".xml"));
    if (!odXML->Execute())
        return;
    const QString file = odXML->FileName();
    bool imported = false;
    {
        TScreenCursorGuard busy;
        // A table that refused the rows raises with the log, so that no failed import
        // reports completion.
        imported = dmHVDbManager->ImportFromClientDataSet(file, mode, nullptr, true);
    }
    if (imported)
        ShowInfoMessageFmt(PvxGlobal::IMPORTAZIONE_CDS_OK(), {file});
    else
        ShowInfoMessageFmt(DHVDbManagerFireDAC::TABELLA_NON_VUOTA(), {QFileInfo(file).completeBaseName()});
}

// ---- Importing table structures

QList<int> TfmDBStructureEnt::SelectedTableRecords() const
{
    QList<int> records;
    const QModelIndexList rows = dgTabelle->selectionModel()->selectedRows();
    for (const QModelIndex &row : rows) {
        if (!records.contains(row.row() + 1))
            records.append(row.row() + 1);
    }
    return records;
}

void TfmDBStructureEnt::ImportaTabelleExecute(QObject *)
{
    // Moving to a record selects only that row: the selection is read first.
    const QList<int> records = SelectedTableRecords();
    TDataSet *tables = dmHVDbManager->tbTabelle;
    StartProgress(PvxGlobal::IMPORTAZIONE_STRUTTURE_TABELLE(), int(records.size()), 0, 1);
    try {
        dmHVDbManager->ClearResults();
        for (const int record : records) {
            tables->SetRecNo(record);
            const QString table = CurrentTableName();
            if (!StepProgress(1, table)) {
                StopProgress();
                ReconnectMainWindow();
                return;
            }
            dmHVDbManager->ImportaTabella(table, ImportModule);
        }
    } catch (...) {
        StopProgress();
        ReconnectMainWindow();
        throw;
    }
    StopProgress();
    ReconnectMainWindow();
    ShowResults(FormatOperationText(PvxGlobal::IMPORTAZIONE_STRUTTURE_TABELLE(), Alias()));
}
