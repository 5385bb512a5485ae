#pragma once

// A data module: a component that owns non-visual components and runs OnCreate once they
// are made and OnDestroy before they go. With no form resource to stream, the constructor
// of the most derived class makes the components, sets their properties and handlers, and
// then calls DoCreate; its destructor calls DoDestroy while they still exist (the base
// destructor calls it otherwise).

#include "Classes.h"

#include <functional>

using TDataModuleEvent = std::function<void(QObject *Sender)>;

class TDataModule : public TComponent
{
    Q_OBJECT

public:
    explicit TDataModule(TComponentCore *owner = nullptr);
    ~TDataModule() override;

    TDataModuleEvent OnCreate;
    TDataModuleEvent OnDestroy;

protected:
    // Fires OnCreate; called once by the constructor that made the components.
    void DoCreate();
    // Fires OnDestroy, once only.
    void DoDestroy();

private:
    bool m_destroyed = false;
};
