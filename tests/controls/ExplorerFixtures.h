#pragma once

// The small model the explorer tests browse: a root with a parts container, a references
// container, a class-typed property and a boolean, and its parts (a code, a flag, notes and
// a summary that cannot be written), kept in an XML store inside a temporary folder.

#include "ControlsFixture.h"

#include "TestSupport.h"
#include "VorantXML.h"
#include "VorantXMLFiles.h"
#include "ZBVorantAttributes.h"
#include "ZBVorantPersistence.h"

#include <memory>
#include <vector>

class TExplorerPart : public TZBVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TZBVorantString *_Code MEMBER _Code)
    Q_PROPERTY(TZBVorantBoolean *_Active MEMBER _Active)
    Q_PROPERTY(TZBVorantMemo *_Notes MEMBER _Notes)
    Q_PROPERTY(QString Code READ Code WRITE SetCode)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QString Notes READ Notes WRITE SetNotes)
    Q_PROPERTY(QString Summary READ Summary)

public:
    Q_INVOKABLE explicit TExplorerPart(TVorantConnector *connector = nullptr) : TZBVorantObject(connector) {}

    TZBVorantString *_Code = nullptr;
    TZBVorantBoolean *_Active = nullptr;
    TZBVorantMemo *_Notes = nullptr;

    QString Code() const { return _Code->Value(); }
    void SetCode(const QString &value) { _Code->SetValue(value); }
    bool Active() const { return _Active->Value(); }
    void SetActive(bool value) { _Active->SetValue(value); }
    QString Notes() const { return _Notes->Value(); }
    void SetNotes(const QString &value) { _Notes->SetValue(value); }
    QString Summary() const { return Code() + QStringLiteral(" summary"); }

protected:
    void BeforeCreateAttributes() override;
};

class TExplorerRoot : public TZBVorantObject
{
    Q_OBJECT
    Q_PROPERTY(TZBVorantParts *_Parts MEMBER _Parts)
    Q_PROPERTY(TZBVorantReferences *_Links MEMBER _Links)
    Q_PROPERTY(TZBVorantBoolean *_Enabled MEMBER _Enabled)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(TExplorerPart *Favourite READ Favourite)

public:
    Q_INVOKABLE explicit TExplorerRoot(TVorantConnector *connector = nullptr) : TZBVorantObject(connector) {}

    TZBVorantParts *_Parts = nullptr;
    TZBVorantReferences *_Links = nullptr;
    TZBVorantBoolean *_Enabled = nullptr;

    bool Enabled() const { return _Enabled->Value(); }
    void SetEnabled(bool value) { _Enabled->SetValue(value); }
    // The first part; nullptr without parts.
    TExplorerPart *Favourite() const;
    TExplorerPart *Part(int index) const;

protected:
    void BeforeCreateAttributes() override;
};

// The model classes of the fixture, added to the process-wide model while a test runs.
class TExplorerModelScope
{
public:
    TExplorerModelScope();
    ~TExplorerModelScope();
    TExplorerModelScope(const TExplorerModelScope &) = delete;
    TExplorerModelScope &operator=(const TExplorerModelScope &) = delete;
};

// Persistence and the fixture's model around each test, with an XML store in a temporary
// folder.
class ExplorerTest : public ControlsTest
{
protected:
    ExplorerTest();
    ~ExplorerTest() override;

    // A stored root with parts of the codes given (descriptions "Part <code>").
    TVorantRef<TExplorerRoot> StoredRoot(const QString &id, const QStringList &partCodes);

    TTestFolder Folder;
    std::unique_ptr<TExplorerModelScope> Model;
    TXMLFilesAccessor Accessor;
    TVorantXMLConnector Connector;
};
