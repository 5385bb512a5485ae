/*
 * Runs the print dialog for a printer through a replaceable process-wide function, or QPrintDialog
 * when none is set.
 */
#include "PrintDialogs.h"

#include "Printers.h"

#include <QApplication>
#include <QPrintDialog>

namespace {

TPrintDialogExecutor &Executor()
{
    static TPrintDialogExecutor executor;
    return executor;
}

bool RunQPrintDialog(TPrinter &printer)
{
    // Works on the printer's own QPrinter, so settings accepted here apply to the next BeginDoc.
    QPrintDialog dialog(&printer.Handle(), QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

void SetPrintDialogExecutor(TPrintDialogExecutor executor)
{
    Executor() = std::move(executor);
}

TPrintDialog::TPrintDialog(TComponentCore *owner) : TComponent(owner) {}

bool TPrintDialog::Execute()
{
    return Execute(Printer());
}

bool TPrintDialog::Execute(TPrinter &printer)
{
    return Executor() ? Executor()(printer) : RunQPrintDialog(printer);
}
