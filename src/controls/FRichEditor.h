#pragma once

// The rich-text editor window: RTF documents in a rich edit with character and paragraph
// formatting, a ruler whose markers set the paragraph indents, and the caret's row and
// column in the status bar. Stand-alone it edits files; EditRichText hands it a text in
// content-editing mode and takes the edited text back.

#include "FDocumentEditor.h"
#include "FileDialogs.h"

class TBevel;
class TLabel;
class TRichEdit;
class TStrings;
class TTextAttributes;

class TfmRichEditor : public TfmDocumentEditor
{
    Q_OBJECT

public:
    explicit TfmRichEditor(TComponentCore *owner);

    // What the formatting commands act on: the selection's attributes when at least one
    // character is selected, else the editor's default attributes.
    TTextAttributes &CurrText();

    // Shows the selection's formatting in the ruler, the buttons and the font panel, and
    // the caret's row and column.
    void SelectionChange(QObject *Sender);
    void UpdateCursorPos();
    void BoldButtonClick(QObject *Sender);
    void ItalicButtonClick(QObject *Sender);
    void UnderlineButtonClick(QObject *Sender);
    // The paragraph alignment of the button's Tag: 0 left, 1 right, 2 centre.
    void AlignButtonClick(QObject *Sender);
    void BulletsButtonClick(QObject *Sender);
    // Dragging a ruler marker: the press puts the marker's centre under the mouse, moves
    // keep it there, the release sets the indent the marker stands for.
    void RulerItemMouseDown(TLabel *marker, int x);
    void RulerItemMouseMove(TLabel *marker, int x);
    void FirstIndMouseUp(int x);
    void LeftIndMouseUp(int x);
    void RightIndMouseUp(int x);

    TRichEdit *Editor = nullptr;
    TZBXPanel *Ruler = nullptr;
    TLabel *FirstInd = nullptr;
    TLabel *LeftInd = nullptr;
    TLabel *RightInd = nullptr;
    TBevel *RulerLine = nullptr;
    TToolButton *BoldButton = nullptr;
    TToolButton *ItalicButton = nullptr;
    TToolButton *UnderlineButton = nullptr;
    TToolButton *LeftAlign = nullptr;
    TToolButton *CenterAlign = nullptr;
    TToolButton *RightAlign = nullptr;
    TToolButton *BulletsButton = nullptr;

protected:
    void LoadEditorFile(const QString &fileName) override;
    void SaveEditorFile(const QString &fileName) override;
    void PrintDocument() override;
    void ApplyFontName(const QString &name) override;
    void ApplyFontSize(int size) override;
    void GetDialogFont(TFont &font) const override;
    void ApplyDialogFont(const TFont &font) override;
    void SelectionChanged() override;
    void Created() override;
    void Resize() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildRuler();
    void BuildFormatButtons();
    TToolButton *MakeFormatButton(const char *name, const char *iconName, qintptr tag,
                                  void (TfmRichEditor::*command)(QObject *));
    void ToggleStyle(TToolButton *button, TFontStyle style);
    void MoveMarkerUnderMouse(TLabel *marker, int x);
    // Ends a drag with the marker under the mouse; false when no drag was under way.
    bool EndDrag(TLabel *marker, int x);
    // The left indent the left-indent marker stands for, relative to the first line's.
    void TakeLeftIndent();

    int FDragOfs = 0;
    bool FDragging = false;
};

// Edits an RTF text in the window in content-editing mode, captioned Caption. Answers
// true when the user confirmed, and RichText then holds the edited text as RTF (plain
// ASCII: every character kept). The filter and option arguments are not applied: the
// window keeps its own.
bool EditRichText(QString &RichText, const QString &Caption, const QString &DialogFilters = QString(),
                  TOpenOptions OpenOptions = {}, TOpenOptions SaveOptions = {});

// Shows a list holding RTF text formatted in the rich edit (other text as it is).
void LoadRichEditFromStrings(const TStrings &List, TRichEdit &RichEdit);
