#pragma once

// Fixtures of the program layer's tests: a master class with a list of details that point
// back at it, in the two levels the program's model has (a generated class that lists the
// attributes, and the program's class derived from it), an XML repository in a temporary
// folder, and the translation engine set up for the case.

#include "ModelFixtures.h"
#include "ZBVorantPersistence.h"

#include "TestSupport.h"
#include "VorantXML.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

class TTestMaster : public TZBVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TZBVorantReferences *_Details MEMBER _Details)
    Q_PROPERTY(TZBVorantInteger *_Qty MEMBER _Qty)

public:
    Q_INVOKABLE explicit TTestMaster(TVorantConnector *connector = nullptr) : TZBVorantObject(connector) {}

    TZBVorantReferences *_Details = nullptr;
    TZBVorantInteger *_Qty = nullptr;

    void GetDetailReference(int index, TZBVorantReferences *&references, QString &masterAttribName) override;
    // The details are cloned with their master.
    void CanCloneAttribute(TVorantAttribute *attribute, bool &canClone) override;
    TVorantAttribute *GetAttribute(const QString &propertyName) override;

protected:
    void BeforeCreateAttributes() override;
};

class THVTestMaster : public TTestMaster
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit THVTestMaster(TVorantConnector *connector = nullptr) : TTestMaster(connector) {}
};

class TTestDetail : public TZBVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TZBVorantReference *_Master MEMBER _Master)
    Q_PROPERTY(TZBVorantInteger *_Qty MEMBER _Qty)
    Q_PROPERTY(TTestMaster *Master READ Master WRITE SetMaster)

public:
    Q_INVOKABLE explicit TTestDetail(TVorantConnector *connector = nullptr) : TZBVorantObject(connector) {}

    TZBVorantReference *_Master = nullptr;
    TZBVorantInteger *_Qty = nullptr;

    TTestMaster *Master() const { return qobject_cast<TTestMaster *>(_Master->Value()); }
    void SetMaster(TTestMaster *value) { _Master->SetValue(value); }

    void GetReferenceToMaster(int index, TZBVorantReference *&masterReference, QString &masterContainerName) override;

    // The id whose dispose fails; empty for none.
    static QString &FailDispose();

protected:
    void BeforeCreateAttributes() override;
    TVorantOperationVerdict CheckOperation(TVorantOperationType operationType) override;
};

class THVTestDetail : public TTestDetail
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit THVTestDetail(TVorantConnector *connector = nullptr) : TTestDetail(connector) {}
};

// Registers the classes and their class-level answers (once, from the test main).
void RegisterZBVorantFixtures();

// The translation engine in Italian, the model classes of the fixture, and an XML
// connector over a root inside a temporary folder.
class ZBVorantTest : public ::testing::Test
{
protected:
    ZBVorantTest();
    ~ZBVorantTest() override;

    QString Root() const { return Folder.Path() + QStringLiteral("/root"); }
    QString FileOf(const char *storage, const QString &className, const QString &id) const;

    // A stored master "M1" with details of the given quantities, each pointing at it.
    TVorantRef<THVTestMaster> StoredMaster(const QString &id, std::initializer_list<int> detailQuantities);

    TTestFolder Folder;
    std::unique_ptr<TModelClassScope> MasterModel;
    std::unique_ptr<TModelClassScope> ProgramMasterModel;
    std::unique_ptr<TModelClassScope> DetailModel;
    std::unique_ptr<TModelClassScope> ProgramDetailModel;
    TXMLFilesAccessor Accessor;
    TVorantXMLConnector Connector;
};
