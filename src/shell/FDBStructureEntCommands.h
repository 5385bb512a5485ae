#pragma once

// The tables the database structure window is built from: its option boxes, its commands
// with their enabling rules, and the whole-database operations with their confirmation,
// operation text, progress maximum and data-module call. They need no window: the window
// reads its state into TDBOperationArgs and runs the table's entry.

#include "DHVDbManagerFireDAC.h"
#include "PvxGlobal.h"

#include <QString>

#include <span>

// ---- Option boxes of the group "Opzioni di aggiornamento database"

struct TDBOptionBoxDef
{
    const char *Name;
    const char16_t *Caption;
    bool Checked;
    bool Enabled;
    // The key of the section "DBUpgrade" the box follows when the window shows; nullptr
    // for a box the settings leave alone.
    bool TDictionarySettings::*SettingsKey;
    int Left;
    int Top;
    int Width;
};

std::span<const TDBOptionBoxDef> DBOptionBoxTable();

// ---- Commands

enum class TDBActionRule {
    Always,
    NotConnected,
    // A non-empty connection is selected and the window is not connected.
    CanConnect,
    Connected,
    TablesOpen,
    TablesNotEmpty,
    LogHasLines,
    ScriptHasLines,
    // The library action decides for itself.
    Library,
};

enum class TDBActionKind { Action, WindowClose, DataSetSearch };

struct TDBActionDef
{
    const char *Name;
    TDBActionKind Kind;
    const char16_t *Caption;
    const char16_t *Hint;
    TDBActionRule Rule;
    // Portable key text ("Ctrl+I"); empty for none.
    const char *ShortCut;
    const char *Category;
    // A name of the program's icon set; empty for none.
    const char *ImageName;
};

// In the order of the action list.
std::span<const TDBActionDef> DBActionTable();
const TDBActionDef *FindDBAction(const QString &name);
// The tool bar left to right, "|" for a separator.
std::span<const char *const> DBToolBarTable();
// The menu "Database" top to bottom, "-" for a separator.
std::span<const char *const> DBDatabaseMenuTable();
// The menu "Strutture dati" top to bottom.
std::span<const char *const> DBStructureMenuTable();

// What the enabling rules look at.
struct TDBActionState
{
    bool Connected = false;
    bool ConnectionSelected = false;
    bool TablesOpen = false;
    bool TablesEmpty = true;
    bool LogHasLines = false;
    bool ScriptHasLines = false;
};

bool DBActionEnabled(TDBActionRule rule, const TDBActionState &state);

// ---- Whole-database operations

enum class TDBOperation {
    Verify,
    Create,
    EmptyDatabase,
    DeleteDatabase,
    DeleteTriggers,
    CreateTriggers,
    DeleteStoredProcs,
    CreateStoredProcs,
    DeleteViews,
    CreateViews,
    DeleteRelations,
    CreateRelations,
    ZeroDatesToNull,
    ReadOnlyTablesData,
    ImportXML,
    ExportXML,
};

// What the data module reports of the dictionary (and, for the export, of the table list).
struct TDBObjectCounts
{
    int Tables = 0;
    int Views = 0;
    int Procedures = 0;
    int Scripts = 0;
    int TableListRecords = 0;
};

// The window's state as the operations take it.
struct TDBOperationArgs
{
    bool VorantObjects = false;
    bool MultiLanguage = false;
    bool BlobStreamingXML = false;
    bool UpdateViews = false;
    bool UpdateTriggers = false;
    bool UpdateStoredProcs = false;
    bool UpdateRelations = false;
    bool UseAlterTable = false;
    bool ExecuteScripts = false;
    // "Solo creazione script SQL" not ticked.
    bool ExecuteImmediate = true;
    QString OnlyTable;
    QString OnlyModule;
    QString ActiveCompany;
    // Ends with "/".
    QString DataPumpPath;
    TZBAppendMode ImportMode = amAppendIfEmpty;
};

using TDBOperationCall = bool (*)(TdmHVDBManagerFireDAC &Module, const TDBOperationArgs &Args,
                                  const TZBProgressEvent &Progress);

struct TDBOperationDef
{
    TDBOperation Operation;
    bool Confirm;
    // The operation text's message of the application catalogue.
    QString (*Message)();
    TDBOperationCall Call;
    // The log is shown afterwards (else nothing is shown).
    bool ShowsResult;
};

std::span<const TDBOperationDef> DBOperationTable();
const TDBOperationDef &DBOperation(TDBOperation operation);

// The progress maximum of the operation for the counts and the ticked boxes.
int DBOperationMaximum(TDBOperation operation, const TDBObjectCounts &counts, const TDBOperationArgs &args);

// The message formatted with the argument: "%s" takes it, a text without one stays as it is.
QString FormatOperationText(const QString &message, const QString &argument);

// The page-"Riepilogo" meaning of a command shared with the table page; false for others.
bool DatabaseOperationOfAction(const QString &actionName, TDBOperation &operation);
