#pragma once

// The small modal window in which the user picks a screen font, each name drawn in its own
// font, and a height on a track bar.

#include "Forms.h"
#include "StdLists.h"

class TLabel;
class TTrackBar;
class TZBXButton;
class TZBXListBox;
class TZBXPanel;

class TfmSelectFont : public TForm
{
    Q_OBJECT

public:
    explicit TfmSelectFont(TComponentCore *owner);

    // The selected list item; setting a name that is not listed leaves no selection.
    QString FontName() const;
    void SetFontName(const QString &name);
    // The track bar's position, shown in FontSizeLabel; kept between 8 and 26.
    int FontHeight() const;
    void SetFontHeight(int height);
    // How an item is drawn: in its own family, bold, at the size of the window's font.
    TFont ItemFont(int index);

    TZBXPanel *paClient = nullptr;
    TZBXListBox *FontListBox = nullptr;
    TLabel *FontHeightLabel = nullptr;
    TLabel *FontSizeLabel = nullptr;
    TTrackBar *FontTrackBar = nullptr;
    TZBXPanel *paBottom = nullptr;
    TZBXButton *bbOK = nullptr;
    TZBXButton *bbCancel = nullptr;

    void FormCreate(QObject *Sender);
    void FormShow(QObject *Sender);
    void FontListBoxDrawItem(TListBox *Control, int Index, const QRect &Rect, TOwnerDrawState State);
    void FontTrackBarChange(QObject *Sender);

private:
    void BuildFontPanel();
    void BuildButtonBar();
    // OK confirms only a chosen font.
    void UpdateOkButton();
};

// Shows the chooser with the name selected and the height's absolute value on the track
// bar. OK answers true and gives back the selected name and the position, negative when the
// height came in as 0 or negative; any other close changes nothing and answers false.
bool SelectFont(const QString &Caption, QString &FontName, int &FontHeight);
