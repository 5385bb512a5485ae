#pragma once

// The small modal window in which the user picks one of a list of options, shown as radio
// buttons in columns of at most 20; the window is sized from the options' text so that
// every option is readable.

#include "Forms.h"
#include "StringList.h"

class TDmActionResources;
class TZBXButton;
class TZBXPanel;
class TZBXRadioGroup;

class TfmSelectOption : public TForm
{
    Q_OBJECT

public:
    explicit TfmSelectOption(TComponentCore *owner);

    // Makes the window with its font (nullptr: the application's default font), its client
    // size before the room for the buttons, the options and the one selected (-1: none).
    // Help shows only for a help context other than 0.
    static TfmSelectOption *CreateSelectOption(TComponentCore *AOwner, const TFont *NewFont, bool Resize,
                                               const TStrings &AOptions, const QString &Title, int NewWidth,
                                               int NewHeight, int HelpContext, int SelectedIndex);

    // The columns of a number of options: one per 20 started.
    static int ColumnsFor(int optionCount);

    // Qt places the window in device-independent pixels, so nothing scales it: 1.
    double FScaleFactor = 1.0;
    TDmActionResources *DmActionResources = nullptr;

    TZBXRadioGroup *gb = nullptr;
    TZBXPanel *paBottom = nullptr;
    TZBXPanel *paButtons = nullptr;
    TZBXButton *bbOK = nullptr;
    TZBXButton *bbCancel = nullptr;
    TZBXPanel *paHelp = nullptr;
    TZBXButton *btHelp = nullptr;

    void FormCreate(QObject *Sender);
    void FormShow(QObject *Sender);
    void btHelpClick(QObject *Sender);

private:
    void BuildButtonBar();
    void ApplySize(bool resize, int newWidth, int newHeight);
};

// Shows the options (one per line of Options) and answers the index of the one chosen with
// Select, -1 for any other close and for a text without options (no window then). Resize is
// not consulted: the window always makes room for its buttons.
int SelectOption(const QString &Options, const TFont *Font, bool Resize, const QString &Title, int HelpContext,
                 int SelectedIndex);
