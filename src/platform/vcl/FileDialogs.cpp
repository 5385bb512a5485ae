/*
 * Carries a dialog's settings to a file dialog and its answer back. Open, save and folder dialogs
 * fill a plain request, which goes to the executor if one is set and to Qt's own dialogs
 * otherwise, so both must fill the answer alike. Filters arrive as description and mask pairs
 * joined by bars and are turned into Qt's name filters on the way. The dialog object and the
 * caller's directory change only after an accepted answer that names a file or folder.
 */
#include "FileDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

TFileDialogAnswer RunQFolderDialog(const TFileDialogRequest &request)
{
    TFileDialogAnswer answer;
    const QString folder = QFileDialog::getExistingDirectory(QApplication::activeWindow(), request.Title,
                                                             request.Directory);
    // Qt returns an empty string when the user cancels.
    answer.Accepted = !folder.isEmpty();
    if (answer.Accepted)
        answer.Files = QStringList{folder};
    return answer;
}

TFileDialogAnswer RunQFileDialog(const TFileDialogRequest &request)
{
    if (request.Folder)
        return RunQFolderDialog(request);
    QFileDialog dialog(QApplication::activeWindow(), request.Title, request.Directory);
    dialog.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile lets the user type a name that does not exist yet, as saving needs.
    if (request.Save || !request.FileMustExist)
        dialog.setFileMode(QFileDialog::AnyFile);
    else
        dialog.setFileMode(request.MultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.ConfirmOverwrite);
    // Hidden is added to the dialog's present filter, since setFilter replaces the whole set.
    dialog.setFilter(request.ShowHidden ? dialog.filter() | QDir::Hidden : dialog.filter());
    if (!request.NameFilters.isEmpty()) {
        dialog.setNameFilters(request.NameFilters);
        if (request.SelectedFilter >= 0 && request.SelectedFilter < request.NameFilters.size())
            dialog.selectNameFilter(request.NameFilters.at(request.SelectedFilter));
    }
    dialog.setDefaultSuffix(request.DefaultSuffix);
    if (!request.FileName.isEmpty())
        dialog.selectFile(request.FileName);
    TFileDialogAnswer answer;
    answer.Accepted = dialog.exec() == QDialog::Accepted;
    if (answer.Accepted) {
        answer.Files = dialog.selectedFiles();
        // Gives -1 when the chosen filter is not in the list, and Execute then keeps its old
        // filter index.
        answer.SelectedFilter = int(request.NameFilters.indexOf(dialog.selectedNameFilter()));
        // Qt's dialog has no read-only tick: the file opens as it was asked.
        answer.ReadOnly = request.ReadOnly;
    }
    return answer;
}

TFileDialogExecutor &Executor()
{
    // A static inside the function exists from the first call on, whatever the order in which
    // other globals are set up.
    static TFileDialogExecutor executor;
    return executor;
}

TFileDialogAnswer RunFileDialog(const TFileDialogRequest &request)
{
    return Executor() ? Executor()(request) : RunQFileDialog(request);
}

// The masks of one pair, Qt's way: blank-separated, "*.*" matching every name.
QString QtMasks(const QString &masks)
{
    // For example "*.jpg; *.*" becomes "*.jpg *". The replacement matters because Qt would match
    // "*.*" only against names with a dot.
    QStringList patterns;
    for (QString mask : masks.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        mask = mask.trimmed();
        patterns.append(mask == QLatin1String("*.*") ? QStringLiteral("*") : mask);
    }
    return patterns.join(QLatin1Char(' '));
}

} // namespace

void SetFileDialogExecutor(TFileDialogExecutor executor)
{
    Executor() = std::move(executor);
}

QStringList FilterToNameFilters(const QString &filter)
{
    // A description that shows its masks already keeps them once.
    static const QRegularExpression shownMasks(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QStringList filters;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Walks the parts in pairs, so a last description without masks is dropped.
    for (qsizetype index = 0; index + 1 < parts.size(); index += 2) {
        const QString masks = QtMasks(parts.at(index + 1));
        if (masks.isEmpty())
            continue;
        QString description = parts.at(index).trimmed();
        description.remove(shownMasks);
        if (description.isEmpty())
            description = masks;
        // Both "Text|*.txt" and "Text (*.txt)|*.txt" end up as "Text (*.txt)".
        filters.append(description + QStringLiteral(" (") + masks + QLatin1Char(')'));
    }
    return filters;
}

// ---------------------------------------------------------------------------------------
// TOpenDialog

TOpenDialog::TOpenDialog(TComponentCore *owner) : TComponent(owner) {}

void TOpenDialog::SetDefaultExt(const QString &extension)
{
    // Stored without its dot, because Execute puts one in front when it adds the extension.
    m_defaultExt = extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
}

TFileDialogRequest TOpenDialog::Request() const
{
    TFileDialogRequest request;
    request.Save = IsSaveDialog();
    request.Title = m_title;
    request.FileName = m_fileName;
    request.Directory = m_initialDir;
    // With no initial directory, the dialog starts in the folder of the current file name.
    if (request.Directory.isEmpty() && !m_fileName.isEmpty())
        request.Directory = QFileInfo(m_fileName).absolutePath();
    request.NameFilters = FilterToNameFilters(m_filter);
    // The filter index counts from 1 and the request from 0, so 2 becomes 1. An index of 0 or one
    // past the end selects the first filter, and -1 stands for no filters at all.
    request.SelectedFilter = request.NameFilters.isEmpty() ? -1 : std::max(0, m_filterIndex - 1);
    if (request.SelectedFilter >= request.NameFilters.size())
        request.SelectedFilter = 0;
    request.DefaultSuffix = m_defaultExt;
    request.MultiSelect = m_options.testFlag(ofAllowMultiSelect) && !request.Save;
    request.ConfirmOverwrite = m_options.testFlag(ofOverwritePrompt);
    request.FileMustExist = m_options.testFlag(ofFileMustExist);
    request.ShowHidden = m_options.testFlag(ofForceShowHidden);
    request.ShowReadOnly = !request.Save && !m_options.testFlag(ofHideReadOnly);
    // Read-only is asked for only where the dialog would offer it, so a save request never carries
    // it.
    request.ReadOnly = request.ShowReadOnly && m_options.testFlag(ofReadOnly);
    return request;
}

bool TOpenDialog::Execute()
{
    const TFileDialogRequest request = Request();
    const TFileDialogAnswer answer = RunFileDialog(request);
    if (!answer.Accepted || answer.Files.isEmpty())
        return false;
    m_files.clear();
    for (QString file : answer.Files) {
        // With the default extension "txt", "report" becomes "report.txt" while "report.csv" stays
        // as it is.
        if (!m_defaultExt.isEmpty() && QFileInfo(file).suffix().isEmpty())
            file += QLatin1Char('.') + m_defaultExt;
        m_files.append(file);
    }
    m_fileName = m_files.first();
    if (answer.SelectedFilter >= 0)
        m_filterIndex = answer.SelectedFilter + 1;
    // The option is left alone when the request did not offer the read-only choice.
    if (request.ShowReadOnly)
        m_options.setFlag(ofReadOnly, answer.ReadOnly);
    return true;
}

// The directory is both input and result: a non-empty one is where the dialog starts, with root as
// the fallback, and it keeps its value when the user cancels.
bool SelectDirectory(const QString &caption, const QString &root, QString &directory)
{
    TFileDialogRequest request;
    request.Folder = true;
    request.Title = caption;
    request.Directory = directory.isEmpty() ? root : directory;
    const TFileDialogAnswer answer = RunFileDialog(request);
    if (!answer.Accepted || answer.Files.isEmpty() || answer.Files.first().isEmpty())
        return false;
    directory = answer.Files.first();
    return true;
}
