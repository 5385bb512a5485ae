/*
 * Sends a yes-or-no question to the installed handler, or to a message box over the active window
 * while none is set.
 */
#include "Confirmation.h"

#include "Forms.h"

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
    // No is the default button, so Enter alone declines.
    return QMessageBox::question(QApplication::activeWindow(), Application->Title(), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}
