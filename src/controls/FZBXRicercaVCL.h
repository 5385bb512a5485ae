#pragma once

// The dialog in which the user picks a key field of a dataset, types a value and sets the
// two match options before the library's search action locates the record. The dialog only
// collects the choice: the action searches and reports a value no record matches.

#include "DataSet.h"
#include "Forms.h"

class TComboBox;
class TZBDataSetSearch;
class TZBXButton;
class TZBXCheckBox;
class TZBXComboBox;
class TZBXEdit;
class TZBXGroupBox;
class TZBXPanel;

class TfmRicerca : public TForm
{
    Q_OBJECT

public:
    explicit TfmRicerca(TComponentCore *owner);

    // Offers, in field order, the display name of every data or internal-calculated field
    // that is not a blob, with the field stored beside it; the first is selected.
    static void SetSearchFields(TDataSet *Table, TComboBox *ComboBox);

    // Set by the caller before showing: the action whose last choice presets the dialog,
    // and the dataset whose fields are offered.
    TZBDataSetSearch *ZBDataSetSearch = nullptr;
    TDataSet *DataSet = nullptr;
    // The choice, valid once the dialog closed with OK.
    QString SearchField;
    QString SearchValue;
    TLocateOptions SearchOptions;

    TZBXPanel *paElencoTop = nullptr;
    TZBXEdit *edRicercaMaster = nullptr;
    TZBXComboBox *cbFieldsMaster = nullptr;
    TZBXGroupBox *gbOpzioni = nullptr;
    TZBXCheckBox *cbCaseSensitive = nullptr;
    TZBXCheckBox *cbExactKey = nullptr;
    TZBXPanel *paButtons = nullptr;
    TZBXButton *bbRicerca = nullptr;
    TZBXButton *bbChiudi = nullptr;

    void FormCreate(QObject *Sender);
    void FormShow(QObject *Sender);
    void bbRicercaClick(QObject *Sender);
    void bbChiudiClick(QObject *Sender);
    // A new key field asks for a new value (kept for forms that attach it).
    void cbChiaveMasterChange(QObject *Sender);
    // Hands the current choice to the linked action; the arguments are not consulted.
    void Ricerca(TDataSet *Table, const QString &Fields, const QVariant &Chiavi);

private:
    void BuildValuePanel();
    void BuildButtonBar();
    void PresetFromAction();
};
