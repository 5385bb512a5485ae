#pragma once

// The module picker: the modules of the open repository in a grid, searched as the user
// types a name or a description. It is also what the central data module asks when an
// object is posted without a module while the module filter is off.

#include "FTrxBase.h"

class TDataSource;
class TVorantConnector;
class TZBVorantSelector;
class TZBXButton;
class TZBXDbGrid;
class TZBXEdit;

class TfmElencoModelli : public TfmTrxBase
{
    Q_OBJECT

public:
    TfmElencoModelli(TComponentCore *owner, TVorantConnector *connector);
    ~TfmElencoModelli() override;

    TZBXEdit *edRicNome = nullptr;
    TZBXEdit *edRicDesc = nullptr;
    TZBVorantSelector *tbModels = nullptr;
    TDataSource *dsModels = nullptr;
    TZBXDbGrid *dgModels = nullptr;
    TZBXButton *btSeleziona = nullptr;
    TZBXButton *btAnnulla = nullptr;

    // Moves the grid to the first module the search texts match.
    void Search();
    void FormShow(QObject *Sender);
};

namespace FElencoModelliEnt {

// Picks a module of the central data module's repository, the name search preset with
// ModuleName; True with the picked MODNAME in ModuleName on OK, False (unchanged) otherwise.
bool SelectModuleDialog(QString &ModuleName);
// Makes the picker the central data module's hook.
void InstallSelectModuleDialog();

} // namespace FElencoModelliEnt
