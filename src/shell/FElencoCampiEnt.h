#pragma once

// The field picker: the fields of one class in a grid, searched by physical name or
// description as the user types; only fields of the allowed types can be picked. It fills
// the container edit of the main window's fields page.

#include "FTrxBase.h"

#include <cstdint>

class TDataSource;
class TDictField;
class TVorantConnector;
class TZBVorantExposer;
class TZBXButton;
class TZBXDBEdit;
class TZBXDbGrid;
class TZBXEdit;

// A set of field type codes (the data-access layer's type ordinals), one bit per code.
using TElencoCampiSelezionabili = std::uint64_t;

// The caption of the picker, formatted with the class name.
QString ElencoCampiCaption(const QString &ClassName);

class TfmElencoCampi : public TfmTrxBase
{
    Q_OBJECT

public:
    explicit TfmElencoCampi(TComponentCore *owner);
    ~TfmElencoCampi() override;

    TZBXEdit *edRicNome = nullptr;
    TZBXEdit *edRicDesc = nullptr;
    TZBVorantExposer *tbFields = nullptr;
    TDataSource *dsFields = nullptr;
    TZBXDbGrid *dgFields = nullptr;
    TZBXButton *btSeleziona = nullptr;
    TZBXButton *btAnnulla = nullptr;

    QString SourceTableName;
    TElencoCampiSelezionabili CampiSelezionabili = 0;
    TVorantConnector *DictConnector = nullptr;

    // Whether the field can be picked: its type code is at most 55 and in the allowed set.
    bool IsSelectable(TDictField *Field) const;
    // Moves to the first selectable field; without one, to the first field.
    void GotoFirstSelectable();
    // Moves the grid to the first field the search texts match.
    void Search();
    // "Seleziona" follows whether the current field can be picked.
    void UpdateSelectButton();
};

// Picks a field of the class named ClassName among those whose type is in Allowed, the name
// search preset with the edit's text; on OK the picked FLDPHNAME goes into the edit's field
// (its dataset put into edit state when browsing). False when cancelled.
bool SelectFieldIntoEdit(TVorantConnector *Connector, const QString &ClassName, TZBXDBEdit *Edit,
                         TElencoCampiSelezionabili Allowed);
