#include "PrintDialogs.h"

#include "Printers.h"

#include <QApplication>
#include <QPrintDialog>

TPrintDialog::TPrintDialog(TComponentCore *owner) : TComponent(owner) {}

bool TPrintDialog::Execute()
{
    return Execute(Printer());
}

bool TPrintDialog::Execute(TPrinter &printer)
{
    QPrintDialog dialog(&printer.Handle(), QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}
