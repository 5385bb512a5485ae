#pragma once

// The system's print dialog as a component: it sets up the process's printer (or the one
// given) and answers whether the user chose to print.

#include "Classes.h"

class TPrinter;

class TPrintDialog : public TComponent
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TPrintDialog(TComponentCore *owner = nullptr);

    bool Execute();
    bool Execute(TPrinter &printer);
};
