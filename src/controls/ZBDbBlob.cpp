/*
 * Finds which viewer can show a blob or memo field and runs the load, save, show and clear
 * operations on it. Class names sit in three process-wide lists, while the factories sit in one
 * shared map. RefreshViewers is the hub: field and dataset changes lead to it, it makes the
 * missing viewers through ChooseViewers and AddViewers, and it keeps the first one that accepts
 * the content as m_currentViewer, which saving and showing then ask for an extension.
 * InitializeZBDbBlob has to run before panels can find the standard viewers, and FinalizeZBDbBlob
 * removes the files that were copied out for showing.
 */
#include "ZBDbBlob.h"

#include "HVPDFUtils.h"
#include "ZBCommonMessages.h"
#include "ZBFields.h"
#include "ZBLibMessages.h"
#include "ZBStrUtils.h"
#include "ZBWin32.h"

#include "ApplicationErrors.h"
#include "DataSet.h"
#include "DataTypes.h"
#include "Exceptions.h"
#include "Fields.h"
#include "FieldsBlob.h"
#include "FilePaths.h"
#include "ImageList.h"
#include "Shell.h"
#include "DateUtils.h"
#include "Variants.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>

namespace {

// Windows virtual-key codes, compared with the key that KeyDown receives.
constexpr quint16 VkInsert = 0x2D;
constexpr quint16 VkDelete = 0x2E;
// Further names of one stamp before the folder is taken to be unusable.
constexpr int MaxNamesPerStamp = 1000;

using TPanelOperation = void (TZBDbBlob::*)(QObject *);

// Captions are functions, so the text is fetched when a menu is built. An operation that is
// virtual in the panel still reaches a derived panel's override through its member pointer.
struct TMenuEntry
{
    QString (*Caption)();
    TPanelOperation Operation;
};

const TMenuEntry MenuEntries[] = {
    {ZBCommonMessages::LOAD_FROM_FILE, &TZBDbBlob::LoadBlobFromFile},
    {ZBCommonMessages::SAVE_TO_FILE, &TZBDbBlob::SaveBlobToFile},
    {ZBCommonMessages::SHOW_CONTENT, &TZBDbBlob::ShowBlobContent},
    {ZBCommonMessages::DELETE_CONTENT, &TZBDbBlob::ClearBlobContent},
};

// The registries of viewer names, each made at the first registration and gone with its
// last name.
std::unique_ptr<QStringList> &Registry(TZBDbBlob::TRegistry registry)
{
    static std::unique_ptr<QStringList> registries[3];
    return registries[registry];
}

// Every viewer class ever registered, by name, as classes registered for streaming stay.
std::map<QString, TZBDbBlobCustomViewerClass> &ViewerClasses()
{
    static std::map<QString, TZBDbBlobCustomViewerClass> classes;
    return classes;
}

// The list that new panels start with. The QPointer becomes null when the list is destroyed, so no
// panel picks up a dangling pointer.
QPointer<TImageList> &PanelImageList()
{
    static QPointer<TImageList> list;
    return list;
}

// Shown contents are copies of field data: they go to a folder only the user can read,
// removed with its files at the unit's end.
std::unique_ptr<QTemporaryDir> &ShowFolder()
{
    static std::unique_ptr<QTemporaryDir> folder;
    return folder;
}

// "." and the letters and digits of the extension, so that an answered extension names a
// file inside the folder and nothing else; empty when none is left.
QString SafeExtension(const QString &extension)
{
    // For example ".tar.gz" becomes ".targz", and "*.*" becomes empty, which ShowBlobContent
    // reports as an unsupported file.
    QString kept;
    for (const QChar c : extension) {
        if (c.isDigit() || (c.toLatin1() >= 'a' && c.toLatin1() <= 'z') || (c.toLatin1() >= 'A' && c.toLatin1() <= 'Z'))
            kept.append(c);
    }
    return kept.isEmpty() ? QString() : QLatin1Char('.') + kept;
}

// A new empty file of the folder named after the time, "-2", "-3"... when taken.
QString ClaimShowFile(const QString &extension)
{
    const QString folder = BlobShowFolder();
    const QString stamp = DateTimeToYYYYMMDDHHNNSS(VarFromDateTime(Now()));
    // With the extension ".pdf" the candidates are the stamp followed by ".pdf", then "-2.pdf",
    // and so on up to "-1000.pdf".
    for (int n = 1; n <= MaxNamesPerStamp; ++n) {
        const QString name = stamp + (n > 1 ? QStringLiteral("-%1").arg(n) : QString()) + extension;
        QFile file(QDir(folder).filePath(name));
        // NewOnly makes the check and the creation one step: opening fails if the name exists, so
        // a copy shown earlier in the same second is never overwritten.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return file.fileName();
        // A failure without an existing file is not a name clash, so further names would not help
        // and the error is raised at once.
        if (!file.exists())
            throw EInOutError(file.fileName() + QStringLiteral(": ") + file.errorString());
    }
    throw EInOutError(QStringLiteral("No free file name in ") + folder);
}

} // namespace

QString BlobShowFolder()
{
    std::unique_ptr<QTemporaryDir> &folder = ShowFolder();
    if (!folder) {
        auto made = std::make_unique<QTemporaryDir>(GetUserTempPath() + QStringLiteral("hvworkbench-shown-XXXXXX"));
        if (!made->isValid())
            throw EInOutError(made->errorString());
        QFile::setPermissions(made->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The folder is stored only after it proved valid. After a failure the pointer stays null
        // and the next call tries again.
        folder = std::move(made);
    }
    return folder->path();
}

// Each registration goes to the top of its list, so the order here matters: the generic viewer
// accepts any content and must come after the image viewer, or pictures would never be shown as
// such.
void InitializeZBDbBlob()
{
    TZBDbBlob::RegisterTextViewerClass<TZBDbBlobTextViewer>();
    TZBDbBlob::RegisterViewerClass<TZBDbBlobGenericViewer>();
    TZBDbBlob::RegisterViewerClass<TZBDbBlobImageViewer>();
    RegisterShowDocumentHandler([](const QString &fileName) { ShellOpenDocument(fileName); }, false);
}

// The names must equal the class names that Factory takes from the meta-object. Resetting the
// folder destroys the QTemporaryDir, which deletes the directory and the copies in it.
void FinalizeZBDbBlob()
{
    TZBDbBlob::UnRegisterTextViewerClass(QStringLiteral("TZBDbBlobTextViewer"));
    TZBDbBlob::UnregisterViewerClass(QStringLiteral("TZBDbBlobGenericViewer"));
    TZBDbBlob::UnregisterViewerClass(QStringLiteral("TZBDbBlobImageViewer"));
    ShowFolder().reset();
}

// ---------------------------------------------------------------------------------------
// TBlobViewerPopUpMenu

TBlobViewerPopUpMenu::TBlobViewerPopUpMenu(TZBDbBlob *panel) : Vcl::TPopupMenu(panel)
{
    for (const TMenuEntry &entry : MenuEntries) {
        auto *item = new Vcl::TMenuItem(this);
        item->SetCaption(entry.Caption());
        const TPanelOperation operation = entry.Operation;
        // The operation is captured by value, because the handler runs long after the loop
        // variable is gone.
        item->OnClick = [panel, operation](QObject *sender) { (panel->*operation)(sender); };
        Items()->Add(item);
    }
}

// ---------------------------------------------------------------------------------------
// TZBDbBlob: registries

void TZBDbBlob::RegisterIn(TRegistry registry, const TViewerClass &viewerClass)
{
    // The factory is replaced even when the name is already listed, so registering again changes
    // how later viewers are made but not the place of the name in the list.
    ViewerClasses()[viewerClass.ClassName] = viewerClass.Create;
    std::unique_ptr<QStringList> &names = Registry(registry);
    if (!names)
        names = std::make_unique<QStringList>();
    if (!names->contains(viewerClass.ClassName, Qt::CaseInsensitive))
        names->prepend(viewerClass.ClassName);
}

// Only the name leaves the list; the factory stays in the map, and panels keep the viewers they
// already made. An unknown name changes nothing.
void TZBDbBlob::UnregisterFrom(TRegistry registry, const QString &className)
{
    std::unique_ptr<QStringList> &names = Registry(registry);
    if (!names)
        return;
    for (int i = 0; i < names->size(); ++i) {
        if (names->at(i).compare(className, Qt::CaseInsensitive) == 0) {
            names->removeAt(i);
            // RegisterIn keeps names unique without regard to case, so there is at most one match.
            break;
        }
    }
    if (names->isEmpty())
        names.reset();
}

bool TZBDbBlob::IsRegistered(TRegistry registry)
{
    return Registry(registry) && !Registry(registry)->isEmpty();
}

// Answers a copy, so a caller's loop is not disturbed when the registry changes meanwhile.
QStringList TZBDbBlob::RegisteredViewers(TRegistry registry)
{
    return Registry(registry) ? *Registry(registry) : QStringList();
}

// Panels read this list in their constructor, so those that already exist keep their own until
// SetIconFontsImageList is called.
void TZBDbBlob::RegisterBlobViewerImageList(TImageList *AImageList)
{
    PanelImageList() = AImageList;
}

// ---------------------------------------------------------------------------------------
// TZBDbBlob

TZBDbBlob::TZBDbBlob(TComponentCore *owner) : TZBXDataPanel(owner)
{
    // DataLink() casts the panel's link to TZBBlobDataLink without a check, so the link set here
    // must be of that class.
    SetDataLink(std::make_unique<TZBBlobDataLink>(this, this));
    OnClick = [this](QObject *) { SetFocus(); };
    OnDblClick = [this](QObject *sender) { LoadBlobFromFile(sender); };
    m_popUpMenu = new TBlobViewerPopUpMenu(this);
    SetPopupMenu(m_popUpMenu);
    m_customImageList = PanelImageList();
}

TBlobField *TZBDbBlob::BlobField() const
{
    TField *field = Field();
    if (!field)
        return nullptr;
    auto *blob = qobject_cast<TBlobField *>(field);
    if (!blob)
        throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    return blob;
}

// Unlike BlobField, this does not throw for a field of another kind; such a field, like a missing
// one, counts as empty.
bool TZBDbBlob::IsEmpty() const
{
    const auto *blob = qobject_cast<TBlobField *>(Field());
    return !blob || blob->IsNull();
}

QString TZBDbBlob::InitialDir() const
{
    return m_initialDir.isEmpty() ? GetDefaultInitialDir() : m_initialDir;
}

void TZBDbBlob::SetUseOnlyGenericViewer(bool value)
{
    m_useOnlyGenericViewer = value;
    RefreshViewers();
}

void TZBDbBlob::SetIconFontsImageList(TImageList *list)
{
    // The list is stored before the glyphs are updated, because the generic viewer reads it back
    // from the panel.
    m_customImageList = list;
    for (const TViewerEntry &entry : m_viewers) {
        if (auto *generic = qobject_cast<TZBDbBlobGenericViewer *>(entry.Viewer))
            generic->UpdateGlyphs();
    }
    RefreshViewers();
}

// Does nothing until the panel has a parent. A memo with memo settings gets the HTML viewers, with
// the text viewers ahead of them for plain or rich text; any other memo gets the text viewers. The
// blob viewers serve the remaining blob fields, and also memos when no text viewer is registered.
void TZBDbBlob::ChooseViewers()
{
    if (!Parent())
        return;
    TField *field = Field();
    const bool memo = qobject_cast<TMemoField *>(field);
    if (memo && dynamic_cast<TZBMemoSettings *>(field) && IsHTMLViewerRegistered()) {
        const TExtMemoFieldType type = GetExtMemoFieldType(field);
        if (type == mftText || type == mftRichText)
            AddViewers(TextRegistry);
        AddViewers(HTMLRegistry);
    } else if (memo && IsTextViewerRegistered()) {
        AddViewers(TextRegistry);
    } else if (field && field->IsBlob() && IsBlobViewerRegistered()) {
        AddViewers(BlobRegistry);
    }
}

// Makes at most one viewer for each class name and keeps it for later refreshes. The order of
// m_viewers is the order in which RefreshViewers offers the content.
void TZBDbBlob::AddViewers(TRegistry registry)
{
    for (const QString &name : RegisteredViewers(registry)) {
        auto entry = std::find_if(m_viewers.begin(), m_viewers.end(),
                                  [&](const TViewerEntry &e) { return e.ClassName == name; });
        if (entry == m_viewers.end())
            entry = m_viewers.insert(m_viewers.end(), TViewerEntry{name, nullptr});
        const auto found = ViewerClasses().find(name);
        if (!entry->Viewer && found != ViewerClasses().end())
            entry->Viewer = found->second(this);
    }
    // The filters are rebuilt from all the viewers of the panel, not just those of this registry.
    QStringList filters;
    for (const TViewerEntry &entry : m_viewers) {
        if (entry.Viewer)
            filters.append(entry.Viewer->OpenFilter());
    }
    m_openDialogFilters = filters.join(QLatin1Char('|'));
}

// Without a current viewer ShowBlobContent returns at once and SaveBlobToFile offers no filter.
void TZBDbBlob::HideViewers()
{
    m_currentViewer = nullptr;
    for (const TViewerEntry &entry : m_viewers) {
        if (entry.Viewer)
            entry.Viewer->HideBlobViewer();
    }
}

// Offers the content to the viewers in order; once one accepts it, the rest are hidden without
// reading the field. A field that is not a blob raises EInvalidCast from BlobField.
void TZBDbBlob::RefreshViewers()
{
    TBlobField *field = BlobField();
    if (!field || !field->DataSet() || !field->DataSet()->Active()) {
        HideViewers();
    } else {
        ChooseViewers();
        m_currentViewer = nullptr;
        for (const TViewerEntry &entry : m_viewers) {
            TZBDbBlobCustomViewer *viewer = entry.Viewer;
            if (!viewer)
                continue;
            // Only the generic viewer may show; any other is hidden rather than left showing
            // what it showed before the switch.
            const bool skipped = m_useOnlyGenericViewer && !qobject_cast<TZBDbBlobGenericViewer *>(viewer);
            if (skipped || m_currentViewer)
                viewer->HideBlobViewer();
            else if (viewer->UpdateBlobViewer())
                m_currentViewer = viewer;
        }
    }
    // The panel's own caption serves only while no viewer has been made; otherwise it is cleared
    // so that it does not stand behind the viewer.
    const bool hasViewers = std::any_of(m_viewers.begin(), m_viewers.end(), [](const TViewerEntry &e) { return e.Viewer; });
    SetCaption(hasViewers ? QString() : IsEmpty() ? QStringLiteral("NULL") : QStringLiteral("NOT NULL"));
}

void TZBDbBlob::ActiveChanged(bool active)
{
    Q_UNUSED(active);
    RefreshViewers();
}

// Asks the data link to enter edit mode and raises a database error if it cannot, so callers may
// change the field right after it.
void TZBDbBlob::CheckEditing() const
{
    if (!DataLink().Edit())
        DatabaseError(ZBLibMessages::ERR_NO_EDITING_DATASET());
}

void TZBDbBlob::Fire(TBlobFileOperation operation, QString &fileName)
{
    if (OnBlobFileOperation)
        OnBlobFileOperation(this, operation, fileName);
}

// A file name set by the boBeforeLoad handler is what the dialog proposes. Cancelling the dialog
// leaves without boAfterLoad, so the two events need not come in pairs.
void TZBDbBlob::LoadBlobFromFile(QObject *Sender)
{
    Q_UNUSED(Sender);
    QString fileName;
    Fire(boBeforeLoad, fileName);
    if (ReadOnly())
        DatabaseError(ZBLibMessages::ERR_READONLY_FIELD());
    CheckEditing();
    TOpenDialog dialog;
    dialog.SetOptions(m_openDialogOptions);
    dialog.SetFilter(m_openDialogFilters);
    dialog.SetInitialDir(InitialDir());
    dialog.SetFileName(fileName);
    if (!dialog.Execute())
        return;
    BlobField()->LoadFromFile(dialog.FileName());
    // The viewers are refreshed before boAfterLoad, so its handler finds CurrentViewer matching
    // the new content.
    RefreshViewers();
    fileName = dialog.FileName();
    Fire(boAfterLoad, fileName);
}

void TZBDbBlob::SaveBlobToFile(QObject *Sender)
{
    Q_UNUSED(Sender);
    QString fileName;
    Fire(boBeforeSave, fileName);
    QString extension;
    QString filter;
    if (m_currentViewer)
        m_currentViewer->SaveInformation(extension, filter);
    TSaveDialog dialog;
    dialog.SetOptions(m_saveDialogOptions);
    dialog.SetFilter(filter);
    // "*.*" means that the type is unknown; as a default extension it would be added to the name,
    // so none is given.
    dialog.SetDefaultExt(extension == QStringLiteral("*.*") ? QString() : extension);
    dialog.SetInitialDir(InitialDir());
    dialog.SetFileName(fileName);
    if (!dialog.Execute())
        return;
    fileName = dialog.FileName();
    BlobField()->SaveToFile(fileName);
    Fire(boAfterSave, fileName);
}

void TZBDbBlob::ShowBlobContent(QObject *Sender)
{
    Q_UNUSED(Sender);
    if (!m_currentViewer)
        return;
    QString extension;
    QString filter;
    m_currentViewer->SaveInformation(extension, filter);
    QString fileName;
    // The handler is asked only when the viewer knows no extension, and only the extension of its
    // answer names the copy: "report.docx" gives ".docx".
    if ((extension.isEmpty() || extension == QStringLiteral("*.*")) && OnBlobFileOperation) {
        Fire(boBeforeShow, fileName);
        if (!fileName.isEmpty())
            extension = ExtractFileExt(fileName);
    }
    extension = SafeExtension(extension);
    if (extension.isEmpty())
        throw EComponentError(ZBCommonMessages::UNSUPPORTED_FILE());
    // A viewer that shows the content itself answers true and no copy is made. Otherwise the
    // claimed empty file is filled before the desktop opens it.
    if (m_currentViewer->ShowContent(Field(), fileName)) {
        RefreshViewers();
    } else {
        const QString shown = ClaimShowFile(extension);
        BlobField()->SaveToFile(shown);
        ShellOpenDocument(shown);
    }
    Fire(boAfterShow, fileName);
}

// Edit mode comes first, so no event fires for a dataset that cannot be edited. A name the
// boBeforeDelete handler writes is merely passed on to boAfterDelete.
void TZBDbBlob::ClearBlobContent(QObject *Sender)
{
    Q_UNUSED(Sender);
    CheckEditing();
    QString fileName;
    Fire(boBeforeDelete, fileName);
    BlobField()->Clear();
    Fire(boAfterDelete, fileName);
}

void TZBDbBlob::KeyDown(quint16 &key, TShiftState shift)
{
    // The base sees the key first and gets it by reference, so a key it sets to zero triggers
    // nothing below.
    TZBXDataPanel::KeyDown(key, shift);
    if (key == VkDelete) {
        CheckEditing();
        BlobField()->Clear();
    } else if (key == VkInsert) {
        CheckEditing();
        LoadBlobFromFile(this);
    }
}

void TZBDbBlob::contextMenuEvent(QContextMenuEvent *event)
{
    if (!ShowPopupMenu(this, event))
        TZBXDataPanel::contextMenuEvent(event);
}
