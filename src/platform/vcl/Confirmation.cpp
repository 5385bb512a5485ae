#include "Confirmation.h"

#include <QApplication>
#include <QMessageBox>

namespace {

TConfirmationHandler &Handler()
{
    static TConfirmationHandler handler;
    return handler;
}

} // namespace

void SetConfirmationHandler(TConfirmationHandler handler)
{
    Handler() = std::move(handler);
}

bool AskConfirmation(const QString &text)
{
    if (Handler())
        return Handler()(text);
    return QMessageBox::question(QApplication::activeWindow(), QApplication::applicationDisplayName(), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}
