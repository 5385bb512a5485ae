#pragma once

// The plain-text editor window: a memo in one font for the whole text. Stand-alone it
// edits text files; EditText hands it a text in content-editing mode and takes the
// edited text back.

#include "FDocumentEditor.h"
#include "FileDialogs.h"

class TMemo;

class TfmTextEditor : public TfmDocumentEditor
{
    Q_OBJECT

public:
    explicit TfmTextEditor(TComponentCore *owner);

    // Prints every line of the text as one printed line in the editor's font.
    void PrintMemo();

    TMemo *Editor = nullptr;

protected:
    void LoadEditorFile(const QString &fileName) override;
    void SaveEditorFile(const QString &fileName) override;
    void PrintDocument() override { PrintMemo(); }
    void ApplyFontName(const QString &name) override;
    void ApplyFontSize(int size) override;
    void GetDialogFont(TFont &font) const override;
    void ApplyDialogFont(const TFont &font) override;
    // The font panel follows the memo's font when the name shown differs.
    void EditorChanged() override;
    void Created() override;

private:
    void ShowEditorFont();
};

// Edits a text in the window in content-editing mode, captioned Caption, in the caller's
// font. A non-empty DialogFilters becomes both file dialogs' filter, non-empty options
// replace their options. Answers true when the user confirmed, and Text then holds the
// edited text, with its line breaks in the form the text came with (CR LF or LF).
bool EditText(QString &Text, const TFont &Font, const QString &Caption, const QString &DialogFilters = QString(),
              TOpenOptions OpenOptions = {}, TOpenOptions SaveOptions = {});
