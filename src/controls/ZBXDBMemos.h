#pragma once

// The library's data-aware memo and rich edit: the platform's controls with their bound
// label, room for it when client aligned and the library's style, and the editor menu
// that loads the field's text from a file, saves it to one, shows it in the text or
// rich-text editor window and clears it.

#include "ZBXCtrls.h"
#include "ZBXTypes.h"

#include "DBCtrls.h"
#include "FileDialogs.h"

#include <functional>

class TField;

// The default extension for saving a field's text; an empty answer keeps the control's.
using TGetTextFileExt = std::function<QString(TField *Field)>;

// The four operations of a control whose content the editor menu works on, each bound to
// one item of the menu.
class IEditorContentOperations
{
public:
    virtual ~IEditorContentOperations() = default;

    virtual void LoadContentFromFile(QObject *Sender) = 0;
    virtual void SaveContentToFile(QObject *Sender) = 0;
    virtual void ShowContent(QObject *Sender) = 0;
    virtual void DeleteContent(QObject *Sender) = 0;
};

// The editor menu: with the images of the shared action resources, and, when its owner
// offers the editor operations, one item for each.
class TZBXEditorPopUpMenu : public Vcl::TPopupMenu
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBXEditorPopUpMenu(TComponentCore *owner = nullptr);
};

// What the memo and the rich edit share: the file dialogs' settings, loading a file into
// the field and saving the content, the editor menu and the show-content handler of a
// double click.
class TZBXEditorContent : public IEditorContentOperations
{
public:
    // Empty reads back as the library's default initial folder.
    QString InitialDir() const;
    void SetInitialDir(const QString &dir) { m_initialDir = dir; }
    TOpenOptions OpenDialogOptions() const { return m_openDialogOptions; }
    void SetOpenDialogOptions(TOpenOptions options) { m_openDialogOptions = options; }
    TOpenOptions SaveDialogOptions() const { return m_saveDialogOptions; }
    void SetSaveDialogOptions(TOpenOptions options) { m_saveDialogOptions = options; }
    // The filter of both file dialogs.
    QString DialogFilters() const { return m_dialogFilters; }
    TZBXEditorPopUpMenu *EditorPopUpMenu() const { return m_editorPopUpMenu; }

    // Read-only control: ERR_READONLY_FIELD; a dataset that cannot edit:
    // ERR_NO_EDITING_DATASET. The chosen file, UTF-8 or else Windows-1252, becomes the
    // field's text; a file that cannot be read raises and leaves the field as it was.
    void LoadContentFromFile(QObject *Sender) override;
    // Writes the content to the chosen file (see ContentOfFile), by default with the
    // control's extension unless OnGetTextFileExt answers another.
    void SaveContentToFile(QObject *Sender) override;

    TGetTextFileExt OnGetTextFileExt;

protected:
    TZBXEditorContent(TControl *control, TFieldLinkOwner *link, QString dialogFilters, QString defaultExt);

    // Makes the editor menu the control's popup menu and show content its double click;
    // run by the most derived constructor, once the operations are there to bind.
    void CreateEditorMenu(TPopupMenuHolder *holder);
    // The bytes a file of that name gets.
    virtual QByteArray ContentOfFile(const QString &fileName) const = 0;
    // Whether the control takes no change (its link's read-only switch).
    virtual bool ContentReadOnly() const = 0;
    // The field the control shows; the caption of the editor window is its display label.
    TField *ContentField() const;
    QString EditorCaption() const;
    // The text the editor window handed back becomes the field's when the record can
    // change (ERR_NO_EDITING_DATASET when it cannot enter edit state); a record that
    // cannot change, or a read-only control, was only looked at.
    void TakeEditedText(const QString &text);
    // A change of the content needs the field writable and the record in edit state:
    // ERR_READONLY_FIELD or ERR_NO_EDITING_DATASET otherwise.
    void EditContent();

private:
    TControl *m_control;
    TFieldLinkOwner *m_link;
    QString m_initialDir;
    TOpenOptions m_saveDialogOptions;
    TOpenOptions m_openDialogOptions;
    QString m_dialogFilters;
    QString m_defaultExt;
    TZBXEditorPopUpMenu *m_editorPopUpMenu = nullptr;
};

// The published properties of the memo and the rich edit (moc reads them from here).
#define HV_EDITOR_CONTENT_PROPERTIES                                                    \
    Q_PROPERTY(QString InitialDir READ InitialDir WRITE SetInitialDir)

class TZBXDBMemo : public TZBXBoundControl<TDBMemo, true, false>, public TZBXEditorContent
{
    Q_OBJECT
    HV_BOUND_LABEL_PROPERTIES
    HV_EDITOR_CONTENT_PROPERTIES
    Q_PROPERTY(TEditCharCase CharCase READ CharCase WRITE SetCharCase)

public:
    Q_INVOKABLE explicit TZBXDBMemo(TComponentCore *owner = nullptr);

    bool IsEmpty() const override;
    TEditCharCase CharCase() const { return m_charCase; }
    void SetCharCase(TEditCharCase value) { m_charCase = value; }

    // Opens the text editor window on the memo's text; on OK the record takes the
    // edited text.
    void ShowContent(QObject *Sender) override;
    // Clears the lines, as any change only once the record is in edit state.
    void DeleteContent(QObject *Sender) override;

protected:
    void KeyPress(QChar &key) override;
    // The plain text, UTF-8 without a byte-order mark.
    QByteArray ContentOfFile(const QString &fileName) const override;
    bool ContentReadOnly() const override { return ReadOnly(); }

private:
    TEditCharCase m_charCase = ecNormal;
};

class TZBXDBRichEdit : public TZBXBoundControl<TDBRichEdit, true, false>, public TZBXEditorContent
{
    Q_OBJECT
    HV_BOUND_LABEL_PROPERTIES
    HV_EDITOR_CONTENT_PROPERTIES

public:
    Q_INVOKABLE explicit TZBXDBRichEdit(TComponentCore *owner = nullptr);

    // Blanks and line breaks alone count as empty.
    bool IsEmpty() const override;

    // Opens the rich-text editor window on the RTF source; on OK the record takes the
    // edited text.
    void ShowContent(QObject *Sender) override;
    // Clears the lines, as any change only once the record is in edit state.
    void DeleteContent(QObject *Sender) override;

protected:
    // A name ending in ".rtf" gets the RTF source, so that the file keeps its formatting;
    // any other the plain text, UTF-8 without a byte-order mark.
    QByteArray ContentOfFile(const QString &fileName) const override;
    bool ContentReadOnly() const override { return ReadOnly(); }
};
