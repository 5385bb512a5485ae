#pragma once

// The dialog in which a user edits an "XML" connection definition: its data root folder,
// picked in the platform's folder dialog or typed, and its encoding. Initialize makes it
// the editor of every XML connection definition; Finalize takes it away again.

#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TVorantXMLConnectionDef;

// Shows the folder dialog and answers the folder picked, empty when none was.
using TVorantXMLFolderDialog = std::function<QString(QWidget *parent, const QString &caption, const QString &start)>;
// Replaces the folder dialog; an empty function restores the platform's.
void VorantSetXMLFolderDialog(TVorantXMLFolderDialog dialog);

class TVorantXMLConnectionDefEditForm : public QDialog
{
    Q_OBJECT

public:
    explicit TVorantXMLConnectionDefEditForm(QWidget *parent = nullptr);

    void LoadData(const TVorantXMLConnectionDef *connectionDef);
    void SaveData(TVorantXMLConnectionDef *connectionDef) const;
    // Starts at the edited folder when it exists; a folder picked replaces the text.
    void FolderButtonClick();

private:
    QLabel *m_xmlLabel = nullptr;
    QLineEdit *m_rootDirEdit = nullptr;
    QPushButton *m_folderButton = nullptr;
    QLabel *m_label1 = nullptr;
    QComboBox *m_encodingComboBox = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};

// Shows the form modally, loaded with the definition; on OK saves it back. Whether OK was chosen.
bool EditXMLConnectionDef(TVorantXMLConnectionDef *connectionDef);

void VorantXMLConnectionDefEditInitialize();
void VorantXMLConnectionDefEditFinalize();
