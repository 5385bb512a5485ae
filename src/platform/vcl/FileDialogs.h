#pragma once

// The file dialogs and the folder dialog. The filter is the original's text, pairs of a description and masks
// ("Text files (*.txt)|*.txt|All files (*.*)|*.*", masks joined by ";"), shown as Qt's
// filters; FilterIndex counts from 1. The dialog itself runs through a process-wide
// executor, QFileDialog by default, that tests replace to answer it.

#include "Classes.h"

#include <QStringList>

#include <functional>

enum TOpenOption : unsigned {
    ofReadOnly = 0x1,
    ofOverwritePrompt = 0x2,
    ofHideReadOnly = 0x4,
    ofNoChangeDir = 0x8,
    ofAllowMultiSelect = 0x10,
    ofPathMustExist = 0x20,
    ofFileMustExist = 0x40,
    ofCreatePrompt = 0x80,
    ofNoReadOnlyReturn = 0x100,
    ofEnableSizing = 0x200,
    ofDontAddToRecent = 0x400,
    ofForceShowHidden = 0x800,
};
Q_DECLARE_FLAGS(TOpenOptions, TOpenOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TOpenOptions)

// What a file dialog is asked to show.
struct TFileDialogRequest
{
    bool Save = false;
    QString Title;
    QString Directory;
    QString FileName;
    // Qt's filters ("Text files (*.txt)") and the one selected, from 0; -1 for none.
    QStringList NameFilters;
    int SelectedFilter = -1;
    QString DefaultSuffix;
    bool MultiSelect = false;
    bool ConfirmOverwrite = false;
    bool FileMustExist = false;
    bool ShowHidden = false;
    // Whether the open dialog offers its "open read-only" tick, and ticks it at first.
    bool ShowReadOnly = false;
    bool ReadOnly = false;
    // A folder is chosen, not a file (SelectDirectory); Directory is where the dialog starts.
    bool Folder = false;
};

// What the user chose: the files (one unless MultiSelect), the filter, from 0, and the
// read-only tick of an open dialog that offered it.
struct TFileDialogAnswer
{
    bool Accepted = false;
    QStringList Files;
    int SelectedFilter = -1;
    bool ReadOnly = false;
};

using TFileDialogExecutor = std::function<TFileDialogAnswer(const TFileDialogRequest &Request)>;
// Puts an executor in place of QFileDialog; an empty one brings QFileDialog back.
void SetFileDialogExecutor(TFileDialogExecutor executor);

// Qt's filters of the original's filter text; pairs without masks are left out, and the
// mask "*.*" becomes "*" so that it matches names without an extension too.
QStringList FilterToNameFilters(const QString &filter);

class TOpenDialog : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
    Q_PROPERTY(int FilterIndex READ FilterIndex WRITE SetFilterIndex)
    Q_PROPERTY(QString InitialDir READ InitialDir WRITE SetInitialDir)
    Q_PROPERTY(QString DefaultExt READ DefaultExt WRITE SetDefaultExt)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)

public:
    Q_INVOKABLE explicit TOpenDialog(TComponentCore *owner = nullptr);

    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &name) { m_fileName = name; }
    // Every chosen file; FileName is the first.
    QStringList Files() const { return m_files; }
    QString Filter() const { return m_filter; }
    void SetFilter(const QString &filter) { m_filter = filter; }
    int FilterIndex() const { return m_filterIndex; }
    void SetFilterIndex(int index) { m_filterIndex = index; }
    QString InitialDir() const { return m_initialDir; }
    void SetInitialDir(const QString &dir) { m_initialDir = dir; }
    // The extension (without the dot) a chosen name without one gets.
    QString DefaultExt() const { return m_defaultExt; }
    void SetDefaultExt(const QString &extension);
    QString Title() const { return m_title; }
    void SetTitle(const QString &title) { m_title = title; }
    TOpenOptions Options() const { return m_options; }
    void SetOptions(TOpenOptions options) { m_options = options; }

    // Shows the dialog; on OK takes FileName, Files, FilterIndex and the read-only tick
    // (ofReadOnly in Options) and answers true.
    virtual bool Execute();

protected:
    virtual bool IsSaveDialog() const { return false; }

private:
    TFileDialogRequest Request() const;

    QString m_fileName;
    QStringList m_files;
    QString m_filter;
    int m_filterIndex = 1;
    QString m_initialDir;
    QString m_defaultExt;
    QString m_title;
    TOpenOptions m_options = ofHideReadOnly | ofEnableSizing;
};

class TSaveDialog : public TOpenDialog
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TSaveDialog(TComponentCore *owner = nullptr) : TOpenDialog(owner) {}

protected:
    bool IsSaveDialog() const override { return true; }
};

// Asks for a folder, starting at directory; on OK directory takes the chosen folder and the
// answer is true. Without a directory the dialog starts at root. Caption empty: the
// desktop's own title.
bool SelectDirectory(const QString &caption, const QString &root, QString &directory);
