#pragma once

// The system's print dialog as a component: it sets up the process's printer (or the one
// given) and answers whether the user chose to print. The dialog runs through a
// process-wide executor, QPrintDialog by default, that tests replace to answer it.

#include "Classes.h"

#include <functional>

class TPrinter;

using TPrintDialogExecutor = std::function<bool(TPrinter &Printer)>;
// Puts an executor in place of QPrintDialog; an empty one brings QPrintDialog back.
void SetPrintDialogExecutor(TPrintDialogExecutor executor);

class TPrintDialog : public TComponent
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TPrintDialog(TComponentCore *owner = nullptr);

    bool Execute();
    bool Execute(TPrinter &printer);
};
