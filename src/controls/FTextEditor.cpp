/*
 * Supplies the memo-specific steps of a document editor whose common behaviour is inherited:
 * loading, saving, printing and font changes are overrides that act on the memo. One font covers
 * the whole text, so the memo's font is the reference and the font panel is brought into line with
 * it. EditText runs the same window modally on a string and converts its line breaks on the way in
 * and out.
 */
#include "FTextEditor.h"

#include "FTextEditorMessages.h"
#include "FontDialogs.h"
#include "Memo.h"
#include "PrintDialogs.h"
#include "Printers.h"
#include "TextFiles.h"
#include "ZBLibMessages.h"
#include "ZBXCtrls.h"

#include <memory>

namespace {

namespace M = FTextEditorMessages;

const TfmDocumentEditor::TTexts TextEditorTexts = {ZBLibMessages::STR_CAPTION_TEXT_EDITOR, M::DEFAULTFILENAME,
                                                   M::SALVARE_MODIFICHE, M::CONFERMA_SOVRASCRIVERE, M::MODIFICATO};

const QString CrLf = QStringLiteral("\r\n");

} // namespace

TfmTextEditor::TfmTextEditor(TComponentCore *owner) : TfmDocumentEditor(owner, TextEditorTexts)
{
    SetName(QStringLiteral("fmTextEditor"));
    Editor = new TMemo(this);
    Editor->SetWordWrap(false);
    SetEditor(Editor, Editor->document());
    OpenDialog->SetFilter(QStringLiteral("Text Files (*.txt)|*.txt"));
    SaveDialog->SetFilter(OpenDialog->Filter());
    SaveDialog->SetDefaultExt(QStringLiteral("txt"));
    ReadState(QStringLiteral("fmTextEditor"));
}

void TfmTextEditor::Created()
{
    TfmDocumentEditor::Created();
    // Only the family changes here; the size stays the one the memo already has.
    ShowFontInPanel(QStringLiteral("Consolas"), Editor->Font().Size());
    Editor->Font().SetName(QStringLiteral("Consolas"));
}

void TfmTextEditor::ShowEditorFont()
{
    ShowFontInPanel(Editor->Font().Name(), Editor->Font().Size());
}

void TfmTextEditor::EditorChanged()
{
    TfmDocumentEditor::EditorChanged();
    // Only the names are compared, so a difference in size alone does not refresh the panel.
    if (Editor && FontName && FontName->Text() != Editor->Font().Name())
        ShowEditorFont();
}

void TfmTextEditor::ApplyFontName(const QString &name)
{
    Editor->Font().SetName(name);
}

void TfmTextEditor::ApplyFontSize(int size)
{
    Editor->Font().SetSize(size);
}

void TfmTextEditor::GetDialogFont(TFont &font) const
{
    font.Assign(Editor->Font());
}

void TfmTextEditor::ApplyDialogFont(const TFont &font)
{
    Editor->Font().Assign(font);
    // Refreshed explicitly because the dialog may change just the size, which EditorChanged does
    // not notice.
    ShowEditorFont();
}

void TfmTextEditor::LoadEditorFile(const QString &fileName)
{
    Editor->Lines().LoadFromFile(fileName);
}

void TfmTextEditor::SaveEditorFile(const QString &fileName)
{
    const QString text = Editor->Lines().Text();
    // A file read in the ANSI code page goes back to it only while nothing would be lost.
    const TTextEncoding read = Editor->Lines().Encoding;
    // A Windows-1252 file into which a Cyrillic letter was typed is saved as UTF-8; a file read in
    // another encoding keeps that encoding without a check.
    SaveTextFile(fileName, text,
                 read != TTextEncoding::Windows1252 || FitsWindows1252(text) ? read : TTextEncoding::UTF8);
}

void TfmTextEditor::PrintMemo()
{
    if (!PrintDialog->Execute())
        return;
    TPrinterTextWriter writer(Printer(), Editor->Font());
    const TStrings &lines = Editor->Lines();
    for (int i = 0; i < lines.Count(); ++i)
        writer.WriteLine(lines[i]);
}

bool EditText(QString &Text, const TFont &Font, const QString &Caption, const QString &DialogFilters,
              TOpenOptions OpenOptions, TOpenOptions SaveOptions)
{
    std::unique_ptr<TfmTextEditor> form(CreateForm<TfmTextEditor>(nullptr));
    form->Editor->Font().Assign(Font);
    form->SetCaption(Caption);
    form->SetContentEditing(true);
    form->setWindowState(Qt::WindowNoState);
    if (!DialogFilters.isEmpty()) {
        form->OpenDialog->SetFilter(DialogFilters);
        form->SaveDialog->SetFilter(DialogFilters);
    }
    if (OpenOptions)
        form->OpenDialog->SetOptions(OpenOptions);
    if (SaveOptions)
        form->SaveDialog->SetOptions(SaveOptions);
    // A single CR LF marks the whole text: "a\r\nb\nc" is edited with LF only and comes back as
    // "a\r\nb\r\nc".
    const bool crLf = Text.contains(CrLf);
    form->Editor->SetText(QString(Text).replace(CrLf, QStringLiteral("\n")));
    // On a result other than mrOk the caller's Text keeps its value.
    if (form->ShowModal() != mrOk)
        return false;
    Text = form->Editor->Text();
    if (crLf)
        Text.replace(QLatin1Char('\n'), CrLf);
    return true;
}
