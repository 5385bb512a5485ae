#pragma once

// The action resources of the library's windows: one action of each library action class,
// with captions and hints in the interface language, shortcuts and icons, and two lists of
// the same 144 icons, coloured and monochrome. Each window that shows icons makes its own
// module (CreateAndInit) and takes ImageList for its actions, menus and tool bars; one
// process-wide module, made on first demand, serves the editors' popup menus.

#include "ActnList.h"
#include "DataModule.h"
#include "SVGIconImageList.h"
#include "ZBXActnList.h"

class TDmActionResources : public TDataModule
{
    Q_OBJECT

public:
    // The plain construction: icons at the stored size 24, unscaled; the creation step runs.
    Q_INVOKABLE explicit TDmActionResources(TComponentCore *owner = nullptr);

    // The module of a window: EAssertionFailed without an owner, before anything is made.
    // The icons take the style attributes' size (scaled to the screen for a control) and
    // the monochrome list their colour; the module is named "dm" + the owner's name.
    static TDmActionResources *CreateAndInit(TComponentCore *owner);

    // The creation step: the dataset and client-dataset actions take their captions and
    // hints from the library's messages in the interface language; the command actions
    // keep their own.
    void DataModuleCreate(QObject *Sender);
    // The coloured list while colour icons are on, else the monochrome one.
    TSVGIconImageList *ImageList() const;

    TActionList *ActionList = nullptr;
    TZBDataSetSearch *ZBDataSetSearch = nullptr;
    TZBDataSetFirst *ZBDataSetFirst = nullptr;
    TZBDataSetPrior *ZBDataSetPrior = nullptr;
    TZBDataSetNext *ZBDataSetNext = nullptr;
    TZBDataSetLast *ZBDataSetLast = nullptr;
    TZBDataSetInsert *ZBDataSetInsert = nullptr;
    TZBDataSetDelete *ZBDataSetDelete = nullptr;
    TZBDataSetEdit *ZBDataSetEdit = nullptr;
    TZBDataSetPost *ZBDataSetPost = nullptr;
    TZBDataSetCancel *ZBDataSetCancel = nullptr;
    TZBDataSetRefresh *ZBDataSetRefresh = nullptr;
    TZBClientDataSetApplyUpdates *ZBClientDataSetApplyUpdates = nullptr;
    TZBClientDataSetCancelUpdates *ZBClientDataSetCancelUpdates = nullptr;
    TZBClientDataSetSaveToFile *ZBClientDataSetSaveToFile = nullptr;
    TZBCreate *ZBCreate = nullptr;
    TZBDelete *ZBDelete = nullptr;
    TZBSearch *ZBSearch = nullptr;
    TZBStore *ZBStore = nullptr;
    TZBModalResultOK *ZBModalResultOK = nullptr;
    TZBModalResultCancel *ZBModalResultCancel = nullptr;
    TSVGIconImageList *ImagesSVG = nullptr;
    TSVGIconImageList *ImagesSVGMono = nullptr;

private:
    template <typename TAct>
    TAct *MakeAction(int row);
    void FillIcons();
};

// The icon size after a change of density: size * newDpi / oldDpi, rounded.
int ScaledIconSize(int size, int newDpi, int oldDpi);
// The names of the 144 icons by index, in the coloured or the monochrome list.
QStringList ActionIconNames(bool monochrome);

// Coloured or monochrome icons for the windows that ask from now on.
void SetColorIcons(bool value);
bool ColorIcons();
// The icon list of the process-wide module, made on first demand.
TSVGIconImageList *ActionResourcesImageList();

// The unit's start and end: colour icons on; the end frees the process-wide module.
void InitializeDZBXActionResourcesVCL();
void FinalizeDZBXActionResourcesVCL();
