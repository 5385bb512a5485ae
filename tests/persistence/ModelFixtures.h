#pragma once

// Fixtures of the model tests: the small test model (tests/fixtures/persistence/
// TestModel.xml), an attribute class that counts its initialisations, and a persistent
// class whose objects can be made parts of another.

#include "VorantClasses.h"
#include "VorantMetadata.h"
#include "VorantPersistence.h"

#include <QByteArray>
#include <QString>

#include <memory>

// TZBVorantObject (embedded: Description, UpdateTimeStamp), TMenuItem (stored as
// MENUITEM, 9 attributes), THVMenuItem (from TMenuItem, stored as MENUITEM, none),
// TDictField (embedded), TDictTable (stored as XMLClasses, redeclares Description,
// default container Fields) and TOrphan (its parent TMissing is not in the model).
QString TestModelFile();
QByteArray TestModelText();
std::unique_ptr<TVorantModel> LoadTestModel();

// The names of a map's attributes in order.
QStringList MapNames(const TVorantAttributeMap *map);

class TTestAttribute : public TVorantAbstractAttribute
{
    Q_OBJECT

public:
    using TVorantAbstractAttribute::TVorantAbstractAttribute;

    int InitializeCount = 0;

protected:
    void Initialize() override { ++InitializeCount; }
};

class TTestPart : public TVorantObject
{
    Q_OBJECT

public:
    using TVorantObject::TVorantObject;
    using TVorantObject::SetOwner;
};

// Registers the classes above by name.
void RegisterModelFixtures();
