#pragma once

// The SQL editor: a QScintilla editor that highlights SQL, indents a new line as the one
// above, puts spaces for a tab and draws a right edge. Positions (SelStart, SelLength,
// StyleAt) count characters of Text, whose lines end with a bare line feed; Lines joins
// them with CR LF as every string list does. The window's shortcuts (an action's Ctrl+U)
// come before the editor's own key commands.

#include "Controls.h"
#include "StringList.h"

#include <Qsci/qsciscintilla.h>

#include <memory>

class QsciLexerSQL;

enum TSynEditorOption : unsigned {
    eoAutoIndent = 0x1,
    eoTabsToSpaces = 0x2,
};
Q_DECLARE_FLAGS(TSynEditorOptions, TSynEditorOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSynEditorOptions)

class TSynEdit : public TControlOf<QsciScintilla>
{
    Q_OBJECT
    HV_CONTROL_PROPERTIES
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool Modified READ Modified WRITE SetModified)
    Q_PROPERTY(int TabWidth READ TabWidth WRITE SetTabWidth)
    Q_PROPERTY(int RightEdge READ RightEdge WRITE SetRightEdge)

public:
    Q_INVOKABLE explicit TSynEdit(TComponentCore *owner = nullptr);
    ~TSynEdit() override;

    QString Text() const { return text(); }
    // Replaces the whole text as one step Undo takes back; CR LF and CR become LF.
    void SetText(const QString &text);
    // The lines of the text; changing them changes the text.
    TStrings &Lines() { return *m_lines; }
    const TStrings &Lines() const { return *m_lines; }
    // The number of lines and a line without its line break, read from the editor at once.
    int LineCount() const;
    QString LineText(int line) const;

    QString SelText() const { return selectedText(); }
    // Replaces the selection, or inserts at the caret.
    void SetSelText(const QString &text) { replaceSelectedText(text); }
    int SelStart() const;
    // Puts the caret there and selects nothing.
    void SetSelStart(int position);
    int SelLength() const;
    // Selects from SelStart on; the caret goes to the end of the selection.
    void SetSelLength(int length);
    void SelectAll() { selectAll(true); }
    void ClearSelection() { removeSelectedText(); }

    void CutToClipboard() { cut(); }
    void CopyToClipboard() { copy(); }
    void PasteFromClipboard() { paste(); }
    bool CanUndo() const { return isUndoAvailable(); }
    void Undo() { undo(); }
    bool CanRedo() const { return isRedoAvailable(); }
    void Redo() { redo(); }
    void ClearUndo();

    bool Modified() const { return isModified(); }
    void SetModified(bool value) { setModified(value); }
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool value) { setReadOnly(value); }

    TSynEditorOptions Options() const { return m_options; }
    void SetOptions(TSynEditorOptions options);
    int TabWidth() const { return tabWidth(); }
    void SetTabWidth(int width) { setTabWidth(width); }
    // The column the edge line stands at; 0 draws none.
    int RightEdge() const { return m_rightEdge; }
    void SetRightEdge(int column);

    // The lexer's style of the character at the position (QsciLexerSQL's numbers), the text
    // before it styled first.
    int StyleAt(int position);

    // Told after every change of the text, by typing or from code.
    TNotifyEvent OnChange;

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Whether a shortcut of the window answers the key, ahead of the editor's own commands.
    bool IsWindowShortcut(const QKeyEvent &event) const;
    int BytePosition(int position) const;
    int CharacterPosition(int bytePosition) const;
    void ApplyLexerFont();

    std::unique_ptr<TStrings> m_lines;
    QsciLexerSQL *m_lexer = nullptr;
    TSynEditorOptions m_options = eoAutoIndent | eoTabsToSpaces;
    int m_rightEdge = 120;
};
