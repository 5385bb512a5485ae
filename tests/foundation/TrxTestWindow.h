#pragma once

// Stand-ins for translatable windows without widgets: a window, labels and a radio group
// that are plain QObjects (as Qt's own controls are), a data module that is a component
// with a field, and the translator and translation-file classes a GUI layer derives.

#include "CDSTranslator.h"
#include "Classes.h"
#include "FormTranslator.h"

#include <QObject>
#include <QString>
#include <QStringList>

class TTestWindow : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(QString Hint MEMBER Hint)

public:
    Q_INVOKABLE explicit TTestWindow(QObject *parent = nullptr) : QObject(parent) {}
    QString Caption;
    QString Hint;
};

class TTestLabel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(QString Hint MEMBER Hint)

public:
    Q_INVOKABLE explicit TTestLabel(QObject *parent = nullptr) : QObject(parent) {}
    QString Caption;
    QString Hint;
};

// A label of a derived kind: rows of TTestLabel apply to it too.
class TTestBoundLabel : public TTestLabel
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TTestBoundLabel(QObject *parent = nullptr) : TTestLabel(parent) {}
};

class TTestRadioGroup : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(QStringList Items MEMBER Items)

public:
    Q_INVOKABLE explicit TTestRadioGroup(QObject *parent = nullptr) : QObject(parent) {}
    QString Caption;
    QStringList Items;
};

// A window of the component kind, and a control on it: owned by the window, whatever
// object it sits on.
class TTestComponentWindow : public QObject, public TComponentCore
{
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)

public:
    TTestComponentWindow() : TComponentCore(this, nullptr) {}
    QString Caption;
};

class TTestControl : public QObject, public TComponentCore
{
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)

public:
    TTestControl(QObject *parent, TComponentCore *owner) : QObject(parent), TComponentCore(this, owner) {}
    QString Caption;
};

class TTestDataModule : public TComponent
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TTestDataModule(TComponent *owner = nullptr) : TComponent(owner) {}
};

// Reads and writes the texts of the two kinds the tests use: 0, a text property, and 1, a
// list property whose items travel each followed by CR LF.
class TTestTranslator : public TCDSTranslator
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TTestTranslator(TComponent *owner = nullptr) : TCDSTranslator(owner) {}

    bool GetPropertyText(QObject *component, const QString &propertyName, QString &text) override;
    void SetPropertyText(QObject *component, const QString &propertyName, const QString &text) override;
};

class TTestFormTranslator : public TFormTranslator
{
    Q_OBJECT

public:
    explicit TTestFormTranslator(QObject *owner) : TFormTranslator(owner) {}

protected:
    TCDSTranslator *CreateTranslator(const QString &fileName, TAppLanguage language) override;
};
