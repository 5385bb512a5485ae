#pragma once

// The blob panel: shows and edits one blob or memo field (a picture, a text, any other
// file) through viewers, small controls each knowing one kind of content. Viewer classes
// register by name in three process-wide registries (blob, text and HTML viewers); each
// panel makes one viewer of each class suited to its field, and the first viewer that
// accepts the content shows it. The panel loads the field from a file, saves it to one,
// shows it in the desktop's program for its type and clears it, with events before and
// after each operation.

#include "ZBXDataPanel.h"
#include "ZBXExtCtrls.h"

#include "Buttons.h"
#include "DBCtrls.h"
#include "ExtCtrls.h"
#include "FileDialogs.h"
#include "Memo.h"
#include "Menus.h"
#include "GraphicFileFormats.h"

#include <functional>
#include <memory>
#include <vector>

class TBlobField;
class TField;
class TImageList;
class TStream;
class TZBDbBlob;

namespace ZBDbBlobTypes {
Q_NAMESPACE

enum TBlobFileOperation {
    boBeforeLoad, boAfterLoad, boBeforeSave, boAfterSave, boBeforeShow, boAfterShow, boBeforeDelete, boAfterDelete
};
Q_ENUM_NS(TBlobFileOperation)

} // namespace ZBDbBlobTypes

using ZBDbBlobTypes::TBlobFileOperation;
using enum ZBDbBlobTypes::TBlobFileOperation;

using TBlobFileOperationEvent = std::function<void(TZBDbBlob *Sender, TBlobFileOperation Operation, QString &FileName)>;
using TGetBlobFileExt = std::function<QString(TField *Field)>;

// The panel's menu: load, save, show and delete.
class TBlobViewerPopUpMenu : public Vcl::TPopupMenu
{
    Q_OBJECT

public:
    explicit TBlobViewerPopUpMenu(TZBDbBlob *panel);
};

// A viewer: the control that shows one kind of content on its panel. It is made by its
// class's factory with the panel as owner; Setup then creates the control.
class TZBDbBlobCustomViewer : public TComponent
{
    Q_OBJECT

public:
    explicit TZBDbBlobCustomViewer(TZBDbBlob *panel);

    TZBDbBlob *BlobPanel() const { return m_panel; }
    TControl *Viewer() const { return m_viewer; }
    // Creates the viewer control, client aligned with the hand cursor, on the panel.
    void Setup();

    // The file-dialog filter of the contents this viewer shows.
    virtual QString OpenFilter() const = 0;
    // The default extension and the filter for saving; the base asks the panel's
    // OnGetBlobFileExt and leaves the filter alone.
    virtual void SaveInformation(QString &DefaultExt, QString &Filter) const;
    // Whether the viewer showed the field's content itself (no file is opened then).
    virtual bool ShowContent(TField *field, const QString &fileName);
    // Reads the field into the viewer; answers whether the viewer is shown.
    virtual bool UpdateBlobViewer();
    virtual void HideBlobViewer();

protected:
    virtual TControl *CreateViewer() = 0;
    // Answers whether the content is shown.
    virtual bool LoadFromStream(TStream &stream) = 0;
    // Answers whether the viewer stays shown without content.
    virtual bool ClearViewer() = 0;

private:
    TZBDbBlob *m_panel;
    TControl *m_viewer = nullptr;
};

using TZBDbBlobCustomViewerClass = std::function<TZBDbBlobCustomViewer *(TZBDbBlob *panel)>;

// Pictures of every recognised format Qt's image reader decodes.
class TZBDbBlobImageViewer : public TZBDbBlobCustomViewer
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBDbBlobImageViewer(TZBDbBlob *panel) : TZBDbBlobCustomViewer(panel) {}

    TGraphicFileFormat FileFormatLoaded = gffUnknown;
    TImage *Image() const { return m_image; }

    QString OpenFilter() const override;
    // The loaded format's filter and extension; OnGetBlobFileExt is not asked.
    void SaveInformation(QString &DefaultExt, QString &Filter) const override;

protected:
    TControl *CreateViewer() override;
    bool LoadFromStream(TStream &stream) override;
    bool ClearViewer() override;

private:
    TImage *m_image = nullptr;
};

// Texts, shown read-only.
class TZBDbBlobTextViewer : public TZBDbBlobCustomViewer
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBDbBlobTextViewer(TZBDbBlob *panel) : TZBDbBlobCustomViewer(panel) {}

    TMemo *Memo() const { return m_memo; }

    QString OpenFilter() const override;
    void SaveInformation(QString &DefaultExt, QString &Filter) const override;

protected:
    TControl *CreateViewer() override;
    bool LoadFromStream(TStream &stream) override;
    bool ClearViewer() override;

private:
    TMemo *m_memo = nullptr;
};

// Any content: four buttons (Load, Save, View, Delete) in the four quarters of the panel.
// File types added by extension are recognised by their content (only ".pdf" is).
class TZBDbBlobGenericViewer : public TZBDbBlobCustomViewer
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TZBDbBlobGenericViewer(TZBDbBlob *panel) : TZBDbBlobCustomViewer(panel) {}

    static void AddFileType(const QString &DefaultExt, const QString &FileDesc);
    static void RemoveFileType(const QString &DefaultExt);

    TZBXPanel *ButtonsPanel() const { return m_buttonsPanel; }
    TBitBtn *LoadButton() const { return m_loadButton; }
    TBitBtn *SaveButton() const { return m_saveButton; }
    TBitBtn *ViewButton() const { return m_viewButton; }
    TBitBtn *EmptyButton() const { return m_emptyButton; }
    // The index of the recognised file type, -1 for none.
    int CurrentFileType() const { return m_currentFileType; }
    // Takes the buttons' glyphs again, from the panel's icon list or the bitmaps.
    void UpdateGlyphs();

    QString OpenFilter() const override;
    void SaveInformation(QString &DefaultExt, QString &Filter) const override;

protected:
    TControl *CreateViewer() override;
    bool LoadFromStream(TStream &stream) override;
    bool ClearViewer() override;
    virtual TBitBtn *CreateButton(const QString &caption, const QString &hint, void (TZBDbBlob::*handler)(QObject *),
                                  const QString &glyphName);

private:
    void SetGlyph(TBitBtn *button, const QString &glyphName);
    void PlaceButtons();

    TZBXPanel *m_buttonsPanel = nullptr;
    TBitBtn *m_loadButton = nullptr;
    TBitBtn *m_saveButton = nullptr;
    TBitBtn *m_viewButton = nullptr;
    TBitBtn *m_emptyButton = nullptr;
    int m_currentFileType = -1;
};

class TZBBlobDataLink : public TZBXPanelDataLink
{
public:
    using TZBXPanelDataLink::TZBXPanelDataLink;
};

class TZBDbBlob : public TZBXDataPanel, public TPopupMenuHolder
{
    Q_OBJECT
    Q_PROPERTY(QString InitialDir READ InitialDir WRITE SetInitialDir)
    Q_PROPERTY(bool UseOnlyGenericViewer READ UseOnlyGenericViewer WRITE SetUseOnlyGenericViewer)

public:
    enum TRegistry { BlobRegistry, TextRegistry, HTMLRegistry };

    Q_INVOKABLE explicit TZBDbBlob(TComponentCore *owner = nullptr);

    // The registries. A class is added at the top unless its name is there already.
    template <typename Viewer>
    static void RegisterViewerClass() { RegisterIn(BlobRegistry, Factory<Viewer>()); }
    template <typename Viewer>
    static void RegisterTextViewerClass() { RegisterIn(TextRegistry, Factory<Viewer>()); }
    template <typename Viewer>
    static void RegisterHTMLViewerClass() { RegisterIn(HTMLRegistry, Factory<Viewer>()); }
    static void UnregisterViewerClass(const QString &className) { UnregisterFrom(BlobRegistry, className); }
    static void UnRegisterTextViewerClass(const QString &className) { UnregisterFrom(TextRegistry, className); }
    static void UnRegisterHTMLViewerClass(const QString &className) { UnregisterFrom(HTMLRegistry, className); }
    static bool IsHTMLViewerRegistered() { return IsRegistered(HTMLRegistry); }
    static bool IsTextViewerRegistered() { return IsRegistered(TextRegistry); }
    static bool IsBlobViewerRegistered() { return IsRegistered(BlobRegistry); }
    static QStringList RegisteredViewers(TRegistry registry);
    static void RegisterBlobViewerImageList(TImageList *AImageList);

    TZBBlobDataLink &DataLink() const { return static_cast<TZBBlobDataLink &>(PanelLink()); }
    // The field as a blob field; nil without one, EInvalidCast for a field of another kind.
    TBlobField *BlobField() const;
    bool IsEmpty() const override;
    // Empty reads back as the library's default initial folder.
    QString InitialDir() const;
    void SetInitialDir(const QString &dir) { m_initialDir = dir; }
    TOpenOptions OpenDialogOptions() const { return m_openDialogOptions; }
    void SetOpenDialogOptions(TOpenOptions options) { m_openDialogOptions = options; }
    TOpenOptions SaveDialogOptions() const { return m_saveDialogOptions; }
    void SetSaveDialogOptions(TOpenOptions options) { m_saveDialogOptions = options; }
    QString OpenDialogFilters() const { return m_openDialogFilters; }
    bool UseOnlyGenericViewer() const { return m_useOnlyGenericViewer; }
    void SetUseOnlyGenericViewer(bool value);
    TImageList *IconFontsImageList() const { return m_customImageList; }
    void SetIconFontsImageList(TImageList *list);
    TBlobViewerPopUpMenu *BlobViewerPopUpMenu() const { return m_popUpMenu; }

    int ViewerCount() const { return int(m_viewers.size()); }
    TZBDbBlobCustomViewer *Viewers(int index) const { return m_viewers.at(index).Viewer; }
    TZBDbBlobCustomViewer *CurrentViewer() const { return m_currentViewer; }
    // Shows the field's content in the viewers again.
    void RefreshViewers();

    virtual void LoadBlobFromFile(QObject *Sender);
    virtual void SaveBlobToFile(QObject *Sender);
    virtual void ClearBlobContent(QObject *Sender);
    // Opens the content in the desktop's program for its type, through a copy in the
    // process's private temporary folder.
    void ShowBlobContent(QObject *Sender);

    TGetBlobFileExt OnGetBlobFileExt;
    TBlobFileOperationEvent OnBlobFileOperation;

protected:
    void ActiveChanged(bool active) override;
    void LinkDataEvent() override { RefreshViewers(); }
    void KeyDown(quint16 &key, TShiftState shift) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    struct TViewerClass
    {
        QString ClassName;
        TZBDbBlobCustomViewerClass Create;
    };
    struct TViewerEntry
    {
        QString ClassName;
        TZBDbBlobCustomViewer *Viewer = nullptr;
    };

    template <typename Viewer>
    static TViewerClass Factory()
    {
        return {QString::fromLatin1(Viewer::staticMetaObject.className()), [](TZBDbBlob *panel) {
                    auto *viewer = new Viewer(panel);
                    viewer->Setup();
                    return static_cast<TZBDbBlobCustomViewer *>(viewer);
                }};
    }
    static void RegisterIn(TRegistry registry, const TViewerClass &viewerClass);
    static void UnregisterFrom(TRegistry registry, const QString &className);
    static bool IsRegistered(TRegistry registry);

    void ChooseViewers();
    void AddViewers(TRegistry registry);
    void HideViewers();
    void CheckEditing() const;
    void Fire(TBlobFileOperation operation, QString &fileName);
    QString ShownExtension();

    std::vector<TViewerEntry> m_viewers;
    TOpenOptions m_openDialogOptions;
    TOpenOptions m_saveDialogOptions;
    QString m_openDialogFilters;
    TBlobViewerPopUpMenu *m_popUpMenu = nullptr;
    TZBDbBlobCustomViewer *m_currentViewer = nullptr;
    QString m_initialDir;
    bool m_useOnlyGenericViewer = false;
    QPointer<TImageList> m_customImageList;
};

// The unit's start: registers the text viewer, then the generic and image viewers (the
// image viewer first in the list), and the desktop's opener as the document viewer when
// no other is set.
void InitializeZBDbBlob();
// The unit's end: unregisters the three viewers and removes the private folder of shown
// contents with its files.
void FinalizeZBDbBlob();
// The private folder (owner-only) shown contents are copied to; made at the first show.
QString BlobShowFolder();
