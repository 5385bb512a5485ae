/*
 * Adds rich text to the shared document window: formatting buttons, a ruler with three draggable
 * indent markers, and the load, save, font and print steps its base leaves open. Commands change
 * the editor through CurrText or the current paragraph, and SelectionChange carries the resulting
 * state back to the markers, buttons, font panel and status bar. While it does so FUpdating is
 * set, and the button handlers then do nothing. A marker drag passes through eventFilter as press,
 * move and release; the press sets FDragOfs and FDragging, and the release turns the marker's
 * position into points. EditRichText runs the same window modally on a text in memory.
 */
#include "FRichEditor.h"

#include "DZBXActionResourcesVCL.h"
#include "ExceptionGuard.h"
#include "ExtCtrls.h"
#include "FRichEditEditorMessages.h"
#include "Format.h"
#include "PrintDialogs.h"
#include "RichEdit.h"
#include "StdCtrls.h"
#include "StringList.h"
#include "SysUtils.h"
#include "ToolBars.h"
#include "ZBLibMessages.h"
#include "PlacedControl.h"
#include "ZBXExtCtrls.h"

#include <QMouseEvent>

#include <memory>

namespace {

namespace M = FRichEditEditorMessages;

// The ruler shows points at 4/3 pixels each; the editor's text starts 6 pixels in.
constexpr double RulerAdj = 4.0 / 3.0;
constexpr int GutterWid = TfmDocumentEditor::EditorGutter;

// Drops the fraction: 10 points give 13 pixels. RulerPoints alone would turn 13 back into 9, so
// the marker positions carry one pixel more to survive the round trip.
int RulerPixels(double points)
{
    return int(points * RulerAdj);
}

int RulerPoints(double pixels)
{
    return int(pixels / RulerAdj);
}

const TfmDocumentEditor::TTexts RichEditorTexts = {ZBLibMessages::STR_CAPTION_RTF_EDITOR, M::DEFAULTFILENAME,
                                                   M::SALVARE_MODIFICHE, M::CONFERMA_SOVRASCRIVERE, M::MODIFICATO};

TLabel *MakeMarker(TComponentCore *owner, QWidget *parent, const char *name, const QString &glyph, QRect bounds)
{
    auto *marker = PlaceControl<TLabel>(owner, parent, name, bounds);
    // The box must keep its given size whatever the glyph measures, because dragging takes half
    // the width as the marker's centre.
    marker->SetAutoSize(false);
    marker->SetAlignment(taCenter);
    marker->SetCaption(glyph);
    marker->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    return marker;
}

} // namespace

TfmRichEditor::TfmRichEditor(TComponentCore *owner) : TfmDocumentEditor(owner, RichEditorTexts)
{
    SetName(QStringLiteral("fmRichEditor"));
    BuildFormatButtons();
    BuildRuler();
    Editor = new TRichEdit(this);
    // The base needs the finished editor and its document, so this follows the construction above.
    SetEditor(Editor, Editor->document());
    OpenDialog->SetFilter(QStringLiteral("Rich Text Files (*.RTF)|*.RTF|Text Files (*.TXT)|*.TXT"));
    SaveDialog->SetFilter(OpenDialog->Filter());
    SaveDialog->SetDefaultExt(QStringLiteral("RTF"));
    ReadState(QStringLiteral("fmRichEditor"));
}

TToolButton *TfmRichEditor::MakeFormatButton(const char *name, const char *iconName, qintptr tag,
                                             void (TfmRichEditor::*command)(QObject *))
{
    auto *button = new TToolButton(this);
    button->SetName(QLatin1String(name));
    button->SetParent(FontToolBar);
    button->SetStyle(tbsCheck);
    // The image index is the name's position in the icon list; a name missing there gives -1.
    button->SetImageIndex(int(ActionIconNames(false).indexOf(QLatin1String(iconName))));
    button->SetTag(tag);
    button->OnClick = [this, command](QObject *sender) { (this->*command)(sender); };
    return button;
}

void TfmRichEditor::BuildFormatButtons()
{
    using T = TfmRichEditor;
    BoldButton = MakeFormatButton("BoldButton", "format-bold", 0, &T::BoldButtonClick);
    ItalicButton = MakeFormatButton("ItalicButton", "format-italic", 0, &T::ItalicButtonClick);
    UnderlineButton = MakeFormatButton("UnderlineButton", "format-underline", 0, &T::UnderlineButtonClick);
    LeftAlign = MakeFormatButton("LeftAlign", "format-align-left", taLeftJustify, &T::AlignButtonClick);
    CenterAlign = MakeFormatButton("CenterAlign", "format-align-center", taCenter, &T::AlignButtonClick);
    RightAlign = MakeFormatButton("RightAlign", "format-align-right", taRightJustify, &T::AlignButtonClick);
    BulletsButton = MakeFormatButton("BulletsButton", "format-list-bulleted-square", 0, &T::BulletsButtonClick);
}

void TfmRichEditor::BuildRuler()
{
    Ruler = PlaceControl<TZBXPanel>(this, this, "Ruler", {0, 60, 897, 26});
    Ruler->SetAlign(alTop);
    Ruler->SetBevelOuter(bvNone);
    Ruler->SetCaption(QString());
    RulerLine = PlaceControl<TBevel>(this, Ruler, "RulerLine", {4, 12, 889, 2});
    RulerLine->SetShape(bsTopLine);
    FirstInd = MakeMarker(this, Ruler, "FirstInd", QStringLiteral("\u25BC"), {2, 2, 10, 9});
    LeftInd = MakeMarker(this, Ruler, "LeftInd", QStringLiteral("\u25B2"), {2, 14, 10, 9});
    RightInd = MakeMarker(this, Ruler, "RightInd", QStringLiteral("\u25B2"), {875, 14, 10, 9});
    for (TLabel *marker : {FirstInd, LeftInd, RightInd})
        marker->installEventFilter(this);
}

void TfmRichEditor::Created()
{
    TfmDocumentEditor::Created();
    SelectionChange(this);
    const TFont &defaultFont = Application->DefaultFont();
    // With nothing selected this sets the default attributes, so new text starts in the
    // application's font.
    CurrText().SetName(defaultFont.Name());
    CurrText().SetSize(defaultFont.Size());
    // Setting up the font is no edit of the user's.
    Editor->ClearUndo();
    SetModified(false);
    // Repeated because the font set above must now appear in the font panel.
    SelectionChange(this);
}

void TfmRichEditor::Resize()
{
    TfmDocumentEditor::Resize();
    // SelectionChange below uses both the ruler and the editor, so a resize before the constructor
    // has made them stops here.
    if (!RulerLine || !Editor)
        return;
    // Leaves the same margin on both sides: 897 wide with the line at 4 gives 889.
    RulerLine->SetWidth(Ruler->ClientWidth() - 2 * RulerLine->Left());
    // The right marker is placed from the ruler's width and has to move with it.
    SelectionChange(this);
}

TTextAttributes &TfmRichEditor::CurrText()
{
    return Editor->SelLength() > 0 ? Editor->SelAttributes() : Editor->DefAttributes();
}

void TfmRichEditor::SelectionChanged()
{
    SelectionChange(Editor);
}

void TfmRichEditor::SelectionChange(QObject *)
{
    // Keeps the earlier value and restores it at the end, so a nested call does not lift the outer
    // call's block on the handlers.
    const bool updating = std::exchange(FUpdating, true);
    TParaAttributes &paragraph = Editor->Paragraph();
    // An indent of 10 points puts the left edge at 13 - 4 + 6 = 15. The centre, 5 further, is then
    // 14 pixels past the gutter, which RulerPoints reads back as 10.
    FirstInd->SetLeft(RulerPixels(paragraph.FirstIndent()) - 4 + GutterWid);
    // The left indent counts from the first line's indent, so the marker stands at the sum of
    // both.
    LeftInd->SetLeft(RulerPixels(paragraph.LeftIndent() + paragraph.FirstIndent()) - 4 + GutterWid);
    // Measured from the right edge: on a ruler 897 wide, an indent of 10 gives 897 - 21 - 6 = 870.
    // RightIndMouseUp reverses this, so change the two together.
    RightInd->SetLeft(Ruler->ClientWidth() - RulerPixels(paragraph.RightIndent() + GutterWid) - GutterWid);
    const TFontStyles style = Editor->SelAttributes().Style();
    BoldButton->SetDown(style.testFlag(fsBold));
    ItalicButton->SetDown(style.testFlag(fsItalic));
    UnderlineButton->SetDown(style.testFlag(fsUnderline));
    BulletsButton->SetDown(paragraph.Numbering() == nsBullet);
    ShowFontInPanel(Editor->SelAttributes().Name(), Editor->SelAttributes().Size());
    const TAlignment alignment = paragraph.Alignment();
    LeftAlign->SetDown(alignment == taLeftJustify);
    RightAlign->SetDown(alignment == taRightJustify);
    CenterAlign->SetDown(alignment == taCenter);
    UpdateCursorPos();
    FUpdating = updating;
}

void TfmRichEditor::UpdateCursorPos()
{
    const int line = Editor->LineFromChar(Editor->SelStart());
    // LineIndex gives the line's first character: caret 12 in a line starting at 10 is offset 2,
    // shown as column 3.
    const int column = Editor->SelStart() - Editor->LineIndex(line);
    StatusBar->Panels()[0]->SetText(Format(M::LINEA_COLONNA(), {line + 1, column + 1}));
}

// ---------------------------------------------------------------------------------------
// Formatting

void TfmRichEditor::ToggleStyle(TToolButton *button, TFontStyle style)
{
    if (FUpdating)
        return;
    TTextAttributes &text = CurrText();
    TFontStyles styles = text.Style();
    // Changes this one flag and keeps the others, so releasing Italic on bold italic text leaves
    // it bold.
    styles.setFlag(style, button->Down());
    text.SetStyle(styles);
}

void TfmRichEditor::BoldButtonClick(QObject *)
{
    ToggleStyle(BoldButton, fsBold);
}

void TfmRichEditor::ItalicButtonClick(QObject *)
{
    ToggleStyle(ItalicButton, fsItalic);
}

void TfmRichEditor::UnderlineButtonClick(QObject *)
{
    ToggleStyle(UnderlineButton, fsUnderline);
}

void TfmRichEditor::AlignButtonClick(QObject *Sender)
{
    if (FUpdating)
        return;
    const auto *button = qobject_cast<TToolButton *>(Sender);
    Editor->Paragraph().SetAlignment(TAlignment(button->Tag()));
    // The three buttons toggle independently; reading the paragraph back leaves down only the one
    // that matches, even after a click on the button already down.
    SelectionChange(Sender);
}

void TfmRichEditor::BulletsButtonClick(QObject *)
{
    if (FUpdating)
        return;
    Editor->Paragraph().SetNumbering(BulletsButton->Down() ? nsBullet : nsNone);
}

void TfmRichEditor::ApplyFontName(const QString &name)
{
    CurrText().SetName(name);
}

void TfmRichEditor::ApplyFontSize(int size)
{
    CurrText().SetSize(size);
}

void TfmRichEditor::GetDialogFont(TFont &font) const
{
    // Reads the selection's attributes even when nothing is selected, whereas ApplyDialogFont
    // writes through CurrText.
    Editor->SelAttributes().AssignTo(font);
}

void TfmRichEditor::ApplyDialogFont(const TFont &font)
{
    CurrText().Assign(font);
}

// ---------------------------------------------------------------------------------------
// The ruler

bool TfmRichEditor::eventFilter(QObject *watched, QEvent *event)
{
    auto *marker = qobject_cast<TLabel *>(watched);
    const bool isMarker = marker && (marker == FirstInd || marker == LeftInd || marker == RightInd);
    const QEvent::Type type = event->type();
    if (!isMarker
        || (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease))
        return TfmDocumentEditor::eventFilter(watched, event);
    // The position is relative to the marker, not to the ruler.
    const int x = int(static_cast<QMouseEvent *>(event)->position().x());
    Guarded([this, marker, type, x] {
        if (type == QEvent::MouseButtonPress)
            RulerItemMouseDown(marker, x);
        else if (type == QEvent::MouseMove)
            RulerItemMouseMove(marker, x);
        else if (marker == FirstInd)
            FirstIndMouseUp(x);
        else if (marker == LeftInd)
            LeftIndMouseUp(x);
        else
            RightIndMouseUp(x);
    });
    // The marker's own mouse handling is skipped for these events.
    return true;
}

void TfmRichEditor::MoveMarkerUnderMouse(TLabel *marker, int x)
{
    // A marker at 15 pressed at x = 3 moves to 15 + 3 - 5 = 13, which puts its centre under the
    // mouse.
    marker->SetLeft(marker->Left() + x - FDragOfs);
}

void TfmRichEditor::RulerItemMouseDown(TLabel *marker, int x)
{
    // Must come before the move, which subtracts it. It stays set after the drag, because the
    // release handlers use it to find the centre.
    FDragOfs = marker->Width() / 2;
    MoveMarkerUnderMouse(marker, x);
    FDragging = true;
}

void TfmRichEditor::RulerItemMouseMove(TLabel *marker, int x)
{
    if (FDragging)
        MoveMarkerUnderMouse(marker, x);
}

bool TfmRichEditor::EndDrag(TLabel *marker, int x)
{
    // Clears the flag in the same step, so a release without a press changes no indent.
    if (!std::exchange(FDragging, false))
        return false;
    MoveMarkerUnderMouse(marker, x);
    return true;
}

void TfmRichEditor::TakeLeftIndent()
{
    TParaAttributes &paragraph = Editor->Paragraph();
    // Subtracting the first-line indent makes the value relative: a marker standing at 30 points
    // with a first indent of 10 gives 20.
    paragraph.SetLeftIndent(RulerPoints(LeftInd->Left() + FDragOfs - GutterWid) - paragraph.FirstIndent());
    SelectionChange(LeftInd);
}

void TfmRichEditor::FirstIndMouseUp(int x)
{
    if (!EndDrag(FirstInd, x))
        return;
    Editor->Paragraph().SetFirstIndent(RulerPoints(FirstInd->Left() + FDragOfs - GutterWid));
    // The left indent hangs on the first one, so it is worked out again to keep the left marker
    // where it stands. With that marker at 30, moving the first indent from 10 to 16 turns the
    // left indent from 20 into 14.
    TakeLeftIndent();
}

void TfmRichEditor::LeftIndMouseUp(int x)
{
    if (EndDrag(LeftInd, x))
        TakeLeftIndent();
}

void TfmRichEditor::RightIndMouseUp(int x)
{
    if (!EndDrag(RightInd, x))
        return;
    // Reverses the placing in SelectionChange: with the marker at 870 on a ruler 897 wide, 897 + 5
    // - 870 - 2 = 30 pixels make 22 points, less 12 gives 10.
    Editor->Paragraph().SetRightIndent(RulerPoints(Ruler->ClientWidth() + FDragOfs - RightInd->Left() - 2) - 12);
    SelectionChange(RightInd);
}

// ---------------------------------------------------------------------------------------
// Files and printing

void TfmRichEditor::LoadEditorFile(const QString &fileName)
{
    Editor->Lines().LoadFromFile(fileName);
}

void TfmRichEditor::SaveEditorFile(const QString &fileName)
{
    Editor->Lines().SaveToFile(fileName);
}

void TfmRichEditor::PrintDocument()
{
    // Cancelling the dialog prints nothing.
    if (PrintDialog->Execute())
        Editor->Print(FFileName);
}

// ---------------------------------------------------------------------------------------

bool EditRichText(QString &RichText, const QString &Caption, const QString &, TOpenOptions, TOpenOptions)
{
    // Created without an owner, so the pointer here frees the window on every return.
    std::unique_ptr<TfmRichEditor> form(CreateForm<TfmRichEditor>(nullptr));
    form->SetCaption(Caption);
    // Has to be set before the window shows, since outside this mode showing it may open the file
    // named on the command line.
    form->SetContentEditing(true);
    form->Editor->LoadFromText(RichText);
    if (form->ShowModal() != mrOk)
        return false;
    // Reached only after confirmation; otherwise the caller's text stays as it was.
    RichText = form->Editor->SaveToText();
    return true;
}

void LoadRichEditFromStrings(const TStrings &List, TRichEdit &RichEdit)
{
    // Passes the list as one text, so RTF spread over several lines is read as a whole.
    RichEdit.LoadFromText(List.Text());
}
