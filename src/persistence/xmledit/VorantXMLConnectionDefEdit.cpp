/*
 * Builds the dialog for an XML connection definition and plugs it in as the editor of such
 * definitions. One edit is a single round: LoadData fills the widgets, the form runs modally, and
 * SaveData writes back after OK alone, so Cancel leaves the definition as it was. The folder
 * picker is a replaceable function kept in one static that all forms share.
 */
#include "VorantXMLConnectionDefEdit.h"

#include "VorantXML.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QString SCaption() { return QStringLiteral("XML Connection"); }
QString SRootDirLabel() { return QStringLiteral("&XML data root directory"); }
QString SEncodingLabel() { return QStringLiteral("XML &encoding"); }

constexpr int ClientWidth = 294;
constexpr int ClientHeight = 133;

QString PlatformFolderDialog(QWidget *parent, const QString &caption, const QString &start)
{
    return QFileDialog::getExistingDirectory(parent, caption, start, QFileDialog::ShowDirsOnly);
}

TVorantXMLFolderDialog &FolderDialog()
{
    // Created on first use, so a call made during another file's static initialisation already
    // finds it ready. The reference lets the setter assign in place.
    static TVorantXMLFolderDialog dialog = PlatformFolderDialog;
    return dialog;
}

QPushButton *NewButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

void VorantSetXMLFolderDialog(TVorantXMLFolderDialog dialog)
{
    // An empty function is never stored, which is why FolderButtonClick can call the holder
    // without testing it.
    FolderDialog() = dialog ? std::move(dialog) : TVorantXMLFolderDialog(PlatformFolderDialog);
}

TVorantXMLConnectionDefEditForm::TVorantXMLConnectionDefEditForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("VorantXMLConnectionDefEditForm"));
    setWindowTitle(SCaption());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_xmlLabel = new QLabel(SRootDirLabel(), this);
    m_xmlLabel->setObjectName(QStringLiteral("XMLLabel"));
    m_rootDirEdit = new QLineEdit(this);
    m_rootDirEdit->setObjectName(QStringLiteral("RootDirEdit"));
    // The "&" in a label's text works as a shortcut only through a buddy: Alt+X goes to the edit,
    // and Alt+E to the combo box below.
    m_xmlLabel->setBuddy(m_rootDirEdit);
    m_folderButton = NewButton(QStringLiteral("FolderButton"), QStringLiteral("..."), this);
    // Push buttons in a dialog are auto-default, so this one would take the default role from OK
    // whenever it had the focus.
    m_folderButton->setAutoDefault(false);
    m_label1 = new QLabel(SEncodingLabel(), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_encodingComboBox = new QComboBox(this);
    m_encodingComboBox->setObjectName(QStringLiteral("EncodingComboBox"));
    m_encodingComboBox->setEditable(false);
    const QMetaEnum formats = QMetaEnum::fromType<TXMLFileFormat>();
    // LoadData and SaveData cast between item index and enum value. That holds only while
    // TXMLFileFormat counts up from 0 without gaps, in the order of its declaration.
    for (int i = 0; i < formats.keyCount(); ++i)
        m_encodingComboBox->addItem(QLatin1String(formats.key(i)));
    m_label1->setBuddy(m_encodingComboBox);
    m_okButton = NewButton(QStringLiteral("OkButton"), QStringLiteral("OK"), this);
    m_okButton->setDefault(true);
    m_cancelButton = NewButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"), this);

    auto *fields = new QGridLayout;
    fields->addWidget(m_xmlLabel, 0, 0, 1, 2);
    fields->addWidget(m_rootDirEdit, 1, 0);
    fields->addWidget(m_folderButton, 1, 1);
    fields->addWidget(m_label1, 2, 0, 1, 2);
    fields->addWidget(m_encodingComboBox, 3, 0);
    auto *bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addWidget(bevel);
    layout->addLayout(buttons);

    connect(m_folderButton, &QPushButton::clicked, this, &TVorantXMLConnectionDefEditForm::FolderButtonClick);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    setMinimumSize(ClientWidth, ClientHeight);
    // The larger of the fixed size and the hint wins for each side: a hint of 320 by 120 gives 320
    // by 133. It needs the finished layout, and the centring below needs the final size.
    resize(std::max(ClientWidth, sizeHint().width()), std::max(ClientHeight, sizeHint().height()));
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void TVorantXMLConnectionDefEditForm::LoadData(const TVorantXMLConnectionDef *connectionDef)
{
    m_rootDirEdit->setText(connectionDef->RootFolder());
    m_encodingComboBox->setCurrentIndex(int(connectionDef->XMLFileFormat()));
}

void TVorantXMLConnectionDefEditForm::SaveData(TVorantXMLConnectionDef *connectionDef) const
{
    connectionDef->SetRootFolder(m_rootDirEdit->text());
    // Without a selection the index is -1, which is saved as value 0 rather than cast to a value
    // outside the enum.
    connectionDef->SetXMLFileFormat(TXMLFileFormat(std::max(0, m_encodingComboBox->currentIndex())));
}

void TVorantXMLConnectionDefEditForm::FolderButtonClick()
{
    const QString current = m_rootDirEdit->text();
    // The test for empty text comes first because QDir takes an empty path as the current
    // directory, which exists. A folder that is gone gives an empty start as well.
    const QString start = !current.isEmpty() && QDir(current).exists() ? current : QString();
    const QString folder = FolderDialog()(this, m_xmlLabel->text(), start);
    // An empty answer means that nothing was picked, so the typed text stays.
    if (!folder.isEmpty())
        m_rootDirEdit->setText(folder);
}

bool EditXMLConnectionDef(TVorantXMLConnectionDef *connectionDef)
{
    TVorantXMLConnectionDefEditForm form;
    form.LoadData(connectionDef);
    if (form.exec() != QDialog::Accepted)
        return false;
    form.SaveData(connectionDef);
    return true;
}

void VorantXMLConnectionDefEditInitialize()
{
    VorantSetXMLConnectionDefEditor(EditXMLConnectionDef);
}

void VorantXMLConnectionDefEditFinalize()
{
    VorantSetXMLConnectionDefEditor(nullptr);
}
