#pragma once

// The form translator of the program's non-visual modules: their translatable texts are
// plain text properties (a field's display label, a component's caption), read and written
// as they stand. Windows with list properties use the control library's translator.

#include "CDSTranslator.h"
#include "FormTranslator.h"

// Reads and writes text properties only; any other property is not handled.
class TCDSTranslatorVCL : public TCDSTranslator
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TCDSTranslatorVCL(TComponent *owner = nullptr) : TCDSTranslator(owner) {}

    bool GetPropertyText(QObject *component, const QString &propertyName, QString &text) override;
    void SetPropertyText(QObject *component, const QString &propertyName, const QString &text) override;
};

class TFormTranslatorVCL : public TFormTranslator
{
    Q_OBJECT

public:
    explicit TFormTranslatorVCL(QObject *owner) : TFormTranslator(owner) {}

protected:
    TCDSTranslator *CreateTranslator(const QString &fileName, TAppLanguage language) override;
};
