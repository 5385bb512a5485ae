/*
 * Runs the font dialog through a replaceable executor and lists the desktop's font families.
 * Execute packs title and font into a request, lets the executor or RunQFontDialog answer it, and
 * changes its own font only when the answer is accepted.
 */
#include "FontDialogs.h"

#include <algorithm>

#include <QApplication>
#include <QFontDatabase>
#include <QFontDialog>

namespace {

TFontDialogAnswer RunQFontDialog(const TFontDialogRequest &request)
{
    TFontDialogAnswer answer;
    // The answer starts as the requested font, so a cancelled dialog hands that font back.
    answer.Font.Assign(request.Font);
    const QFont chosen = QFontDialog::getFont(&answer.Accepted, request.Font.ToQFont(),
                                              QApplication::activeWindow(), request.Title);
    if (answer.Accepted)
        answer.Font.AssignQFont(chosen);
    return answer;
}

TFontDialogExecutor &Executor()
{
    // Shared by the whole process; while it is empty, Execute falls back to RunQFontDialog.
    static TFontDialogExecutor executor;
    return executor;
}

} // namespace

void SetFontDialogExecutor(TFontDialogExecutor executor)
{
    Executor() = std::move(executor);
}

TFontDialog::TFontDialog(TComponentCore *owner) : TComponent(owner) {}

bool TFontDialog::Execute()
{
    TFontDialogRequest request;
    request.Title = m_title;
    request.Font.Assign(m_font);
    const TFontDialogAnswer answer = Executor() ? Executor()(request) : RunQFontDialog(request);
    if (!answer.Accepted)
        return false;
    m_font.Assign(answer.Font);
    return true;
}

QStringList ScreenFontNames()
{
    QStringList names = QFontDatabase::families();
    names.removeDuplicates();
    // Stable, so that families differing only in case keep the database's order.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}
