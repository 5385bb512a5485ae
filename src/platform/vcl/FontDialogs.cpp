#include "FontDialogs.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontDialog>

namespace {

TFontDialogAnswer RunQFontDialog(const TFontDialogRequest &request)
{
    TFontDialogAnswer answer;
    answer.Font.Assign(request.Font);
    const QFont chosen = QFontDialog::getFont(&answer.Accepted, request.Font.ToQFont(),
                                              QApplication::activeWindow(), request.Title);
    if (answer.Accepted)
        answer.Font.AssignQFont(chosen);
    return answer;
}

TFontDialogExecutor &Executor()
{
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
    names.sort(Qt::CaseInsensitive);
    return names;
}
