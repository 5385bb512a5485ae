#pragma once

// The table picker: the tables of the open repository in a grid, searched by class name,
// table name or description as the user types. It fills the class and table name edits of
// the main window's pages.

#include "FTrxBase.h"

class TDataSource;
class TVorantConnector;
class TZBVorantSelector;
class TZBXButton;
class TZBXDBEdit;
class TZBXDbGrid;
class TZBXEdit;

class TfmElencoTabelle : public TfmTrxBase
{
    Q_OBJECT

public:
    TfmElencoTabelle(TComponentCore *owner, TVorantConnector *connector);
    ~TfmElencoTabelle() override;

    TZBXEdit *edRicNomeClasse = nullptr;
    TZBXEdit *edRicDesc = nullptr;
    TZBXEdit *edRicNomeTabella = nullptr;
    TZBVorantSelector *tbTables = nullptr;
    TDataSource *dsTables = nullptr;
    TZBXDbGrid *dgTables = nullptr;
    TZBXButton *btSeleziona = nullptr;
    TZBXButton *btAnnulla = nullptr;

    // Moves the grid to the first table the search texts match.
    void Search();
    void FormShow(QObject *Sender);
};

// Picks a table of the central data module's repository, the table-name and class-name
// searches preset; True with the picked TABPHNAME and TABLGNAME on OK.
bool SelectDictTable(const QString &TableNamePreset, const QString &ClassNamePreset, QString &TableName,
                     QString &ClassName);
// The picked table's physical name, the table-name search preset.
bool SelectTableName(const QString &Preset, QString &TableName);
// The picked table's class name, the class-name search preset.
bool SelectClassName(const QString &Preset, QString &ClassName);
// For a data-aware edit: its text is the preset; on OK its dataset is put into edit state
// when browsing and the picked name written into its field.
bool SelectTableIntoEdit(TZBXDBEdit *Edit);
bool SelectClassIntoEdit(TZBXDBEdit *Edit);
// Writes a picked value into the data-aware edit's field, its dataset put into edit state
// when browsing; an edit without a field takes it as text.
void WritePickedIntoEdit(TZBXDBEdit *Edit, const QString &Value);
