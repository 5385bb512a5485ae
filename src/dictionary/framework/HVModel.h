#pragma once

// The product-prefixed framework classes that add nothing to their bases: the classes a
// configuration repository stores its functions, menu items and function pages as.

#include "MFramework.h"

class THVFunction : public TFunction
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit THVFunction(TVorantConnector *connector = nullptr) : TFunction(connector) {}
};

class THVMenuItem : public TMenuItem
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit THVMenuItem(TVorantConnector *connector = nullptr) : TMenuItem(connector) {}
};

class THVFuncFilter : public TFuncFilter
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit THVFuncFilter(TVorantConnector *connector = nullptr) : TFuncFilter(connector) {}
};

class THVFuncRole : public TFuncRole
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit THVFuncRole(TVorantConnector *connector = nullptr) : TFuncRole(connector) {}
};

// The configuration repository of the application whose dictionary is in that folder: the
// folder "Config" beside it, matched ignoring case when no folder has that exact name.
QString ConfigRepositoryFolder(const QString &dictionaryFolder);

// Registers THVMenuItem, THVFunction, THVFuncFilter and THVFuncRole, in this order.
void HVModelInitialize();

// Every start step of the framework classes, in unit order: the four subclasses with code
// of their own, the class prefix and the framework classes' answers, then the four above.
void FrameworkClassesInitialize();
// Clears the current user.
void FrameworkClassesFinalize();
