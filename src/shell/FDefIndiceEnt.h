#pragma once

// The index-field picker: the fields of a table in two lists, those available and those
// the index (or relation) uses, in order. Fields move between the lists with the buttons,
// double clicks or by dragging; a drop inside the used list reorders it.

#include "FTrxBase.h"

#include <QList>

class TActionList;
class TLabel;
class TVorantConnector;
class TZBAction;
class TZBXButton;
class TZBXListBox;

class TfmDefIndice : public TfmTrxBase
{
    Q_OBJECT

public:
    explicit TfmDefIndice(TComponentCore *owner);
    ~TfmDefIndice() override;

    TLabel *laCampidis = nullptr;
    TLabel *laCampiUtil = nullptr;
    TZBXListBox *lbCampidis = nullptr;
    TZBXListBox *lbCampiUtil = nullptr;
    TActionList *alDefIndice = nullptr;
    TZBAction *AddField = nullptr;
    TZBAction *RemoveField = nullptr;
    TZBAction *ZBModalResultOK = nullptr;
    TZBAction *ZBModalResultCancel = nullptr;

    QString NomeTabella;
    QString NomeClasse;
    QString CampiSelezionati;
    TVorantConnector *DictConnector = nullptr;
    int ResultMode = 0;

    // Fills the lists: the used fields in their order, then every field of the class that
    // is not used; a class the connector lacks leaves the available list empty.
    void FormShow(QObject *Sender);
    // Every selected available field, in order, to the end of the used list.
    void AddSelected();
    // Every selected used field, in order, to the end of the available list.
    void RemoveSelected();
    // The selected used fields, one after another, to that row (past the end: the end).
    void MoveSelectedUsedTo(int row);
    // What a drop from the source list onto the target list at the row does.
    void DropOn(TZBXListBox *target, TZBXListBox *source, int row);
    // The used list joined with ";".
    QString UsedFields() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildActions();
    void BuildLists();
};

// Edits a ";"-separated field list of the table; without a class name the class of the
// table is looked up. True with Fields set only after OK.
bool SelectIndexFields(TVorantConnector *Connector, const QString &TableName, const QString &ClassName,
                       QString &Fields, const QString &CurrentFields);
