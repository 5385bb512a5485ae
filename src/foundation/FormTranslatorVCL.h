#pragma once

// The form translator of the program's windows and modules. How a translatable property is
// read and written goes by the translation kind of the property list's row: kind 0 is a
// text property, kind 1 a list of strings; the control library registers the kinds of its
// list properties (columns, panels, menu bars ...) at start-up.

#include "CDSTranslator.h"
#include "FormTranslator.h"

#include <functional>

// How one translation kind reads a property's text (False: no text) and writes it back.
struct TTrxKindAccess
{
    std::function<bool(QObject *Component, const QString &PropertyName, QString &Text)> Get;
    std::function<void(QObject *Component, const QString &PropertyName, const QString &Text)> Set;
};

// Installs the access of a kind above 1 (an empty access takes it away).
void RegisterTrxKind(int kind, TTrxKindAccess access);
// The kind of the property list's current row, its low 7 bits; 0 without a list.
int CurrentTrxKind();

// Reads and writes by the current row's kind; a kind without access is not handled.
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
