// The blob panel's viewers: the base, pictures, texts and the generic four-button viewer.

#include "ZBDbBlob.h"

#include "ExtDlgs.h"
#include "HVPDFUtils.h"
#include "ZBCommonMessages.h"
#include "ZBGraphicUtils.h"

#include "DataSet.h"
#include "Fields.h"
#include "FieldsBlob.h"
#include "Format.h"
#include "SVGIconImageList.h"
#include "Shell.h"

#include <QImage>

namespace {

// Reads from the current position, not from the start. The buffer is uninitialised, so it is cut
// to the number of bytes really read.
QByteArray RestOfStream(TStream &stream)
{
    QByteArray bytes(int(stream.Size() - stream.Position()), Qt::Uninitialized);
    bytes.resize(int(stream.Read(bytes.data(), bytes.size())));
    return bytes;
}

// DefaultExt includes its dot: the dialog mask puts "*" before it and the glyph name drops its
// first character. FileDesc is a whole filter entry, since it is handed to the file dialogs as it
// stands.
struct TFileType
{
    QString DefaultExt;
    QString FileDesc;
};

// The generic viewer's file types, made by the first AddFileType and gone when emptied.
std::unique_ptr<QList<TFileType>> &FileTypes()
{
    static std::unique_ptr<QList<TFileType>> types;
    return types;
}

const QString PdfExt = QStringLiteral(".pdf");

} // namespace

// ---------------------------------------------------------------------------------------
// TZBDbBlobCustomViewer

TZBDbBlobCustomViewer::TZBDbBlobCustomViewer(TZBDbBlob *panel) : TComponent(panel), m_panel(panel) {}

// A separate step because CreateViewer is pure virtual and cannot be reached from the base
// constructor; the panel's factory calls it straight after construction. Until then m_viewer is
// null, and the update and hide methods would fail.
void TZBDbBlobCustomViewer::Setup()
{
    m_viewer = CreateViewer();
    m_viewer->SetAlign(alClient);
    m_viewer->Widget()->setCursor(Qt::PointingHandCursor);
    m_viewer->SetParent(m_panel);
}

// Without a handler both arguments stay as the caller set them. With one, its answer replaces the
// extension even when it is empty.
void TZBDbBlobCustomViewer::SaveInformation(QString &DefaultExt, QString &Filter) const
{
    Q_UNUSED(Filter);
    if (m_panel->OnGetBlobFileExt)
        DefaultExt = m_panel->OnGetBlobFileExt(m_panel->Field());
}

bool TZBDbBlobCustomViewer::ShowContent(TField *field, const QString &fileName)
{
    Q_UNUSED(field);
    Q_UNUSED(fileName);
    // False sends the panel on to copy the content into a file and open that.
    return false;
}

// Sorts the field into three cases: no active dataset hides the viewer, an empty stream leaves the
// decision to ClearViewer, and anything else goes to LoadFromStream. The answer tells
// RefreshViewers whether to stop here or try the next viewer.
bool TZBDbBlobCustomViewer::UpdateBlobViewer()
{
    TBlobField *field = m_panel->BlobField();
    TDataSet *dataSet = field ? field->DataSet() : nullptr;
    if (!dataSet || !dataSet->Active()) {
        HideBlobViewer();
        return false;
    }
    TBusyCursor busy;
    const std::unique_ptr<TStream> stream = dataSet->CreateBlobStream(field, bmRead);
    const bool shown = stream->Size() > 0 ? LoadFromStream(*stream) : ClearViewer();
    // This has the last word on visibility, whatever the viewer did to its control while loading
    // or clearing.
    m_viewer->SetVisible(shown);
    return shown;
}

void TZBDbBlobCustomViewer::HideBlobViewer()
{
    // Clearing also releases the old content; its answer is ignored, because the control is hidden
    // in any case.
    ClearViewer();
    m_viewer->Hide();
}

// ---------------------------------------------------------------------------------------
// TZBDbBlobImageViewer

TControl *TZBDbBlobImageViewer::CreateViewer()
{
    m_image = new TImage(BlobPanel());
    // Together these settings fit the picture into the panel, keeping its proportions and centring
    // it.
    m_image->SetCenter(true);
    m_image->SetProportional(true);
    m_image->SetStretch(true);
    m_image->SetTransparent(false);
    TZBDbBlob *panel = BlobPanel();
    m_image->OnClick = [panel](QObject *) { panel->SetFocus(); };
    // The picture covers the whole panel, so it has to repeat the panel's own click and
    // double-click behaviour.
    m_image->OnDblClick = [panel](QObject *sender) { panel->LoadBlobFromFile(sender); };
    return m_image;
}

// The format is recognised first and only then are the bytes decoded, so unknown content is never
// given to Qt's reader. RestOfStream starts at the stream's position, so the picture's first byte
// must still lie ahead after the format check.
bool TZBDbBlobImageViewer::LoadFromStream(TStream &stream)
{
    FileFormatLoaded = GraphicStreamFormat(&stream);
    QImage picture;
    if (FileFormatLoaded != gffUnknown)
        picture.loadFromData(RestOfStream(stream));
    if (picture.isNull()) {
        // Recognised but not decoded here (a metafile, a PCX): another viewer shows it.
        FileFormatLoaded = gffUnknown;
        m_image->SetPicture(QImage());
        // False makes RefreshViewers go on to the next viewer, in the standard order the generic
        // one.
        return false;
    }
    m_image->SetPicture(picture);
    return true;
}

bool TZBDbBlobImageViewer::ClearViewer()
{
    m_image->SetPicture(QImage());
    // An empty field is declined too, which leaves it to a viewer that can offer loading.
    return false;
}

QString TZBDbBlobImageViewer::OpenFilter() const
{
    return PictureFilesFilter();
}

// Relies on the format that the last LoadFromStream recorded.
void TZBDbBlobImageViewer::SaveInformation(QString &DefaultExt, QString &Filter) const
{
    Filter = GraphicFileFilter(FileFormatLoaded);
    DefaultExt = GraphicFileExt(FileFormatLoaded);
}

// ---------------------------------------------------------------------------------------
// TZBDbBlobTextViewer

TControl *TZBDbBlobTextViewer::CreateViewer()
{
    m_memo = new TMemo(BlobPanel());
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->SetReadOnly(true);
    TZBDbBlob *panel = BlobPanel();
    // Replaces the memo's own edit menu with the panel's, so load, save, show and delete can also
    // be reached over the text.
    m_memo->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(m_memo, &QWidget::customContextMenuRequested, m_memo, [this, panel](const QPoint &at) {
        const QPoint global = m_memo->mapToGlobal(at);
        panel->BlobViewerPopUpMenu()->SetPopupComponent(m_memo);
        panel->BlobViewerPopUpMenu()->Popup(global.x(), global.y());
    });
    m_memo->OnClick = [panel](QObject *) { panel->SetFocus(); };
    m_memo->OnDblClick = [panel](QObject *sender) { panel->LoadBlobFromFile(sender); };
    return m_memo;
}

// Accepts any content that is not empty, so viewers after this one in the list are hidden.
bool TZBDbBlobTextViewer::LoadFromStream(TStream &stream)
{
    const QByteArray bytes = RestOfStream(stream);
    const bool wide = qobject_cast<TWideMemoField *>(BlobPanel()->Field());
    // A wide memo holds UTF-16 in the machine's byte order, two bytes to a unit: 10 bytes give 5
    // units, and an odd last byte is ignored. The explicit length means that no terminating zero
    // is needed. Other fields are read as UTF-8.
    m_memo->SetText(wide ? QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2)
                         : QString::fromUtf8(bytes));
    m_memo->Show();
    m_memo->update();
    return true;
}

bool TZBDbBlobTextViewer::ClearViewer()
{
    m_memo->SetText(QString());
    m_memo->Hide();
    return false;
}

QString TZBDbBlobTextViewer::OpenFilter() const
{
    // Dialog filters separate descriptions and masks with "|", so whole entries can be joined with
    // the same character.
    return QStringList{ZBCommonMessages::TEXT_FILTER(), ZBCommonMessages::INI_FILTER(),
                       ZBCommonMessages::ALL_FILES_FILTER()}
        .join(QLatin1Char('|'));
}

void TZBDbBlobTextViewer::SaveInformation(QString &DefaultExt, QString &Filter) const
{
    Filter = ZBCommonMessages::TEXT_FILTER();
    DefaultExt = QStringLiteral(".txt");
}

// ---------------------------------------------------------------------------------------
// TZBDbBlobGenericViewer

void TZBDbBlobGenericViewer::AddFileType(const QString &DefaultExt, const QString &FileDesc)
{
    if (!FileTypes())
        FileTypes() = std::make_unique<QList<TFileType>>();
    // Types are not checked for duplicates. Their order counts, because recognition takes the
    // first match.
    FileTypes()->append({DefaultExt, FileDesc});
}

// Removes every entry with this extension, whatever its case. The indexes of later types shift,
// which is why SaveInformation checks its index against the list again.
void TZBDbBlobGenericViewer::RemoveFileType(const QString &DefaultExt)
{
    if (!FileTypes())
        return;
    FileTypes()->removeIf([&](const TFileType &type) { return type.DefaultExt.compare(DefaultExt, Qt::CaseInsensitive) == 0; });
    // A null list, rather than an empty one, is what makes OpenFilter fall back to all files.
    if (FileTypes()->isEmpty())
        FileTypes().reset();
}

TControl *TZBDbBlobGenericViewer::CreateViewer()
{
    // The buttons take this panel as their parent, so it must exist before the first CreateButton.
    m_buttonsPanel = new TZBXPanel(BlobPanel());
    m_buttonsPanel->SetBevelOuter(bvNone);
    m_buttonsPanel->SetCaption(QString());
    // A resize may arrive while the buttons are still being made; PlaceButtons ignores it until
    // the last one exists, and the call at the end of this method catches up.
    m_buttonsPanel->OnResize = [this](QObject *) { PlaceButtons(); };
    m_loadButton = CreateButton(ZBCommonMessages::LOAD_CAPTION(), ZBCommonMessages::LOAD_FROM_FILE(),
                                &TZBDbBlob::LoadBlobFromFile, QStringLiteral("BTN_LOAD_FILE"));
    m_saveButton = CreateButton(ZBCommonMessages::SAVE_CAPTION(), ZBCommonMessages::SAVE_TO_FILE(),
                                &TZBDbBlob::SaveBlobToFile, QStringLiteral("BTN_SAVE_FILE"));
    m_viewButton = CreateButton(ZBCommonMessages::SHOW_CAPTION(), ZBCommonMessages::SHOW_CONTENT(),
                                &TZBDbBlob::ShowBlobContent, QStringLiteral("BTN_VIEW"));
    m_emptyButton = CreateButton(ZBCommonMessages::DELETE_CAPTION(), ZBCommonMessages::DELETE_CONTENT(),
                                 &TZBDbBlob::ClearBlobContent, QStringLiteral("BTN_DELETE"));
    PlaceButtons();
    return m_buttonsPanel;
}

TBitBtn *TZBDbBlobGenericViewer::CreateButton(const QString &caption, const QString &hint,
                                              void (TZBDbBlob::*handler)(QObject *), const QString &glyphName)
{
    auto *button = new TBitBtn(this);
    button->SetCaption(caption);
    button->SetHint(hint);
    button->SetShowHint(true);
    button->SetImageAlignment(iaLeft);
    SetGlyph(button, glyphName);
    TZBDbBlob *panel = BlobPanel();
    // Load, save and delete are virtual in the panel, so the member pointer reaches a derived
    // panel's override.
    button->OnClick = [panel, handler](QObject *sender) { (panel->*handler)(sender); };
    button->SetParent(m_buttonsPanel);
    return button;
}

void TZBDbBlobGenericViewer::SetGlyph(TBitBtn *button, const QString &glyphName)
{
    // The name is kept on the button even when no icon is found, because UpdateGlyphs reads it
    // back to choose again from a new list.
    button->SetImageName(glyphName);
    // No list, or a list of another kind, gives index -1 and so the built-in bitmap, for example
    // ":/blob/BTN_VIEW.png".
    auto *icons = qobject_cast<TSVGIconImageList *>(BlobPanel()->IconFontsImageList());
    const int index = icons ? icons->IndexOf(glyphName) : -1;
    if (index >= 0) {
        button->SetGlyph(icons->ImageByName(glyphName));
        // Drawn through the list, a one-colour picture follows a theme chosen later.
        button->SetImages(icons);
        button->SetImageIndex(index);
    } else {
        // The list is detached first, so that a button which drew from it before does not go on
        // using it.
        button->SetImages(nullptr);
        button->SetGlyph(QImage(QStringLiteral(":/blob/%1.png").arg(glyphName)));
    }
}

void TZBDbBlobGenericViewer::UpdateGlyphs()
{
    SetGlyph(m_loadButton, m_loadButton->ImageName());
    SetGlyph(m_saveButton, m_saveButton->ImageName());
    SetGlyph(m_viewButton, m_viewButton->ImageName());
    SetGlyph(m_emptyButton, m_emptyButton->ImageName());
}

// Leaves a one-pixel gap between the quarters: a client area of 201 x 101 gives buttons of 100 x
// 50, the right column starting at 101 and the lower row at 51.
void TZBDbBlobGenericViewer::PlaceButtons()
{
    if (!m_emptyButton)
        return;
    const int halfWidth = m_buttonsPanel->ClientWidth() / 2;
    const int halfHeight = m_buttonsPanel->ClientHeight() / 2;
    m_loadButton->SetBounds(0, 0, halfWidth, halfHeight);
    m_saveButton->SetBounds(halfWidth + 1, 0, halfWidth, halfHeight);
    m_viewButton->SetBounds(0, halfHeight + 1, halfWidth, halfHeight);
    m_emptyButton->SetBounds(halfWidth + 1, halfHeight + 1, halfWidth, halfHeight);
}

// Accepts everything, so this viewer belongs at the end of the list. It shows buttons instead of
// the content and reads the stream just to recognise the type.
bool TZBDbBlobGenericViewer::LoadFromStream(TStream &stream)
{
    m_currentFileType = -1;
    if (FileTypes()) {
        for (int i = 0; i < FileTypes()->size(); ++i) {
            // An entry is tested only if its extension is ".pdf"; types with other extensions
            // serve the dialogs and are not recognised here.
            if (FileTypes()->at(i).DefaultExt.compare(PdfExt, Qt::CaseInsensitive) == 0 && IsPDFStream(&stream)) {
                m_currentFileType = i;
                break;
            }
        }
    }
    // A recognised type names its own glyph: ".pdf" loses its dot and becomes "PDF".
    SetGlyph(m_viewButton, m_currentFileType < 0 ? QStringLiteral("BTN_VIEW")
                                                 : FileTypes()->at(m_currentFileType).DefaultExt.mid(1).toUpper());
    const bool canModify = BlobPanel()->DataLink().CanModify();
    m_loadButton->SetEnabled(canModify && m_currentFileType < 0);
    m_saveButton->SetEnabled(canModify);
    m_viewButton->SetEnabled(canModify);
    m_emptyButton->SetEnabled(canModify);
    return true;
}

// With nothing to save, view or delete, only loading stays possible, and only for a field that can
// be modified. True keeps the buttons visible, so an empty field can still be filled.
bool TZBDbBlobGenericViewer::ClearViewer()
{
    m_loadButton->SetEnabled(BlobPanel()->DataLink().CanModify());
    m_saveButton->SetEnabled(false);
    m_viewButton->SetEnabled(false);
    m_emptyButton->SetEnabled(false);
    return true;
}

QString TZBDbBlobGenericViewer::OpenFilter() const
{
    if (!FileTypes())
        return ZBCommonMessages::ALL_FILES_FILTER();
    QStringList descriptions;
    QStringList masks;
    for (const TFileType &type : *FileTypes()) {
        descriptions.append(type.FileDesc);
        masks.append(QLatin1Char('*') + type.DefaultExt);
    }
    // With two or more types a combined entry comes first: ".pdf" and ".doc" give the mask
    // "*.pdf;*.doc". It is put in twice, once for the description and once for the mask. A single
    // type needs no such entry.
    if (FileTypes()->size() > 1) {
        const QString joined = masks.join(QLatin1Char(';'));
        descriptions.prepend(Format(ZBCommonMessages::ALL_DOCS_FILTER(), {joined, joined}));
    }
    return descriptions.join(QLatin1Char('|'));
}

void TZBDbBlobGenericViewer::SaveInformation(QString &DefaultExt, QString &Filter) const
{
    // The index may be out of date when types were removed after the content was loaded, so it is
    // checked before use.
    if (m_currentFileType < 0 || !FileTypes() || m_currentFileType >= FileTypes()->size()) {
        Filter = ZBCommonMessages::ALL_FILES_FILTER();
        // A marker rather than an extension: saving then adds none, and showing asks the panel's
        // file-operation handler for a name.
        DefaultExt = QStringLiteral("*.*");
    } else {
        Filter = FileTypes()->at(m_currentFileType).FileDesc;
        DefaultExt = FileTypes()->at(m_currentFileType).DefaultExt;
    }
    if (BlobPanel()->OnGetBlobFileExt) {
        const QString answered = BlobPanel()->OnGetBlobFileExt(BlobPanel()->Field());
        // Unlike in the base, an empty answer keeps the extension found above. The filter is not
        // affected by the answer.
        if (!answered.isEmpty())
            DefaultExt = answered;
    }
}
